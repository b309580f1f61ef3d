#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once normally, once
# under AddressSanitizer and UndefinedBehaviorSanitizer, the Windows build
# under Wine with its packages (RVC_SKIP_WINDOWS=1 leaves that out), and the
# Raspberry Pi's arm64 build under qemu with its packages in a clean arm64
# root, last (RVC_SKIP_ARM64=1 leaves that out; RVC_ARMHF=1 adds the 32-bit
# one's packages, tried the same way).
set -euo pipefail
cd "$(dirname "$0")"
suite_started=$(date +%s)
source scripts/deps.sh
fuzz=1
[ "${RVC_SKIP_FUZZ:-0}" = 1 ] && fuzz=0
windows=1
[ "${RVC_SKIP_WINDOWS:-0}" = 1 ] && windows=0
arm64=1
[ "${RVC_SKIP_ARM64:-0}" = 1 ] && arm64=0
packages=("${RVC_APP_PACKAGES[@]}" "${RVC_TEST_PACKAGES[@]}" "${RVC_WEB_PACKAGES[@]}")
[ "$fuzz" = 1 ] && packages+=("${RVC_FUZZ_PACKAGES[@]}")
[ "$windows" = 1 ] && packages+=("${RVC_WINDOWS_PACKAGES[@]}")
install_missing_packages "${packages[@]}"
install_node_if_missing

jobs=$(nproc)

echo "== build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DRVC_BENCH=ON -DRVC_WEB=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests (build/)"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

echo "== build (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRVC_SANITIZE=ON -DRVC_BENCH=OFF -DRVC_WEB=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests (build-asan/)"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs" --timeout 600)

if [ "$windows" = 1 ]; then
  windows_start=$(date +%s)
  echo "== Windows build (build-windows/)"
  built=0
  scripts/windows/build.sh || built=$?
  if [ "$built" = 3 ]; then
    echo "== Windows leg skipped: no Qt toolchain for Windows on this machine (see README, Building for Windows)"
  elif [ "$built" != 0 ]; then
    exit "$built"
  else
    echo "== Windows packages (build-windows/)"
    scripts/windows/package.sh
    echo "== Windows tests under Wine (build-windows/)"
    (cd build-windows && ctest --output-on-failure -j"$jobs" --timeout 300)
    echo "== Windows leg: $(($(date +%s) - windows_start)) s"
  fi
fi

# cross_leg [--package-only] ARCH: scripts/cross/leg.sh, which says why when
# this machine cannot run another processor's programs (status 3).
cross_leg() {
  local arch=${*: -1} started status=0
  started=$(date +%s)
  scripts/cross/leg.sh "$@" || status=$?
  if [ "$status" = 3 ]; then
    echo "== $arch leg skipped: this machine cannot start $arch programs (binfmt_misc)"
  elif [ "$status" != 0 ]; then
    exit "$status"
  else
    echo "== $arch leg: $(($(date +%s) - started)) s"
  fi
}

if [ "$fuzz" = 1 ]; then
  echo "== fuzzing"
  fuzz/run.sh 20
fi

# The arm64 leg takes about half an hour on two cores, a fresh machine's
# downloads and clean root included. A run that has already taken longer
# than RVC_ARM64_AFTER_MINUTES (55) leaves it out, saying so, so that the
# whole run stays within an hour and a half; RVC_ARM64=1 runs it whatever
# the time.
if [ "$arm64" = 1 ]; then
  minutes=$((($(date +%s) - suite_started) / 60))
  if [ "${RVC_ARM64:-0}" != 1 ] && [ "$minutes" -gt "${RVC_ARM64_AFTER_MINUTES:-55}" ]; then
    echo "== arm64 leg left out: the run has taken $minutes minutes already (RVC_ARM64=1 runs it)"
  else
    cross_leg arm64
  fi
fi
if [ "${RVC_ARMHF:-0}" = 1 ]; then
  cross_leg --package-only armhf
fi
echo "== all tests passed"
