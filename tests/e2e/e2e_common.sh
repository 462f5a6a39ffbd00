# Shared by the end-to-end scripts, sourced after they have set OUT (the folder of their
# screenshots) and E2E_NAME (the prefix of their log lines).
#
#   e2e_in_x ARGS...   outside the X server: runs the calling script again with ARGS inside
#                      Xvfb and exits with its status; inside: returns at once.
#
# and the steps of a user every scenario takes: focus, click, keys, type_text, appears, shot.

# xdotool can lose a typed letter on a heavily loaded machine: a fault of the program fails
# both runs, a lost keystroke only one (the first run's screenshots stay in OUT.first).
e2e_in_x() {
  [[ -n "${KORVEL_E2E_IN_X:-}" ]] && return 0
  local tool attempt
  for tool in xvfb-run xdotool xwd xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps.sh)"; exit 1; }
  done
  rm -rf "$OUT.first"
  for attempt in 1 2; do
    rm -rf "$OUT" && mkdir -p "$OUT"
    KORVEL_E2E_IN_X=1 xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@" && exit 0
    if [[ $attempt == 1 ]]; then
      echo "e2e: the first run failed; once more"
      mv "$OUT" "$OUT.first"
    fi
  done
  exit 1
}

log() { printf '%s: %s\n' "${E2E_NAME:-e2e}" "$*"; }
fail() { log "FAILED: $*"; shot failure; exit 1; }
# A screenshot of the screen, or with "window" of the focused window alone (a dialog's own
# picture: the screen's shows new dialogs black in Xvfb).
shot() {
  local what=(-root)
  [[ "${2:-}" == window && -n "$window" ]] && what=(-id "$window")
  xwd "${what[@]}" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$OUT/$1.png" 2>/dev/null || true
}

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
# Whether a visible window whose title matches shows up within a few seconds.
appears() { timeout "${2:-4}" xdotool search --sync --onlyvisible --name "$1" >/dev/null 2>&1; }
