#!/usr/bin/env python3
"""The end-to-end session of the Linux bridge against a real Chromium or Firefox ESR
(started by run).

Drives the bridge through its standard input and output, and acts as the user would in
between: it waits for pages, signs in in the page, follows links, opens a tab and a window
and restarts the browser, all through the accessibility bus or the browser's own
launcher. The bridge itself is only ever sent commands. Every reply is compared with the
one expected, in order; the end checks that the bridge wrote nothing else, to either
stream, and exited with status 0. Prints one line per check and "N passed, N failed".
"""
import glob
import json
import os
import re
import secrets
import select
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("Gio", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

import a11y_bus  # noqa: E402

WORK = os.environ["E2E_WORK"]
DASHBOARD = "https://" + os.environ["E2E_DASHBOARD_HOST"]
LOGIN = "https://" + os.environ["E2E_LOGIN_HOST"]
ENTRY = os.environ["E2E_ENTRY"]
BROWSER_ID = os.path.basename(ENTRY)
BROWSER = os.environ["E2E_BROWSER"]  # "chromium", "firefox" or "epiphany"
BROWSER_EXECUTABLE = os.environ["E2E_BROWSER_EXECUTABLE"]  # the file its entry's program runs
# The buttons of the browser's tab strip, by their names.
NEW_TAB = {"chromium": "New Tab", "firefox": "Open a new tab (Ctrl+T)", "epiphany": None}[BROWSER]
CLOSE_TAB = {"chromium": "Close", "firefox": "Close tab", "epiphany": None}[BROWSER]
HERE = os.path.dirname(os.path.abspath(__file__))
REPLY_SECONDS = 30
PAGE_SECONDS = 40

passed, failed = [], []


def check(what, ok, detail=""):
    (passed if ok else failed).append(what)
    print(("ok    " if ok else "FAIL  ") + what + ("" if ok else "  " + detail), flush=True)
    return ok


def result(**fields):
    return json.dumps({"ok": True, "result": fields}, sort_keys=True, separators=(",", ":"))


def refusal(reason):
    return json.dumps({"ok": False, "reason": reason}, separators=(",", ":"))


def report(actions, domains, in_list=True, loading=False, signed_in=True, view="owned"):
    return result(actions=actions, domains=domains, inList=in_list, loading=loading,
                  signedIn=signed_in, view=view)


class Bridge:
    def __init__(self, path, wrapper=()):
        self.process = subprocess.Popen([*wrapper, path], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.timings = []

    def send(self, action, what="", timed=True):
        start = time.monotonic()
        self.process.stdin.write((json.dumps({"action": action}) + "\n").encode())
        self.process.stdin.flush()
        ready, _, _ = select.select([self.process.stdout], [], [], REPLY_SECONDS)
        if not ready:
            return None
        line = self.process.stdout.readline().decode()
        if timed:
            self.timings.append((action, what, time.monotonic() - start))
        return line[:-1] if line.endswith("\n") else "unterminated: " + line

    def expect(self, what, action, expected):
        reply = self.send(action, what)
        return check(f"{what}: {action}", reply == expected,
                     f"expected {expected}, got {reply}")

    def expect_within(self, what, seconds, expected):
        """Sends "observe" until the reply is `expected`, for at most `seconds`."""
        deadline = time.monotonic() + seconds
        reply = None
        while True:
            reply = self.send("observe", what, timed=False)
            if reply == expected or time.monotonic() >= deadline:
                break
            time.sleep(0.5)
        return check(f"{what}: observe within {seconds} s", reply == expected,
                     f"expected {expected}, still {reply}")

    def finish(self):
        self.process.stdin.close()
        try:
            code = self.process.wait(timeout=REPLY_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = None
        rest_out, rest_err = self.process.stdout.read(), self.process.stderr.read()
        check("the bridge wrote nothing but replies", rest_out == b"", repr(rest_out))
        check("the bridge wrote nothing to standard error", rest_err == b"", repr(rest_err))
        check("the bridge exited with status 0 at the end of input", code == 0, str(code))


# The user's side, through the accessibility bus.

def frames():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        if application is None:
            continue
        for j in range(application.get_child_count()):
            frame = application.get_child_at_index(j)
            if frame is not None:
                yield frame


def active_frame():
    for frame in frames():
        try:
            if frame.get_state_set().contains(Atspi.StateType.ACTIVE):
                return frame
        except gi.repository.GLib.Error:
            pass
    return None


def document_url(document):
    """The address of a document: Firefox leaves "URI" empty and gives "DocURL"."""
    return (Atspi.Document.get_document_attribute_value(document, "URI") or
            Atspi.Document.get_document_attribute_value(document, "DocURL"))


def webkit_document(element, depth=0):
    """The shown document below `element`: Epiphany's frame embeds none by relation, and
    its web view holds the page's root by index alone."""
    if element.get_role() == Atspi.Role.DOCUMENT_WEB:
        return element if element.get_state_set().contains(Atspi.StateType.SHOWING) else None
    for i in range(element.get_child_count() if depth < 20 else 0):
        child = element.get_child_at_index(i)
        found = webkit_document(child, depth + 1) if child is not None else None
        if found is not None:
            return found
    return None


def shown_document():
    """The document the active frame embeds, as a screen reader finds it."""
    frame = active_frame()
    if frame is None:
        return None
    if BROWSER == "epiphany":
        return webkit_document(frame)
    for relation in frame.get_relation_set() or []:
        if relation.get_relation_type() == Atspi.RelationType.EMBEDS:
            return relation.get_target(0)
    return None


def find(element, role, name):
    if element.get_role_name() == role and element.get_name() == name:
        return element
    for i in range(element.get_child_count()):
        child = element.get_child_at_index(i)
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None


def wait_for_page(url, last_role, last_name):
    """Waits until the shown document is `url`, loaded, with its last element built."""
    deadline = time.monotonic() + PAGE_SECONDS
    shown = None
    while time.monotonic() < deadline:
        try:
            document = shown_document()
            shown = document and document_url(document)
            if (document is not None and shown == url and
                    not document.get_state_set().contains(Atspi.StateType.BUSY) and
                    find(document, last_role, last_name) is not None):
                time.sleep(0.3)  # let the browser send the last events of the load
                return True
        except gi.repository.GLib.Error:
            pass
        time.sleep(0.2)
    return check(f"the browser shows {url}", False, f"timed out, showing {shown}")


def dashboard_page(path):
    return wait_for_page(DASHBOARD + path, "push button", "Chat with us")


def press(within, role, name):
    element = find(within, role, name) if within is not None else None
    return check(f"the user presses {role} \"{name}\"",
                 element is not None and Atspi.Action.do_action(element, 0))


def sign_in():
    """The user presses "Sign in", and once more when the page stays: Firefox takes the first
    press on a page it has just shown as no click at all."""
    if not press(shown_document(), "push button", "Sign in"):
        return False
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        if shown_url() != LOGIN + "/":
            return True
        time.sleep(0.2)
    return press(shown_document(), "push button", "Sign in")


def follow(name, path):
    """The user follows the link `name` of the shown page to `path` of the dashboard."""
    return press(shown_document(), "link", name) and dashboard_page(path)


def visit(path, link):
    """The user goes to the dashboard's home page and follows one of its sample links."""
    return follow("Dashboard", "/") and follow(link, path)


def accessibility_switch():
    reply = subprocess.run(
        ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
         "--method", "org.freedesktop.DBus.Properties.Get", "org.a11y.Status", "IsEnabled"],
        capture_output=True, text=True, timeout=10)
    return reply.stdout.strip()


def is_main_process(words):
    """Whether a command line of the browser's executable is its main process on the test
    profile: Chromium's helpers carry --type=, Firefox's content processes -contentproc."""
    if BROWSER == "chromium":
        return f"--user-data-dir={WORK}/profile" in words and \
            not any(word.startswith("--type=") for word in words)
    return "-contentproc" not in words and any(
        word == "--profile" and following == f"{WORK}/profile"
        for word, following in zip(words, words[1:]))


def runs_in_test_home(pid):
    """Whether Epiphany's process `pid` runs on the run's home, whose default profile it
    uses: its only process of the executable there."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as file:
            return f"HOME={os.environ['HOME']}".encode() in file.read().split(b"\0")
    except OSError:
        return False


def browser_pid():
    """The running browser's process id: the one main process of its executable on the
    test profile; else None."""
    found = []
    for name in os.listdir("/proc"):
        try:
            if not name.isdigit() or os.readlink(f"/proc/{name}/exe") != BROWSER_EXECUTABLE:
                continue
            with open(f"/proc/{name}/cmdline", "rb") as file:
                # Chromium may rewrite its command line as one text, joined by spaces.
                words = file.read().replace(b"\0", b" ").decode(errors="replace").split()
        except OSError:
            continue
        if runs_in_test_home(name) if BROWSER == "epiphany" else is_main_process(words):
            found.append(int(name))
    return found[0] if len(found) == 1 else None


def entry_command(*arguments):
    """The test browser's Exec line as an argument vector, with `arguments` for its %U."""
    _, words = GLib.shell_parse_argv(Gio.DesktopAppInfo.new_from_filename(ENTRY).get_commandline())
    return [word for word in words if word != "%U"] + list(arguments)


def second_launch(*arguments):
    """Runs the browser's command again, as a user does; it hands over to the running one."""
    subprocess.run(entry_command(*arguments), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30)


def browser_tabs():
    """The page tabs of the active frame's tab strip, in order."""
    frame = active_frame()
    tab_list = find(frame, "page tab list", "") if frame is not None else None
    if tab_list is None:
        return []
    tabs = (tab_list.get_child_at_index(i) for i in range(tab_list.get_child_count()))
    return [tab for tab in tabs if tab is not None and tab.get_role() == Atspi.Role.PAGE_TAB]


def select_tab(tab):
    """Selects a tab of the tab strip as a user's click does: its own action, else its
    selection in the tab list."""
    try:
        if Atspi.Action.get_n_actions(tab) > 0 and Atspi.Action.do_action(tab, 0):
            return True
        tab_list = tab.get_parent()
        return Atspi.Selection.select_child(tab_list, tab.get_index_in_parent())
    except GLib.Error:
        return False


def webkit_keys(modifiers, key):
    """Epiphany's tab strip is not on the bus: the user presses its keys (Ctrl+T opens a
    tab, Ctrl+W closes one, Alt+N selects tab N) in the window under the pointer, which
    has the keyboard without a window manager."""
    try:
        Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.LOCKMODIFIERS)
        Atspi.generate_keyboard_event(key, None, Atspi.KeySynthType.SYM)
        Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.UNLOCKMODIFIERS)
        return check(f"the user presses key {chr(key)} with modifiers {modifiers}", True)
    except GLib.Error as error:
        return check(f"the user presses key {chr(key)} with modifiers {modifiers}", False, str(error))


