#!/usr/bin/env bash
# Runs one Windows program of the cross-build under Wine: CMake's emulator
# for the build's own tools and for CTest.
#
#   wine-run.sh --prefixes FOLDER PROGRAM.exe [ARGUMENT...]
#
# Every run gets a Wine prefix of its own under FOLDER (wine-prefix.sh), so
# the preferences and files one test leaves never reach another; it goes
# when the program has ended.
#
# The Qt, libmosquitto and MinGW runtime DLLs are found where the toolchains
# keep them (WINEPATH), so the build folder holds no copies. Wine passes no variable
# whose name starts with QT_ to the program: they go in as WINEQT_... .
# With RVC_WINE_QTEST=1 the program is a QTest one: without a console it
# would write to the debug output, so it writes to a file that is printed
# afterwards.
set -euo pipefail
source "$(dirname "$0")/wine-prefix.sh"

if [ "${1:-}" != --prefixes ] || [ $# -lt 3 ]; then
  echo "usage: wine-run.sh --prefixes FOLDER PROGRAM.exe [ARGUMENT...]" >&2
  exit 2
fi
prefixes=$2
program=$3
shift 3

qt=${RVC_QT_MINGW:-/opt/qt6-mingw}
mingw_runtime=(${RVC_MOSQUITTO_MINGW:-/opt/mosquitto-mingw}/bin /usr/lib/gcc/x86_64-w64-mingw32/*-posix
  /usr/x86_64-w64-mingw32/lib)

new_wine_prefix "$prefixes"
export WINEPREFIX=$wine_prefix
trap 'remove_wine_prefix "$WINEPREFIX"' EXIT
trap 'exit 143' TERM INT HUP

path=$(windows_path "$qt/bin")
for folder in "${mingw_runtime[@]}"; do
  [ -d "$folder" ] && path+=";$(windows_path "$folder")"
done
export WINEPATH="$path${WINEPATH:+;$WINEPATH}"

while IFS='=' read -r name value; do
  export "WINE$name=$value"
done < <(env | grep '^QT_' || true)

arguments=("$@")
log=
if [ "${RVC_WINE_QTEST:-0}" = 1 ]; then
  log=$WINEPREFIX/qtest.txt
  arguments+=(-o "$(windows_path "$log"),txt")
fi

status=0
wine "$program" "${arguments[@]}" || status=$?
if [ -n "$log" ]; then
  if [ -f "$log" ]; then
    cat "$log"
  else
    echo "wine-run.sh: $(basename "$program") wrote no test log (status $status)" >&2
    [ "$status" = 0 ] && status=1
  fi
fi
exit "$status"
