#!/usr/bin/env python3
"""The latency of the Linux bridge's "observe" against a pyatspi walk of the same page.

Started by run, which sets up the display, the buses, the site and the browser. Opens the
browser through the bridge, shows the large website list in a new tab, then times, in turns,
one "observe" of the bridge (command written to reply read) and one walk with pyatspi
that makes the reads the bridge's rules make through the binding: the applications and
their frames' states, the window search (role and states of every element, the children
of every searched one), the page's URI, and for every page node its role and states, name,
description, the text of a static text, its children, its attributes (for the subrole)
and the link of the "Websites" entry. Prints both medians and their ratio.
"""
import collections
import json
import os
import select
import signal
import statistics
import subprocess
import sys
import time

import pyatspi

BRIDGE = os.environ["BENCH_BRIDGE"]
BROWSER = os.environ["BENCH_BROWSER"]
PAGE = os.environ["BENCH_PAGE"]
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "7"))
REPLY_SECONDS = 60
PAGE_SECONDS = 60
WEBSITES = int(os.environ.get("BENCH_WEBSITES", "300"))

ENTRY_ROLES = {pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON,
               pyatspi.ROLE_TERMINAL, pyatspi.ROLE_EDITBAR, pyatspi.ROLE_PASSWORD_TEXT}
# Roles whose subrole the binding knows without reading the attributes.
SUBROLE_ROLES = {pyatspi.ROLE_HEADER, pyatspi.ROLE_FOOTER}


CALL_LOG = os.environ.get("BENCH_CALL_LOG")  # the preloaded library that logs the calls


class Bridge:
    def __init__(self, env=None):
        self.process = subprocess.Popen([BRIDGE], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=env)

    def send(self, action):
        """The reply line and the seconds from writing the command to reading the reply."""
        start = time.monotonic()
        self.process.stdin.write((json.dumps({"action": action}) + "\n").encode())
        self.process.stdin.flush()
        ready, _, _ = select.select([self.process.stdout], [], [], REPLY_SECONDS)
        if not ready:
            sys.exit(f"bench: no reply to {action}")
        line = self.process.stdout.readline().decode().rstrip("\n")
        return line, time.monotonic() - start

    def peak_kilobytes(self):
        """The bridge's peak resident memory so far (VmHWM), in kilobytes."""
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def finish(self):
        self.process.stdin.close()
        self.process.wait(timeout=REPLY_SECONDS)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def active_frame():
    for application in children(pyatspi.Registry.getDesktop(0)):
        for frame in children(application) if application is not None else []:
            try:
                if frame is not None and frame.getState().contains(pyatspi.STATE_ACTIVE):
                    return frame
            except Exception:  # an application that went away while listed
                pass
    return None


def shown_document():
    frame = active_frame()
    for relation in frame.getRelationSet() if frame is not None else []:
        if relation.getRelationType() == pyatspi.RELATION_EMBEDS:
            return relation.getTarget(0)
    return None


def holds(accessible, role, name):
    if accessible.getRole() == role and accessible.name == name:
        return True
    return any(child is not None and holds(child, role, name) for child in children(accessible))


def wait_for_page(url):
    """Waits until the shown document is `url`, loaded, with its last element built."""
    deadline = time.monotonic() + PAGE_SECONDS
    while time.monotonic() < deadline:
        try:
            document = shown_document()
            if (document is not None and document.queryDocument().getAttributeValue("URI") == url
                    and not document.getState().contains(pyatspi.STATE_BUSY)
                    and holds(document, pyatspi.ROLE_PUSH_BUTTON, "Chat with us")):
                time.sleep(1)  # let the browser send the last events of the load
                return
        except Exception:
            pass
        time.sleep(0.3)
    sys.exit(f"bench: the browser never showed {url}")


