#!/usr/bin/python3
"""Runs one scenario through two panel hosts and compares their replies line
by line as JSON values: the native modules against the 32-bit Windows files
run under emulation. The first host's replies are the expected ones.

Usage: compare.py SCRIPT.jsonl PANELHOST WIN32_DIR
       (runs PANELHOST script - and PANELHOST --win32 WIN32_DIR script -)
"""
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from check_transcript import differences  # noqa: E402


def replies(host: list[str], script: bytes) -> list[str] | str:
    run = subprocess.run(host + ["script", "-"], input=script, capture_output=True, timeout=300)
    if run.returncode != 0:
        return f"{' '.join(host)} exited with {run.returncode}\n{run.stderr.decode(errors='replace')}"
    return [line for line in run.stdout.decode().splitlines() if line.strip()]


def main() -> int:
    script_file, panelhost, win32_dir = sys.argv[1:4]
    with open(script_file, "rb") as f:
        script = f.read()
    native = replies([panelhost], script)
    emulated = replies([panelhost, "--win32", win32_dir], script)
    for got in (native, emulated):
        if isinstance(got, str):
            print(got)
            return 1
    commands = [line for line in script.decode().splitlines() if line.strip() and not line.lstrip().startswith("#")]
    failures = differences(native, emulated, ("native", "emulated"), commands)
    print(f"{script_file}: {len(native) - failures} replies the same, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
