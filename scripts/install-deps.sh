#!/usr/bin/env bash
# Installs the Debian packages Korvel needs to build, test and run.
#
# Only packages that are not installed yet are installed; when everything is
# there, the script touches nothing (no apt-get update, no sudo).
#
#   scripts/install-deps.sh            install what is missing
#   scripts/install-deps.sh --list     print the package list and exit
#   scripts/install-deps.sh --check    exit 1 (and name them) if any package is missing
#
# Steps that need more than the build (the Windows registry tests under wine) name their
# packages in KORVEL_EXTRA_PACKAGES, separated by blanks; they are handled like the list:
#
#   KORVEL_EXTRA_PACKAGES="wine wine64" scripts/install-deps.sh
#
# Set KORVEL_SKIP_DEPS=1 to skip this step entirely (for example on a machine
# where you manage the packages yourself and have no sudo rights).
set -euo pipefail

# The one list of packages. Add new dependencies here, one per line, with the
# reason in a comment.
PACKAGES=(
  # build tools
  cmake
  ninja-build
  g++
  pkg-config
  ccache               # compiler cache: rebuilds of unchanged files are nearly free
  # tests and benchmarks
  libgtest-dev
  libgmock-dev
  googletest
  libbenchmark-dev
  python3-ezdxf        # independent DXF reader used by the integration tests
  # libraries of the core and the headless tool
  libcli11-dev         # command line of korvel-cli
  libpugixml-dev       # XML documents and settings files
  libsqlite3-dev       # registry store on Linux
  libgettextpo-dev     # translation catalogues (*.po)
  libsecret-1-dev      # protected credential store on Linux (Secret Service)
  libsodium-dev        # password verifiers of the users (Argon2id, crypto_pwhash_str)
  # the windows
  qt6-base-dev         # Qt 6 Widgets
  qt6-svg-dev          # the pictures are SVG
  qt6-translations-l10n  # Qt's own texts (standard buttons, file dialog) in Russian
  breeze-icon-theme    # the pictures, copied into the program at build time
  fonts-dejavu-core    # a font for the windows on machines without a desktop
  # the windows' end-to-end test: a real X server, a user's keys and screenshots
  xvfb
  xauth
  xdotool
  x11-xkb-utils        # setxkbmap: a Russian layout for typing Cyrillic
  x11-apps             # xwd: screenshots
  netpbm               # xwdtopnm, pnmtopng
  # fuzzing (scripts/fuzz.sh)
  clang-14             # libFuzzer targets
  libclang-rt-14-dev   # libFuzzer and the sanitizers' run-time for clang
)

read -r -a EXTRA_PACKAGES <<<"${KORVEL_EXTRA_PACKAGES:-}"
PACKAGES+=("${EXTRA_PACKAGES[@]}")

log() { printf 'install-deps: %s\n' "$*" >&2; }

# Prints the packages of PACKAGES that are not fully installed.
missing_packages() {
  local pkg status
  for pkg in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    if [[ "$status" != "installed" ]]; then
      printf '%s\n' "$pkg"
    fi
  done
}

main() {
  case "${1:-}" in
    --list)
      printf '%s\n' "${PACKAGES[@]}"
      return 0
      ;;
    --check | "") ;;
    -h | --help)
      sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
      return 0
      ;;
    *)
      log "unknown option: $1"
      return 2
      ;;
  esac

  if [[ "${KORVEL_SKIP_DEPS:-0}" == "1" ]]; then
    log "KORVEL_SKIP_DEPS=1: not checking packages"
    return 0
  fi

  if ! command -v dpkg-query >/dev/null 2>&1; then
    log "dpkg-query not found: this script needs Debian (12 or newer) or a derivative."
    log "Install these packages by other means: ${PACKAGES[*]}"
    return 1
  fi

  local missing
  mapfile -t missing < <(missing_packages)
  if ((${#missing[@]} == 0)); then
    log "all ${#PACKAGES[@]} packages are installed"
    return 0
  fi

  if [[ "${1:-}" == "--check" ]]; then
    log "missing packages: ${missing[*]}"
    return 1
  fi

  local -a as_root=()
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null 2>&1; then
      log "not root and sudo is not available; as root, run:"
      log "  apt-get update && apt-get install ${missing[*]}"
      return 1
    fi
    as_root=(sudo)
  fi

  # Non-interactive, and wait for another apt/dpkg run (unattended upgrades)
  # instead of failing at once on its lock.
  local -a apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive
    apt-get -y -q -o DPkg::Lock::Timeout=600)

  log "installing: ${missing[*]}"
  "${apt[@]}" update
  "${apt[@]}" install --no-install-recommends "${missing[@]}"

  mapfile -t missing < <(missing_packages)
  if ((${#missing[@]} != 0)); then
    log "still missing after apt-get install: ${missing[*]}"
    return 1
  fi
  log "done"
}

main "$@"
