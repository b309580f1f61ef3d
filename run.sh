#!/usr/bin/env bash
# Installs what is missing, builds, starts the RVC simulator and then the app.
# The simulator stops when the app ends.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_missing_packages "${RVC_APP_PACKAGES[@]}"
# Tests and benchmarks stay as ./test.sh last configured them; a first run
# leaves them out, so it needs only what the app needs.
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DRVC_BENCH=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target rvc-config rvc-sim

sim_pid=""
if [ -x build/bin/rvc-sim ]; then
  build/bin/rvc-sim "$@" >/dev/null &
  sim_pid=$!
  stop_simulator() {
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  }
  trap stop_simulator EXIT
  trap 'exit 130' INT TERM HUP
fi
build/bin/rvc-config
