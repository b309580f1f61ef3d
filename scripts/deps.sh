# Debian packages, by what needs them. Each script installs only its own.
# Building and running the app and the simulator, and the MQTT bridge built
# with them:
RVC_APP_PACKAGES=(cmake g++ make qt6-base-dev qt6-serialport-dev libgl-dev libmosquitto-dev pkg-config)
# Building the tests and the benchmarks (./test.sh); the network tests start
# a broker of their own, and the broker-link tests put a TLS broker with
# certificates of their own behind a slow link in a network namespace; the
# Home Assistant test renders the bridge's templates with Jinja; the bridge's
# random test draws its steps with RapidCheck:
RVC_TEST_PACKAGES=(libbenchmark-dev mosquitto mosquitto-clients openssl iproute2 nftables python3 python3-jinja2
                   librapidcheck-dev)
# The fuzz targets (./test.sh unless RVC_SKIP_FUZZ=1, fuzz/run.sh):
RVC_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# A virtual display for the start-up figures and the screenshots:
RVC_DISPLAY_PACKAGES=(xvfb xauth x11-utils)
# The Windows build, cross-built on Debian (scripts/windows/build.sh): the
# MinGW-w64 compilers in the thread model of the Qt toolchain, the host's Qt
# tools; Wine and a virtual display to run the tests and the start-up figure;
# NSIS for the installer.
RVC_WINDOWS_PACKAGES=(cmake ninja-build mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
                      qt6-base-dev-tools wine wine64 xvfb xauth x11-utils nsis)
# A cross build for a Raspberry Pi (scripts/package.sh arm64|armhf, and the
# arm64 leg of ./test.sh): the compilers, and the target's libraries installed
# beside the machine's own through Debian multiarch (install_cross_packages);
# the build machine's Qt tools run the build. The tests of the cross build run
# against the machine's own broker, and its packages are tried in a clean root
# made by debootstrap.
RVC_CROSS_HOST_PACKAGES=(cmake make pkg-config qt6-base-dev-tools dpkg-dev curl)
RVC_CROSS_TEST_PACKAGES=(debootstrap mosquitto mosquitto-clients)
# rvc_cross_test_packages ARCH: what the cross-built tests link besides.
rvc_cross_test_packages() { echo "librapidcheck-dev:$1"; }
# rvc_cross_target_packages ARCH: the compilers and libraries for ARCH.
rvc_cross_target_packages() {
  local arch=$1
  echo "crossbuild-essential-$arch qt6-base-dev:$arch qt6-serialport-dev:$arch libmosquitto-dev:$arch"
  echo "libgl-dev:$arch"
}

# The web panel's tests, screenshots and demo: the broker that serves the
# panel, the web server that serves it in front of the broker, and the
# browser with its WebDriver. Node and npm come separately
# (install_node_if_missing): a node from another source already brings npm.
RVC_WEB_PACKAGES=(mosquitto mosquitto-clients lighttpd chromium chromium-driver)

# install_missing_packages PACKAGE...: installs those not installed yet.
install_missing_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure_with_web_panel REPO BUILD: adds the web panel to an existing
# build folder without touching its other choices; a new folder gets only
# what the panel and the programs beside it need.
configure_with_web_panel() {
  local repo=$1 build=$2
  if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -DRVC_WEB=ON >/dev/null
  else
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DRVC_BENCH=OFF -DRVC_WEB=ON >/dev/null
  fi
}

# install_node_if_missing: node and npm for building the web panel, from
# Debian unless a node with its npm is installed already.
install_node_if_missing() {
  if command -v node >/dev/null && command -v npm >/dev/null; then
    return 0
  fi
  install_missing_packages nodejs npm
}

# cross_toolchain_file ARCH: the CMake toolchain file that cross-builds for ARCH.
cross_toolchain_file() {
  case $1 in
    arm64) echo cmake/toolchains/aarch64-linux-gnu.cmake ;;
    armhf) echo cmake/toolchains/arm-linux-gnueabihf.cmake ;;
    *) echo "no cross build for $1 (arm64 or armhf)" >&2; return 2 ;;
  esac
}

# install_cross_packages ARCH: lets dpkg take ARCH's packages beside the
# machine's own, then installs what a cross build for ARCH needs. Multiarch
# keeps a library shared by both at one version, so apt may upgrade the
# machine's own copy to the version it installs for ARCH.
install_cross_packages() {
  local arch=$1
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    "${sudo[@]}" dpkg --add-architecture "$arch"
    "${sudo[@]}" apt-get update
  fi
  # shellcheck disable=SC2046
  install_missing_packages "${RVC_CROSS_HOST_PACKAGES[@]}" $(rvc_cross_target_packages "$arch")
}
