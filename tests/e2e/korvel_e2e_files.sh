#!/usr/bin/env bash
# End to end, point files that go away: the real korvel under Xvfb opens a project given on
# the command line (a relative path), takes keys at once (the tree has the focus), notices a
# point file deleted while the project is open (F5), lists it before writing a drawing (F9:
# Cancel writes nothing), and writes the drawing once the file is back. Screenshots of every
# step are kept in OUT_DIR.
#
#   korvel_e2e_files.sh KORVEL KORVEL_CLI SAMPLES_DIR DUMP_DXF_PY OUT_DIR
set -euo pipefail

KORVEL=$(realpath "$1") CLI=$(realpath "$2") SAMPLES=$(realpath "$3") DUMP=$(realpath "$4")
OUT=$(realpath -m "$5")

E2E_NAME=e2e-files
# shellcheck source=e2e_common.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/e2e_common.sh"
e2e_in_x "$KORVEL" "$CLI" "$SAMPLES" "$DUMP" "$OUT"

export XDG_CONFIG_HOME="$OUT/config" XDG_CONFIG_DIRS="$OUT/machine" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS" "$OUT/data"
cd "$OUT"

# A project of one layer with two point files of its own folder.
cp "$SAMPLES/stations.txt" "$SAMPLES/boundary.txt" "$OUT/data/"
"$CLI" project create "$OUT/files.krv" --layer "Съёмка" "$OUT/data/stations.txt" \
  "$OUT/data/boundary.txt" >"$OUT/create.txt" 2>&1 || fail "korvel-cli could not make the project"

"$KORVEL" files.krv >"$OUT/korvel.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
focus 'Корвел'
shot 11-opened

# Keys work at once: Ins on the chosen project node asks for a new layer; Escape leaves it.
keys Insert
appears '^Создание объекта' 10 || fail "Ins at start did not open the new layer's editor"
focus '^Создание объекта'
shot 12-ins-at-start
keys Escape
focus 'Корвел'

# A point file deleted while the project is open: F5 marks it.
mv "$OUT/data/boundary.txt" "$OUT/boundary.away"
keys F5
shot 13-file-gone

# F9 lists it first; Cancel (the default button) writes nothing and asks for no file name.
keys F9
appears '^Не все файлы точек прочитаны$' 10 || fail "F9 did not list the file that is gone"
focus '^Не все файлы точек прочитаны$'
sleep 1  # painted before the picture is taken
shot 14-export-check
keys Return
appears '^Создать DXF файл$' 2 && fail "Cancel in the list went on to the drawing"
[[ -e "$OUT/files.dxf" ]] && fail "Cancel in the list wrote a drawing"
focus 'Корвел'

# Back on disk: F9 reads it again, asks nothing, and writes every point.
mv "$OUT/boundary.away" "$OUT/data/boundary.txt"
keys F9
appears '^Не все файлы точек прочитаны$' 2 && fail "the list came although every file was read"
focus '^Создать DXF файл$'
keys ctrl+a
type_text "$OUT/files.dxf"
keys Return
focus 'Корвел'
shot 15-written

keys alt+x
sleep 1
if kill -0 $pid 2>/dev/null; then
  shot 16-exit-question
  keys Return
fi
for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
kill -0 $pid 2>/dev/null && fail "korvel did not end"
wait $pid || fail "korvel ended with status $?"
trap - EXIT

[[ -f "$OUT/files.dxf" ]] || fail "the DXF was not written"
/usr/bin/python3 "$DUMP" "$OUT/files.dxf" >"$OUT/dxf.txt" || fail "ezdxf could not read the DXF"
inserts=$(grep -c '^INSERT ' "$OUT/dxf.txt" || true)
[[ "$inserts" == 15 ]] || fail "15 points expected in the drawing, found $inserts"
# The project given by a relative path is remembered by its absolute one.
"$CLI" registry dump >"$OUT/registry.txt" || fail "korvel-cli could not read the registry"
grep -q "$OUT/files.krv" "$OUT/registry.txt" || fail "the recent files lack $OUT/files.krv"
log "passed: a file gone was marked and listed, Cancel wrote nothing, 15 points written"
