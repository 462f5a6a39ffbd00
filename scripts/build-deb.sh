#!/usr/bin/env bash
# Makes the Debian package korvel_VERSION_amd64.deb (cpack -G DEB, see
# cmake/DebianPackage.cmake) from a Release build, and checks it: the files it must hold,
# the Debian packages it depends on, and that its korvel-cli runs from the unpacked tree
# and finds its catalogues there.
#
#   scripts/build-deb.sh [build-dir]      build-dir: build (scripts/build.sh); the package
#                                         is left in build-dir/package/
#
# Install it with: sudo apt-get install ./build/package/korvel_*_amd64.deb
set -euo pipefail
shopt -s inherit_errexit

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
log() { printf 'build-deb: %s\n' "$*" >&2; }
fail() {
  log "FAILED: $*"
  exit 1
}

if [[ "${1:-}" == "-h" || "${1:-}" == "--help" ]]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi

KORVEL_EXTRA_PACKAGES="dpkg-dev" "$ROOT/scripts/install-deps.sh"
build_dir=$(realpath -m "${1:-$ROOT/build}")
BUILD_TYPE=Release "$ROOT/scripts/build.sh" "$build_dir" -DKORVEL_GUI=ON

rm -rf -- "$build_dir/package"
(cd "$build_dir" && cpack -G DEB -B "$build_dir/package" >&2)
deb=$(find "$build_dir/package" -maxdepth 1 -name 'korvel_*_amd64.deb' | head -n 1)
[[ -n "$deb" ]] || fail "cpack made no korvel_*_amd64.deb"

contents=$(dpkg-deb --contents "$deb")
for file in usr/bin/korvel usr/bin/korvel-cli usr/share/korvel/locale/korvel.en.po \
  usr/share/man/man1/korvel-cli.1 usr/share/bash-completion/completions/korvel-cli \
  usr/share/applications/korvel.desktop usr/share/mime/packages/korvel.xml \
  usr/share/icons/hicolor/scalable/apps/korvel.svg \
  usr/share/icons/hicolor/scalable/mimetypes/application-x-korvel-project.svg; do
  grep -q " \./$file\$" <<<"$contents" || fail "$file is not in the package"
done
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6widgets6 libqt6svg6 libpugixml1v5 libsqlite3-0 libsecret-1-0 libsodium23 \
  libstdc++6 qt6-qpa-plugins; do
  grep -q "\b$package\b" <<<"$depends" || fail "the package does not depend on $package: $depends"
done

unpacked=$(mktemp -d)
trap 'rm -rf -- "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
"$unpacked/usr/bin/korvel-cli" --version >/dev/null || fail "korvel-cli --version"
# The catalogue is found from the program's folder (../share/korvel/locale).
help=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C "$unpacked/usr/bin/korvel-cli" --lang en --help)
grep -q "Usage\|usage" <<<"$help" || fail "korvel-cli --lang en speaks no English: $help"

log "$deb ($(du -k "$deb" | cut -f1) KiB), depends on: $depends"