CONTROL, ALT = 1 << 2, 1 << 3  # X's modifier masks


def webkit_focus_new_window():
    """Without a window manager Epiphany's new window stays inactive until it has the
    keyboard: the user gives it the focus (the X window shown that does not have it, the
    newest of them)."""
    def xdotool(*arguments):
        return subprocess.run(["xdotool", *arguments], capture_output=True, text=True,
                              timeout=10).stdout.split()
    before = active_frame()
    before = before.get_index_in_parent() if before is not None else None
    deadline = time.monotonic() + PAGE_SECONDS
    while time.monotonic() < deadline:
        focused = xdotool("getwindowfocus")
        others = [w for w in xdotool("search", "--onlyvisible", "--class", "epiphany")
                  if w not in focused]
        if others:
            xdotool("windowfocus", max(others, key=int))
            time.sleep(0.5)
            frame = active_frame()
            if frame is not None and frame.get_index_in_parent() != before:
                return True
        time.sleep(0.5)
    return check("the new window has the keyboard", False, "timed out")


def wait_until(what, condition):
    deadline = time.monotonic() + PAGE_SECONDS
    while time.monotonic() < deadline:
        try:
            if condition():
                return True
        except GLib.Error:
            pass  # an object went while it was looked at (Epiphany's page as it loads)
        time.sleep(0.2)
    return check(what, False, "timed out")


