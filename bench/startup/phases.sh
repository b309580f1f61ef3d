#!/usr/bin/env bash
# Start-up phases of rvc-config beside the minimal Qt Widgets window, on a
# virtual X display: median per phase of several fresh starts each.
#
#   bench/startup/phases.sh [build folder] [runs]      (defaults: build, 9)
#
# Builds nothing. Installs Xvfb when it is missing.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
runs=${2:-9}
program=$(cd "$build" && pwd)/bin/bench-startup-phases

if [ ! -x "$program" ]; then
  echo "phases.sh: $program is missing; build the project first (RVC_BENCH=ON)" >&2
  exit 1
fi
source "$repo/bench/startup/virtual-display.sh"
start_virtual_display phases.sh

"$program" "$runs"
