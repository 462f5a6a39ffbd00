#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs them on their seed
# corpora.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS (default 60) is the time for each target; the targets default to all of them
# (fuzz_point_file: point files; fuzz_project: project files; fuzz_project_xml: project
# documents in XML; fuzz_objects: every kind of record). New inputs go to a
# working corpus in build-fuzz/corpus/, never into the seeds under fuzz/corpus/; findings
# (crash-*, leak-*, ...) land in build-fuzz/findings/. Exits non-zero on any finding.
# Set FUZZ_BUILD_DIR to build elsewhere.
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

log() { printf 'fuzz: %s\n' "$*" >&2; }

seconds=${1:-60}
if (($# > 0)); then shift; fi
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(fuzz_point_file fuzz_project fuzz_project_xml fuzz_objects); fi

compiler=""
for candidate in clang++-14 clang++; do
  if command -v "$candidate" >/dev/null 2>&1; then
    compiler=$candidate
    break
  fi
done
if [[ -z "$compiler" ]]; then
  log "clang++ not found; run scripts/install-deps.sh first"
  exit 1
fi

scripts/install-deps.sh
build_dir=${FUZZ_BUILD_DIR:-"$ROOT/build-fuzz"}
log "configuring $build_dir with $compiler"
cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$compiler" -DKORVEL_FUZZ=ON -DKORVEL_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target "${targets[@]}"

mkdir -p "$build_dir/findings"
status=0
for target in "${targets[@]}"; do
  seeds="$ROOT/fuzz/corpus/${target#fuzz_}"
  work="$build_dir/corpus/${target#fuzz_}"
  mkdir -p "$work"
  log "running $target for $seconds s on $seeds"
  if ! "$build_dir/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build_dir/findings/$target-" "$work" "$seeds"; then
    log "$target found a problem; see $build_dir/findings/"
    status=1
  fi
done
exit "$status"
