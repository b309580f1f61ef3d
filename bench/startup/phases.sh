#!/usr/bin/env bash
# Start-up phases of rvc-config beside the minimal Qt Widgets window, on a
# virtual X display: median per phase of several fresh starts each.
#
#   bench/startup/phases.sh [build folder] [runs]      (defaults: build, 9)
#
# Builds nothing. Needs Xvfb (Debian: xvfb).
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
runs=${2:-9}
program=$(cd "$build" && pwd)/bin/bench-startup-phases

if [ ! -x "$program" ]; then
  echo "phases.sh: $program is missing; build the project first (RVC_BENCH=ON)" >&2
  exit 1
fi
command -v Xvfb > /dev/null || { echo "phases.sh: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "phases.sh: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work

"$program" "$runs"