# The recorder: the shown page, recorded and replayed in the simulator.

recordings = []


def replays_as_live(what, live_reply):
    """Records the shown page with dashbridge-record and replays the world file in
    dashbridge-sim: "observe" there must give the reply the live bridge gave."""
    recorder = subprocess.run([os.environ["E2E_RECORDER"]], capture_output=True, timeout=120)
    if not check(f"{what}: the recorder writes a world file and nothing else",
                 recorder.returncode == 0 and recorder.stderr == b"" and recorder.stdout,
                 f"status {recorder.returncode}, {recorder.stderr!r}"):
        return False
    world = os.path.join(WORK, f"recorded-{len(recordings)}.json")
    recordings.append(world)
    with open(world, "wb") as file:
        file.write(recorder.stdout)
    replay = subprocess.run([os.environ["E2E_SIM"], world], input=b'{"action":"open"}\n'
                            b'{"action":"observe"}\n', capture_output=True, timeout=60)
    lines = replay.stdout.decode().splitlines()
    return check(f"{what}: the recorded page replays to the live reply",
                 replay.returncode == 0 and len(lines) == 2 and lines[1] == live_reply,
                 f"status {replay.returncode}, {replay.stderr!r}, got {lines[1:]}")


def expect_and_replay(bridge, what, expected):
    """The live bridge's "observe", then the same page recorded and replayed."""
    if bridge.expect(what, "observe", expected):
        replays_as_live(what, expected)


def shown_url():
    try:
        document = shown_document()
        return document and document_url(document)
    except GLib.Error:
        return None


def active_process():
    frame = active_frame()
    try:
        return frame.get_process_id() if frame is not None else None
    except GLib.Error:
        return None


def impostor_check(bridge):
    """While no browser runs, a program of the user's poses as the default browser: it bears
    the marks GIO gives a launch of the browser's entry and shows the dashboard in an active
    frame with a selected tab. Taken for the browser it would be a changed browser
    ("browserChanged"); it is a frontmost program that is not the default browser: "focus"."""
    process = subprocess.Popen(
        ["/bin/sh", "-c", 'export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; exec /usr/bin/python3 "$@"',
         "impostor", os.path.join(HERE, "impostor.py"), DASHBOARD + "/websites/list"],
        env=dict(os.environ, GIO_LAUNCHED_DESKTOP_FILE=ENTRY), stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL)
    try:
        ready, _, _ = select.select([process.stdout], [], [], PAGE_SECONDS)
        if check("the impostor is on the accessibility bus",
                 bool(ready) and process.stdout.readline() == b"ready\n") and \
                wait_until("the impostor's frame is active", lambda: active_process() == process.pid):
            bridge.expect("a program posing as the browser", "observe", refusal("focus"))
    finally:
        process.terminate()
        process.wait(timeout=10)


