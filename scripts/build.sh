#!/usr/bin/env bash
# Configures and builds Korvel with CMake and Ninja.
#
#   scripts/build.sh [build-dir] [extra cmake args...]
#
# build-dir defaults to "build" at the repository root; a relative path is taken
# from the current directory. The build type is Release unless BUILD_TYPE is set
# (BUILD_TYPE=Debug scripts/build.sh build-debug). Extra arguments go to the
# configure step, e.g.
#
#   scripts/build.sh build-asan -DKORVEL_SANITIZE=ON
#   scripts/build.sh build-bench -DKORVEL_BENCHMARKS=ON
#
# The build runs one job per core (nproc); set JOBS to use another number.
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)

log() { printf 'build: %s\n' "$*" >&2; }

if [[ "${1:-}" == "-h" || "${1:-}" == "--help" ]]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi

BUILD_DIR=${1:-"$ROOT/build"}
if (($# > 0)); then shift; fi
BUILD_TYPE=${BUILD_TYPE:-Release}
JOBS=${JOBS:-$(nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)}

for tool in cmake ninja; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    log "$tool not found; run scripts/install-deps.sh first"
    exit 1
  fi
done

# A build folder configured earlier with another generator cannot be reused:
# drop its cache (only the cache; built files are left alone).
cache="$BUILD_DIR/CMakeCache.txt"
if [[ -f "$cache" ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  log "$BUILD_DIR was configured with another generator; reconfiguring with Ninja"
  rm -rf -- "$cache" "$BUILD_DIR/CMakeFiles"
fi

# ccache, where installed, makes rebuilds of unchanged sources nearly free, also from
# another clone or worktree of the repository (paths are taken relative to it).
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
fi

log "configuring $BUILD_DIR ($BUILD_TYPE)"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${launcher[@]}" "$@"

log "building with $JOBS jobs"
cmake --build "$BUILD_DIR" --parallel "$JOBS"
