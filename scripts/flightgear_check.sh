#!/usr/bin/env bash
# flightgear_check.sh [PANELHOST] [--record-capture FILE]
#
# The link with the real FlightGear, end to end: starts fgfs headless (the
# c172p in cruise, in the air) and `panelhost serve --link flightgear` on free
# ports, then checks that the panel's airspeed, altitude and heading follow
# FlightGear's own, and that presses on the panel (the MCP heading and altitude
# knobs, the COM 1 transfer, the battery switch) change FlightGear's
# properties and come back to the panel. FlightGear's values are read over its
# telnet/props server.
#
# --record-capture FILE instead writes 40 of FlightGear's datagrams (one every
# third of a second) to FILE: the capture the fake FlightGear of the tests
# replays (tests/link/flightgear_capture.txt).
#
# Prints "SKIPPED: ..." and exits 0 when FlightGear is not installed
# (scripts/setup.sh flightgear). Takes one to two minutes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
panelhost=$root/build/bin/panelhost
capture=""
while (($#)); do
  case $1 in
    --record-capture) capture=$2; shift ;;
    *) panelhost=$1 ;;
  esac
  shift
done

if [[ ! -x /usr/games/fgfs ]]; then
  echo "SKIPPED: FlightGear is not installed (sudo bash scripts/setup.sh flightgear)"
  exit 0
fi
for tool in xvfb-run dbus-run-session python3; do
  command -v $tool >/dev/null || { echo "SKIPPED: $tool is not installed (sudo bash scripts/setup.sh flightgear)"; exit 0; }
done

