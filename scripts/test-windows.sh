#!/usr/bin/env bash
# Tests Korvel on Windows without Windows: cross-compiles the core, korvel-cli and their test
# suites (everything that needs no window) with mingw-w64, and runs them under wine against
# the Win32 registry of a fresh, temporary wine prefix; then korvel-cli.exe end to end
# (tests/wine/cli_e2e.sh), its DXF compared byte for byte with the Linux build's; then the
# Windows packages (scripts/build-windows.sh, in build-windows/): korvel.exe started under
# wine in Xvfb (tests/wine/gui_e2e.sh) and the setup program installed and uninstalled
# (tests/wine/setup_check.sh).
#
#   scripts/test-windows.sh [build-dir] [ctest args...]   build-dir: build-wine by default
#
# With ctest arguments only those tests run (no end-to-end runs, no packages).
# The Windows builds of Qt, pugixml and libsodium come from scripts/windows-deps.sh (cached in
# ~/.cache/korvel). The Linux korvel-cli of the comparison is built in build/ when missing.
set -euo pipefail
shopt -s inherit_errexit

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

log() { printf 'test-windows: %s\n' "$*" >&2; }

if [[ "${1:-}" == "-h" || "${1:-}" == "--help" ]]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi

KORVEL_EXTRA_PACKAGES="g++-mingw-w64-x86-64-posix wine wine64 gettext" scripts/install-deps.sh

build_dir=${1:-"$ROOT/build-wine"}
if (($# > 0)); then shift; fi

mapfile -t prefixes < <(scripts/windows-deps.sh --no-qt --print-prefixes)
roots=$(IFS=';' && echo "${prefixes[*]}")

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
fi

# The test folders that need no window (KORVEL_WINDOWS_TEST_FOLDERS="a;b" chooses others).
folders="base;platform;model;dxf;points;store;settings;users;app"

log "building $build_dir"
cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DCMAKE_FIND_ROOT_PATH="$roots" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DKORVEL_GUI=OFF \
  -DKORVEL_TEST_FOLDERS="${KORVEL_WINDOWS_TEST_FOLDERS:-$folders}" "${launcher[@]}"
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# A prefix of our own: a fresh registry every run, and no trace in the user's ~/.wine.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/korvel-wine.XXXXXX")
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install .NET or a browser engine
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf -- "$WINEPREFIX"
}
trap cleanup EXIT

# Start the wine server and set up the prefix before ctest, detached from its pipes: a
# server started by the test program would inherit them, and ctest would wait for it to
# close them, for ever.
log "setting up the wine prefix $WINEPREFIX"
setsid wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1

log "running the tests under wine"
(cd "$build_dir" && ctest --output-on-failure --no-tests=error --timeout 300 "$@")

if (($# == 0)); then
  if [[ ! -x "$ROOT/build/src/app/korvel-cli" ]]; then scripts/build.sh "$ROOT/build" >&2; fi
  log "korvel-cli.exe end to end"
  tests/wine/cli_e2e.sh "$build_dir/src/app/korvel-cli.exe" "$ROOT/build/src/app/korvel-cli" \
    "$ROOT/samples" "$build_dir/e2e"

  log "the Windows packages"
  scripts/build-windows.sh "$ROOT/build-windows"
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$ROOT/build-windows/CMakeCache.txt")
  package="$ROOT/build-windows/korvel-$version-win64"
  log "korvel.exe end to end (screenshots in build-windows/e2e-gui)"
  timeout 600 tests/wine/gui_e2e.sh "$package" "$ROOT/build/src/app/korvel-cli" \
    "$ROOT/samples" "$ROOT/build-windows/e2e-gui"
  log "the setup program"
  timeout 600 tests/wine/setup_check.sh "$package-setup.exe"
fi
