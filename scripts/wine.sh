#!/usr/bin/env bash
# Runs a Windows program under wine in a wine prefix of its own:
#   scripts/wine.sh PREFIX PROGRAM.exe [ARGS...]
#   scripts/wine.sh PREFIX --server -p|-k   keep the prefix's wine server up
#                                            for a test run / end it
# The prefix is made on first use (one process at a time makes it). The
# program sees no network helpers (no Mono or Gecko download), no desktop
# integration, and a home folder inside the prefix, so nothing of the host
# user's files is linked in or written; its status is the program's.
set -euo pipefail

prefix=$(realpath -m "${1:?usage: wine.sh PREFIX PROGRAM [ARGS...]}")
shift

# Debian's wine64 package keeps its programs here, off the PATH.
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
[ -x "$wine" ] || { wine=$(command -v wine64) && server=$(command -v wineserver); } || {
  echo "wine.sh: wine64 is not installed (scripts/deps.sh installs it)" >&2
  exit 1
}
export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export HOME=$prefix/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DESKTOP_DIR
mkdir -p "$HOME"

if [ ! -f "$prefix/.made" ]; then
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.made" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
    touch "$prefix/.made"
  fi
  flock -u 9
  exec 9>&-
fi

if [ "${1:-}" = --server ]; then
  shift
  if [ "${1:-}" = -p ]; then
    # A server still up from making the prefix or from an earlier run would
    # refuse a second one (status 2): it is ended first, so the one started
    # here is the persistent one.
    "$server" -k 2>/dev/null || true
    "$server" -w
  fi
  "$server" "$@"
  # wine's own services (services.exe, winedevice.exe, ...) outlive the
  # program that started them and keep its standard output open, so a test
  # runner would wait on them: started here, they hold /dev/null instead.
  if [ "${1:-}" = -p ]; then "$wine" wineboot </dev/null >/dev/null 2>&1; fi
  exit 0
fi
exec "$wine" "$@"
