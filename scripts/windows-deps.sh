#!/usr/bin/env bash
# Builds the Windows libraries Korvel needs (Qt base, pugixml, libsodium) from Debian's
# source packages with mingw-w64, and keeps them in a cache outside the clone, so only the
# first build on a machine pays for them (Qt: about 20 minutes on 2 cores).
#
#   scripts/windows-deps.sh [--print-prefixes] [--no-qt]
#
# Each library goes to its own folder under ${KORVEL_CACHE:-~/.cache/korvel}, named by its
# Debian version and a hash of the build options and the toolchain file, e.g.
# qt-6.4.2+dfsg-10-win64-1a2b3c4d5e; a folder is used only when its build finished
# (a ".complete" stamp). --print-prefixes prints the folders, one a line (pugixml, libsodium, Qt),
# after building what is missing; --no-qt leaves Qt out (for the core and command line).
set -euo pipefail
shopt -s inherit_errexit  # a failure inside $(...) stops the script too

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${KORVEL_CACHE:-"$HOME/.cache/korvel"}
TOOLCHAIN="$ROOT/cmake/mingw-w64.cmake"
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
TRIPLET=x86_64-w64-mingw32

log() { printf 'windows-deps: %s\n' "$*" >&2; }

print_prefixes=0
with_qt=1
for arg in "$@"; do
  case "$arg" in
    --print-prefixes) print_prefixes=1 ;;
    --no-qt) with_qt=0 ;;
    -h | --help)
      sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      log "unknown option: $arg"
      exit 2
      ;;
  esac
done

as_root=()
if ((EUID != 0)); then as_root=(sudo); fi

KORVEL_EXTRA_PACKAGES="dpkg-dev g++-mingw-w64-x86-64-posix libz-mingw-w64-dev autoconf automake libtool" \
  "$ROOT/scripts/install-deps.sh" >&2

# Debian's source packages: a deb-src entry for the suites of the installed system.
ensure_sources() {
  if apt-cache showsrc pugixml 2>/dev/null | grep -q '^Version:'; then return; fi
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    local suite
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}")
    log "adding a deb-src entry for $suite and $suite-updates"
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
      "Suites: $suite $suite-updates" 'Components: main' \
      'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
      "${as_root[@]}" tee /etc/apt/sources.list.d/korvel-deb-src.sources >/dev/null
  fi
  "${as_root[@]}" apt-get -q -o DPkg::Lock::Timeout=600 update >&2
}

source_version() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

# Unpacks Debian's source package $1 (with Debian's patches) into $2, once.
fetch_source() {
  local package=$1 dest=$2
  if [[ -f "$dest/.unpacked" ]]; then return; fi
  rm -rf -- "$dest" "$dest.dl"
  mkdir -p -- "$dest.dl"
  (cd "$dest.dl" && apt-get -q source "$package" >&2)
  local dir
  dir=$(find "$dest.dl" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  mv -- "$dir" "$dest"
  rm -rf -- "$dest.dl"
  touch "$dest/.unpacked"
}

# The cache key of a library: name, Debian version, and a hash of everything that changes
# the result (the options, the toolchain file, the compiler's version).
cache_key() {
  local name=$1 version=$2
  shift 2
  local hash
  hash=$( {
    printf '%s\n' "$@"
    cat "$TOOLCHAIN"
    "$TRIPLET-g++-posix" -dumpfullversion
  } | sha256sum | cut -c1-10)
  printf '%s-%s-win64-%s' "$name" "$version" "$hash"
}

QT_OPTIONS=(-xplatform win32-g++ -qt-host-path /usr -release -shared
  -nomake examples -nomake tests -no-opengl -no-dbus -no-feature-sql -no-feature-network
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -no-feature-tabletevent)
PUGIXML_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF)
SODIUM_OPTIONS=(--host="$TRIPLET" --disable-shared --enable-static --with-pic=no
  --disable-dependency-tracking)

build_qt() {
  local prefix=$1 src=$2 work=$3
  rm -rf -- "$work" "$prefix"
  mkdir -p -- "$work" "$prefix"
  # Qt keeps the toolchain file's path in its installed CMake files: a copy in the cache.
  cp -- "$TOOLCHAIN" "$prefix/mingw-w64.cmake"
  (cd "$work" && "$src/configure" -prefix "$prefix" "${QT_OPTIONS[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >&2
  cmake --build "$work" --parallel "$JOBS" >&2
  cmake --install "$work" >&2
}

build_pugixml() {
  local prefix=$1 src=$2 work=$3
  rm -rf -- "$work" "$prefix"
  cmake -S "$src" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${PUGIXML_OPTIONS[@]}" >&2
  cmake --build "$work" --parallel "$JOBS" >&2
  cmake --install "$work" >&2
}

build_sodium() {
  local prefix=$1 src=$2 work=$3
  rm -rf -- "$work" "$prefix"
  mkdir -p -- "$work"
  # Debian's source has no generated configure script (its build runs autoreconf).
  if [[ ! -x "$src/configure" ]]; then (cd "$src" && ./autogen.sh -s) >&2; fi
  (cd "$work" && CC="$TRIPLET-gcc-posix" CFLAGS="-O2" "$src/configure" --prefix="$prefix" \
    "${SODIUM_OPTIONS[@]}" && make -j"$JOBS" && make install) >&2
}

# Builds library $1 (function build_$1) from Debian's source package $2 unless its cached
# folder is complete; prints the folder.
ensure() {
  local name=$1 package=$2 version=$3
  shift 3
  local key prefix
  key=$(cache_key "$name" "$version" "$@")
  prefix="$CACHE/$key"
  # One build of a library at a time (CI and a developer may start one together).
  exec 9>"$CACHE/.$key.lock"
  flock 9
  if [[ ! -f "$prefix/.complete" ]]; then
    local t0=$SECONDS
    log "building $key (once per machine)"
    fetch_source "$package" "$CACHE/src/$package-$version"
    "build_$name" "$prefix" "$CACHE/src/$package-$version" "$CACHE/work/$key"
    rm -rf -- "$CACHE/work/$key"
    touch "$prefix/.complete"
    log "built $key in $((SECONDS - t0)) s"
  else
    log "cached: $prefix"
  fi
  exec 9>&-
  printf '%s\n' "$prefix"
}

mkdir -p -- "$CACHE"
ensure_sources
prefixes=()
prefixes+=("$(ensure pugixml pugixml "$(source_version pugixml)" "${PUGIXML_OPTIONS[@]}")")
prefixes+=("$(ensure sodium libsodium "$(source_version libsodium)" "${SODIUM_OPTIONS[@]}")")
if ((with_qt)); then
  prefixes+=("$(ensure qt qt6-base "$(source_version qt6-base)" "${QT_OPTIONS[@]}")")
fi

if ((print_prefixes)); then printf '%s\n' "${prefixes[@]}"; fi
