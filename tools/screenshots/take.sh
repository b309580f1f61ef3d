#!/usr/bin/env bash
# Takes docs/screenshots/{main,settings,operation,sensortest}.png: the real
# windows on a virtual X display, connected to the simulator.
#
#   tools/screenshots/take.sh [build folder]      (default build folder: build)
#
# Builds rvc-screenshots and rvc-sim in that folder when they are out of date
# (configure it with RVC_BENCH=ON). Needs xvfb-run (Debian: xvfb, xauth).
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
cmake --build "$build" --target rvc-screenshots rvc-sim

work=$(mktemp -d)
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT

# A runtime folder of its own, so that the simulator's port name cannot meet
# another simulator's; a fixed screen size and resolution, so that the
# pictures do not depend on the machine.
XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 \
  xvfb-run -a -s "-screen 0 1600x900x24 -dpi 96 -nolisten tcp" \
  "$build/bin/rvc-screenshots" "$repo/docs/screenshots"