def observe_cut_off(bridge, what, whole_report, cut, undo=lambda: None,
                    fractions=(0.3, 0.5, 0.6, 0.7, 0.8, 0.9)):
    """Sends "observe" once per fraction and calls `cut` partway through its reads (after
    the command's wait of 0.05 s, at that fraction of the rest of the time the last whole
    observe took), then `undo`. Each reply must be a failure, or the whole page where the
    reads were done before the cut: never a report of a read cut off. At least one must
    have been cut off."""
    whole = next((seconds for action, _, seconds in reversed(bridge.timings)
                  if action == "observe"), 0.2)
    replies = []
    for fraction in fractions:
        bridge.process.stdin.write(b'{"action":"observe"}\n')
        bridge.process.stdin.flush()
        at = 0.05 + max(whole - 0.05, 0) * fraction
        time.sleep(at)
        cut()
        ready, _, _ = select.select([bridge.process.stdout], [], [], REPLY_SECONDS)
        reply = bridge.process.stdout.readline().decode().rstrip("\n") if ready else None
        undo()
        print(f"      cut {at:.3f} s into an observe of {whole:.3f} s: {reply}")
        replies.append(reply)
    failures = [reply for reply in replies if reply and reply.startswith('{"ok":false,')]
    return check(f"{what}: observe",
                 failures and all(reply in failures or reply == whole_report for reply in replies),
                 f"expected failures or the whole page, got {replies}")


def process_tree(pid):
    """`pid` and every process descended from it."""
    children = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(stat.split("/")[2]))
    tree, waiting = [], [pid]
    while waiting:
        tree.append(waiting.pop())
        waiting.extend(children.get(tree[-1], []))
    return tree


def signal_all(pids, number):
    for pid in pids:
        try:
            os.kill(pid, number)
        except ProcessLookupError:
            pass


def stopped_mid_observe(bridge, whole_report):
    """The browser is stopped partway through an observe, and goes on after the reply: the
    same page is then read whole again. Epiphany's page answers from a process of its own,
    so there the browser's whole tree of processes is stopped."""
    pid = browser_pid()
    if check("the browser's main process is known", pid is not None):
        stopped = process_tree(pid) if BROWSER == "epiphany" else [pid]
        observe_cut_off(bridge, "the browser stopped partway", whole_report,
                        lambda: signal_all(stopped, signal.SIGSTOP),
                        lambda: signal_all(reversed(stopped), signal.SIGCONT))
        bridge.expect_within("the browser going on", 10, whole_report)


def sprayer_for(bridge):
    """Starts a program of the user's that answers the bridge's calls on the bus in the
    callees' place (sprayer.py); None when it does not come to watch the bus."""
    address = os.path.join(WORK, "sprayer.socket")
    if os.path.exists(address):
        os.unlink(address)
    process = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "sprayer.py"),
                                str(bridge.process.pid), address], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    ready, _, _ = select.select([process.stdout], [], [], PAGE_SECONDS)
    if check("the sprayer watches the bus",
             bool(ready) and process.stdout.readline() == b"ready\n"):
        return process
    process.kill()
    process.wait(timeout=10)
    return None


def stop_sprayer(process):
    """Ends the sprayer: the address it gave in the browser's place was never reached."""
    if process is None:
        return
    process.terminate()
    rest = process.communicate(timeout=10)[0]
    check("the sprayer's own address was never reached", b"reached" not in rest, repr(rest))


def sprayed_observes(bridge, whole_report):
    """With the bridge's calls on the bus answered by another too, every reply is what it is
    without it."""
    sprayer = sprayer_for(bridge)
    if sprayer is not None:
        for _ in range(3):
            bridge.expect("the bridge's calls answered by another too", "observe", whole_report)
    stop_sprayer(sprayer)


