#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once normally, once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_missing_packages

jobs=$(nproc)

echo "== build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
echo "== tests (build/)"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

echo "== build (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRVC_SANITIZE=ON -DRVC_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests (build-asan/)"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs" --timeout 600)

if [ -x fuzz/run.sh ] && [ "${RVC_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== fuzzing"
  fuzz/run.sh 20
fi
echo "== all tests passed"
