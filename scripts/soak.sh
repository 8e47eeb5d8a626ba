#!/usr/bin/env bash
# The soak run: an hour of play (216,000 ticks) of raidline-headless on the
# self-test ROM set, with random controls held throughout and a coin and a
# start every so often, so that games begin and end the whole time. It samples
# the tool's resident memory every second and fails when the tool crashes,
# when memory still grows after the warm-up, or when the audio queue ever held
# more than its limit.
#
#   scripts/soak.sh HEADLESS ZIP
#   environment: SOAK_TICKS (216000), SOAK_SEED (1), SOAK_GROWTH_KB (4096: the
#   most resident memory may grow from the end of the warm-up to the end)
set -euo pipefail

tool=${1:?usage: soak.sh HEADLESS ZIP}
zip=${2:?usage: soak.sh HEADLESS ZIP}
ticks=${SOAK_TICKS:-216000}
RANDOM=${SOAK_SEED:-1}
growthKB=${SOAK_GROWTH_KB:-4096}

if [ ! -f "$zip" ]; then
  echo "soak: no ROM set at $zip (it is built with the self-test ROM set)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/raidline-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The play: controls held for 1 to 90 ticks at random moments, a few at once;
# every 3000 ticks or so a coin and a start. Escape is never pressed, and the
# keys that open the DIP screen or switch the view are pressed only rarely.
play=(Digit1 Digit2 ArrowLeft ArrowRight ArrowUp ArrowDown Z X Space ControlLeft AltLeft)
rare=(Tab Enter F3 L P Digit6)
args=()
t=1
while [ "$t" -lt "$ticks" ]; do
  len=$((RANDOM % 90 + 1))
  end=$((t + len))
  [ "$end" -gt "$ticks" ] && end=$ticks
  if [ $((RANDOM % 400)) -eq 0 ]; then
    key=${rare[RANDOM % ${#rare[@]}]}
    end=$t
  else
    key=${play[RANDOM % ${#play[@]}]}
  fi
  args+=(--key "$key@$t-$end")
  if [ $((t / 3000)) -ne $(((t + 20) / 3000)) ]; then
    args+=(--key "Digit5@$t-$((t + 3))" --key "Digit1@$((t + 20))")
  fi
  t=$((t + RANDOM % 30 + 1))
done
echo "soak: $ticks ticks, ${#args[@]} arguments of random input, seed ${SOAK_SEED:-1}"

"$tool" --frames "$ticks" --config "$work/config" "${args[@]}" "$zip" >"$work/out" 2>&1 &
pid=$!

# One sample a second: seconds since the start and VmRSS in kB.
start=$SECONDS
: >"$work/rss"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$((SECONDS - start)) $rss" >>"$work/rss"
  sleep 1
done
status=0
wait "$pid" || status=$?
summary=$(tail -n 1 "$work/out")
echo "soak: $summary"
if [ "$status" -ne 0 ]; then
  cat "$work/out" >&2
  echo "soak: FAILED: raidline-headless ended with status $status" >&2
  exit 1
fi

# The warm-up is the first tenth of the run (at least 5 s).
samples=$(wc -l <"$work/rss")
if [ "$samples" -lt 10 ]; then
  echo "soak: FAILED: only $samples memory samples" >&2
  exit 1
fi
read -r first last peak warm < <(awk -v n="$samples" '
  BEGIN { w = int(n / 10); if (w < 5) w = 5 }
  NR == 1 { first = $2 }
  NR == w { warm = $2 }
  { last = $2; if ($2 > peak) peak = $2 }
  END { print first, last, peak, warm }' "$work/rss")
echo "soak: resident memory ${first} kB at the start, ${warm} kB after the warm-up, ${last} kB at the end, peak ${peak} kB ($samples samples)"
echo "soak: resident memory by quarter of the run (kB): $(awk -v n="$samples" 'NR == 1 || NR == int(n / 4) || NR == int(n / 2) || NR == int(3 * n / 4) || NR == n { printf "%s ", $2 }' "$work/rss")"

games=$(sed -n 's/.*"Games": *\([0-9]*\).*/\1/p' "$work/config/stats.json" 2>/dev/null || true)
echo "soak: ${games:-no} games played (stats.json)"

queue=$(sed -n 's/.*audio queue peak \([0-9]*\) of \([0-9]*\) values.*/\1 \2/p' <<<"$summary")
read -r qpeak qlimit <<<"$queue"
echo "soak: audio queue peak $qpeak of $qlimit values"

failed=0
if [ $((last - warm)) -gt "$growthKB" ]; then
  echo "soak: FAILED: resident memory grew by $((last - warm)) kB after the warm-up" >&2
  failed=1
fi
if [ -z "$qpeak" ] || [ "$qpeak" -gt "$qlimit" ]; then
  echo "soak: FAILED: the audio queue went over its limit" >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "soak: passed"
exit "$failed"
