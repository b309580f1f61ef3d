#!/bin/bash
# Times bench-hexcheck against srec_info on the same large Intel HEX file and
# reports bench-hexcheck's peak memory beside the file size.
#   bench/hexcheck/compare.sh [BUILD_DIR] [RECORDS]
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

# Runs "$@" once; sets elapsed (seconds) and peak (KiB of resident memory).
measure() {
  local out=$work/out err=$work/err
  if [[ -x /usr/bin/time ]]; then
    local start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/rss" "$@" >"$out" 2>"$err"
    local end=$EPOCHREALTIME
    peak=$(tail -n 1 "$work/rss")
  else
    local start=$EPOCHREALTIME
    "$@" >"$out" 2>"$err" &
    local pid=$! hwm
    peak=0
    while hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null) && [[ -n $hwm ]]; do
      peak=$hwm
      sleep 0.005
    done
    wait "$pid"
    local end=$EPOCHREALTIME
  fi
  elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
}

best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b < a ? b : a) }'; }

ours=999999 theirs=999999 ours_peak=0
for ((i = 0; i < runs; ++i)); do
  measure "$check" "$file"
  ours=$(best "$ours" "$elapsed")
  (( peak > ours_peak )) && ours_peak=$peak
  report=$(cat "$work/out")
  rate=$(cat "$work/err")
  measure srec_info "$file" -Intel
  theirs=$(best "$theirs" "$elapsed")
  srec_report=$(cat "$work/out")
done

echo "file:            $file"
echo "size:            $size bytes ($(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }') MiB), $lines lines"
echo "bench-hexcheck:"
sed 's/^/  /' <<<"$report"
echo "  $rate"
echo "srec_info:"
sed 's/^/  /' <<<"$srec_report"
echo "best of $runs runs, wall time:"
echo "  bench-hexcheck  ${ours} s"
echo "  srec_info       ${theirs} s"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "  ratio           srec_info / bench-hexcheck = %.1f\n", b / a }'
awk -v p="$ours_peak" -v s="$size" \
  'BEGIN { printf "bench-hexcheck peak RSS: %d KiB (%.1f MiB) = %.2f x file size\n", p, p / 1024, p * 1024 / s }'
