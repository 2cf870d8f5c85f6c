#!/usr/bin/env python3
"""The shell commands of docs/clients.md, run exactly as the guide writes them.

    guide_commands_test.py PROGRAMS_FOLDER EXAMPLES_FOLDER

Each line of the guide's ```sh blocks runs in bash from the folder of the examples, which
the guide names, with the built programs (dashbridge, dashbridge-sim) first on the PATH
and no desktop: no session bus, so the bridge finds no browser. Each must end with status
0 and print only reply lines. Prints one line per command and exits with status 1 when
one fails.
"""
import json
import os
import subprocess
import sys
import tempfile

PROGRAMS, EXAMPLES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
GUIDE = os.path.join(EXAMPLES, "..", "docs", "clients.md")


def is_reply(line):
    try:
        reply = json.loads(line)
    except ValueError:
        return False
    return isinstance(reply, dict) and isinstance(reply.get("ok"), bool)


with open(GUIDE) as file:
    blocks = file.read().split("```sh\n")[1:]
commands = [line for block in blocks for line in block.split("```")[0].splitlines()
            if line.strip()]
failed = [] if commands else ["the guide has no shell commands"]
with tempfile.TemporaryDirectory() as home:
    environment = {
        "PATH": PROGRAMS + os.pathsep + "/usr/bin:/bin",
        "HOME": home,
        "XDG_RUNTIME_DIR": home,
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(home, "no-bus"),
    }
    for command in commands:
        run = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=EXAMPLES,
                             env=environment, capture_output=True, text=True, timeout=120)
        lines = run.stdout.splitlines()
        ok = run.returncode == 0 and lines and all(is_reply(line) for line in lines)
        print(("ok    " if ok else "FAIL  ") + command)
        if not ok:
            print(f"      status {run.returncode}, out {lines}, err {run.stderr.strip()}")
            failed.append(command)
print(f"{len(failed)} failed")
sys.exit(1 if failed else 0)
