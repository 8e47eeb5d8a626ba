#!/usr/bin/env bash
# Cross-builds the libraries the Windows programs link, as static libraries,
# into one prefix: SDL2 and libzip from their source releases in the shared
# vendor folder (checked against their published sha256 first), GoogleTest
# from Debian's /usr/src/googletest. zlib is Debian's mingw-w64 package.
# A library already in the prefix is not built again; remove the prefix to
# start over.
#
#   scripts/windows-deps.sh PREFIX [VENDOR]
set -euo pipefail

prefix=$(realpath -m "${1:?usage: windows-deps.sh PREFIX [VENDOR]}")
here=$(cd "$(dirname "$0")/.." && pwd)
vendor=$(realpath -m "${2:-$here/../shared/vendor}")
toolchain=$here/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc 2>/dev/null || echo 2)
work=$prefix/src

sdl_archive=SDL2-2.26.5.tar.gz
sdl_sha256=8fb3d8ee37d7c756743bb6e9751fb02f905d51cccb714570dbea8e7ab3a525b6
zip_archive=libzip-1.11.4.tar.gz
zip_sha256=5c728d07bbf3e0d3c3c921fdedfbfb928785da24eef137ace34bd2bd5d04c201

# unpack ARCHIVE SHA256: checks the archive and unpacks it into $work.
unpack() {
  local archive=$vendor/$1
  [ -f "$archive" ] || { echo "windows-deps: $archive is missing" >&2; exit 1; }
  if ! echo "$2  $archive" | sha256sum --check --status; then
    echo "windows-deps: $archive does not match its sha256 $2; refusing to build it" >&2
    exit 1
  fi
  rm -rf "$work/${1%.tar.gz}"
  mkdir -p "$work"
  tar -xzf "$archive" -C "$work"
}

# build NAME SOURCE [CMAKE OPTIONS...]: configures, builds and installs one
# library into the prefix, quietly unless it fails.
build() {
  local name=$1 source=$2
  shift 2
  local log=$work/$name.log
  echo "windows-deps: building $name"
  if ! { cmake -S "$source" -B "$work/$name-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
           -DCMAKE_PREFIX_PATH="$prefix" "$@" &&
         cmake --build "$work/$name-build" -j "$jobs" &&
         cmake --install "$work/$name-build"; } >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "windows-deps: building $name failed; the whole log is $log" >&2
    exit 1
  fi
}

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  unpack "$sdl_archive" "$sdl_sha256"
  build sdl2 "$work/SDL2-2.26.5" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
fi

if [ ! -f "$prefix/lib/libzip.a" ]; then
  unpack "$zip_archive" "$zip_sha256"
  # Deflate through zlib only: the ROM archives need nothing else, and every
  # optional codec or crypto library would be one more to cross-build.
  build libzip "$work/libzip-1.11.4" -DBUILD_SHARED_LIBS=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_OSSFUZZ=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOC=OFF
fi

if [ ! -f "$prefix/lib/libgtest.a" ]; then
  build googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
fi

# The header-only libraries, Debian's own, where the cross-build looks for
# them (the host's /usr/include must stay out of a Windows compile).
mkdir -p "$prefix/include/stb" "$prefix/share/cmake"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_easy_font.h "$prefix/include/stb/"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

# The licences the Windows package carries beside the programs.
mkdir -p "$prefix/licenses"
tar -xzf "$vendor/$sdl_archive" -O SDL2-2.26.5/LICENSE.txt >"$prefix/licenses/SDL2.txt"
tar -xzf "$vendor/$zip_archive" -O libzip-1.11.4/LICENSE >"$prefix/licenses/libzip.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licenses/zlib.txt"
