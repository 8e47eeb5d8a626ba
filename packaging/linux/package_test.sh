#!/bin/sh
# The Debian packages as a user gets them: packed by CPack, unpacked with
# dpkg-deb into a root of their own, the programs run from there on the
# self-test ROM set raidline carries, its desktop entries, AppStream metadata
# and manual pages checked by their validators; the libretro core of
# libretro-raidline loaded from there, by Python and by RetroArch; and both
# packages put through lintian (which must find no error and no warning).
# Everything it writes stays in <build>/packaging/linux/package-test.
#   package_test.sh CPACK BUILD_FOLDER VERSION
set -eu
cpack=$1 build=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$build/packaging/linux/package-test
root=$work/root
rm -rf "$work"
mkdir -p "$work/tmp" "$work/home"
export TMPDIR="$work/tmp" HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" LC_ALL=C.UTF-8
fail() { echo "package test: $*" >&2; exit 1; }

# Packed beside make package's own, not over it.
"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/raidline_${version}_$(dpkg --print-architecture).deb
core_deb=$work/libretro-raidline_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work")"
[ -f "$core_deb" ] || fail "no $core_deb; cpack made: $(ls "$work")"
dpkg-deb -x "$deb" "$root"

echo "== the package"
dpkg-deb -f "$deb" Package Version Section Depends
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the dependencies do not name SDL2"
id=io.github.raidline.Raidline
for f in usr/bin/raidline usr/bin/raidline-headless usr/share/raidline/raidline-selftest.zip \
  usr/share/applications/$id.desktop usr/share/applications/$id.SelfTest.desktop \
  usr/share/icons/hicolor/256x256/apps/$id.png usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/metainfo/$id.metainfo.xml usr/share/man/man6/raidline.6.gz usr/share/man/man6/raidline-headless.6.gz \
  usr/share/doc/raidline/copyright usr/share/doc/raidline/changelog.gz usr/share/lintian/overrides/raidline; do
  [ -f "$root/$f" ] || fail "/$f is not in the package"
done

echo "== the programs, unpacked"
out=$("$root/usr/bin/raidline" --version) || fail "raidline --version ended with status $?"
[ "$out" = "raidline $version" ] || fail "raidline --version printed \"$out\""
out=$("$root/usr/bin/raidline-headless" --version) || fail "raidline-headless --version ended with status $?"
[ "$out" = "raidline-headless $version" ] || fail "raidline-headless --version printed \"$out\""
"$root/usr/bin/raidline" --help | grep -q "usage: raidline" || fail "raidline --help printed no usage"
"$root/usr/bin/raidline-headless" --classic --frames 120 --key Digit5@31 --png "$work/shot.png" \
  --wav "$work/sound.wav" "$root/usr/share/raidline/raidline-selftest.zip" ||
  fail "raidline-headless on the packaged self-test set ended with status $?"
[ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG written"
[ "$(wc -c <"$work/sound.wav")" -gt 100000 ] || fail "too little sound written"

echo "== desktop entries, AppStream metadata, manual pages"
desktop-file-validate "$root/usr/share/applications/$id.desktop" "$root/usr/share/applications/$id.SelfTest.desktop"
grep -qx 'Exec=raidline' "$root/usr/share/applications/$id.desktop" || fail "the main entry does not run raidline alone"
grep -qx 'Exec=raidline "/usr/share/raidline/raidline-selftest.zip"' "$root/usr/share/applications/$id.SelfTest.desktop" ||
  fail "the self-test entry does not name the packaged set: $(grep Exec= "$root/usr/share/applications/$id.SelfTest.desktop")"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
for page in raidline raidline-headless; do
  warnings=$(zcat "$root/usr/share/man/man6/$page.6.gz" | groff -man -t -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page.6: $warnings"
done

echo "== the libretro core's package"
dpkg-deb -f "$core_deb" Package Version Section Depends Suggests
depends=$(dpkg-deb -f "$core_deb" Depends)
case "$depends" in "retroarch | libretro-frontend, "*libzip*) ;; *) fail "the core's dependencies are \"$depends\"" ;; esac
[ "$(dpkg-deb -f "$core_deb" Suggests)" = raidline ] || fail "the core's package does not suggest raidline"
# Exactly the core, its information file and the package's documents; none
# of them in raidline, none of raidline's in it.
libretro=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libretro
files=$(dpkg-deb -c "$core_deb" | awk '$1 !~ /^d/ { print $6 }' | sort | tr '\n' ' ')
expected="./$libretro/raidline_libretro.so ./usr/share/doc/libretro-raidline/changelog.gz "
expected="$expected./usr/share/doc/libretro-raidline/copyright ./usr/share/libretro/info/raidline_libretro.info "
[ "$files" = "$expected" ] || fail "the core's package holds $files"
! dpkg-deb -c "$deb" | grep -q libretro || fail "raidline holds libretro files"
core_root=$work/core-root
dpkg-deb -x "$core_deb" "$core_root"
core=$core_root/$libretro/raidline_libretro.so
info=$core_root/usr/share/libretro/info/raidline_libretro.info
# A library, not a program; the API's functions the only ones it exports.
[ "$(stat -c %a "$core")" = 644 ] || fail "the core's mode is $(stat -c %a "$core")"
exported=$(nm -D --defined-only "$core" | awk '{ print $3 }' | grep -v '^retro_' || true)
[ -z "$exported" ] || fail "the core exports more than the API: $exported"
grep -qx "display_version = \"$version\"" "$info" || fail "the information file's version is not $version"
grep -qx 'savestate_features = "deterministic"' "$info" || fail "the information file does not say deterministic"
# Loaded as a front end loads it (every symbol bound at once): the version
# it reports is the package's.
out=$(python3 - "$core" <<'PYTHON'
import ctypes, os, sys
class SystemInfo(ctypes.Structure):
    _fields_ = [("library_name", ctypes.c_char_p), ("library_version", ctypes.c_char_p),
                ("valid_extensions", ctypes.c_char_p), ("need_fullpath", ctypes.c_bool),
                ("block_extract", ctypes.c_bool)]
core = ctypes.CDLL(sys.argv[1], mode=os.RTLD_NOW)
info = SystemInfo()
core.retro_get_system_info(ctypes.byref(info))
print(info.library_name.decode(), info.library_version.decode(), info.valid_extensions.decode())
PYTHON
) || fail "the unpacked core does not load"
[ "$out" = "Raidline $version zip" ] || fail "the unpacked core says \"$out\""
# In RetroArch with the front end's run-ahead, which it allows only on the
# information file's word, on the packaged self-test set, against the
# packaged raidline-headless.
if command -v retroarch >/dev/null && command -v Xvfb >/dev/null; then
  python3 "$here/../../tests/libretro/frontend/retroarch_test.py" --retroarch "$(command -v retroarch)" \
    --core "$core" --info-dir "$core_root/usr/share/libretro/info" --headless "$root/usr/bin/raidline-headless" \
    --roms "$root/usr/share/raidline/raidline-selftest.zip" --out "$work/frontend" run-ahead ||
    fail "the packaged core failed in RetroArch"
else
  echo "RetroArch or Xvfb missing (scripts/deps.sh installs them): the core not run in RetroArch"
fi

echo "== lintian"
for package in "$deb" "$core_deb"; do
  lintian --fail-on error,warning --display-info "$package" || fail "lintian found errors or warnings in $package"
done
echo "package test: $deb and $core_deb passed"
