#!/usr/bin/env bash
# Soak run: the application, offscreen, keeps turning the simulator's bridge
# (5 ms a position) back and forth for MINUTES and prints its resident memory
# and the position reports processed at the start, every minute and at the end.
#
#   bench/soak/soak.sh MINUTES [build folder]      (default build folder: build)
#
# Builds nothing: bench-soak and rvc-sim must be built (RVC_BENCH=ON).
set -euo pipefail

minutes=${1:?usage: soak.sh MINUTES [build folder]}
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$repo/build}
bin=$(cd "$build" && pwd)/bin
for program in rvc-sim bench-soak; do
  if [ ! -x "$bin/$program" ]; then
    echo "soak.sh: $bin/$program is missing; build the project first" >&2
    exit 1
  fi
done

work=$(mktemp -d)
chmod 700 "$work"
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A runtime folder of its own, so that only this run's simulator is listed
# under its name, whatever else runs on the machine.
export XDG_RUNTIME_DIR=$work
"$bin/rvc-sim" --step-ms 5 > "$work/sim.out" 2> "$work/sim.err" &
sim_pid=$!
for _ in $(seq 200); do
  [ -s "$work/sim.out" ] && break
  sleep 0.05
done
if [ ! -s "$work/sim.out" ]; then
  echo "soak.sh: the simulator did not start" >&2
  cat "$work/sim.err" >&2
  exit 1
fi

echo "soak: $minutes min against rvc-sim --step-ms 5 on $(head -n 1 "$work/sim.out")"
# The offscreen platform cannot raise windows and says so each time the
# operation window opens; that line is noise here.
QT_QPA_PLATFORM=offscreen "$bin/bench-soak" "$minutes" 2> >(grep -v 'does not support raise()' >&2)
