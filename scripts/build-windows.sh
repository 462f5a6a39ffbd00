#!/usr/bin/env bash
# Builds Korvel for 64-bit Windows on Linux and packs it:
#
#   build-dir/korvel-VERSION-win64/           the portable folder
#   build-dir/korvel-VERSION-win64.zip        the same folder as a zip file
#   build-dir/korvel-VERSION-win64-setup.exe  the setup program (NSIS)
#
#   scripts/build-windows.sh [--no-gui] [build-dir]     build-dir: build-windows
#
# The Windows libraries (Qt base, pugixml, libsodium) are built from Debian's source
# packages once per machine by scripts/windows-deps.sh and cached in ~/.cache/korvel (Qt
# takes about 20 minutes of 2 cores the first time). --no-gui leaves Qt and korvel.exe out:
# the packages then hold korvel-cli.exe alone.
set -euo pipefail
shopt -s inherit_errexit

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
TRIPLET=x86_64-w64-mingw32
log() { printf 'build-windows: %s\n' "$*" >&2; }
fail() {
  log "FAILED: $*"
  exit 1
}

gui=1
build_dir=
for arg in "$@"; do
  case "$arg" in
    --no-gui) gui=0 ;;
    -h | --help)
      sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    -*) fail "unknown option $arg" ;;
    *) build_dir=$arg ;;
  esac
done
build_dir=$(realpath -m "${build_dir:-$ROOT/build-windows}")

KORVEL_EXTRA_PACKAGES="g++-mingw-w64-x86-64-posix gettext librsvg2-bin nsis zip \
  qt6-translations-l10n" "$ROOT/scripts/install-deps.sh"

deps_args=(--print-prefixes)
if ((!gui)); then deps_args+=(--no-qt); fi
mapfile -t prefixes < <("$ROOT/scripts/windows-deps.sh" "${deps_args[@]}")
roots=$(IFS=';' && echo "${prefixes[*]}")
toolchain="$ROOT/cmake/mingw-w64.cmake"
qt=
if ((gui)); then
  qt=${prefixes[-1]}
  # Qt's own toolchain file loads ours and adds what finding a cross-built Qt needs.
  toolchain="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
fi

log "building $build_dir"
cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$roots" \
  -DKORVEL_TESTS=OFF -DKORVEL_GUI=$((gui ? 1 : 0)) "${launcher[@]}" >&2
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc 2>/dev/null || echo 2)}" >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
name="korvel-$version-win64"
stage="$build_dir/$name"
rm -rf -- "$stage" "$stage.zip" "$stage-setup.exe"
mkdir -p -- "$stage/locale" "$stage/licenses"

log "collecting $stage"
cp -- "$build_dir/src/app/korvel-cli.exe" "$stage/"
cp -- "$build_dir"/src/app/locale/*.mo "$stage/locale/"

# The DLLs a program or library imports, found in the folders that hold ours; the system's
# own (KERNEL32.dll and the like) are not found there and stay out.
dll_folders=("$(dirname "$("$TRIPLET-g++-posix" -print-libgcc-file-name)")" "/usr/$TRIPLET/lib")
if [[ -n "$qt" ]]; then dll_folders=("$qt/bin" "${dll_folders[@]}"); fi
copy_dlls() {
  local file dll folder
  for file in "$@"; do
    while read -r dll; do
      [[ -e "$stage/$dll" ]] && continue
      for folder in "${dll_folders[@]}"; do
        if [[ -f "$folder/$dll" ]]; then
          cp -- "$folder/$dll" "$stage/"
          copy_dlls "$stage/$dll"
          break
        fi
      done
    done < <("$TRIPLET-objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
  done
}

if ((gui)); then
  cp -- "$build_dir/src/app/korvel.exe" "$stage/"
  mkdir -p -- "$stage/platforms" "$stage/styles" "$stage/translations"
  cp -- "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
  cp -- "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
  # Qt's own texts in Russian (standard buttons, file dialogs), beside the program.
  cp -- /usr/share/qt6/translations/qtbase_ru.qm "$stage/translations/"
  copy_dlls "$stage/korvel.exe" "$stage/platforms/qwindows.dll" "$stage/styles/qwindowsvistastyle.dll"
fi
copy_dlls "$stage/korvel-cli.exe"
# Without their symbols the programs and DLLs are a third of the size (libstdc++: a tenth).
find "$stage" -type f \( -name '*.exe' -o -name '*.dll' \) -exec "$TRIPLET-strip" --strip-unneeded {} +

# The icon of project files (and of the setup program).
icon_tmp=$(mktemp -d)
trap 'rm -rf -- "$icon_tmp"' EXIT
for size in 16 24 32 48 256; do
  rsvg-convert -w "$size" -h "$size" -o "$icon_tmp/$size.png" \
    "$ROOT/desktop/application-x-korvel-project.svg"
done
/usr/bin/python3 "$ROOT/packaging/windows/make_ico.py" "$stage/korvel-project.ico" \
  "$icon_tmp"/{16,24,32,48,256}.png

# The licences of what the folder bundles.
cp -- "$ROOT/packaging/windows/README-licenses.txt" "$stage/licenses/README.txt"
src="${KORVEL_CACHE:-$HOME/.cache/korvel}/src"
cp -- "$(find "$src" -maxdepth 2 -path '*pugixml-*/LICENSE.md' | head -n 1)" "$stage/licenses/pugixml.txt"
cp -- "$(find "$src" -maxdepth 2 -path '*libsodium-*/LICENSE' | head -n 1)" "$stage/licenses/libsodium.txt"
cp -- /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64.txt"
cp -- /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime.txt"
if ((gui)); then
  cp -- "$(find "$src" -maxdepth 3 -path '*qt6-base-*/LICENSES/LGPL-3.0-only.txt' | head -n 1)" \
    "$stage/licenses/Qt-LGPL-3.0.txt"
fi

log "packing $stage.zip"
(cd "$build_dir" && zip -q -r -9 "$name.zip" "$name")

log "packing $stage-setup.exe"
nsis_tmp="$icon_tmp"
# The File lines (folder by folder) and the lines that take the same files away again.
(
  cd "$stage"
  find . -type d | sort | while read -r dir; do
    dir=${dir#./}
    win=${dir//\//\\}
    printf 'SetOutPath "$INSTDIR%s"\n' "${dir:+\\$win}"
    find "./$dir" -maxdepth 1 -type f | sort | while read -r file; do
      printf 'File "%s/%s"\n' "$stage" "${file#./}"
    done
  done >"$nsis_tmp/files.nsh"
  find . -type f | sort | sed 's#^\./##; s#/#\\#g; s#.*#Delete "$INSTDIR\\&"#' >"$nsis_tmp/unfiles.nsh"
  find . -mindepth 1 -type d | sort -r | sed 's#^\./##; s#/#\\#g; s#.*#RMDir "$INSTDIR\\&"#' \
    >>"$nsis_tmp/unfiles.nsh"
)
gui_define=()
if ((gui)); then gui_define=(-DGUI); fi
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$stage-setup.exe" \
  -DFILES="$nsis_tmp/files.nsh" -DUNFILES="$nsis_tmp/unfiles.nsh" "${gui_define[@]}" \
  "$ROOT/packaging/windows/korvel.nsi" >&2

for file in "$stage.zip" "$stage-setup.exe"; do
  log "$file: $(du -k "$file" | cut -f1) KiB"
done
