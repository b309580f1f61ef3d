#!/usr/bin/env bash
# The Windows build's bridge under Wine against the same broker floor as the
# Linux one: bench-mqtt of the Linux build times a command from the broker to
# the line of the simulator built into rvc-mqtt.exe, and reads the memory of
# the Wine process that runs it; then the memory of an idle Qt program under
# the same Wine (bench-idle-loop.exe), which every Qt program there holds,
# and the bridge's own share beyond it.
#
#   bench/mqtt/bench-mqtt-windows.sh [LINUX-BUILD [WINDOWS-BUILD]] [--samples N]
#
# LINUX-BUILD defaults to build/, WINDOWS-BUILD to build-windows/.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
linux_build=$repo/build
windows_build=$repo/build-windows
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  linux_build=$1
  shift
fi
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  windows_build=$1
  shift
fi
linux_build=$(cd "$linux_build" && pwd)
windows_build=$(cd "$windows_build" && pwd)
source "$repo/scripts/windows/wine-prefix.sh"

for program in "$linux_build/bin/bench-mqtt" "$windows_build/bin/rvc-mqtt.exe" \
  "$windows_build/bin/bench-idle-loop.exe"; do
  if [ ! -f "$program" ]; then
    echo "bench-mqtt-windows.sh: no $program: build both first" >&2
    exit 2
  fi
done

new_wine_prefix "$windows_build/wine"
export WINEPREFIX=$wine_prefix
trap 'remove_wine_prefix "$WINEPREFIX"' EXIT
path=$(windows_path "${RVC_QT_MINGW:-/opt/qt6-mingw}/bin")
for folder in "${RVC_MOSQUITTO_MINGW:-/opt/mosquitto-mingw}/bin" /usr/lib/gcc/x86_64-w64-mingw32/*-posix \
  /usr/x86_64-w64-mingw32/lib; do
  [ -d "$folder" ] && path+=";$(windows_path "$folder")"
done
export WINEPATH=$path
# The Wine server up before the clock runs, as it is on a computer where
# the bridge has just started.
wineboot --init > /dev/null 2>&1 || true
"$linux_build/bin/bench-mqtt" --windows-bridge "$windows_build/bin/rvc-mqtt.exe" "$@" | tee "$WINEPREFIX/bench.txt"

# The yardstick's VmRSS once its loop runs.
coproc idle { wine "$windows_build/bin/bench-idle-loop.exe" 2> /dev/null; }
ready=
read -r -t 60 ready <&"${idle[0]}" || true
# A Windows program ends its lines with CR LF.
ready=${ready%$'\r'}
pid=$(pgrep -f -n 'bench-idle-loop.exe' || true)
if [ "$ready" != ready ] || [ -z "$pid" ]; then
  echo "bench-mqtt-windows.sh: bench-idle-loop.exe did not start" >&2
  exit 1
fi
idle_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
kill -INT "$pid" 2> /dev/null || true
bridge_mb=$(grep -o 'under Wine (VmRSS), idle *[0-9.]* MB' "$WINEPREFIX/bench.txt" | awk '{ print $(NF - 1) }')
awk -v idle="$idle_kb" -v bridge="$bridge_mb" 'BEGIN {
  idle_mb = idle * 1024 / 1e6
  printf "%-42s %7.1f MB\n", "an idle Qt event loop under the same Wine", idle_mb
  printf "%-42s %7.1f MB   target: under 20 MB: %s\n", "rvc-mqtt.exe beyond it", bridge - idle_mb,
    bridge - idle_mb < 20 ? "met" : "MISSED"
}'
