#!/usr/bin/env bash
# Tests the registry access layer on Windows: cross-compiles it and its tests with
# mingw-w64 (tests/wine) and runs them under wine against the Win32 registry of a fresh,
# temporary wine prefix. The same test cases run against the SQLite store in ./test.
#
#   scripts/test-windows-registry.sh [build-dir]     default: build-wine at the repository root
#
# Installs the cross compiler and wine first (scripts/install-deps.sh).
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

log() { printf 'test-windows-registry: %s\n' "$*" >&2; }

if [[ "${1:-}" == "-h" || "${1:-}" == "--help" ]]; then
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi

KORVEL_EXTRA_PACKAGES="g++-mingw-w64-x86-64-posix wine wine64" scripts/install-deps.sh

build_dir=${1:-"$ROOT/build-wine"}
log "building $build_dir"
cmake -S "$ROOT/tests/wine" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/tests/wine/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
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
cd "$build_dir"
ctest --output-on-failure --no-tests=error --timeout 300