def killed_mid_observe(whole_report):
    """Last of all, as it ends the browser: a bridge of its own reads a list whole, then
    the browser is killed partway through an observe. Not on Epiphany, whose page the
    session's own side does not find again after the sign-in check's restart while the
    sprayer runs; its stop partway through an observe is tested."""
    if BROWSER == "epiphany":
        print("      kill: not run on Epiphany")
        return
    bridge = Bridge(os.environ["E2E_BRIDGE"])
    # Its connections, and the browser's direct one, are made while another answers its
    # calls on the bus too.
    sprayer = sprayer_for(bridge)
    opened = bridge.send("open")
    check("kill: the bridge opens the browser", opened == result(browser=BROWSER_ID, opened=True),
          str(opened))
    second_launch("--new-window", DASHBOARD + "/websites/list")
    # The browser started again may have forgotten the sign-in; a sign-in page on its way
    # to the list is left to go on, for as long as a page may take (the window shown before,
    # the sign-in page of the check before this one, may stay in front for seconds).
    deadline = time.monotonic() + PAGE_SECONDS
    while time.monotonic() < deadline and shown_url() != DASHBOARD + "/websites/list":
        time.sleep(0.2)
    if shown_url() == LOGIN + "/" and wait_for_page(LOGIN + "/", "push button", "Sign in"):
        sign_in()
    if not dashboard_page("/websites/list"):
        stop_sprayer(sprayer)
        return bridge.process.kill()
    if bridge.expect_within("kill: the list read whole", 20, whole_report):
        bridge.expect("kill: the list read whole, timed", "observe", whole_report)
    stop_sprayer(sprayer)
    pid = browser_pid()
    if check("kill: the browser's main process is known", pid is not None):
        observe_cut_off(bridge, "the browser killed partway", whole_report,
                        lambda: os.kill(pid, signal.SIGKILL), fractions=(0.6,))
    bridge.finish()


PRIVATE_PAGE = DASHBOARD + "/websites/list?sample=private-fields"
# The fields of that page, by their names: each holds a text the browser may compute another
# element's text from (a button's name, a heading's description, a cell's or a link's name),
# or that is an entry's own text, also in a form embedded below the fold.
PRIVATE_FIELDS = ["Labelling field", "Describing field", "Cell field", "Link field", "Note", "Box field",
                  "Password field", "Text area field", "Editable field", "Embedded field"]
# Every system call that carries bytes into or out of the bridge's process.
CAPTURED_CALLS = "read,write,readv,writev,pread64,pwrite64,recvmsg,sendmsg,recvmmsg,sendmmsg," \
                 "recvfrom,sendto"


def fields_by_name(element, found, names=PRIVATE_FIELDS):
    """The elements named as in `names` below `element`, the embedded form's too."""
    try:
        name = element.get_name()
        if name in names and name not in found and \
                element.get_state_set().contains(Atspi.StateType.EDITABLE):
            found[name] = element
        for i in range(element.get_child_count()):
            child = element.get_child_at_index(i)
            if child is not None:
                fields_by_name(child, found, names)
    except GLib.Error:
        pass
    return found


def type_into(field, text):
    """The user's text in `field`: set through the field's editable text, or typed with key
    events once it has the focus. True when the field then reads as that text."""
    def holds():
        try:
            shown = Atspi.Text.get_text(field, 0, -1)
            # A password field shows as many bullets as it holds characters.
            masked = field.get_role() == Atspi.Role.PASSWORD_TEXT and \
                len(shown) == len(text) and len(set(shown)) == 1 and shown[0] not in text
            return shown == text or masked
        except GLib.Error:
            return False
    try:
        Atspi.EditableText.set_text_contents(field, text)
    except GLib.Error:
        pass
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline and not holds():
        time.sleep(0.1)
    if not holds():
        try:
            Atspi.Component.grab_focus(field)
            time.sleep(0.2)
            Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)
        except GLib.Error:
            pass
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline and not holds():
            time.sleep(0.1)
    return holds()


# The calls that start a thread or a process, captured to tell the bridge's own threads
# from the processes it starts.
STARTING_CALLS = "clone,clone3,fork,vfork"


def own_calls(text):
    """The calls in strace's capture (-f: each line begins with its thread's id) made by the
    traced program's own threads: the one of the first line and every thread started by
    one of them (with CLONE_THREAD). A process it starts, such as the browser that "open"
    launches, is another program, with its own reads of the page."""
    calls = [line.partition(" ")[::2] for line in text.splitlines()]
    starts = re.compile(r"(?:<\.\.\. )?(?:clone3?|v?fork)[( ]")
    started = {}  # thread -> [(whether a thread, the id started)]
    unfinished = {}  # thread -> the first part of its call that has not returned yet
    for thread, call in calls:
        if not starts.match(call):
            continue
        if call.endswith("<unfinished ...>"):
            unfinished[thread] = call
            continue
        call = unfinished.pop(thread, "") + call
        child = re.search(r"= (\d+)$", call)
        if child:
            started.setdefault(thread, []).append(("CLONE_THREAD" in call, child.group(1)))
    own = {calls[0][0]} if calls else set()
    waiting = list(own)
    while waiting:
        for is_thread, child in started.get(waiting.pop(), []):
            if is_thread and child not in own:
                own.add(child)
                waiting.append(child)
    return [call for thread, call in calls if thread in own]


def captured_bytes(capture):
    """All bytes of the calls of the bridge's own threads in strace's capture (-xx: every
    byte as \\xHH), in order."""
    with open(capture, encoding="ascii", errors="replace") as file:
        text = file.read()
    return b"".join(bytes.fromhex(run.replace("\\x", ""))
                    for call in own_calls(text)
                    for run in re.findall(r'"((?:\\x[0-9a-f]{2})+)"', call))


