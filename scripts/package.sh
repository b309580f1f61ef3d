#!/usr/bin/env bash
# scripts/package.sh [ARCH]: builds the Debian packages for ARCH (amd64, arm64,
# armhf; the build machine's own when left out), Release and stripped:
#   build-package[-ARCH]/rvc-mqtt_VERSION_ARCH.deb    the bridge, rvc-ctl, rvc-sim
#                                                     and the phone panel's files
#   build-package[-ARCH]/rvc-config_VERSION_ARCH.deb  the desktop tool
# arm64 and armhf (a Raspberry Pi) are cross-built on an amd64 Debian 12 with
# the target's libraries installed beside the machine's own (Debian
# multiarch, see README); the one program the build runs itself runs under
# qemu's user-mode emulator.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
host=$(dpkg --print-architecture)
arch=${1:-$host}
cmake_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DRVC_BENCH=OFF -DRVC_WEB=ON)
build=build-package
install_missing_packages "${RVC_APP_PACKAGES[@]}" dpkg-dev
if [ "$arch" != "$host" ]; then
  toolchain=$(cross_toolchain_file "$arch")
  install_cross_packages "$arch"
  scripts/cross/qemu.sh --emulator-only "$arch"
  cmake_options+=(-DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain")
  build=build-package-$arch
fi
install_node_if_missing
cmake -S . -B "$build" "${cmake_options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
ls "$build"/*.deb
