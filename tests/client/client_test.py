#!/usr/bin/env python3
"""The guide's client (examples/client/dashbridge_client.py) against dashbridge-sim.

    client_test.py DASHBRIDGE_SIM EXAMPLES_FOLDER

Every example session, sent through the client, gives the replies kept beside its world;
on the scripted worlds the client's waiting and giving up end where docs/clients.md says.
Prints one line per check and exits with status 1 when one fails.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

SIM, EXAMPLES = sys.argv[1], sys.argv[2]
CLIENT = os.path.join(EXAMPLES, "client", "dashbridge_client.py")
failed = []


def run_client(world_file, actions, options=()):
    bridge = f"'{SIM}' '{world_file}'"
    return subprocess.run([sys.executable, CLIENT, "--pause", "0", "--timeout", "60", *options,
                           bridge, *actions], capture_output=True, text=True, timeout=120)


def client(world, actions):
    run = run_client(os.path.join(EXAMPLES, world, "world.json"), actions)
    return run.returncode, run.stdout.splitlines()


def replies(world):
    with open(os.path.join(EXAMPLES, world, "replies.jsonl")) as file:
        return file.read().splitlines()


def check(what, ok, detail=""):
    print(("ok    " if ok else "FAIL  ") + what + ("" if ok else "\n      " + detail))
    if not ok:
        failed.append(what)


for world in sorted(os.listdir(EXAMPLES)):
    commands = os.path.join(EXAMPLES, world, "commands.jsonl")
    if not os.path.exists(commands):
        continue
    with open(commands) as file:
        actions = [json.loads(line)["action"] for line in file if line.strip()]
    status, out = client(world, actions)
    check(f"{world}: the session's replies", status == 0 and out == replies(world),
          f"status {status}, got {out}")

# The scripted worlds: what "wait" ends with, as lines of the world's replies.jsonl.
cases = [
    # Two observations answer "signIn"; the client waits and the third finds the list.
    ("signs-in-later", ["open", "wait"], [0, 3]),
    # The list reads as loading twice; "wait" returns the settled report.
    ("slow-list", ["open", "wait", "next-page", "observe"], [0, 3, 4, 5]),
    # After "focus" (the browser has quit) the client waits; the restarted browser is a
    # new process, which this bridge never binds to: it gives up on "browserChanged".
    ("browser-restarted", ["open", "wait", "wait"], [0, 1, 3]),
    # The page changes under the press: "browserChanged", and observing again shows the
    # page that is there now.
    ("changes-under-press", ["open", "wait", "next-page", "wait"], [0, 1, 2, 3]),
]
for world, actions, lines in cases:
    status, out = client(world, actions)
    expected = [replies(world)[i] for i in lines]
    check(f"{world}: {' '.join(actions)}", status == 0 and out == expected,
          f"status {status}, expected {expected}, got {out}")

# What the client asks of the user, on standard error: once a pause has not helped, and
# once a reason, as the guide's table of reasons says.
with open(os.path.join(EXAMPLES, "minimal", "world.json")) as file:
    no_browser_yet = json.load(file)
browser = no_browser_yet["defaultBrowser"]
no_browser_yet["defaultBrowser"] = None
no_browser_yet["timeline"] = [{"beforeCommand": 3, "defaultBrowser": browser}]
work = tempfile.mkdtemp()
no_browser_file = os.path.join(work, "no-browser-yet.json")
with open(no_browser_file, "w") as file:
    json.dump(no_browser_yet, file)
opened = replies("minimal")[0]
advice_cases = [
    # "open" is sent again while there is no browser: the third one opens it.
    ("no browser before the third open", no_browser_file, ["open"], [opened],
     ["dashbridge: please install or choose a default web browser"]),
    # Asked once, after the second "signIn", however long the wait.
    ("the sign-in page stays", os.path.join(EXAMPLES, "sign-in", "world.json"), ["open", "wait"],
     [opened, '{"ok":false,"reason":"signIn"}'], ["dashbridge: please sign in to the dashboard in the browser"]),
    # Two "signIn" replies, then the list: asked once.
    ("signed in after two observations", os.path.join(EXAMPLES, "signs-in-later", "world.json"),
     ["open", "wait"], [replies("signs-in-later")[i] for i in (0, 3)],
     ["dashbridge: please sign in to the dashboard in the browser"]),
    # "ambiguous" asks the user to tidy the page, then gives its reply.
    ("an ambiguous page stays", os.path.join(EXAMPLES, "ambiguous-websites-entry", "world.json"),
     ["open", "wait"], [opened, '{"ok":false,"reason":"ambiguous"}'],
     ["dashbridge: please reload the dashboard, or close what shows a second navigation control"]),
]
for what, world_file, actions, out, err in advice_cases:
    run = run_client(world_file, actions, ["--attempts", "4"])
    got = (run.returncode, run.stdout.splitlines(), run.stderr.splitlines())
    check(f"advice: {what}", got == (0, out, err), f"expected {(0, out, err)}, got {got}")
shutil.rmtree(work)

# A bridge that never answers: the client gives up on the command after its time-out.
status, out = subprocess.run(
    [sys.executable, CLIENT, "--timeout", "0.5", "sleep 30", "observe"],
    capture_output=True, text=True, timeout=60).returncode, None
check("no reply within the time-out ends the client with status 1", status == 1, str(status))

# The guide shows the client's code: each of its Python blocks is part of the client, as is.
GUIDE = os.path.join(EXAMPLES, "..", "docs", "clients.md")
with open(GUIDE) as file:
    blocks = file.read().split("```python\n")[1:]
with open(CLIENT) as file:
    source = file.read()
for block in blocks:
    code = block.split("```")[0]
    check("the guide's code is the client's", code in source, code[:200])

print(f"{len(failed)} failed")
sys.exit(1 if failed else 0)
