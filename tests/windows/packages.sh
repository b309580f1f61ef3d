#!/usr/bin/env bash
# The Windows packages as a user gets them, under Wine:
# - the installer, run silently over an earlier version, puts the programs in
#   %LOCALAPPDATA%\Programs\RVC-Config, a Start-menu entry, and the uninstall
#   entry with the version that "Apps" shows; the programs carry the icon
#   and their version; no file that only the earlier version had stays, and
#   the user's own file in the folder does;
# - with /BRIDGEATSIGNIN it also starts the bridge at sign-in: a minimized
#   shortcut in the Startup folder and the config file from the example,
#   which a later install leaves as the user edited it;
# - while rvc-config.exe runs, the silent installer and uninstaller refuse
#   with a non-zero status and touch nothing;
# - on a French Windows the installer speaks French;
# - the installed rvc-config.exe shows its main window on a virtual display,
#   with nothing but the installed files to load from, and at 150 % scaling
#   draws it half as large again itself (Wine, unlike Windows, does not
#   stretch a program that ignores the scaling);
# - rvc-ctl.exe from the unpacked zip talks to the built-in simulator:
#   status, and settings save writes the thirteen settings;
# - the installed bridge, started as its shortcut starts it with the user's
#   config file, is online on a broker of the test's own, says offline on
#   Ctrl-C, and leaves its log in %APPDATA%\RVC-Config;
# - the uninstaller takes all of it away again, but the user's own files.
#
#   packages.sh BUILD-FOLDER VERSION
#
# Skipped (status 77) when scripts/windows/package.sh has not made the
# packages of this version.
set -euo pipefail
build=$1
version=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/scripts/windows/wine-prefix.sh"
source "$repo/bench/startup/virtual-display.sh"

name=rvc-config-$version-windows-x64
installer=$build/$name-setup.exe
zip=$build/$name.zip
# The earlier version is made from these, as package.sh made this one.
files=$build/package/files.nsh
unfiles=$build/package/unfiles.nsh
for package in "$installer" "$zip" "$files" "$unfiles"; do
  if [ ! -f "$package" ]; then
    echo "packages.sh: no $package; make it with scripts/windows/package.sh"
    exit 77
  fi
done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The display comes first: a Wine server that started without one leaves a
# window program hanging at its end. Its work folder ($work) holds the files
# of this test.
start_virtual_display packages.sh
wine_prefix=
broker_pid=
finish() {
  local status=$?
  set +e
  [ -n "$broker_pid" ] && kill "$broker_pid" 2> /dev/null
  [ -n "$wine_prefix" ] && remove_wine_prefix "$wine_prefix"
  # Tells the display's own clean-up how the test ended.
  (exit "$status")
  stop_virtual_display
}
trap finish EXIT

new_wine_prefix "$build/wine"
export WINEPREFIX=$wine_prefix
# Nothing from the build may help: only what the package brings.
unset WINEPATH

user_folder=$WINEPREFIX/drive_c/users/$(id -un)
installed=$user_folder/AppData/Local/Programs/RVC-Config
start_menu_entry="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/RVC-Config.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\RVC-Config'
# Wine spells the Startup folder so.
bridge_shortcut="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp/RVC-Config bridge.lnk"
bridge_folder=$user_folder/AppData/Roaming/RVC-Config
bridge_config=$bridge_folder/rvc-mqtt.conf

echo "== an earlier version with a file this one no longer has"
earlier=$work/earlier
mkdir -p "$earlier/retired"
echo "only the earlier version had this" > "$earlier/retired/earlier-only.txt"
sed 's/^!define VERSION .*/!define VERSION "0.0.1"/' "$build/installer-build.nsh" > "$earlier/installer-build.nsh"
{
  cat "$files"
  echo 'SetOutPath "$INSTDIR\retired"'
  echo "File \"$earlier/retired/earlier-only.txt\""
} > "$earlier/files.nsh"
{
  echo 'Delete "$INSTDIR\retired\earlier-only.txt"'
  echo 'RMDir "$INSTDIR\retired"'
  cat "$unfiles"
} > "$earlier/unfiles.nsh"
earlier_installer=$earlier/rvc-config-0.0.1-windows-x64-setup.exe
# Stored, not compressed: it only has to install, and quickly.
makensis -V1 "-XSetCompressor /FINAL zlib" "-XSetCompress off" -DBUILD="$earlier" -DFILES="$earlier/files.nsh" \
  -DUNFILES="$earlier/unfiles.nsh" -DOUTFILE="$earlier_installer" "$repo/scripts/windows/installer.nsi"
