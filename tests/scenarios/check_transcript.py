#!/usr/bin/python3
"""Runs a scenario through a panel host and compares every reply with the
expected transcript: FILE.jsonl is the script, FILE.expected holds one JSON
reply a line. Replies compare as JSON values (key order and number spelling
aside). Usage: check_transcript.py SCRIPT.jsonl HOST [ARGS...]"""
import json
import subprocess
import sys


def differences(want: list[str], got: list[str], names: tuple[str, str], commands: list[str] = ()) -> int:
    """Prints every reply of `got` that differs from `want` as JSON values, and
    a missing or extra reply; returns how many differ."""
    failures = 0
    for n, (w, g) in enumerate(zip(want, got), 1):
        if json.loads(w) != json.loads(g):
            failures += 1
            command = f" ({commands[n - 1]})" if n <= len(commands) else ""
            print(f"reply {n} differs{command}:\n  {names[1]:<8} {g}\n  {names[0]:<8} {w}")
    if len(got) != len(want):
        failures += 1
        print(f"{len(got)} replies {names[1]}, {len(want)} {names[0]}")
    return failures


def main() -> int:
    script, host = sys.argv[1], sys.argv[2:]
    expected_file = script.rsplit(".", 1)[0] + ".expected"
    with open(script, "rb") as f:
        run = subprocess.run(host + ["script", "-"], stdin=f, capture_output=True, timeout=300)
    if run.returncode != 0:
        print(f"host exited with {run.returncode}\n{run.stderr.decode(errors='replace')}")
        return 1
    got = [line for line in run.stdout.decode().splitlines() if line.strip()]
    with open(expected_file, encoding="utf-8") as f:
        want = [line for line in f.read().splitlines() if line.strip()]
    failures = differences(want, got, ("want", "got"))
    print(f"{script}: {len(want) - failures} replies as expected, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
