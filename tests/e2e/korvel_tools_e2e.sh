#!/usr/bin/env bash
# End to end, the tools and the languages: the real korvel in Xvfb, driven with xdotool. It
# opens a project made by korvel-cli, finds a point with Ctrl+F and chooses it (its file is
# selected in the tree and the drawing marks it), opens the language page and leaves it with
# OK unchanged (the interface stays Russian), deletes a point file (the question names the
# class in words), and answers the save question of New with the mnemonic of Qt's Russian
# "Нет" button. No window title may hold a class's code name ("KV_"). Screenshots in OUT_DIR.
#
#   korvel_tools_e2e.sh KORVEL KORVEL_CLI SAMPLES_DIR OUT_DIR
set -euo pipefail

KORVEL=$(realpath "$1") CLI=$(realpath "$2") SAMPLES=$(realpath "$3") OUT=$(realpath -m "$4")

E2E_NAME=e2e
# shellcheck source=e2e_common.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/e2e_common.sh"
e2e_in_x "$KORVEL" "$CLI" "$SAMPLES" "$OUT"

# Focus by activating the window, then check that no title names a class by its code name.
focus() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | tail -1) ||
    fail "no window \"$1\""
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.5
  no_code_names
}
# No visible window's title names a class by its code name.
no_code_names() {
  local id
  for id in $(xdotool search --onlyvisible --name 'KV_' 2>/dev/null || true); do
    fail "a window title holds a class name: $(xdotool getwindowname "$id")"
  done
}
# Whether the screenshot $1 holds the ring that marks a point found: its pure red (230, 0, 0),
# which no layer colour of the drawing has.
has_mark() {
  pngtopnm "$OUT/$1.png" >"$OUT/$1.ppm" 2>/dev/null || return 1
  /usr/bin/python3 - "$OUT/$1.ppm" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
# P6 header: magic, width, height, maxval, each followed by white space.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    start = pos
    while not data[pos:pos + 1].isspace():
        pos += 1
    fields.append(data[start:pos])
pixels = data[pos + 1:]
red = sum(1 for i in range(0, len(pixels) - 2, 3)
          if 222 <= pixels[i] <= 238 and pixels[i + 1] < 12 and pixels[i + 2] < 12)
sys.exit(0 if red >= 20 else 1)
EOF
}

setxkbmap -layout us,ru 2>/dev/null || true
export XDG_CONFIG_HOME="$OUT/config" XDG_CONFIG_DIRS="$OUT/machine" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
cd "$OUT"

"$CLI" project create "$OUT/tools.krv" --layer "Опорная сеть" "$SAMPLES/stations.txt" \
  --layer "Граница" "$SAMPLES/boundary.txt" >/dev/null || fail "korvel-cli project create"

"$KORVEL" "$OUT/tools.krv" >"$OUT/korvel.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
focus '^Корвел - tools.krv$'
click 70 66  # the project node: the tree has the focus
shot 01-start

# Find: Ctrl+F, a part of a name in other case, Return lists.
keys ctrl+f
focus '^Поиск точек$'
type_text "рП7"
keys Return
sleep 1
shot 02-find window
# A double click on the first row of the list chooses it.
xdotool mousemove --window "$window" 40 85 click --repeat 2 --delay 80 1
sleep 1
shot 03-found
keys Escape  # the find window goes; the drawing is seen whole
# The file of the point is selected in the tree: F4 edits it.
focus '^Корвел - tools.krv$'
shot 03-found-main
has_mark 03-found-main || fail "the drawing marks no point after the choice"
keys F4
focus '^Редактирование stations$'
sleep 1
shot 04-selected window
keys Escape

# The language page, left with OK and no change: the interface stays Russian.
focus '^Корвел - tools.krv$'
keys alt+Cyrillic_es
keys Return
focus '^Параметры$'
click 115 35  # the language page's node, the second of the page tree
sleep 1
shot 05-language-page window
keys Return
sleep 1
focus '^Корвел - tools.krv$'
shot 06-still-russian

# Delete the chosen point file: the question names the class in words; OK.
click 70 66
keys Down Down
keys ctrl+Delete
focus '^Корвел$'  # the question's title is the program's caption
sleep 1
shot 07-delete-question window
keys Return
# New asks whether to save: Qt's Russian "&Нет" answers No, and the editor of a new project
# opens.
focus '^Корвел - tools.krv'
keys ctrl+n
focus '^Корвел$'
sleep 1
shot 08-save-question window
keys alt+Cyrillic_en
focus '^Создание объекта: проект$'
sleep 1
shot 09-new-project window
keys Escape
sleep 0.5

# No project now: the caption is the program's alone.
focus '^Корвел$'
keys alt+x
sleep 1
if kill -0 $pid 2>/dev/null; then
  shot 10-exit-question
  keys Return
fi
for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
kill -0 $pid 2>/dev/null && fail "korvel did not end"
wait $pid || fail "korvel ended with status $?"
trap - EXIT
log "passed: find and choose, the language page kept Russian, Qt's Russian buttons, no code names; screenshots in $OUT"
