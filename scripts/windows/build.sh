#!/usr/bin/env bash
# Cross-builds the Windows programs on Debian into build-windows/: rvc-config.exe,
# rvc-ctl.exe and rvc-mqtt.exe in build-windows/bin, the tests that run under
# Wine, and the yardstick window of the start-up figure.
#
#   scripts/windows/build.sh [TARGET...]        (default: everything)
#
# Installs the Debian packages it needs (RVC_WINDOWS_PACKAGES) and, when
# /opt/qt6-mingw or /opt/mosquitto-mingw is missing, unpacks the Qt toolchain
# and libmosquitto for Windows from shared/toolchains/ beside the repository
# (or from $RVC_WINDOWS_TOOLCHAIN and $RVC_WINDOWS_MOSQUITTO).
# Run the tests with: (cd build-windows && ctest)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
source scripts/deps.sh
install_missing_packages "${RVC_WINDOWS_PACKAGES[@]}"

qt=/opt/qt6-mingw
toolchain_archive=qt6-mingw-6.4.2.tar.xz
toolchain_sha256=581d8a92564309ceaffc6ac0dc91b7eee341cf26a23632471a761f85da8f39b1
mosquitto=/opt/mosquitto-mingw
mosquitto_archive=mosquitto-mingw-2.0.11.tar.xz
mosquitto_sha256=3243b0d3169ca41487109b32da229e59e114b6e5763685b8ee9a1943eb03692f

# The archive beside this repository, beside the one this is a worktree of,
# or beside the checkout this one was cloned from (a clean clone made in a
# private folder).
#   find_toolchain ARCHIVE [GIVEN-PATH]
find_toolchain() {
  local archive=$1
  if [ -n "${2:-}" ]; then
    echo "$2"
    return
  fi
  local main origin
  main=$(cd "$(git rev-parse --git-common-dir 2>/dev/null || echo .git)/.." 2>/dev/null && pwd || echo "$repo")
  origin=$(git remote get-url origin 2>/dev/null || true)
  origin=${origin#file://}
  [ -d "$origin" ] || origin=$repo
  for folder in "$repo/../shared/toolchains" "$main/../shared/toolchains" "$origin/../shared/toolchains"; do
    if [ -f "$folder/$archive" ]; then
      echo "$folder/$archive"
      return
    fi
  done
}

# Unpacks an archive that holds opt/... as root.
unpack() {
  local archive=$1 sha256=$2
  echo "$sha256  $archive" | sha256sum --check --quiet
  echo "Unpacking $archive into /opt"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" tar xJf "$archive" -C /
}

if [ ! -x "$qt/bin/qt-cmake" ]; then
  archive=$(find_toolchain "$toolchain_archive" "${RVC_WINDOWS_TOOLCHAIN:-}")
  if [ -z "$archive" ] || [ ! -f "$archive" ]; then
    echo "build.sh: $qt is missing and no $toolchain_archive was found; set RVC_WINDOWS_TOOLCHAIN" >&2
    echo "to the archive, or rebuild it with toolchains/build-qt6-mingw.sh." >&2
    # Its own status, so ./test.sh can tell a machine without the toolchain
    # from a build that failed.
    exit 3
  fi
  # The archive holds opt/qt6-mingw and opt/qt6-mingw-toolchain.cmake, the
  # exact paths Qt's own toolchain file loads.
  unpack "$archive" "$toolchain_sha256"
fi
# Without it the programs are built without the layout network, as before
# there was one for Windows.
if [ ! -f "$mosquitto/lib/pkgconfig/libmosquitto.pc" ]; then
  archive=$(find_toolchain "$mosquitto_archive" "${RVC_WINDOWS_MOSQUITTO:-}")
  if [ -n "$archive" ] && [ -f "$archive" ]; then
    unpack "$archive" "$mosquitto_sha256"
  else
    echo "build.sh: no $mosquitto_archive: the Windows programs are built without the layout network" >&2
  fi
fi

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON > /dev/null
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build build-windows -j"$(nproc)" "${targets[@]}"
