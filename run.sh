#!/usr/bin/env bash
# Installs what is missing, builds, starts the RVC simulator and then the app.
# The simulator stops when the app ends.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_missing_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

sim_pid=""
if [ -x build/bin/rvc-sim ]; then
  build/bin/rvc-sim "$@" >/dev/null &
  sim_pid=$!
  trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT
fi
build/bin/rvc-config