wine "$earlier_installer" /S
[ -f "$installed/retired/earlier-only.txt" ] || fail "the earlier version did not install its own file"
echo "the user's own notes" > "$installed/notes.txt"

echo "== installing $(basename "$installer") silently over it, with the bridge at sign-in"
status=0
wine "$installer" /S /BRIDGEATSIGNIN || status=$?
[ "$status" = 0 ] || fail "the installer ended with $status"
wineserver --wait
[ ! -e "$installed/retired" ] || fail "the earlier version's retired/earlier-only.txt stayed"
[ -f "$installed/notes.txt" ] || fail "the upgrade removed the user's own file"
installed_files=(rvc-config.exe rvc-ctl.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6SerialPort.dll
  platforms/qwindows.dll styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
  rvc-mqtt.conf.example)
if [ -f "$build/bin/rvc-mqtt.exe" ]; then
  installed_files+=(rvc-mqtt.exe libmosquitto.dll libssl-3-x64.dll libcrypto-3-x64.dll)
fi
for file in "${installed_files[@]}"; do
  [ -f "$installed/$file" ] || fail "the installer left out $file"
done
[ -f "$start_menu_entry" ] || fail "no Start-menu entry"
wine reg query "$uninstall_key" /v DisplayVersion > "$work/version.txt" 2>&1 || true
grep -q "DisplayVersion.*REG_SZ.*$version" "$work/version.txt" \
  || fail "the uninstall entry does not show version $version: $(cat "$work/version.txt")"
for program in rvc-config rvc-ctl; do
  x86_64-w64-mingw32-windres -i "$installed/$program.exe" -O rc > "$work/$program.rc" 2> /dev/null || true
  grep -q 'RT_GROUP_ICON' "$work/$program.rc" || fail "$program.exe carries no icon"
  grep -q "VALUE \"ProductVersion\", \"$version\"" "$work/$program.rc" || fail "$program.exe carries no version $version"
done
echo "installed over version 0.0.1, whose own file went, with a Start-menu entry and version $version in the"
echo "uninstall entry and the programs"

[ -f "$bridge_shortcut" ] || fail "no shortcut of the bridge in the Startup folder"
# The link's ShowCommand field: 7, SW_SHOWMINNOACTIVE.
show=$(od -A n -t u4 -j 60 -N 4 "$bridge_shortcut" | tr -d ' ')
[ "$show" = 7 ] || fail "the bridge's shortcut starts it with show command $show, not minimized (7)"
roaming_windows="C:\\users\\$(id -un)\\AppData\\Roaming\\RVC-Config"
strings -el "$bridge_shortcut" > "$work/shortcut.txt"
grep -qx 'rvc-mqtt.exe' "$work/shortcut.txt" || fail "the bridge's shortcut does not start rvc-mqtt.exe"
grep -qxF -- "--config \"$roaming_windows\\rvc-mqtt.conf\" --log \"$roaming_windows\\rvc-mqtt.log\"" "$work/shortcut.txt" \
  || fail "the bridge's shortcut has other arguments: $(cat "$work/shortcut.txt")"
cmp -s "$bridge_config" "$repo/bridge/rvc-mqtt-windows.conf.example" \
  || fail "the bridge's config file is not the Windows example"
# What a user makes of it, which no later install may undo.
echo "turntable tt2=COM4" >> "$bridge_config"
cp "$bridge_config" "$work/edited.conf"
echo "the bridge starts at sign-in, minimized, with its config file from the example"