class Walk:
    """The reads of one "observe", made with pyatspi."""

    def facts(self, accessible):
        # The binding reads role and states once per element and command, after clearing
        # what libatspi kept of the element.
        accessible.clearCache()
        return accessible.getRole(), accessible.getState()

    def entry(self, role, states):
        return role in ENTRY_ROLES or states.contains(pyatspi.STATE_EDITABLE)

    def web_area(self, role, states):
        return (role == pyatspi.ROLE_DOCUMENT_WEB and states.contains(pyatspi.STATE_SHOWING)
                and states.contains(pyatspi.STATE_VISIBLE))

    def search(self, accessible, found):
        role, states = self.facts(accessible)
        if self.web_area(role, states):
            found.append(accessible)
            return
        if self.entry(role, states):
            return
        for child in children(accessible):
            self.search(child, found)

    def copy(self, accessible, nodes):
        role, states = self.facts(accessible)
        nodes.append((accessible, role))
        if self.entry(role, states) or self.web_area(role, states):
            return
        accessible.name
        accessible.description
        if role == pyatspi.ROLE_STATIC:
            accessible.queryText().getText(0, -1)
        kept = children(accessible)
        if role == pyatspi.ROLE_TABLE:
            kept = [child for child in kept if child.getRole() == pyatspi.ROLE_TABLE_ROW]
        for child in kept:
            self.copy(child, nodes)

    def observe(self):
        frame = None
        for application in children(pyatspi.Registry.getDesktop(0)):
            application.get_process_id()
            for candidate in children(application):
                _, states = self.facts(candidate)
                if states.contains(pyatspi.STATE_ACTIVE):
                    frame = candidate
        found = []
        self.search(frame, found)
        document = found[0]
        document.queryDocument().getAttributeValue("URI")
        nodes = []
        for child in children(document):
            self.copy(child, nodes)
        for accessible, role in nodes:
            if role not in SUBROLE_ROLES:
                accessible.getAttributes()
        for accessible, role in nodes:
            if role == pyatspi.ROLE_LINK and accessible.name == "Websites":
                accessible.queryHyperlink().getURI(0)
        return len(nodes)


def open_page(bridge):
    """Opens the browser through `bridge`, shows the page in a new tab and returns the
    bridge's first "observe" of it."""
    reply, _ = bridge.send("open")
    if not reply.startswith('{"ok":true'):
        sys.exit(f"bench: open answered {reply}")
    bridge.send("observe")  # turns the session's accessibility switch on
    time.sleep(3)
    subprocess.run([BROWSER, PAGE], env=dict(os.environ, BENCH_SECOND_LAUNCH="1"),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    wait_for_page(PAGE)
    reply, _ = bridge.send("observe")
    answer = json.loads(reply)
    if not answer.get("ok") or len(answer["result"]["domains"]) != WEBSITES:
        sys.exit(f"bench: observe answered {reply[:300]}")
    return answer


def count_calls(bridge, calls):
    """The calls of one more "observe" of `bridge`, which logs them to `calls` from its
    first SIGUSR1 on, by method."""
    bridge.process.send_signal(signal.SIGUSR1)
    bridge.send("observe")
    with open(calls) as log:
        return collections.Counter(line.strip() for line in log)


def main():
    # The bridge logs its calls, once told to, where the library that does it is given.
    bridge = Bridge(dict(os.environ, LD_PRELOAD=CALL_LOG, CALL_LOG=CALL_LOG + ".calls")
                    if CALL_LOG else None)
    answer = open_page(bridge)
    walk = Walk()
    nodes = walk.observe()

    bridge_seconds, walk_seconds = [], []
    for _ in range(ROUNDS):
        reply, seconds = bridge.send("observe")
        if reply != json.dumps(answer, sort_keys=True, separators=(",", ":")):
            sys.exit(f"bench: observe answered {reply[:300]}")
        bridge_seconds.append(seconds)
        start = time.monotonic()
        walk.observe()
        walk_seconds.append(time.monotonic() - start)
    peak = bridge.peak_kilobytes()
    calls = count_calls(bridge, CALL_LOG + ".calls") if CALL_LOG else None
    bridge.finish()

    bridge_median = statistics.median(bridge_seconds)
    walk_median = statistics.median(walk_seconds)
    print(f"page: {PAGE}, {WEBSITES} websites, {nodes} snapshot nodes")
    print(f"bridge observe:  median {bridge_median * 1000:8.1f} ms  "
          f"({', '.join(f'{s * 1000:.0f}' for s in bridge_seconds)})")
    print(f"pyatspi walk:    median {walk_median * 1000:8.1f} ms  "
          f"({', '.join(f'{s * 1000:.0f}' for s in walk_seconds)})")
    print(f"bridge peak resident memory: {peak} KB")
    ratio = bridge_median / walk_median
    print(f"bridge/walk: {ratio:.2f} (at most 0.5: {'met' if ratio <= 0.5 else 'NOT met'})")
    if calls is not None:
        print(f"calls of one bridge observe: {sum(calls.values())}")
        for method, count in calls.most_common():
            print(f"  {method} {count}")


if __name__ == "__main__":
    main()
