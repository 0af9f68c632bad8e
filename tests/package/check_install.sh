#!/usr/bin/env bash
# check_install.sh SOURCE_DIR BUILD_DIR VERSION
# An installation works from any prefix: installs the build tree into a
# temporary root (as the package lays it out, under usr/), and unpacks
# dist/vortane-panel_VERSION_amd64.deb when scripts/package.sh has made it;
# then, from an empty working directory, each installed panelhost must print
# the version, list its commands, and draw the default panel and a preset
# from its own installed files, the very picture the build tree draws.
set -euo pipefail
source_dir=$1 build_dir=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"

"$build_dir/bin/panelhost" render --panel "$source_dir/panels/default.ini" -o "$work/expected.png" >/dev/null
"$build_dir/bin/panelhost" render --panel "$source_dir/panels/default.ini" --preset approach -o "$work/expected-approach.png" >/dev/null

roots=()
cmake --install "$build_dir" --prefix "$work/tree/usr" >/dev/null
roots+=("$work/tree")
deb=$source_dir/dist/vortane-panel_${version}_amd64.deb
if [[ -f $deb ]]; then
  dpkg-deb -x "$deb" "$work/deb"
  [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || { echo "FAIL: $deb is not version $version"; exit 1; }
  for f in usr/lib/systemd/system/vortane-panel.service etc/default/vortane-panel usr/share/man/man1/panelhost.1.gz \
           usr/share/doc/vortane-panel/copyright; do
    [[ -f $work/deb/$f ]] || { echo "FAIL: $deb has no $f"; exit 1; }
  done
  roots+=("$work/deb")
else
  echo "no $deb (scripts/package.sh makes it): checking the installed build tree only"
fi

for root in "${roots[@]}"; do
  program=$root/usr/bin/panelhost
  cd "$work/empty"
  [[ $("$program" --version) == "panelhost $version" ]] || { echo "FAIL: $program --version: $("$program" --version)"; exit 1; }
  help=$("$program" --help)
  for command in script render serve; do
    grep -Eq "^  $command +[a-z]" <<<"$help" || { echo "FAIL: $program --help lists no $command"; echo "$help"; exit 1; }
  done
  "$program" render --panel panels/default.ini -o "$work/installed.png" >/dev/null
  "$program" render --panel panels/default.ini --preset approach -o "$work/installed-approach.png" >/dev/null
  cmp -s "$work/expected.png" "$work/installed.png" || { echo "FAIL: $program draws another default panel"; exit 1; }
  cmp -s "$work/expected-approach.png" "$work/installed-approach.png" || { echo "FAIL: $program draws another approach"; exit 1; }
  [[ -z $(ls -A "$work/empty") ]] || { echo "FAIL: $program left files in the working directory"; exit 1; }
  echo "ok: $program"
done
