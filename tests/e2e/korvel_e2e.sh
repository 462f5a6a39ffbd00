#!/usr/bin/env bash
# End to end: the real korvel in a real X server (Xvfb), driven with xdotool the way a user
# drives it. It builds a project of two layers and three point files through the menus and
# dialogs, saves it, writes the DXF and quits; then korvel-cli opens the project and ezdxf
# reads the drawing. Screenshots of every step are kept in OUT_DIR.
#
#   korvel_e2e.sh KORVEL KORVEL_CLI SAMPLES_DIR DUMP_DXF_PY OUT_DIR
set -euo pipefail

KORVEL=$(realpath "$1") CLI=$(realpath "$2") SAMPLES=$(realpath "$3") DUMP=$(realpath "$4")
OUT=$(realpath -m "$5")

E2E_NAME=e2e
# shellcheck source=e2e_common.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/e2e_common.sh"
e2e_in_x "$KORVEL" "$CLI" "$SAMPLES" "$DUMP" "$OUT"

# A Russian layout beside the US one, so xdotool types Cyrillic without remapping keys on
# the fly (which loses letters).
setxkbmap -layout us,ru 2>/dev/null || true

export XDG_CONFIG_HOME="$OUT/config" XDG_CONFIG_DIRS="$OUT/machine" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
cd "$OUT"

"$KORVEL" >"$OUT/korvel.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
focus '^Корвел$'
shot 01-start

# A layer on the project: a click selects the project node (the first row of the tree), Ins
# asks for the new layer's name.
add_layer() {
  focus '^Корвел$'
  click 70 66
  keys Insert
  focus '^Создание объекта'
  keys ctrl+a
  type_text "$1"
  shot "02-layer-$2"
  keys Return
}
# Point files on the selected (new) layer through the multi-file dialog.
add_files() {
  focus '^Корвел$'
  keys Insert
  focus '^Добавить файлы точек$'
  type_text "$1"
  shot "03-files-$2"
  keys Return
}

add_layer "Опорная сеть" 1
add_files "$SAMPLES/stations.txt" 1
add_layer "Граница" 2
add_files "\"$SAMPLES/boundary.txt\" \"$SAMPLES/spot-heights.txt\"" 2
focus '^Корвел$'
shot 04-project

# Save (Ctrl+S asks for a path the first time), then Create DXF (F9).
keys ctrl+s
focus '^Сохранить документ$'
keys ctrl+a
type_text "$OUT/e2e.krv"
keys Return
focus 'Корвел'
keys F9
focus '^Создать DXF файл$'
keys ctrl+a
type_text "$OUT/e2e.dxf"
keys Return
focus 'Корвел'
shot 05-saved

# Quit: Alt+X, and OK in the exit question.
keys alt+x
sleep 1
if kill -0 $pid 2>/dev/null; then
  shot 06-exit-question
  keys Return
fi
for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
kill -0 $pid 2>/dev/null && fail "korvel did not end"
wait $pid || fail "korvel ended with status $?"
trap - EXIT

# The project as korvel-cli reads it, and the drawing as ezdxf reads it.
[[ -f "$OUT/e2e.krv" ]] || fail "the project was not saved"
[[ -f "$OUT/e2e.dxf" ]] || fail "the DXF was not written"
shown=$("$CLI" --lang ru project show "$OUT/e2e.krv")
printf '%s\n' "$shown" >"$OUT/project.txt"
expected=$'Проект 1\n  Опорная сеть\n    stations (7)\n  Граница\n    boundary (8)\n    spot-heights (10)'
[[ "$shown" == "$expected" ]] || fail "project show printed:"$'\n'"$shown"
/usr/bin/python3 "$DUMP" "$OUT/e2e.dxf" >"$OUT/dxf.txt" || fail "ezdxf could not read the DXF"
grep -q '^audit errors=0$' "$OUT/dxf.txt" || fail "ezdxf's audit found errors"
inserts=$(grep -c '^INSERT ' "$OUT/dxf.txt" || true)
[[ "$inserts" == 25 ]] || fail "25 points expected in the drawing, found $inserts"
grep -q 'INSERT layer=Опорная сеть block=stations' "$OUT/dxf.txt" || fail "no point on the layer Опорная сеть"
log "passed: two layers, three point files, 25 points; screenshots in $OUT"
