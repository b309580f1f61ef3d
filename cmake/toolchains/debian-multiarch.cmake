# What every Debian multiarch cross build shares; the architecture's own file
# sets RVC_TARGET_TRIPLET, CMAKE_SYSTEM_PROCESSOR and RVC_QEMU_CPU first.
#
# The target's libraries and Qt's CMake files lie under /usr/lib/TRIPLET; the
# build machine's own Qt tools (moc, rcc, uic) run the build, so Qt is told
# where the host's Qt is.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${RVC_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${RVC_TARGET_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/lib/${RVC_TARGET_TRIPLET} /usr/${RVC_TARGET_TRIPLET})
set(CMAKE_LIBRARY_ARCHITECTURE ${RVC_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The build machine's Qt CMake files")

# pkg-config finds the target's libmosquitto, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${RVC_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} /)

# The programs the build runs itself (the picture embedder) and the tests run
# through qemu's user-mode emulator (scripts/cross/qemu.sh puts it there); the
# target's own dynamic loader and libraries are where multiarch installed them.
set(RVC_QEMU_DIR /opt/qemu-user CACHE PATH "Where scripts/cross/qemu.sh unpacked qemu")
set(CMAKE_CROSSCOMPILING_EMULATOR ${RVC_QEMU_DIR}/usr/bin/qemu-${RVC_QEMU_CPU})
