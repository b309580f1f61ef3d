#!/bin/bash
# Times bench-hexcheck against srec_info on the same large Intel HEX file and
# reports bench-hexcheck's peak memory beside the file size.
#   bench/hexcheck/compare.sh [BUILD_DIR] [RECORDS]
# Both tools run three times in turn; the best wall time and the best CPU
# time (user + system) of each count, so that a busy machine disturbs the
# comparison as little as possible.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
records=${2:-1000000}
runs=3
check=$build/bin/bench-hexcheck
gen=$build/bin/bench-hexgen

for tool in "$check" "$gen"; do
  [[ -x $tool ]] || { echo "missing $tool: build with RVC_BENCH=ON" >&2; exit 1; }
done
command -v srec_info >/dev/null || { echo "srec_info not found (package srecord)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/RVC_bench.hex
"$gen" "$file" "$records"
size=$(stat -c %s "$file")
lines=$(wc -l <"$file")
cat "$file" >/dev/null   # both tools start from the page cache

# CPU seconds (user + system) of the shell's finished children, from the
# output of `times`, which must run in this shell itself: a subshell would
# start from zero.
children_cpu() {
  awk 'NR == 2 { s = 0; for (i = 1; i <= NF; ++i) { split($i, t, "m"); sub("s", "", t[2]); s += t[1] * 60 + t[2] }
                 printf "%.3f", s }' "$1"
}

# Runs "$@" once; sets elapsed and cpu (seconds) and peak (KiB resident).
# Nothing but the command runs between the two snapshots of `times`.
measure() {
  local out=$work/out err=$work/err start end
  if [[ -x /usr/bin/time ]]; then
    times >"$work/before"
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/usage" "$@" >"$out" 2>"$err"
    end=$EPOCHREALTIME
    times >"$work/after"
    peak=$(tail -n 1 "$work/usage")
  else
    times >"$work/before"
    start=$EPOCHREALTIME
    "$@" >"$out" 2>"$err" &
    local pid=$! hwm
    peak=0
    while hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null) && [[ -n $hwm ]]; do
      peak=$hwm
      sleep 0.005
    done
    wait "$pid"
    end=$EPOCHREALTIME
    times >"$work/after"   # includes the polling, a few milliseconds
  fi
  cpu=$(awk -v a="$(children_cpu "$work/before")" -v b="$(children_cpu "$work/after")" 'BEGIN { printf "%.3f", b - a }')
  elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
}

least() { awk -v a="$1" -v b="$2" 'BEGIN { print (b < a ? b : a) }'; }

ours=999 ours_cpu=999 theirs=999 theirs_cpu=999 ours_peak=0
for ((i = 0; i < runs; ++i)); do
  measure "$check" "$file"
  ours=$(least "$ours" "$elapsed")
  ours_cpu=$(least "$ours_cpu" "$cpu")
  ((peak > ours_peak)) && ours_peak=$peak
  report=$(cat "$work/out")
  rate=$(cat "$work/err")
  measure srec_info "$file" -Intel
  theirs=$(least "$theirs" "$elapsed")
  theirs_cpu=$(least "$theirs_cpu" "$cpu")
  srec_report=$(cat "$work/out")
done

echo "file:            $file"
echo "size:            $size bytes ($(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }') MiB), $lines lines"
echo "bench-hexcheck:"
sed 's/^/  /' <<<"$report"
echo "  $rate"
echo "srec_info:"
sed 's/^/  /' <<<"$srec_report"
echo "best of $runs runs:        wall s    cpu s"
printf '  bench-hexcheck      %8.4f  %7.3f\n' "$ours" "$ours_cpu"
printf '  srec_info           %8.4f  %7.3f\n' "$theirs" "$theirs_cpu"
awk -v a="$ours" -v b="$theirs" -v c="$ours_cpu" -v d="$theirs_cpu" 'BEGIN {
  printf "  ratio srec_info / bench-hexcheck: wall %.1f", b / a
  if (c > 0) printf ", cpu %.1f", d / c
  printf "\n" }'
awk -v p="$ours_peak" -v s="$size" \
  'BEGIN { printf "bench-hexcheck peak RSS: %d KiB (%.1f MiB) = %.2f x file size\n", p, p / 1024, p * 1024 / s }'
