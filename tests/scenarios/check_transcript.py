#!/usr/bin/python3
"""Runs a scenario through a panel host and compares every reply with the
expected transcript: FILE.jsonl is the script, FILE.expected holds one JSON
reply a line. Replies compare as JSON values (key order and number spelling
aside). Usage: check_transcript.py SCRIPT.jsonl HOST [ARGS...]"""
import json
import subprocess
import sys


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
    failures = 0
    for n, (g, w) in enumerate(zip(got, want), 1):
        if json.loads(g) != json.loads(w):
            failures += 1
            print(f"reply {n} differs:\n  got  {g}\n  want {w}")
    if len(got) != len(want):
        failures += 1
        print(f"{len(got)} replies, expected {len(want)}")
    print(f"{script}: {len(want) - failures} replies as expected, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
