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


PRIVATE_PAGE = DASHBOARD + "/websites/list?sample=private-fields"
# The fields of that page, by their names: each holds a text the browser may compute another
# element's text from (a button's name, a heading's description, a cell's or a link's name),
# or that is an entry's own text, also in a form embedded below the fold.
PRIVATE_FIELDS = ["Labelling field", "Describing field", "Cell field", "Link field", "Note", "Box field",
                  "Password field", "Text area field", "Editable field", "Embedded field"]
# Every system call that carries bytes into or out of the bridge's process.
CAPTURED_CALLS = "read,write,readv,writev,pread64,pwrite64,recvmsg,sendmsg,recvmmsg,sendmmsg," \
                 "recvfrom,sendto"


def fields_by_name(element, found):
    """The elements named as in PRIVATE_FIELDS below `element`, the embedded form's too."""
    try:
        name = element.get_name()
        if name in PRIVATE_FIELDS and name not in found and \
                element.get_state_set().contains(Atspi.StateType.EDITABLE):
            found[name] = element
        for i in range(element.get_child_count()):
            child = element.get_child_at_index(i)
            if child is not None:
                fields_by_name(child, found)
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


def captured_bytes(capture):
    """All bytes of the calls in strace's capture (-xx: every byte as \\xHH), in order."""
    with open(capture, encoding="ascii", errors="replace") as file:
        text = file.read()
    return b"".join(bytes.fromhex(run.replace("\\x", ""))
                    for run in re.findall(r'"((?:\\x[0-9a-f]{2})+)"', text))


def contains(data, secret):
    """True when any 12 bytes in a row of `secret` are in `data`: a secret split between two
    reads still shows."""
    raw = secret.encode()
    return any(raw[i:i + 12] in data for i in range(len(raw) - 11))


def privacy_check():
    """The user types a different secret into each field of a signed-in page while a bridge
    reads it and presses on it; every byte that enters or leaves the bridge's process is
    captured, and no secret may be among them."""
    capture = os.path.join(WORK, "privacy.strace")
    bridge = Bridge(os.environ["E2E_BRIDGE"], ["strace", "-f", "-qq", "-o", capture, "-s",
                                               "1000000", "-xx", "-e", "trace=" + CAPTURED_CALLS])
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
    fields = fields_by_name(shown_document(), {})
    typed = {name: "".join(secrets.choice("bcdfghjkmnpqrstvwxz") for _ in range(24))
             for name in PRIVATE_FIELDS}
    arrived = [name for name in PRIVATE_FIELDS
               if name in fields and type_into(fields[name], typed[name])]
    check("privacy: the user's text is in every field", arrived == PRIVATE_FIELDS,
          "missing in " + ", ".join(sorted(set(PRIVATE_FIELDS) - set(arrived))))
    time.sleep(1)  # the browser's events of the typing
    second = bridge.send("observe")
    action = None
    try:
        action = json.loads(second)["result"]["actions"][0]
    except (TypeError, ValueError, KeyError, IndexError):
        pass
    pressed = bridge.send(action or "next-page")
    time.sleep(1)
    bridge.process.stdin.close()
    try:
        bridge.process.wait(timeout=REPLY_SECONDS)
    except subprocess.TimeoutExpired:
        bridge.process.kill()
    print(f"      replies on the page of fields: {first} / {second} / {pressed}")
    data = captured_bytes(capture)
    leaks = [name for name in arrived if contains(data, typed[name])]
    check("privacy: no text typed into a field enters or leaves the bridge",
          bool(data) and not leaks,
          "leaked: " + ", ".join(leaks) if data else "nothing captured")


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
