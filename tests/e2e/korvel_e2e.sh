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

if [[ -z "${KORVEL_E2E_IN_X:-}" ]]; then
  for tool in xvfb-run xdotool xwd xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps.sh)"; exit 1; }
  done
  # xdotool can lose a typed letter on a heavily loaded machine: a fault of the program fails
  # both runs, a lost keystroke only one (the first run's screenshots stay in OUT_DIR.first).
  rm -rf "$OUT.first"
  for attempt in 1 2; do
    rm -rf "$OUT" && mkdir -p "$OUT"
    KORVEL_E2E_IN_X=1 xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$KORVEL" "$CLI" "$SAMPLES" "$DUMP" "$OUT" && exit 0
    if [[ $attempt == 1 ]]; then
      echo "e2e: the first run failed; once more"
      mv "$OUT" "$OUT.first"
    fi
  done
  exit 1
fi

log() { printf 'e2e: %s\n' "$*"; }
fail() { log "FAILED: $*"; shot failure; exit 1; }
shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$OUT/$1.png" 2>/dev/null || true; }

# The newest visible window whose title matches, focused; its id in $window.
window=
focus() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | tail -1) ||
    fail "no window \"$1\""
  xdotool windowfocus --sync "$window"
  sleep 0.5
}
# A click at a point of the focused window.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }
keys() { xdotool key --delay 80 "$@"; sleep 0.6; }
type_text() { xdotool type --delay 40 -- "$1"; sleep 0.3; }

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