def contains(data, secret):
    """True when any 12 bytes in a row of `secret` are in `data`: a secret split between two
    reads still shows."""
    raw = secret.encode()
    return any(raw[i:i + 12] in data for i in range(len(raw) - 11))


def captured_bridge(capture):
    """A bridge whose process has every byte it reads or writes captured by strace."""
    return Bridge(os.environ["E2E_BRIDGE"], ["strace", "-f", "-qq", "-o", capture, "-s",
                                             "1000000", "-xx", "-e",
                                             f"trace={CAPTURED_CALLS},{STARTING_CALLS}"])


def finish_captured(bridge, capture, texts, what):
    """Ends the captured bridge's input, waits for it, and checks that none of `texts` (by
    what each is) is among the bytes its process read or wrote."""
    bridge.process.stdin.close()
    try:
        bridge.process.wait(timeout=REPLY_SECONDS)
    except subprocess.TimeoutExpired:
        bridge.process.kill()
    data = captured_bytes(capture)
    leaks = [name for name, text in texts.items() if contains(data, text)]
    # The bridge's own calls to the browser are in the capture, or it captured nothing.
    captured = b"org.a11y.atspi.Accessible" in data
    check(what, captured and not leaks,
          "leaked: " + ", ".join(leaks) if captured else "no call of the bridge captured")


def type_secrets(names, what):
    """The user types a different secret into each field of the shown page named in `names`;
    returns the secrets by field name, of the fields that then hold them."""
    fields = fields_by_name(shown_document(), {}, names)
    typed = {name: "".join(secrets.choice("bcdfghjkmnpqrstvwxz") for _ in range(24))
             for name in names}
    arrived = [name for name in names if name in fields and type_into(fields[name], typed[name])]
    check(f"{what}: the user's text is in every field", arrived == names,
          "missing in " + ", ".join(sorted(set(names) - set(arrived))))
    return {name: typed[name] for name in arrived}


def privacy_check():
    """The user types a different secret into each field of a signed-in page while a bridge
    reads it and presses on it; every byte that enters or leaves the bridge's process is
    captured, and no secret may be among them."""
    capture = os.path.join(WORK, "privacy.strace")
    bridge = captured_bridge(capture)
    opened = bridge.send("open")
    check("privacy: the bridge opens the browser", opened == result(browser=BROWSER_ID, opened=True),
          str(opened))
    wait_until("the start page is shown", lambda: shown_url() in (LOGIN + "/", DASHBOARD + "/"))
    second_launch("--new-window", PRIVATE_PAGE)
    if BROWSER == "epiphany":
        webkit_focus_new_window()
    if not wait_for_page(PRIVATE_PAGE, "push button", "Chat with us"):
        return bridge.process.kill()
    first = bridge.send("observe")  # the bridge now knows the window and listens to the bus
    typed = type_secrets(PRIVATE_FIELDS, "privacy")
    time.sleep(1)  # the browser's events of the typing
    second = bridge.send("observe")
    action = None
    try:
        action = json.loads(second)["result"]["actions"][0]
    except (TypeError, ValueError, KeyError, IndexError):
        pass
    pressed = bridge.send(action or "next-page")
    time.sleep(1)
    print(f"      replies on the page of fields: {first} / {second} / {pressed}")
    finish_captured(bridge, capture, typed,
                    "privacy: no text typed into a field enters or leaves the bridge")


# The fields of the sign-in page, by their names: the browser computes from them a button's
# name ("Save" and the field named by its placeholder), a link's, a cell's and a heading's,
# and a heading's description.
SIGN_IN_PLACEHOLDER = "Name this device"
SIGN_IN_FIELDS = ["Email", "Password", SIGN_IN_PLACEHOLDER, "Recovery email", "One-time code",
                  "Company code", "Password hint"]
REQUEST_LOG = os.path.join(WORK, "requests.log")  # the site server's, one request a line


def requests_after(offset):
    """The site server's requests after the first `offset` bytes of its log, as "host path"."""
    try:
        with open(REQUEST_LOG, "rb") as log:
            log.seek(offset)
            return log.read().decode().splitlines()
    except OSError:
        return []


