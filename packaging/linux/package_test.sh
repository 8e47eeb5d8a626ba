#!/bin/sh
# The Debian package as a user gets it: packed by CPack, unpacked with
# dpkg-deb into a root of its own, its programs run from there on the
# self-test ROM set it carries, its desktop entries, AppStream metadata and
# manual pages checked by their validators, and the whole package by lintian
# (which must find no error and no warning). Everything it writes stays in
# <build>/packaging/linux/package-test.
#   package_test.sh CPACK BUILD_FOLDER VERSION
set -eu
cpack=$1 build=$2 version=$3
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
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work")"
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

echo "== lintian"
lintian --fail-on error,warning --display-info "$deb" || fail "lintian found errors or warnings"
echo "package test: $deb passed"
