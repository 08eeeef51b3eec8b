#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages vortaniq needs, and only those that are missing.
#   scripts/deps.sh          what building and running the gallery needs
#   scripts/deps.sh --package  that, plus what building the Debian package needs
#   scripts/deps.sh --test   all of that, plus what the test suite needs
#   scripts/deps.sh --aarch64  the ARM64 cross build: Debian's cross compiler, qemu, and the
#                            libraries as arm64 packages beside the native ones (multiarch)
#   scripts/deps.sh --web    what building needs, plus what the web page and its tests need
# It says what it installs, and uses sudo only when not run as root.
set -euo pipefail

# Building and running: compilers and CMake, the PNG and zlib libraries (pictures, and kitty
# images in the terminal), the GIF library (animations), SDL2 for the window (and Xlib, through
# which it notices a lost X server) with SDL2_ttf for the text of its explanation panel, the
# console fonts and the DejaVu fonts that are embedded at build time, scdoc for the manual
# pages and man-db to read them. The default build holds the unit tests and the benchmarks
# too, so configuring it needs their libraries: GoogleTest, Google Benchmark, and expat (the
# export tests read SVG with it). The export tool's PDF: cairo, setting its text in those
# DejaVu fonts.
BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config gzip
  libpng-dev zlib1g-dev libgif-dev libsdl2-dev libsdl2-ttf-dev libx11-dev
  console-setup-linux fonts-dejavu-core scdoc man-db
  googletest libgtest-dev libbenchmark-dev libexpat1-dev
  libcairo2-dev
)
# The Debian package: dpkg-shlibdeps (and file, which CPack runs) for its dependencies,
# lintian to check it.
PACKAGE_PACKAGES=(dpkg-dev file lintian)
# Testing: clang for the second compiler with its runtime for
# libFuzzer and the sanitizers (the fuzz targets), and the tools the end-to-end tests drive
# the real program with (an X server, xdotool, xwd, tmux, xterm for sixel, kitty for its
# graphics protocol with Mesa's software OpenGL, drawing with DejaVu Sans Mono; the checker
# that reads the window back uses Xlib too), and the validators of the installed files (desktop
# entry, AppStream, manual pages); poppler's tools read the exported PDF files back. optipng
# only for bench/png_sizes.sh, which sets our PNG files beside its best.
TEST_PACKAGES=(
  clang clang-format libclang-rt-dev
  xvfb xdotool x11-apps xauth tmux xterm kitty libgl1-mesa-dri
  desktop-file-utils appstream groff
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
  --test) packages+=("${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  --aarch64)
    packages=("${AARCH64_PACKAGES[@]}")
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      echo "deps: adding the arm64 architecture"
      "${sudo[@]}" dpkg --add-architecture arm64
    fi
    ;;
  --web)
    packages+=("${WEB_PACKAGES[@]}")
    command -v npm >/dev/null || packages+=(npm)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "deps: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
