#!/usr/bin/env bash
# The Windows setup program under wine: a silent install for the current user, the
# installed korvel-cli.exe runs, the .krv association is registered (with korvel.exe),
# and the uninstaller removes what was installed and leaves a project the user saved in
# the program's folder.
#
#   setup_check.sh SETUP_EXE
#
# Runs in a fresh wine prefix of its own.
set -euo pipefail

SETUP=$(realpath "$1")
log() { printf 'setup_check: %s\n' "$*"; }
fail() {
  log "FAILED: $*"
  exit 1
}

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/korvel-setup.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf -- "$WINEPREFIX"
}
trap cleanup EXIT
setsid wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1

# No blank in it: wine would quote the argument, and NSIS takes /D= only unquoted.
target='C:\KorvelTest'
unix=$(winepath -u "$target")
# wine returns when the setup program ends (no "wineserver -w": the server of this prefix
# is persistent and never ends by itself).
wine "$SETUP" /S /CurrentUser "/D=$target" </dev/null || fail "the setup program failed"
[[ -f "$unix/korvel-cli.exe" ]] || fail "korvel-cli.exe is not installed in $unix"
version=$(wine "$target\\korvel-cli.exe" --version </dev/null | tr -d '\r')
[[ "$version" == *[0-9].[0-9]* ]] || fail "the installed korvel-cli.exe --version said: $version"
log "installed: $version"

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvel'
wine reg query "$uninstall_key" /v DisplayVersion </dev/null | grep -q DisplayVersion ||
  fail "no uninstall entry"
if [[ -f "$unix/korvel.exe" ]]; then
  wine reg query 'HKCU\Software\Classes\Korvel.Project\shell\open\command' </dev/null |
    grep -q 'korvel.exe' || fail "no .krv association"
fi

# A project saved in the program's folder, and settings of the user: both stay.
echo "keep me" >"$unix/мой проект.krv"
wine reg add 'HKCU\Software\DOM_QRT\Korvel' /v Test /d kept /f </dev/null >/dev/null
# "_?=" runs the uninstaller in place, so wine returns when it has finished.
wine "$target\\uninstall.exe" /S "_?=$target" </dev/null || fail "the uninstaller failed"
[[ ! -e "$unix/korvel-cli.exe" ]] || fail "korvel-cli.exe was not removed"
[[ -f "$unix/мой проект.krv" ]] || fail "the user's project was removed"
wine reg query 'HKCU\Software\DOM_QRT\Korvel' /v Test </dev/null | grep -q kept ||
  fail "the user's settings were removed"
if wine reg query "$uninstall_key" </dev/null >/dev/null 2>&1; then fail "the uninstall entry stayed"; fi
left=$(cd "$unix" && find . -type f ! -name 'мой проект.krv' ! -name uninstall.exe)
[[ -z "$left" ]] || fail "files left after uninstalling: $left"
log "passed"
