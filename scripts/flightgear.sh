#!/usr/bin/env bash
# flightgear.sh [--headless] [--airport ICAO] [--aircraft NAME] [--panel ADDR]
#               [--ports UDP:TELNET] [--install] [-- FGFS_OPTION...]
#
# Starts FlightGear to fly the live panel (panelhost serve --link flightgear):
# places the panel's protocol file (panels/flightgear/vortane.xml) in
# FlightGear's Protocol folder, prints the panelhost command, and runs fgfs
# in the foreground with
#   --generic=socket,out,30,PANEL,UDP,udp,vortane   the datagrams to the panel
#   --telnet=socket,bi,30,,TELNET,tcp                the panel's commands
# The aircraft starts in the air, in cruise (c172p: the only aircraft in
# Debian's data). --headless runs it without a screen (Xvfb, a D-Bus session,
# Qt offscreen): for tests and machines without a display. --panel ADDR is the
# address of the machine running panelhost (default this one). --install
# installs Debian's flightgear first (scripts/setup.sh flightgear, as root).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
headless=0 install=0
airport=KSFO aircraft=c172p panel=127.0.0.1 udp=5501 telnet=5401
extra=()
while (($#)); do
  case $1 in
    --headless) headless=1 ;;
    --install) install=1 ;;
    --airport) airport=$2; shift ;;
    --aircraft) aircraft=$2; shift ;;
    --panel) panel=$2; shift ;;
    --ports) udp=${2%%:*}; telnet=${2##*:}; shift ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "flightgear.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
[[ $udp =~ ^[0-9]+$ && $telnet =~ ^[0-9]+$ ]] || { echo "flightgear.sh: --ports UDP:TELNET, two port numbers" >&2; exit 2; }

fgfs=/usr/games/fgfs
if [[ ! -x $fgfs ]]; then
  if ((install)); then
    bash "$root/scripts/setup.sh" flightgear
  else
    echo "flightgear.sh: FlightGear is not installed: run  sudo bash scripts/setup.sh flightgear  (or give --install)" >&2
    exit 1
  fi
fi

# FlightGear reads generic protocols from its data's Protocol folder.
fg_root=${FG_ROOT:-/usr/share/games/flightgear}
protocol=$fg_root/Protocol/vortane.xml
if ! cmp -s "$root/panels/flightgear/vortane.xml" "$protocol"; then
  if ! cp "$root/panels/flightgear/vortane.xml" "$protocol" 2>/dev/null; then
    echo "flightgear.sh: cannot write $protocol: run  sudo cp panels/flightgear/vortane.xml $protocol" >&2
    exit 1
  fi
fi

link="flightgear"
[[ $udp != 5501 || $telnet != 5401 ]] && link="flightgear:$udp:$telnet"
from=""
[[ $panel != 127.0.0.1 && $panel != localhost ]] && from=" --link-from ADDRESS_OF_THIS_MACHINE --bind 0.0.0.0"
echo "FlightGear sends to $panel UDP port $udp and takes commands on TCP port $telnet."
echo "Start the panel (on $panel):  build/bin/panelhost serve --link $link$from"

options=(
  --aircraft="$aircraft" --airport="$airport"
  --altitude=4000 --vc=100 --heading=280 --enable-auto-coordination
  --generic=socket,out,30,"$panel","$udp",udp,vortane
  --telnet=socket,bi,30,,"$telnet",tcp
  --disable-terrasync --disable-real-weather-fetch --disable-ai-traffic --disable-sound
  --timeofday=noon --prop:/sim/startup/splash-screen=false
)
if ((headless)); then
  # No screen: a virtual one of our own (Xvfb tells its display number once it
  # takes connections), a private D-Bus session, Qt drawing offscreen, and as
  # little to draw as FlightGear allows.
  options+=(--geometry=320x240 --disable-splash-screen --fog-fastest --disable-clouds --disable-panel --disable-hud
            --prop:/sim/rendering/shaders/quality-level=0 --prop:/sim/frame-rate-throttle-hz=20
            --prop:/sim/rendering/draw-mask/terrain=false --prop:/sim/rendering/draw-mask/models=false
            --prop:/sim/rendering/draw-mask/aircraft=false --prop:/sim/rendering/draw-mask/clouds=false)
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -f "$display_file"' EXIT
  for _ in $(seq 300); do [[ -s $display_file ]] && break; sleep 0.1; done
  [[ -s $display_file ]] || { echo "flightgear.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(head -1 "$display_file") QT_QPA_PLATFORM=offscreen
  dbus-run-session -- "$fgfs" "${options[@]}" "${extra[@]}" &
  fg=$!
  trap 'kill $fg 2>/dev/null; wait $fg 2>/dev/null; kill $xvfb 2>/dev/null; rm -f "$display_file"' EXIT INT TERM
  wait $fg
  exit
fi
exec "$fgfs" "${options[@]}" "${extra[@]}"
