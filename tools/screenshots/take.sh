#!/usr/bin/env bash
# Takes the pictures in docs/screenshots: the real windows on a virtual X
# display, connected to the simulator.
#
#   main, settings, operation, sensortest   a light desktop at scale 1
#   dark-{operation,settings,sensortest}    a dark desktop theme at scale 1
#   dark-scale2-operation                   the same on a screen scaled by 2
#
#   tools/screenshots/take.sh [build folder]      (default build folder: build)
#
# The dark pictures use GNOME's dark style through Qt's gtk3 platform theme
# when that plugin is installed (Debian: qt6-gtk-platformtheme), otherwise
# the same colours as a palette given to the program.
#
# Builds rvc-screenshots and rvc-sim in that folder when they are out of date
# (configure it with RVC_BENCH=ON). Installs xvfb-run when it is missing.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
source "$repo/scripts/deps.sh"
install_missing_packages "${RVC_DISPLAY_PACKAGES[@]}"
cmake --build "$build" --target rvc-screenshots rvc-sim

work=$(mktemp -d)
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT

plugins=$(qtpaths6 --plugin-dir 2>/dev/null || true)
if [[ -n $plugins && -e $plugins/platformthemes/libqgtk3.so ]]; then
  dark_theme=(QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark)
  dark_option=()
  echo "dark pictures: gtk3 platform theme, Adwaita:dark"
else
  dark_theme=(QT_QPA_PLATFORMTHEME=)
  dark_option=(--dark)
  echo "dark pictures: no gtk3 platform theme installed; a dark palette instead"
fi

# shots SCALE SCREEN [VARIABLE=VALUE...] -- [rvc-screenshots options...]
# A runtime folder of its own, so that the simulator's port name cannot meet
# another simulator's; a fixed screen size and resolution, so that the
# pictures do not depend on the machine.
shots() {
  local scale=$1 screen=$2
  shift 2
  local variables=()
  while [[ $1 != -- ]]; do
    variables+=("$1")
    shift
  done
  shift
  env XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "${variables[@]}" \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96 -nolisten tcp" \
    "$build/bin/rvc-screenshots" "$@" "$repo/docs/screenshots"
}

shots 1 1600x900 QT_QPA_PLATFORMTHEME= --
shots 1 1600x900 "${dark_theme[@]}" -- "${dark_option[@]}" --prefix dark- --only operation,settings,sensortest
shots 2 3200x1800 "${dark_theme[@]}" -- "${dark_option[@]}" --prefix dark-scale2- --only operation
