#!/usr/bin/env bash
# The memory of the bridge built for another processor (arm64, armhf), run
# here under qemu's user-mode emulator: bench-mqtt of this machine's build
# starts that rvc-mqtt against a broker and a simulated RVC of its own and
# reads its resident memory, idle and under a session's flood; then an idle
# Qt program of the same cross build (bench-idle-loop) under the same
# emulator, which holds what every Qt program there holds (qemu itself, its
# translated code, Qt Core), and the bridge's own share beyond it. The
# emulator's times are no figures of a Pi and are left out.
#
#   bench/cross/memory.sh CROSS-BUILD [NATIVE-BUILD] [--samples N]
#
# NATIVE-BUILD (with bench-mqtt, ./test.sh's build/) defaults to build/;
# scripts/cross/qemu.sh must have registered the emulator.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 CROSS-BUILD [NATIVE-BUILD] [--samples N]" >&2; exit 2; }
cross_build=$(cd "$1" && pwd)
shift
native_build=$repo/build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  native_build=$(cd "$1" && pwd)
  shift
fi
samples=(--samples 200)
[ $# -gt 0 ] && samples=("$@")
for program in "$native_build/bin/bench-mqtt" "$cross_build/bin/rvc-mqtt" "$cross_build/bin/bench-idle-loop"; do
  if [ ! -f "$program" ]; then
    echo "memory.sh: no $program: build both first" >&2
    exit 2
  fi
done

# kB of resident memory of the process.
rss_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"; }

run=$(mktemp -d)
idle_pid=
trap '[ -n "$idle_pid" ] && kill "$idle_pid" 2>/dev/null; rm -rf "$run"' EXIT
echo "rvc-mqtt for $(readelf -h "$cross_build/bin/rvc-mqtt" | sed -n 's/^ *Machine: *//p')"
if ! RVC_MQTT=$cross_build/bin/rvc-mqtt XDG_RUNTIME_DIR=$run "$native_build/bin/bench-mqtt" "${samples[@]}" \
  >"$run/bench.txt" 2>"$run/bench.log"; then
  cat "$run/bench.txt" "$run/bench.log" >&2
  exit 1
fi
grep " MB" "$run/bench.txt"

mkfifo "$run/ready"
"$cross_build/bin/bench-idle-loop" >"$run/ready" &
idle_pid=$!
read -r -t 60 line <"$run/ready"
[ "$line" = ready ] || { echo "memory.sh: the idle loop did not start" >&2; exit 1; }
idle_kb=$(rss_kb "$idle_pid")
bridge_mb=$(sed -n 's/.*idle[^0-9]*\([0-9.]*\) MB.*/\1/p' "$run/bench.txt" | head -n1)
idle_mb=$(awk -v kb="$idle_kb" 'BEGIN { printf "%.1f", kb * 1024 / 1e6 }')
printf '%-44s %6s MB\n' "an idle Qt event loop under the same qemu" "$idle_mb"
if [ -n "$bridge_mb" ]; then
  printf '%-44s %6s MB   target: under 15 MB\n' "rvc-mqtt beyond it, idle" \
    "$(awk -v all="$bridge_mb" -v idle="$idle_mb" 'BEGIN { printf "%.1f", all - idle }')"
fi