title="Railvox Turntable Control"

# Every installed file with its size and time, and the bridge's; not the
# preferences that the running rvc-config.exe may write beside them.
installed_state() {
  find "$installed" "$bridge_config" "$bridge_shortcut" -printf '%p %s %T@\n' | sort
}

echo "== installing and uninstalling while rvc-config.exe runs"
wine "$installed/rvc-config.exe" > "$work/rvc-config.log" 2>&1 &
pid=$!
wait_for_window "$title" "$pid" 60 || fail "the installed rvc-config.exe showed no window"
installed_state > "$work/before.txt"
status=0
wine "$installer" /S /BRIDGEATSIGNIN || status=$?
[ "$status" != 0 ] || fail "the installer went ahead while rvc-config.exe ran"
# In place (_?=), the uninstaller's status is its own, not that of a copy.
status=0
wine "$installed/uninstall.exe" /S "_?=$(windows_path "$installed")" || status=$?
[ "$status" != 0 ] || fail "the uninstaller went ahead while rvc-config.exe ran"
installed_state > "$work/after.txt"
diff "$work/before.txt" "$work/after.txt" > /dev/null || fail "refused, they still changed files: $(diff "$work/before.txt" "$work/after.txt")"
wineserver --kill
wait "$pid" 2> /dev/null || true
echo "both refused, with nothing changed"

# Wine takes the Windows language from the Unix locale. NSIS adds a space
# to the window's title.
echo "== the installer on a French Windows"
LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 wine "$installer" > /dev/null 2>&1 &
pid=$!
french_title="Installation de RVC-Config $version "
wait_for_window "$french_title" "$pid" 60 || fail "the installer showed no French window: $(xwininfo -root -tree | grep -o '"[^"]*RVC-Config[^"]*"')"
wineserver --kill
wait "$pid" 2> /dev/null || true
echo "its window is \"$french_title\""

# Prints the main window's size as WIDTHxHEIGHT once it is shown.
main_window_size() {
  wine "$installed/rvc-config.exe" > "$work/rvc-config.log" 2>&1 &
  local pid=$!
  wait_for_window "$title" "$pid" 60 || fail "the installed rvc-config.exe showed no window"
  xwininfo -name "$title" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
  wineserver --kill
  wait "$pid" 2> /dev/null || true
}

echo "== starting the installed rvc-config.exe"
plain=$(main_window_size)
echo "its window \"$title\" is shown, $plain"
echo "== again at 150 % scaling"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f > /dev/null 2>&1
wineserver --kill
scaled=$(main_window_size)
expected=$(echo "$plain" | awk -Fx '{ print $1 * 3 / 2 "x" $2 * 3 / 2 }')
[ "$scaled" = "$expected" ] || fail "at 150 % the window is $scaled, not $expected"
echo "its window is $scaled"

echo "== rvc-ctl.exe from the unpacked zip"
cmake -E chdir "$work" cmake -E tar xf "$zip"
portable=$work/$name
status=0
wine "$portable/rvc-ctl.exe" --port RVC-simulator status > "$work/status.txt" 2>&1 || status=$?
[ "$status" = 0 ] || fail "rvc-ctl status ended with $status: $(cat "$work/status.txt")"
grep -q '^position: ' "$work/status.txt" || fail "rvc-ctl status told no position: $(cat "$work/status.txt")"
status=0
wine "$portable/rvc-ctl.exe" --port RVC-simulator settings save "$(windows_path "$work/settings.json")" \
  > "$work/save.txt" 2>&1 || status=$?
[ "$status" = 0 ] || fail "rvc-ctl settings save ended with $status: $(cat "$work/save.txt")"
settings=$(grep -o '"wire"' "$work/settings.json" | wc -l)
[ "$settings" = 13 ] || fail "the saved settings file holds $settings settings, not 13"
echo "status and settings save work on the built-in simulator"

