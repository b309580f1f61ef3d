# Cross-builds for 64-bit ARM Debian (a Raspberry Pi running the 64-bit
# Raspberry Pi OS) on an amd64 Debian 12 with the target's libraries
# installed through multiarch (scripts/deps.sh arm64).
set(RVC_TARGET_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(RVC_QEMU_CPU aarch64)
set(RVC_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
