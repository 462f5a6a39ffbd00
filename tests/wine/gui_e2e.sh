#!/usr/bin/env bash
# korvel.exe end to end under wine, in a real X server (Xvfb), driven with xdotool: a project
# in a folder with a Cyrillic name, given on the command line as a Windows path, opens in the
# main window (Russian caption with the project's name); F9 writes the drawing, which must be
# byte-identical to the Linux korvel-cli's export of the same point files; Alt+X ends the
# program. Screenshots of every step stay in OUT_DIR.
#
#   gui_e2e.sh PROGRAM_DIR KORVEL_CLI_LINUX SAMPLES_DIR OUT_DIR
#
# PROGRAM_DIR is the portable folder scripts/build-windows.sh collects (korvel.exe,
# korvel-cli.exe and their DLLs). Runs in a fresh wine prefix of its own, made inside the X
# server: wine's desktop takes the display it first finds, and one made without a display
# never shows a window.
set -euo pipefail

PROGRAMS=$(realpath "$1") CLI=$(realpath "$2") SAMPLES=$(realpath "$3") OUT=$(realpath -m "$4")

E2E_NAME=gui_e2e
# shellcheck source=../e2e/e2e_common.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../e2e/e2e_common.sh"
e2e_in_x "$PROGRAMS" "$CLI" "$SAMPLES" "$OUT"

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/korvel-gui.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
pid=
cleanup() {
  if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi
  wineserver -k >/dev/null 2>&1 || true
  rm -rf -- "$WINEPREFIX"
}
trap cleanup EXIT
setsid wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1

win() { winepath -w "$1" 2>/dev/null; }

DIR="$OUT/Съёмка участка"
mkdir -p "$DIR" "$OUT/linux" "$OUT/drawing"
cp -- "$SAMPLES"/*.txt "$DIR/"
# Points with Cyrillic names and CR LF lines, as a Windows editor writes them.
/usr/bin/python3 "$(dirname -- "${BASH_SOURCE[0]}")/cyrillic_points.py" 20000 "$DIR/пункты.txt"

# The project, made by the Windows korvel-cli with Windows paths; the same project made and
# exported on Linux is the drawing F9 must write.
layers=(--layer "Опорная сеть" stations.txt --layer Граница boundary.txt spot-heights.txt
  --layer "Пункты съёмки" пункты.txt)
args=() linux_args=()
for arg in "${layers[@]}"; do
  if [[ -f "$DIR/$arg" ]]; then
    args+=("$(win "$DIR/$arg")") linux_args+=("$DIR/$arg")
  else
    args+=("$arg") linux_args+=("$arg")
  fi
done
project=$(win "$DIR/съёмка.krv")
wine "$PROGRAMS/korvel-cli.exe" project create "${args[@]}" "$project" </dev/null >/dev/null ||
  fail "korvel-cli.exe project create"
"$CLI" project create "${linux_args[@]}" "$OUT/linux/съёмка.krv" >/dev/null
"$CLI" export "$OUT/linux/съёмка.krv" -o "$OUT/linux/съёмка.dxf" >/dev/null

# The window state goes to korvel.ini in the current folder: the run's own.
cd "$OUT"
wine "$PROGRAMS/korvel.exe" "$project" </dev/null >"$OUT/korvel.log" 2>&1 &
pid=$!
focus '^Корвел - съёмка\.krv$'
sleep 2 # the preview draws the points once the files are read
shot 01-project

# F9: the export asks for the drawing's name in the file dialog (wine's own). The name box
# has the focus and proposes the project's name; it is replaced by a path of our own.
keys F9
focus '^Создать DXF файл$'
shot 02-export-dialog window
keys End shift+Home BackSpace
type_text "$(win "$OUT/drawing")\\drawing.dxf"
keys Return
for _ in $(seq 1 100); do [[ -s "$OUT/drawing/drawing.dxf" ]] && break; sleep 0.2; done
focus '^Корвел - съёмка\.krv$'
shot 03-written
[[ -s "$OUT/drawing/drawing.dxf" ]] || fail "F9 wrote no drawing"
cmp -- "$OUT/linux/съёмка.dxf" "$OUT/drawing/drawing.dxf" ||
  fail "the drawing korvel.exe wrote differs from the Linux korvel-cli's"
log "F9: the drawing is identical to Linux's ($(stat -c %s "$OUT/drawing/drawing.dxf") bytes)"

# Alt+X ends the program (OK in the exit question, if it asks).
main=$window
keys alt+x
sleep 1
if kill -0 $pid 2>/dev/null; then
  for shown in $(xdotool search --onlyvisible --name '.'); do
    if [[ $shown != "$main" ]]; then window=$shown; fi
  done
  shot 04-exit-question window
  keys Return
fi
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
kill -0 $pid 2>/dev/null && fail "korvel.exe did not end after Alt+X"
wait $pid || fail "korvel.exe ended with status $?"
pid=
log "passed; screenshots in $OUT"