work=$(mktemp -d)
udp=$((20000 + RANDOM % 20000))
telnet=$((udp + 1))
panel_pid="" fg_pid=""
cleanup() {
  # Each was started in a session of its own: the whole group goes.
  [[ -n $fg_pid ]] && kill -- -"$fg_pid" 2>/dev/null || true
  [[ -n $panel_pid ]] && kill "$panel_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

setsid bash "$root/scripts/flightgear.sh" --headless --ports "$udp:$telnet" >"$work/fgfs.log" 2>&1 &
fg_pid=$!

if [[ -n $capture ]]; then
  python3 - "$udp" "$capture" <<'EOF'
import socket, sys, time
port, path = int(sys.argv[1]), sys.argv[2]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", port))
s.settimeout(180)
s.recv(65536)                      # FlightGear is up
end = time.time() + 20             # let the aircraft settle
while time.time() < end:
    s.recv(65536)
kept = []
while len(kept) < 40:
    d = s.recv(65536)
    if len(kept) == 0 or time.time() - last >= 0.33:
        kept.append(d.decode().rstrip("\n"))
        last = time.time()
open(path, "w").write("\n".join(kept) + "\n")
print(f"{len(kept)} datagrams of {kept[0].count(',') + 1} fields written to {path}")
EOF
  exit 0
fi

setsid "$panelhost" serve --port 0 --link "flightgear:$udp:$telnet" >"$work/panel.out" 2>"$work/panel.err" &
panel_pid=$!

if ! python3 - "$work/panel.out" "$telnet" <<'EOF'; then
import json, re, socket, sys, time, urllib.request

out_file, telnet_port = sys.argv[1], int(sys.argv[2])
deadline = time.time() + 170

def wait_for(what, test, seconds):
    end = min(time.time() + seconds, deadline)
    while time.time() < end:
        v = test()
        if v:
            return v
        time.sleep(0.2)
    raise SystemExit(f"FAIL: {what}")

url = wait_for("panelhost serving", lambda: (re.search(r"at (http://\S+/)", open(out_file).read()) or [None, None])[1], 30)

def status():
    return json.load(urllib.request.urlopen(url + "api/status"))["link"]

def script(*lines):
    body = "".join(json.dumps(l) + "\n" for l in lines).encode()
    request = urllib.request.Request(url + "api/script", data=body, headers={"Content-Type": "application/json"})
    replies = urllib.request.urlopen(request).read().decode()
    return [json.loads(r) for r in replies.splitlines()]

def panel(*tokens):
    reply = script({"cmd": "get", "tokens": list(tokens)})[0]
    return [float(reply["tokens"][t]) if not str(reply["tokens"][t]).startswith("0x") else int(reply["tokens"][t], 16)
            for t in tokens]

def click(gauge, area):
    reply = script({"cmd": "click", "gauge": gauge, "area": area})[0]
    assert reply["ok"], reply

state = wait_for("FlightGear's datagrams reach the panel", lambda: status()["state"] == "receiving", 150)
print("link receiving:", status())

class Props:
    def __init__(self):
        self.s = socket.create_connection(("127.0.0.1", telnet_port), timeout=5)
        self.f = self.s.makefile("rb")
        self.s.sendall(b"data\r\n")
    def get(self, path):
        self.s.sendall(f"get {path}\r\n".encode())
        return self.f.readline().decode().strip()
    def num(self, path):
        text = self.get(path)
        return float(text) if text else 0.0  # a property the aircraft does not have reads ""

fg = Props()
wait_for("FlightGear flying (airspeed above 50 kt)", lambda: fg.num("/instrumentation/airspeed-indicator/indicated-speed-kt") > 50, 60)

failures = []
def check(what, ok, detail):
    print(("ok  " if ok else "FAIL") + f" {what}: {detail}")
    if not ok:
        failures.append(what)

def angle(a, b):
    return abs((a - b + 180) % 360 - 180)

# The panel's values follow FlightGear's (sampled a moment apart).
for name, token, path, tolerance, diff in [
        ("airspeed", "0x3d", "/instrumentation/airspeed-indicator/indicated-speed-kt", 3, lambda a, b: abs(a - b)),
        ("altitude", "0x4a", "/instrumentation/altimeter/indicated-altitude-ft", 40, lambda a, b: abs(a - b)),
        ("heading", "0x51", "/orientation/heading-magnetic-deg", 2, angle)]:
    best = None
    for _ in range(10):
        a, (b,) = fg.num(path), panel(token)
        best = diff(a, b) if best is None else min(best, diff(a, b))
        if best <= tolerance:
            break
        time.sleep(0.2)
    check(f"panel {name} follows FlightGear", best <= tolerance, f"FlightGear {a:.1f}, panel {b:.1f}")

def press_and_see(what, gauge_clicks, path, expect_fg, token=None, expect_panel=None):
    for gauge, area in gauge_clicks:
        click(gauge, area)
    got = None
    def seen():
        nonlocal got
        got = fg.get(path)
        return expect_fg(got)
    try:
        wait_for(what, seen, 5)
        ok = True
    except SystemExit:
        ok = False
    check(f"{what} changes {path}", ok, f"FlightGear now {got!r}")
    if ok and token is not None:
        try:
            wait_for(what + " on the panel", lambda: expect_panel(panel(token)[0]), 3)
            check(f"{what} shows on the panel", True, token)
        except SystemExit:
            check(f"{what} shows on the panel", False, f"{token} = {panel(token)[0]}")

bug = round(fg.num("/autopilot/settings/heading-bug-deg")) % 360
press_and_see("MCP heading knob", [("mode_control_panel", 12)], "/autopilot/settings/heading-bug-deg",
              lambda v: v != "" and angle(float(v), bug + 1) < 0.01, "0x6b", lambda p: angle(p, bug + 1) < 0.01)
target = fg.num("/autopilot/settings/target-altitude-ft")
press_and_see("MCP altitude knob", [("mode_control_panel", 16)], "/autopilot/settings/target-altitude-ft",
              lambda v: v != "" and abs(float(v) - (target + 100)) < 0.5, "0x6d", lambda p: abs(p - (target + 100)) < 0.5)
active = fg.num("/instrumentation/comm[0]/frequencies/selected-mhz")
standby = fg.num("/instrumentation/comm[0]/frequencies/standby-mhz")
press_and_see("COM 1 transfer", [("radio_panel", 3), ("radio_panel", 6)],
              "/instrumentation/comm[0]/frequencies/selected-mhz", lambda v: v != "" and abs(float(v) - standby) < 0.001)
check("COM 1 standby takes the active frequency",
      abs(fg.num("/instrumentation/comm[0]/frequencies/standby-mhz") - active) < 0.001,
      fg.get("/instrumentation/comm[0]/frequencies/standby-mhz"))
battery = fg.get("/controls/electric/battery-switch") in ("true", "1")
press_and_see("battery switch", [("battery_switch", 1)], "/controls/electric/battery-switch",
              lambda v: (v in ("true", "1")) != battery, "0x16c", lambda p: (p == 1) != battery)
print("link at the end:", status())
sys.exit(1 if failures else 0)
EOF
  echo "--- panelhost:"; cat "$work/panel.out" "$work/panel.err"
  echo "--- fgfs (last lines):"; tail -20 "$work/fgfs.log"
  exit 1
fi
echo "flightgear_check: the panel flies with FlightGear"
