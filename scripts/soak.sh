#!/usr/bin/env bash
# soak.sh [FRAMES] [BUILD_DIR]: the whole panel flying for FRAMES host frames
# (default a simulated day, 86400 s at 18 frames a second) in panelhost of the
# sanitizer build (default build-asan: the asan preset, built here if
# missing), as fast as it runs. Every gauge of the module folder is loaded;
# the aircraft model flies the demo flight, again each time it ends, when the
# host has the commands ("model" with a preset, "flight"), else the script
# moves the tokens itself.
# Frames go in batches of `frame` "n" within the host's limit; the log is
# drained every tenth batch (between drains it stays within its own bound).
# Resident memory is sampled after every batch; the run fails if it grows by
# more than SOAK_RSS_BOUND_MB (default 16) over its highest value in the second
# half of the warm-up (the first tenth of the frames, at least 54000: under the
# sanitizers memory climbs to its level over the first few log drains and
# then stays there, moving by a few MB with each drain), or if a reply is not ok.
# Not part of scripts/test.sh: a simulated day takes a long time; see README.
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-$((86400 * 18))}
build=${2:-build-asan}
if [[ ! -x $build/bin/panelhost ]]; then
  [[ $build == build-asan ]] || { echo "soak.sh: no $build/bin/panelhost" >&2; exit 2; }
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target panelhost $(sed -n 's/^ *vortane_deliverable(\([a-z0-9_]*\).*/\1/p' cmake/gauges.cmake)
fi
# A small quarantine, so freed memory the sanitizer holds back does not look like growth.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:detect_leaks=1:malloc_context_size=5}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

exec python3 - "$build/bin/panelhost" "$frames" "${SOAK_RSS_BOUND_MB:-16}" <<'PY'
import json, math, subprocess, sys, time

host, frames, bound_mb = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
BATCH = 1000                       # frames a "frame" line (the host allows 10000)
warmup = max(frames // 10, 54000)
p = subprocess.Popen([host, "script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

def send(command, must=True):
    p.stdin.write(json.dumps(command) + "\n")
    p.stdin.flush()
    reply = json.loads(p.stdout.readline())
    if must and not reply.get("ok"):
        sys.exit(f"soak: {json.dumps(command)[:120]} -> {json.dumps(reply)[:300]}")
    return reply

def rss_kb():
    with open(f"/proc/{p.pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0

send({"cmd": "load", "gauges": send({"cmd": "gauges"})["gauges"]})
model = send({"cmd": "model", "on": True, "preset": "cruise"}, must=False).get("ok", False)
FLIGHT = {"cmd": "flight", "path": "panels/flights/demo.csv"}
reply = send(FLIGHT, must=False) if model else {}
flight = reply.get("ok", False)
# The demo flight is flown again each time it ends, for the whole run.
flight_frames = int(reply.get("duration", 0) * 18) if flight else 0
flights_flown = 1 if flight else 0
if not flight:
    send({"cmd": "model", "on": True}, must=False)
print(f"soak: {frames} frames ({frames / 18 / 3600:.2f} simulated hours), "
      f"{'the demo flight' if flight else 'tokens moved by the script'}, warm-up {warmup} frames", flush=True)

start = time.monotonic()
done, batch, baseline, peak, samples = 0, 0, None, 0, []
while done < frames:
    n = min(BATCH, frames - done)
    if not flight:  # a gentle flight: speed, height, heading, attitude and engines change
        t = done / 18.0
        send({"cmd": "set", "tokens": {
            "0x3d": 250 + 50 * math.sin(t / 600), "0x4a": 20000 + 15000 * math.sin(t / 3000),
            "0x4c": 29.92, "0x51": (t / 10) % 360, "0x6b": (t / 10) % 360,
            "0x4e": 5 * math.sin(t / 40), "0x50": 25 * math.sin(t / 90), "0x18": "0x1130"}})
    send({"cmd": "frame", "n": n})
    done += n
    if flight_frames > 0 and done >= flights_flown * flight_frames:
        send(FLIGHT)
        flights_flown += 1
    batch += 1
    if batch % 10 == 0:
        send({"cmd": "log"})
    kb = rss_kb()
    samples.append((done, kb))
    if warmup // 2 <= done <= warmup:
        baseline = max(baseline or 0, kb)
    elif done > warmup:
        peak = max(peak, kb)
    if batch % 20 == 0:
        print(f"soak: {done} frames, {time.monotonic() - start:.0f} s, RSS {kb / 1024:.1f} MB", flush=True)
elapsed = time.monotonic() - start
p.stdin.close()
code = p.wait()
growth = (peak - baseline) / 1024 if baseline is not None and peak else 0.0
if flight:
    print(f"soak: the demo flight flown {flights_flown} times", flush=True)
print(f"soak: {done} frames in {elapsed:.0f} s ({done / elapsed:.0f} frames/s, "
      f"{done / 18 / elapsed:.1f}x real time); RSS after warm-up {(baseline or 0) / 1024:.1f} MB, "
      f"peak {peak / 1024:.1f} MB, growth {growth:.1f} MB (bound {bound_mb} MB); host exit {code}")
if code != 0:
    sys.exit("soak: the host did not end cleanly")
if growth > bound_mb:
    sys.exit("soak: resident memory grew beyond the bound")
PY