echo "== installing again, silently and without /BRIDGEATSIGNIN"
wine "$installer" /S
wineserver --wait
[ -f "$bridge_shortcut" ] || fail "installed again, the bridge no longer starts at sign-in"
cmp -s "$bridge_config" "$work/edited.conf" || fail "installed again, the user's config file of the bridge changed"
echo "the bridge still starts at sign-in, with the user's config file"

echo "== the installed bridge, as its shortcut starts it at sign-in"
if [ -f "$installed/rvc-mqtt.exe" ]; then
  PATH=$PATH:/usr/sbin:/usr/local/sbin
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  printf 'user %s\npersistence false\nallow_anonymous true\nlistener %s 127.0.0.1\n' "$(id -un)" "$port" \
    > "$work/mosquitto.conf"
  mosquitto -c "$work/mosquitto.conf" > "$work/mosquitto.log" 2>&1 &
  broker_pid=$!
  # Listening before anyone subscribes: a subscriber refused would give up
  # at once.
  for _ in $(seq 300); do
    mosquitto_pub -h 127.0.0.1 -p "$port" -t probe -m up 2> /dev/null && break
    sleep 0.1
  done
  # The user's config file as README tells to fill it in, here with the
  # simulator built into the bridge as the RVC.
  printf 'broker 127.0.0.1:%s\nturntable tt1=RVC-simulator\nno-discovery\n' "$port" > "$bridge_config"
  cp "$bridge_config" "$work/edited.conf"
  # Waits until the bridge's status is WORD.
  status_becomes() {
    local word=$1 heard=$work/status.heard
    mosquitto_sub -h 127.0.0.1 -p "$port" -t rvc/tt1/status -W 60 > "$heard" 2> /dev/null &
    local subscriber=$!
    while kill -0 "$subscriber" 2> /dev/null && ! grep -qx "$word" "$heard"; do
      sleep 0.1
    done
    kill "$subscriber" 2> /dev/null || true
    wait "$subscriber" 2> /dev/null || true
    grep -qx "$word" "$heard"
  }
  wine "$installed/rvc-mqtt.exe" --config "$roaming_windows\rvc-mqtt.conf" --log "$roaming_windows\rvc-mqtt.log" \
    > "$work/bridge.txt" 2>&1 &
  bridge_pid=$!
  status_becomes online || fail "the installed bridge never said online: $(cat "$work/bridge.txt")"
  # Ctrl-C, which Wine hands the Windows process as a console control event.
  kill -INT "$(pgrep -f -n 'rvc-mqtt.exe --config')"
  status_becomes offline || fail "after Ctrl-C the installed bridge did not say offline"
  wait "$bridge_pid" || fail "after Ctrl-C the installed bridge ended with $?"
  kill "$broker_pid"
  wait "$broker_pid" 2> /dev/null || true
  grep -q 'tt1: the RVC on RVC-simulator answers' "$bridge_folder/rvc-mqtt.log" \
    || fail "the bridge's log file does not tell how it started: $(cat "$bridge_folder/rvc-mqtt.log")"
  echo "online on the broker, offline after Ctrl-C, its log in %APPDATA%\\RVC-Config\\rvc-mqtt.log"
fi

echo "== uninstalling"
wine "$installed/uninstall.exe" /S
# The uninstaller runs from a copy of itself and ends at once.
wineserver --wait
left=$(cd "$installed" && find . -mindepth 1)
[ "$left" = ./notes.txt ] || fail "the uninstaller left $(echo "$left" | head -5), or removed the user's notes.txt"
[ ! -e "$start_menu_entry" ] || fail "the uninstaller left the Start-menu entry"
[ ! -e "$bridge_shortcut" ] || fail "the uninstaller left the bridge's shortcut in the Startup folder"
cmp -s "$bridge_config" "$work/edited.conf" || fail "the uninstaller took the user's config file of the bridge"
! wine reg query "$uninstall_key" > /dev/null 2>&1 || fail "the uninstaller left the uninstall entry"
echo "all gone but the user's own files"
