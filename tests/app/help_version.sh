#!/bin/sh
# raidline --help and --version: each prints its text on standard output and
# ends with status 0 before anything opens a window or reads or writes a
# file. Run with SDL told to use a video driver that does not exist, from an
# empty home folder that is also the working folder: opening a window fails
# there at once (status 1), and a settings file, statistics or a ROM search
# would leave a trace.
#   help_version.sh RAIDLINE VERSION WORK_FOLDER
set -eu
exe=$1 version=$2 home=$3
rm -rf "$home"
mkdir -p "$home"
cd "$home"
fail() { echo "$*" >&2; exit 1; }

run() {
  env -i HOME="$home" XDG_CONFIG_HOME="$home/config" PATH=/usr/bin:/bin SDL_VIDEODRIVER=no-such-driver "$exe" "$@" >"$home.out" 2>"$home.err" \
    || fail "raidline $* ended with status $? ($(cat "$home.err"))"
  [ -s "$home.err" ] && fail "raidline $* wrote to standard error: $(cat "$home.err")"
  return 0
}

run --version
[ "$(cat "$home.out")" = "raidline $version" ] || fail "raidline --version printed: $(cat "$home.out")"
run -plus --version raidline.zip
[ "$(cat "$home.out")" = "raidline $version" ] || fail "raidline -plus --version raidline.zip printed: $(cat "$home.out")"

run --help
for option in "usage: raidline" -classic --plus "--record FILE" "--run-ahead N" --help --version "man raidline"; do
  grep -q -e "$option" "$home.out" || fail "raidline --help does not mention $option: $(cat "$home.out")"
done

[ -z "$(ls -A "$home")" ] || fail "raidline left files in its home folder: $(ls -A "$home")"
rm -rf "$home" "$home.out" "$home.err"
