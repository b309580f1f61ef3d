#!/usr/bin/env bash
# scripts/cross/leg.sh [--package-only] ARCH: a Raspberry Pi's build (arm64,
# armhf), cross-built on this amd64 machine and tried under qemu:
#   1. the programs and the tests of the serial link and port, the simulator,
#      rvc-ctl and the bridge are built into build-ARCH/ and run there under
#      qemu's user-mode emulator, against this machine's own mosquitto on
#      127.0.0.1;
#   2. the same build's Debian packages, Release and stripped, are installed
#      into a clean Debian 12 root of ARCH (scripts/cross/try-packages.sh),
#      where rvc-ctl, rvc-mqtt with a broker, and rvc-config start.
# --package-only leaves out the tests of step 1 (the armhf run).
# RVC_CROSS_BUILD names another build folder. Exit status 3: this machine
# cannot start programs of another processor.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
source scripts/deps.sh

tests=1
if [ "${1:-}" = --package-only ]; then
  tests=0
  shift
fi
arch=${1:?usage: $0 [--package-only] arm64|armhf}
toolchain=$(cross_toolchain_file "$arch")
build=${RVC_CROSS_BUILD:-build-$arch}
started=$(date +%s)
step() { echo "== $arch: $* ($(($(date +%s) - started)) s)"; }

install_cross_packages "$arch"
# shellcheck disable=SC2046
install_missing_packages "${RVC_CROSS_TEST_PACKAGES[@]}" $(rvc_cross_test_packages "$arch")
install_node_if_missing
registered=0
scripts/cross/qemu.sh "$arch" || registered=$?
[ "$registered" = 0 ] || exit "$registered"

step "build ($build/)"
testing=OFF
[ "$tests" = 1 ] && testing=ON
# Installing takes what the steps below built, not the whole build: the tests
# of the desktop's windows are left out here. The idle Qt program is the
# yardstick of bench/cross/memory.sh.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=$testing -DRVC_BENCH=AUTO -DRVC_WEB=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target rvc-config rvc-ctl rvc-mqtt rvc-sim rvc-web bench-idle-loop
test_folders=(tests/link tests/platform tests/sim tests/ctl tests/mqtt tests/bridge)
if [ "$tests" = 1 ]; then
  for folder in "${test_folders[@]}"; do
    make -C "$build/$folder" -j"$(nproc)" --no-print-directory >/dev/null
  done
  step "tests under qemu ($build/)"
  failed=0
  for folder in "${test_folders[@]}"; do
    (cd "$build/$folder" && ctest --output-on-failure -j"$(nproc)" --timeout 600) || failed=1
  done
  [ "$failed" = 0 ] || { echo "== $arch: tests failed"; exit 1; }
fi

step "packages ($build/)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
packages=("$build"/rvc-mqtt_*_"$arch".deb "$build"/rvc-config_*_"$arch".deb)
ls -l "${packages[@]}"

step "packages installed in a clean Debian 12 root"
scripts/cross/try-packages.sh "$arch" "${packages[@]}"
step "done"
