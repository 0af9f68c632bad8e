#!/usr/bin/env bash
# package.sh [--tree DIR] [amd64] [arm64]: the Debian packages
# dist/vortane-panel_<version>_<arch>.deb (both architectures by default).
# --tree DIR packs the amd64 package from an existing native build tree
# (e.g. build/, the native preset: the same optimisation, without Debian's
# extra hardening flags) instead of building build-deb-amd64.
#
# Each is built (optimised as the native preset, stripped when installed) in its own folder (build-deb-amd64; build-arm64,
# cross-built with cmake/aarch64-linux-gnu.cmake, the folder scripts/arm64.sh
# tests), installed under /usr into a staging root, and packed with
# dpkg-deb: the host, the modules and their bitmaps, the panels, the
# documentation, the manual page and the service (packaging/). The
# dependencies are the libraries the programs link (dpkg-shlibdeps) and the
# fonts the gauges draw with. lintian checks each package when installed.
set -euo pipefail
cd "$(dirname "$0")/.."

tree=
if [[ ${1-} == --tree ]]; then
  tree=${2:?package.sh: --tree needs a build folder}
  shift 2
fi
(($#)) || set -- amd64 arm64
version=$(sed -n 's/^project(vortane_panel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || { echo "package.sh: no project version in CMakeLists.txt" >&2; exit 1; }
mkdir -p dist
maintainer="Vortane panel maintainers <maintainers@users.noreply.c-seed-49691dba.example>"

build() {  # build ARCH: configures and builds the architecture's tree
  local arch=$1 dir=$2
  local args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DVORTANE_BENCH=OFF)
  # Debian's hardening flags (fortified functions, read-only relocations).
  local cxxflags
  cxxflags="$(DEB_HOST_ARCH=$arch dpkg-buildflags --get CXXFLAGS) $(DEB_HOST_ARCH=$arch dpkg-buildflags --get CPPFLAGS)"
  # The arm64 tree builds the tests too, which pass a format string made at
  # run time on purpose.
  [[ $arch == arm64 ]] && cxxflags+=" -Wno-error=format-security"
  args+=("-DCMAKE_CXX_FLAGS=$cxxflags")
  args+=("-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" "-DCMAKE_MODULE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)")
  if [[ $arch == arm64 ]]; then
    args+=(-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DVORTANE_TESTS=ON)
  else
    args+=(-DVORTANE_TESTS=OFF)
  fi
  cmake -S . -B "$dir" "${args[@]}" >/dev/null
  cmake --build "$dir" --target panelhost  # the program and every module it loads
}

package() {  # package ARCH BUILD_DIR
  local arch=$1 dir=$2
  local work root deb=dist/vortane-panel_${version}_${arch}.deb
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  root=$work/root
  DESTDIR=$root cmake --install "$dir" --prefix /usr --strip >/dev/null

  # Debian's places: the licence as copyright, the changelogs and the manual
  # page compressed.
  local doc=$root/usr/share/doc/vortane-panel
  rm "$doc/LICENSE"
  install -m 644 packaging/copyright "$doc/copyright"
  mv "$doc/CHANGELOG.md" "$doc/changelog"
  printf 'vortane-panel (%s) stable; urgency=medium\n\n  * Release %s: see changelog.gz.\n\n -- %s  %s\n' \
    "$version" "$version" "$maintainer" "$(date -R -d "$(git log -1 --format=%cI)")" >"$doc/changelog.Debian"
  gzip -9n "$doc/changelog" "$doc/changelog.Debian" "$root/usr/share/man/man1/panelhost.1"
  find "$root" -type d -exec chmod 755 {} +
  find "$root" -type f -exec chmod 644 {} +
  chmod 755 "$root/usr/bin/panelhost"

  # Dependencies: the shared libraries of the host and the modules, and the
  # fonts the gauges draw with (fontconfig finds them by name).
  mkdir -p "$work/debian"
  printf 'Source: vortane-panel\n\nPackage: vortane-panel\nArchitecture: any\n' >"$work/debian/control"
  local elves shlibs
  mapfile -t elves < <(cd "$work" && find root -type f \( -name panelhost -o -name '*.so' \))
  shlibs=$(cd "$work" && DEB_HOST_ARCH=$arch dpkg-shlibdeps -O "${elves[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
  [[ -n "$shlibs" ]] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; return 1; }

  mkdir -p "$root/DEBIAN"
  install -m 755 packaging/postinst packaging/prerm packaging/postrm "$root/DEBIAN/"
  echo /etc/default/vortane-panel >"$root/DEBIAN/conffiles"
  sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@MAINTAINER@/$maintainer/" \
      -e "s/@SIZE@/$(du -sk --exclude=DEBIAN "$root" | cut -f1)/" \
      -e "s/@DEPENDS@/$shlibs, fonts-liberation, fonts-dseg/" packaging/control.in >"$root/DEBIAN/control"
  (cd "$root" && find . -path ./DEBIAN -prune -o -path ./etc -prune -o -type f -print0 | sort -z |
     xargs -0 md5sum | sed 's| \./| |') >"$root/DEBIAN/md5sums"
  chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/conffiles" "$root/DEBIAN/md5sums"

  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "$deb: $(du -h "$deb" | cut -f1), depends on $(dpkg-deb -f "$deb" Depends)"
  if command -v lintian >/dev/null; then
    lintian "$deb" || true
  fi
}

bash scripts/setup.sh run package
for arch in "$@"; do
  case $arch in
    amd64)
      if [[ -n $tree ]]; then
        package amd64 "$tree"
      else
        build amd64 build-deb-amd64 && package amd64 build-deb-amd64
      fi ;;
    arm64)
      bash scripts/setup.sh arm64
      build arm64 build-arm64 && package arm64 build-arm64 ;;
    *) echo "package.sh: no architecture \"$arch\" (amd64, arm64)" >&2; exit 2 ;;
  esac
done