def cached_texts(texts):
    """Those of `texts` (by what each is) that the browser's own cache, as any client of the
    accessibility bus may ask for it (Cache.GetItems of the browser's application), holds."""
    bus = a11y_bus.connect()
    try:
        def call(destination, path, interface, method, arguments=None):
            return bus.call_sync(destination, path, interface, method, arguments, None,
                                 Gio.DBusCallFlags.NONE, 5000, None).unpack()
        applications = call("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                            "org.a11y.atspi.Accessible", "GetChildren")[0]
        for name, _ in applications:
            if call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)))[0] == browser_pid():
                items = str(call(name, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems"))
                return [what for what, text in texts.items() if text in items]
        return []
    except GLib.Error:
        return []
    finally:
        bus.close_sync(None)


def quit_browser():
    """The user quits the browser, if it runs, and it is gone."""
    pid = browser_pid()
    if pid is None:
        return True
    os.kill(pid, signal.SIGTERM)
    return wait_until("the browser has quit", lambda: not os.path.exists(f"/proc/{pid}") or
                      open(f"/proc/{pid}/stat").read().split()[2] == "Z")


def sign_in_page_privacy_check():
    """A fresh browser, opened by a bridge whose every byte in and out is captured, shows the
    sign-in page as the first document of its first tab, which a browser may hold in a
    cache of its own. The user types a different secret into each of its fields while the
    bridge observes it: no secret, nor the email field's placeholder, may reach the bridge."""
    if not quit_browser():
        return
    capture = os.path.join(WORK, "sign-in.strace")
    bridge = captured_bridge(capture)
    served = os.path.getsize(REQUEST_LOG)
    opened = bridge.send("open", timed=False)
    check("sign-in privacy: the bridge opens a fresh browser",
          opened == result(browser=BROWSER_ID, opened=True), str(opened))
    # Nothing asks the new browser anything until its page is in: Firefox sets up its
    # accessibility, and fills its cache with what it shows then, at the first question.
    if not wait_until("the sign-in page is served",
                      lambda: os.environ["E2E_LOGIN_HOST"] + " /style.css" in requests_after(served)):
        return bridge.process.kill()
    time.sleep(2)
    bridge.expect_within("sign-in privacy: the first page", 20, refusal("signIn"))
    if not wait_for_page(LOGIN + "/", "push button", "Sign in"):
        return bridge.process.kill()
    texts = type_secrets(SIGN_IN_FIELDS, "sign-in privacy")
    texts["the placeholder"] = SIGN_IN_PLACEHOLDER
    time.sleep(1)  # the browser's events of the typing
    for turn in ("typed into", "typed into, once more"):
        bridge.expect(f"sign-in privacy: the sign-in page {turn}", "observe", refusal("signIn"))
    if BROWSER == "firefox":
        # Else the capture would pass without covering a page the cache holds. The password
        # shows there only as bullets.
        shown = set(texts) - {"Password"}
        check("sign-in privacy: the browser's own cache holds what was typed",
              set(cached_texts(texts)) == shown, f"it holds {cached_texts(texts)}")
    finish_captured(bridge, capture, texts,
                    "sign-in privacy: no text of the sign-in page's fields enters or leaves the bridge")


def main():
    own_first = report(["collaborations", "next-page"],
                       ["alpine-bakery.com", "harbor-lights.org", "studio-nord.de"])
    bridge = Bridge(os.environ["E2E_BRIDGE"])

    bridge.expect("before the browser is opened", "observe", refusal("action"))
    bridge.expect("the default browser is launched", "open",
                  result(browser=BROWSER_ID, opened=True))
    check("the accessibility switch starts off", accessibility_switch() == "(<false>,)")
    bridge.expect("the switch off", "observe", refusal("permission"))
    check("the prompt turned the accessibility switch on",
          accessibility_switch() == "(<true>,)", accessibility_switch())
    # Before anything of this session touches the accessibility bus (its libatspi registers
    # for events, which a browser may take as the sign to mark its active window), the
    # bridge alone must find the browser's first page, as it must for a user who runs no
    # other assistive program.
    bridge.expect_within("the first page, found by the bridge alone", 20, refusal("signIn"))

    if wait_for_page(LOGIN + "/", "push button", "Sign in"):
        expect_and_replay(bridge, "the sign-in page", refusal("signIn"))
    if sign_in() and dashboard_page("/websites/list"):
        expect_and_replay(bridge, "signed in", own_first)

    bridge.expect("the own list", "collaborations", result(clicked=True))
    if dashboard_page("/websites/collaborations"):
        expect_and_replay(bridge, "the collaborations list",
                          report(["collaborations"], ["mountain-trail-club.org", "orchard-supply.co.uk"],
                                 view="collaborations"))
        bridge.expect("on a list", "websites", refusal("action"))

    if follow("Dashboard", "/"):
        expect_and_replay(bridge, "the home page",
                          report(["websites"], [], in_list=False, signed_in=False, view="unknown"))
        bridge.expect("the home page", "websites", result(clicked=True))
    if dashboard_page("/websites/list"):
        bridge.expect("the first page", "observe", own_first)
        stopped_mid_observe(bridge, own_first)
        sprayed_observes(bridge, own_first)
        bridge.expect("the first page", "next-page", result(clicked=True))
    if dashboard_page("/websites/list?page=2"):
        expect_and_replay(bridge, "the second page",
                          report(["collaborations"], ["blue-fern-garden.com", "quiet-pages.net"]))
        bridge.expect("the last page", "next-page", refusal("action"))

    samples = [
        ("Websites as a table", "/websites/list?view=table",
         report(["collaborations"], ["alpine-bakery.com", "harbor-lights.org", "studio-nord.de"])),
        ("A table with text beside its links", "/websites/list?view=table&sample=text-beside-links",
         report(["collaborations"], ["alpine-bakery.com", "harbor-lights.org", "studio-nord.de"])),
        ("No websites yet", "/websites/list?state=empty", report(["collaborations"], [])),
        ("Websites still loading", "/websites/list?state=loading",
         report(["collaborations"], [], loading=True)),
        ("Two websites entries", "/websites/list?sample=two-websites-entries", refusal("ambiguous")),
        ("A second pop-up button", "/websites/list?sample=second-pop-up", refusal("layout")),
        ("A stray domain heading", "/websites/list?sample=stray-domain-heading", refusal("layout")),
        ("A next-page link elsewhere", "/websites/list?sample=next-page-elsewhere",
         refusal("action")),
    ]
    for link, path, expected in samples:
        if visit(path, link):
            expect_and_replay(bridge, link.lower(), expected)

    # Another tab of the same window, then back to the dashboard's own tab.
    if follow("Dashboard", "/") and follow("Websites", "/websites/list"):
        if BROWSER == "epiphany":
            webkit_keys(CONTROL, ord("t"))
        else:
            press(active_frame(), "push button", NEW_TAB)
        wait_until("a new tab is selected",
                   lambda: shown_document() is not None and
                   not document_url(shown_document()).startswith(DASHBOARD))
        bridge.expect("another tab", "observe", refusal("focus"))
        if BROWSER == "epiphany":
            if webkit_keys(CONTROL, ord("w")) and dashboard_page("/websites/list"):
                bridge.expect("back on the dashboard's tab", "observe", own_first)
        new_tab = None if BROWSER == "epiphany" else next((tab for tab in browser_tabs()
                        if tab.get_state_set().contains(Atspi.StateType.SELECTED)), None)
        if new_tab is not None and press(new_tab, "push button", CLOSE_TAB) and \
                dashboard_page("/websites/list"):
            bridge.expect("back on the dashboard's tab", "observe", own_first)

    # A list page in a background tab of the same window: the shown tab's page is reported,
    # whatever the browser keeps of the other.
    second_launch(DASHBOARD + "/websites/list?page=2")
    if dashboard_page("/websites/list?page=2"):
        first_tab = next(iter(browser_tabs()), None)
        if BROWSER == "epiphany":
            selected = webkit_keys(ALT, ord("1"))
        else:
            selected = first_tab is not None and select_tab(first_tab)
        if check("the user selects the first tab", selected) and \
                dashboard_page("/websites/list"):
            bridge.expect("a list in a background tab", "observe", own_first)

    # Another window of the same browser.
    second_launch("--new-window", DASHBOARD + "/websites/list")
    if BROWSER == "epiphany":
        webkit_focus_new_window()
    wait_until("the new window is active",
               lambda: active_frame() is not None and shown_document() is not None and
               find(active_frame(), "page tab", "") is None and
               document_url(shown_document()) == DASHBOARD + "/websites/list")
    time.sleep(1)
    bridge.expect("another window", "observe", refusal("focus"))

    # The browser quits and the user starts it again from its desktop entry.
    first = browser_pid()
    os.kill(first, signal.SIGTERM)
    wait_until("the browser has quit", lambda: not os.path.exists(f"/proc/{first}") or
               open(f"/proc/{first}/stat").read().split()[2] == "Z")
    impostor_check(bridge)
    with open(os.devnull, "r+b") as quiet:
        Gio.DesktopAppInfo.new_from_filename(ENTRY).launch_uris_as_manager_with_fds(
            [DASHBOARD + "/websites/list"], None, gi.repository.GLib.SpawnFlags.SEARCH_PATH,
            None, None, None, None, quiet.fileno(), quiet.fileno(), quiet.fileno())
    wait_until("the browser runs again", lambda: browser_pid() not in (None, first))
    if wait_for_page(DASHBOARD + "/websites/list", "push button", "Chat with us") or \
            wait_for_page(LOGIN + "/", "push button", "Sign in"):
        bridge.expect("a restarted browser", "observe", refusal("browserChanged"))

    bridge.finish()
    privacy_check()
    sign_in_page_privacy_check()
    killed_mid_observe(own_first)
    timings = [seconds for action, _, seconds in bridge.timings if action == "observe"]
    for action, what, seconds in bridge.timings:
        if action == "observe":
            print("      observe %.3f s: %s" % (seconds, what))
    if timings:
        print("observe: %d replies, %.3f s median, %.3f s longest" %
              (len(timings), sorted(timings)[len(timings) // 2], max(timings)))
    print(f"{len(passed)} passed, {len(failed)} failed")
    return 0 if not failed else 1


if __name__ == "__main__":
    sys.exit(main())
