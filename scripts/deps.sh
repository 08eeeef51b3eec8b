#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages vortaniq needs, and only those that are missing.
#   scripts/deps.sh          what building and running the gallery needs
#   scripts/deps.sh --package  that, plus what building the Debian package needs
#   scripts/deps.sh --test   all of that, plus what the test suite needs
#   scripts/deps.sh --aarch64  the ARM64 cross build: Debian's cross compiler, qemu, and the
#                            libraries as arm64 packages beside the native ones (multiarch)
#   scripts/deps.sh --web    what building needs, plus what the web page and its tests need
# It says what it installs, and uses sudo only when not run as root. While another program
# holds the package manager's lock it waits (up to VORTANIQ_APT_WAIT seconds, 600 unless set);
# when a package cannot be installed it says which one, and what to do.
set -euo pipefail

# Building and running: compilers and CMake, the PNG and zlib libraries (pictures, and kitty
# images in the terminal), the GIF library (animations), SDL2 for the window (and Xlib, through
# which it notices a lost X server) with SDL2_ttf for the text of its explanation panel, the
# console fonts and the DejaVu fonts that are embedded at build time, scdoc for the manual
# pages and man-db to read them. The export tool's PDF: cairo, setting its text in those
# DejaVu fonts.
BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config gzip
  libpng-dev zlib1g-dev libgif-dev libsdl2-dev libsdl2-ttf-dev libx11-dev
  console-setup-linux fonts-dejavu-core scdoc man-db
  libcairo2-dev
)
# The default build holds the unit tests and the benchmarks too, so configuring it needs their
# libraries: GoogleTest, Google Benchmark, and expat (the export tests read SVG with it).
TEST_LIBRARY_PACKAGES=(googletest libgtest-dev libbenchmark-dev libexpat1-dev)
# The Debian package: dpkg-buildpackage (which wants build-essential) and debhelper
# (debian/control's Build-Depends are the building packages above), lintian to check it.
PACKAGE_PACKAGES=(build-essential dpkg-dev debhelper lintian)
# Testing: clang for the second compiler with its runtime for
# libFuzzer and the sanitizers (the fuzz targets), and the tools the end-to-end tests drive
# the real program with (an X server, xdotool, xwd, xprop, tmux, xterm for sixel, kitty for its
# graphics protocol with Mesa's software OpenGL, drawing with DejaVu Sans Mono; the checker
# that reads the window back uses Xlib too), and the validators of the installed files (desktop
# entry, AppStream, manual pages); poppler's tools read the exported PDF files back,
# hardening-check (devscripts) is for the package's check, mmdebstrap for the check of a
# fresh machine, and zsh and fish to try the completions in. optipng only for
# bench/png_sizes.sh, which sets our PNG files beside its best.
TEST_PACKAGES=(
  clang clang-format libclang-rt-dev
  xvfb xdotool x11-apps x11-utils xauth tmux xterm kitty libgl1-mesa-dri
  desktop-file-utils appstream groff devscripts mmdebstrap zsh fish
  poppler-utils optipng
)

# The web page: Debian's emscripten (with its prebuilt system libraries, so nothing is fetched),
# the GoogleTest sources the unit tests are built from for node, and chromium for the browser
# tests. npm (for playwright-core) comes with some node packages: it is added only when missing.
WEB_PACKAGES=(emscripten googletest chromium)

# The ARM64 cross build (preset aarch64): the compiler, qemu-aarch64 to run what it builds, and
# arm64 builds of the libraries that the export tool and the unit tests link. The window stays
# off there: SDL2 for arm64 drags in some 160 packages.
AARCH64_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user
  zlib1g-dev:arm64 libpng-dev:arm64 libgif-dev:arm64 libgtest-dev:arm64 libexpat1-dev:arm64
)

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

packages=("${BUILD_PACKAGES[@]}")
case "${1:-}" in
  --package) packages+=("${PACKAGE_PACKAGES[@]}") ;;
  --test) packages+=("${TEST_LIBRARY_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  --aarch64)
    packages=("${AARCH64_PACKAGES[@]}")
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      echo "deps: adding the arm64 architecture"
      "${sudo[@]}" dpkg --add-architecture arm64
    fi
    ;;
  --web)
    packages+=("${TEST_LIBRARY_PACKAGES[@]}" "${WEB_PACKAGES[@]}")
    # Ubuntu's chromium package only installs the snap.
    if grep -qx 'ID=ubuntu' /etc/os-release 2>/dev/null; then
      packages=("${packages[@]/chromium/}")
      echo "deps: on Ubuntu chromium is a snap: sudo snap install chromium, then run the tests" \
        "with CHROMIUM=/snap/bin/chromium"
    fi
    command -v npm >/dev/null || packages+=(npm)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  [[ -n $p ]] || continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "deps: all ${#packages[@]} packages are installed"
  exit 0
fi

if ((${#sudo[@]})) && ! command -v sudo >/dev/null; then
  echo "deps: missing ${missing[*]}; to install them, run $0 ${*:-} as root or install sudo" >&2
  exit 1
fi
echo "deps: installing ${missing[*]}"
# sudo resets the environment: the front end is given on its command line.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60)

# apt-get, again while another program (an update, unattended-upgrades) holds a lock.
apt_get() {
  local waited=0 log status
  log=$(mktemp)
  while true; do
    status=0
    "${apt[@]}" "$@" 2>"$log" || status=$?
    cat "$log" >&2
    if ((status == 0)); then
      rm -f "$log"
      return 0
    fi
    if ! grep -Eq 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$log" ||
      ((waited >= ${VORTANIQ_APT_WAIT:-600})); then
      rm -f "$log"
      return "$status"
    fi
    echo "deps: another program holds the package manager's lock; waiting (${waited} s so far)" >&2
    sleep 10
    waited=$((waited + 10))
  done
}

# Which of the packages cannot be installed, and what to do about it.
explain_failure() {
  local p candidate
  for p in "${missing[@]}"; do
    candidate=$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    if [[ -z $candidate || $candidate == "(none)" ]]; then
      echo "deps: the package $p is not in the package lists of this system." >&2
      echo "      Debian 12 and later and Ubuntu 24.04 and later have it (on Ubuntu in" >&2
      echo "      \"universe\": sudo add-apt-repository universe); then run $0 ${*:-} again." >&2
    elif ! apt-get install -s -qq --no-install-recommends "$p" >/dev/null 2>&1; then
      echo "deps: the package $p cannot be installed:" >&2
      apt-get install -s -qq --no-install-recommends "$p" 2>&1 | grep -v '^Inst\|^Conf' | sed 's/^/      /' >&2
      echo "      see: apt-get install --no-install-recommends $p" >&2
    fi
  done
}

apt_get update -qq || { echo "deps: apt-get update failed (see above); run: sudo apt-get update" >&2; exit 1; }
if ! apt_get install -y -qq --no-install-recommends "${missing[@]}"; then
  explain_failure "$@"
  echo "deps: installing failed; after fixing it run $0 ${*:-} again" >&2
  exit 1
fi
