#!/usr/bin/env python3
"""A small controlling program for dashbridge, as docs/clients.md describes it.

    dashbridge_client.py [--timeout SECONDS] [--pause SECONDS] [--attempts N] BRIDGE ACTION...

BRIDGE is the bridge's command line as one text ("dashbridge", or "dashbridge-sim
world.json"). Each ACTION is sent in turn and its reply printed on one line: "observe",
"websites", "collaborations" and "next-page" are sent as they are; "open" is sent again
while there is no browser to open; "wait" observes until the page is settled, waiting
between tries as the reason says, and prints the last reply. Advice for the user goes to standard error. Exit status 0 when every
action got its reply, 1 when the bridge gave none in time or ended.
"""
import argparse
import json
import os
import select
import shlex
import subprocess
import sys
import time

# What a controller does about each failure reason of an observation: wait for the user
# (and say what to do) and observe again, or give up.
ASK_USER = {
    "permission": "grant the accessibility permission to the program that starts the bridge",
    "focus": "unlock the screen and bring the browser, on the dashboard's tab, to the front",
    "signIn": "sign in to the dashboard in the browser",
    "ambiguous": "reload the dashboard, or close what shows a second navigation control",
}
TRY_AGAIN = {"layout"}  # the page may be between two states
# Everything else gives up: "browserChanged", "closed", "limit", "action".
# "open" alone answers "browserUnavailable"; a failed "open" can be sent again.
NO_BROWSER = "install or choose a default web browser"


class NoReply(Exception):
    """The bridge gave no reply line in time, or ended: this bridge cannot be used again."""


class Bridge:
    """One bridge process: one command line out, one reply line back."""

    def __init__(self, command, timeout=60.0):
        self.timeout = timeout
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.pending = b""
        self.last_line = ""  # the last reply as the bridge wrote it

    def send(self, action):
        """Sends one command and returns its reply as a dict; raises NoReply."""
        line = json.dumps({"action": action}, separators=(",", ":")) + "\n"
        try:
            self.process.stdin.write(line.encode())
            self.process.stdin.flush()
        except BrokenPipeError:
            raise NoReply("the bridge has ended") from None
        deadline = time.monotonic() + self.timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                # Replies come in order, so a later line could not be told from this
                # command's reply: the bridge has to be ended and started anew.
                raise NoReply(f"no reply to {action} within {self.timeout} s")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise NoReply("the bridge has ended")
            self.pending += chunk
        reply, self.pending = self.pending.split(b"\n", 1)
        self.last_line = reply.decode()
        return json.loads(reply)

    def close(self):
        """Ends the input; the bridge exits with status 0. Returns its exit status."""
        self.process.stdin.close()
        try:
            return self.process.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return self.process.wait()


def open_dashboard(bridge, attempts=20, pause=1.0, tell_user=print):
    """Sends "open" until it launches the browser or fails for another reason than
    "browserUnavailable", asking the user once to set up a browser. Returns the last reply."""
    for attempt in range(attempts):
        reply = bridge.send("open")
        if reply["ok"] or reply["reason"] != "browserUnavailable":
            return reply
        if attempt == 0:
            tell_user("dashbridge: please " + NO_BROWSER)
        time.sleep(pause)
    return reply


def wait_until_settled(bridge, attempts=20, pause=1.0, tell_user=print):
    """Observes until the page is reported and has finished loading, or until a reason
    says that waiting does not help. Returns the last reply."""
    told = set()
    last = None
    for attempt in range(attempts):
        reply = bridge.send("observe")
        reason = None if reply["ok"] else reply["reason"]
        if reply["ok"]:
            if not reply["result"]["loading"]:
                return reply
        elif reason in ASK_USER:
            # The user is asked once a pause has not helped: right after "open", "focus"
            # usually means the browser is still starting, and on Linux the first
            # "permission" has turned the accessibility switch on by itself.
            if reason == last and reason not in told:
                told.add(reason)
                tell_user("dashbridge: please " + ASK_USER[reason])
        elif reason not in TRY_AGAIN:
            return reply
        last = reason
        time.sleep(pause)
    return reply


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds per command")
    parser.add_argument("--pause", type=float, default=1.0, help="seconds between tries")
    parser.add_argument("--attempts", type=int, default=20, help="tries per open or wait")
    parser.add_argument("bridge", help="the bridge's command line")
    parser.add_argument("actions", nargs="+", choices=[
        "open", "observe", "websites", "collaborations", "next-page", "wait"])
    arguments = parser.parse_args()

    bridge = Bridge(shlex.split(arguments.bridge), arguments.timeout)
    try:
        for action in arguments.actions:
            if action == "wait":
                wait_until_settled(bridge, arguments.attempts, arguments.pause,
                                           lambda text: print(text, file=sys.stderr))
            elif action == "open":
                open_dashboard(bridge, arguments.attempts, arguments.pause,
                               lambda text: print(text, file=sys.stderr))
            else:
                bridge.send(action)
            print(bridge.last_line, flush=True)
    except NoReply as error:
        print("dashbridge_client: " + str(error), file=sys.stderr)
        bridge.process.kill()
        return 1
    return 0 if bridge.close() == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
