#!/usr/bin/env bash
# Runs one libFuzzer target for CTest.
#
#   run.sh replay EXE DIR
#       runs every input kept in DIR once (the regression cases of earlier
#       findings); fails when one of them still crashes.
#   run.sh fuzz EXE NAME SECONDS SEEDS REGRESSIONS WORK
#       fuzzes for SECONDS (FUZZ_SECONDS in the environment wins), starting
#       from the seed corpus and the regression cases; new inputs collect in
#       WORK/corpus, crashing ones in WORK/findings. Prints the executions.
set -uo pipefail

mode=$1
exe=$2
case "$mode" in
  replay)
    dir=$3
    shopt -s nullglob
    inputs=("$dir"/*)
    if [ ${#inputs[@]} -eq 0 ]; then
      echo "no regression inputs in $dir"
      exit 0
    fi
    exec "$exe" -timeout=30 -rss_limit_mb=2048 "${inputs[@]}"
    ;;
  fuzz)
    name=$3
    seconds=${FUZZ_SECONDS:-$4}
    seeds=$5
    regressions=$6
    work=$7
    mkdir -p "$work/corpus" "$work/findings"
    corpora=("$work/corpus" "$seeds")
    [ -d "$regressions" ] && corpora+=("$regressions")
    log="$work/last.log"
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/findings/" "${corpora[@]}" >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ $status -ne 0 ]; then
      tail -n 60 "$log"
      echo "fuzz $name: FAILED after ${runs:-?} executions; the input is in $work/findings/"
      echo "keep it in fuzz/regressions/$name/ once the fault is fixed"
      exit $status
    fi
    echo "fuzz $name: ${runs:-?} executions in $seconds s, corpus $(ls "$work/corpus" | wc -l) inputs"
    ;;
  *)
    echo "usage: run.sh replay EXE DIR | run.sh fuzz EXE NAME SECONDS SEEDS REGRESSIONS WORK" >&2
    exit 2
    ;;
esac
