# Cross-builds for 32-bit ARM Debian with hardware floating point (the 32-bit
# Raspberry Pi OS) on an amd64 Debian 12 with the target's libraries
# installed through multiarch (scripts/deps.sh armhf).
set(RVC_TARGET_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(RVC_QEMU_CPU arm)
set(RVC_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
