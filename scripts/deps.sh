# Debian packages the project needs to build, test and run.
RVC_PACKAGES=(cmake g++ make qt6-base-dev qt6-serialport-dev libgl-dev
              libbenchmark-dev clang libclang-rt-14-dev xvfb xauth srecord x11-utils)

install_missing_packages() {
  local missing=()
  for pkg in "${RVC_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
