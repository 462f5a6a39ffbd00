#!/usr/bin/env bash
# korvel-cli.exe end to end under wine, against the Linux korvel-cli: the same point files and
# options must give the same DXF, byte for byte. The files lie in a folder with a Cyrillic
# name and are given to the Windows program as Windows paths (drive letter, backslashes);
# besides the samples, a generated file of 100,000 points with Cyrillic names.
#
#   cli_e2e.sh KORVEL_CLI_EXE KORVEL_CLI_LINUX SAMPLES_DIR OUT_DIR
#
# Runs in the wine prefix of the caller (WINEPREFIX, a running wineserver).
set -euo pipefail

EXE=$(realpath "$1") CLI=$(realpath "$2") SAMPLES=$(realpath "$3") OUT=$(realpath -m "$4")

log() { printf 'cli_e2e: %s\n' "$*"; }
fail() {
  log "FAILED: $*"
  exit 1
}

rm -rf -- "$OUT"
DIR="$OUT/Съёмка участка"
mkdir -p "$DIR/linux" "$DIR/windows"
cp -- "$SAMPLES"/*.txt "$DIR/"

# Points with Cyrillic names and CR LF lines, as a Windows editor writes them.
/usr/bin/python3 "$(dirname -- "${BASH_SOURCE[0]}")/cyrillic_points.py" 100000 "$DIR/пункты 100000.txt"

win() { winepath -w "$1" 2>/dev/null; }

# run_both NAME ARGS...: korvel-cli and korvel-cli.exe with the same arguments; an argument
# "@FILE" is a file in $DIR (a Windows path for the Windows program), "%OUT" the output of
# this run in linux/ or windows/.
run_both() {
  local name=$1
  shift
  local side
  for side in linux windows; do
    local -a args=()
    local arg path
    for arg in "$@"; do
      case "$arg" in
        @*) path="$DIR/${arg#@}" ;;
        %*) path="$DIR/$side/${arg#%}" ;;
        *) args+=("$arg") && continue ;;
      esac
      if [[ $side == windows ]]; then path=$(win "$path"); fi
      args+=("$path")
    done
    if [[ $side == linux ]]; then
      "$CLI" "${args[@]}" >"$DIR/$side/$name.out" 2>"$DIR/$side/$name.err" ||
        fail "$name: korvel-cli: $(cat "$DIR/$side/$name.err")"
    else
      wine "$EXE" "${args[@]}" >"$DIR/$side/$name.out" 2>"$DIR/$side/$name.err" ||
        fail "$name: korvel-cli.exe: $(cat "$DIR/$side/$name.err")"
    fi
  done
}

same() {
  cmp -- "$DIR/linux/$1" "$DIR/windows/$1" || fail "$1 differs between Linux and Windows"
  log "$1: identical ($(stat -c %s "$DIR/linux/$1") bytes)"
}

log "version: $(wine "$EXE" --version | tr -d '\r')"

# Export of the samples, with several options, and of the big file.
run_both samples export -o %samples.dxf --layer Граница @boundary.txt --layer Высоты \
  @spot-heights.txt --layer "Опорная сеть" @stations.txt --3d
same samples.dxf
run_both heights export -o %heights.dxf --layer Высоты @spot-heights.txt --decimals 1 \
  --point-nodes --extents
same heights.dxf
run_both big export -o %big.dxf --layer "Пункты съёмки" "@пункты 100000.txt"
same big.dxf

# A project made by each program, then exported by each.
run_both create project create %проект.krv --layer Граница @boundary.txt \
  --layer "Пункты съёмки" "@пункты 100000.txt" --text-height 1.5
run_both project export %проект.krv -o %проект.dxf
same проект.dxf
[[ -s "$DIR/windows/проект.krv" ]] || fail "no project file written"

# check --json: the same findings (the paths in it are each system's own).
run_both check check --json @stations.txt @boundary.txt "@пункты 100000.txt"
for side in linux windows; do
  /usr/bin/python3 -c 'import json,sys; json.load(open(sys.argv[1], encoding="utf-8"))' \
    "$DIR/$side/check.out" || fail "check --json on $side is no JSON"
done
/usr/bin/python3 - "$DIR/linux/check.out" "$DIR/windows/check.out" <<'PY' || fail "check --json differs"
import json, sys
def load(path):
    data = json.load(open(path, encoding="utf-8"))
    # Only the file names differ: drop the folder part of every "file" value.
    def strip(node):
        if isinstance(node, dict):
            return {k: (v.replace("\\", "/").rsplit("/", 1)[-1] if k in ("file", "path") and isinstance(v, str) else strip(v)) for k, v in node.items()}
        if isinstance(node, list):
            return [strip(v) for v in node]
        return node
    return strip(data)
a, b = load(sys.argv[1]), load(sys.argv[2])
if a != b:
    print(json.dumps(a, ensure_ascii=False)[:2000]); print(json.dumps(b, ensure_ascii=False)[:2000])
    sys.exit(1)
PY
log "check --json: the same findings"
log "passed"
