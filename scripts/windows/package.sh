#!/usr/bin/env bash
# Packs the Windows build for the release page:
#   build-windows/rvc-config-VERSION-windows-x64-setup.exe   installer (NSIS, per user)
#   build-windows/rvc-config-VERSION-windows-x64.zip         portable: unzip and run
# Both hold rvc-config.exe, rvc-ctl.exe, rvc-mqtt.exe where it was built, the
# Windows example of the bridge's config file, and every DLL the programs
# load: the Qt libraries, the windows platform and the windowsvista style,
# the MinGW runtime, libmosquitto and OpenSSL. Nothing else needs installing
# on the computer.
#
# Builds the programs first (scripts/windows/build.sh).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
scripts/windows/build.sh rvc-config rvc-ctl
# The bridge, where libmosquitto for Windows was found.
if ninja -C build-windows -t query rvc-mqtt > /dev/null 2>&1; then
  cmake --build build-windows --target rvc-mqtt
fi

build=$repo/build-windows
qt=/opt/qt6-mingw
# Where the DLLs come from: Qt's, then the MinGW runtime of the posix thread
# model Qt was built with, then libmosquitto's with its OpenSSL (a folder
# that is missing is passed over).
dll_folders=("$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib /opt/mosquitto-mingw/bin)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=rvc-config-$version-windows-x64
packaging=$build/package
stage=$packaging/$name
rm -rf "$packaging"
mkdir -p "$stage/platforms" "$stage/styles"

cp "$build/bin/rvc-config.exe" "$build/bin/rvc-ctl.exe" "$stage/"
if [ -f "$build/bin/rvc-mqtt.exe" ]; then
  cp "$build/bin/rvc-mqtt.exe" "$stage/"
fi
# The installer copies it into the user's folder for the bridge at sign-in.
cp bridge/rvc-mqtt-windows.conf.example "$stage/rvc-mqtt.conf.example"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# The DLLs the programs and plugins import, and those these import in turn;
# Windows' own are not in the folders and stay out.
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
pending=("$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    [ -e "$stage/$dll" ] && continue
    for folder in "${dll_folders[@]}"; do
      if [ -f "$folder/$dll" ]; then
        cp "$folder/$dll" "$stage/"
        pending+=("$stage/$dll")
        break
      fi
    done
  done < <(imports "$file")
done
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

# The installer's File and Delete lines for exactly what is staged.
files=$packaging/files.nsh
unfiles=$packaging/unfiles.nsh
: > "$files"
: > "$unfiles"
(cd "$stage" && find . -type f | sed 's|^\./||' | sort) | while read -r path; do
  folder=$(dirname "$path")
  windows_path=${path//\//\\}
  if [ "$folder" = . ]; then
    echo "SetOutPath \"\$INSTDIR\"" >> "$files"
  else
    echo "SetOutPath \"\$INSTDIR\\${folder//\//\\}\"" >> "$files"
  fi
  echo "File \"$stage/$path\"" >> "$files"
  echo "Delete \"\$INSTDIR\\$windows_path\"" >> "$unfiles"
done
(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r folder; do
  echo "RMDir \"\$INSTDIR\\${folder//\//\\}\"" >> "$unfiles"
done

installer=$build/$name-setup.exe
zip=$build/$name.zip
rm -f "$installer" "$zip"
# A warning stops it: most often a text left out in one of the languages.
makensis -V2 -WX -DBUILD="$build" -DFILES="$files" -DUNFILES="$unfiles" -DOUTFILE="$installer" \
  scripts/windows/installer.nsi
(cd "$packaging" && cmake -E tar cf "$zip" --format=zip "$name")

for package in "$installer" "$zip"; do
  echo "$(basename "$package"): $(du -k "$package" | cut -f1) KiB"
done
