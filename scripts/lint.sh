#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over every source file of src/,
# tools/ and tests/ that the compile database of BUILD lists (their headers
# through its header filter), JOBS files at a time. Every finding is an error.
# The findings are listed once each, however many files include their header
# (also in BUILD/lint.log), and a count by check closes the output.
#
#   scripts/lint.sh [BUILD] [JOBS]
#
# clang-tidy 19, because 14, the one Debian calls plain clang-tidy, knows
# neither -std=c++23 nor the std::expected of the standard library in use.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
jobs=${2:-2}

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no $build/compile_commands.json; configure first (cmake --preset default)" >&2
  exit 2
fi

raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
status=0
# The translation units of src/, tools/ and tests/ (not testrom/tools/, the
# cartridge's build tools, nor bench/ and fuzz/).
run-clang-tidy-19 -clang-tidy-binary "$(command -v clang-tidy-19)" -p "$build" -j "$jobs" -quiet -warnings-as-errors='*' \
  "^$root/(src|tools|tests)/" >"$raw" 2>&1 || status=$?

# One line per finding, without the notes, the code excerpts and the
# repetitions from other files including the same header.
log="$build/lint.log"
grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): .*\]$' "$raw" | sed -e "s|^$root/||" -e 's/,-warnings-as-errors\]$/]/' |
  sort -u >"$log" || true
findings=$(wc -l <"$log")
if [ "$findings" -gt 0 ]; then
  cat "$log"
  echo
  echo "lint: $findings findings (also in $log), by check:"
  sed -E 's/.*\[([^]]+)\]$/\1/' "$log" | sort | uniq -c | sort -rn
  exit 1
fi
if [ "$status" -ne 0 ]; then
  cat "$raw"
  echo "lint: clang-tidy failed" >&2
  exit 1
fi
echo "lint: no findings"
