#!/usr/bin/env bash
# Installs the Debian packages Raidline builds and tests with, and only those
# that are missing. When everything is there it does nothing at all.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libzip-dev nlohmann-json3-dev
  # Video recording: FFmpeg's codec, container, scaling and resampling libraries.
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libsamplerate0-dev   # the live sound's rate control
  libimgui-dev         # Dear ImGui and its SDL backends' sources: the debugger's window
  libgtest-dev libgmock-dev libbenchmark-dev
  z80asm libstb-dev
  xvfb xdotool python3
  # The libretro core: the API's header (libretro.h), and RetroArch to run
  # the core in a real front end under Xvfb (tests/libretro/frontend).
  retroarch-dev retroarch
  libz80ex-dev
  # make package and its test: dpkg-shlibdeps, lintian, the desktop entry and
  # AppStream validators, groff for the manual pages.
  dpkg-dev lintian desktop-file-utils appstream groff-base
  clang-19 libclang-rt-19-dev   # libFuzzer, for the fuzz targets in fuzz/
  clang-tidy-19                 # make lint (14 reads no C++23)
  # The Windows build: mingw-w64 compilers with POSIX threads, zlib for them,
  # and wine to run its tests.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
