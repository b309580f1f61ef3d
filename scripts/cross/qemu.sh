#!/usr/bin/env bash
# scripts/cross/qemu.sh [--emulator-only] ARCH...: makes programs built for ARCH (arm64, armhf)
# run on this amd64 machine, as the cross build's tests and the clean roots
# need: qemu's user-mode emulator in /opt/qemu-user, and the kernel told to
# start such programs through it (binfmt_misc, with the emulator opened once
# at registration, so it also works inside a chroot). Needs root.
#
# Debian 12's own qemu (7.2) refuses the clone flags Qt uses to start a
# child process, so every test that starts a program would fail under it; the
# emulator comes from qemu 10 in bookworm-backports, unpacked from its package
# without adding backports to the system's sources. Exit status 3: this
# machine cannot register an emulator (no binfmt_misc). --emulator-only: only
# the emulator, for a build that runs its own programs through it by name.
set -euo pipefail

QEMU_DIR=${RVC_QEMU_DIR:-/opt/qemu-user}
CACHE=${RVC_CROSS_CACHE:-/var/cache/rvc-cross}
QEMU_DEB=qemu-user_10.0.2+ds-2+deb13u1~bpo12+1_amd64.deb
QEMU_SHA256=10a2dec99f2b2d0b1097ff0375aea35b89322d6631fc96700511b02e05bf6fef
MIRROR=${RVC_DEBIAN_MIRROR:-http://deb.debian.org/debian}

qemu_cpu() {
  case $1 in
    arm64) echo aarch64 ;;
    armhf) echo arm ;;
    *) echo "unknown architecture: $1 (arm64 or armhf)" >&2; return 2 ;;
  esac
}

# The ELF header every program of the architecture starts with, and which of
# its bits count (from qemu's own binfmt.d entries).
elf_magic() {
  case $1 in
    aarch64) echo '\x7f\x45\x4c\x46\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00' ;;
    arm) echo '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00' ;;
  esac
}
ELF_MASK='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

# The pinned package; once backports has moved on and the pinned file has
# left the mirror, the newest one, fetched and checked by apt itself from a
# source list of this script's own.
fetch_package() {
  mkdir -p "$CACHE"
  local deb=$CACHE/$QEMU_DEB
  if [ ! -f "$deb" ]; then
    curl -fsSL -o "$deb.part" "$MIRROR/pool/main/q/qemu/$QEMU_DEB" && mv "$deb.part" "$deb" || rm -f "$deb.part"
  fi
  if [ -f "$deb" ]; then
    echo "$QEMU_SHA256  $deb" | sha256sum -c --quiet - || { rm -f "$deb"; echo "qemu package: wrong checksum" >&2; return 1; }
    echo "$deb"
    return 0
  fi
  local apt_dir=$CACHE/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
  echo "deb $MIRROR bookworm-backports main" >"$apt_dir/sources.list"
  local options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
                 -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives")
  apt-get "${options[@]}" update >&2
  (cd "$CACHE" && apt-get "${options[@]}" download qemu-user/bookworm-backports >&2)
  ls -t "$CACHE"/qemu-user_*_amd64.deb | head -n1
}

install_emulator() {
  local cpu=$1
  [ -x "$QEMU_DIR/usr/bin/qemu-$cpu" ] && return 0
  local deb
  deb=$(fetch_package)
  mkdir -p "$QEMU_DIR"
  dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$QEMU_DIR" ./usr/bin/qemu-aarch64 ./usr/bin/qemu-arm
}

register() {
  local cpu=$1 name=rvc-qemu-$1
  local interpreter=$QEMU_DIR/usr/bin/qemu-$cpu
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || true
  fi
  if [ ! -w /proc/sys/fs/binfmt_misc/register ]; then
    echo "binfmt_misc is not available on this machine: programs built for $cpu cannot be started" >&2
    return 3
  fi
  if [ -e "/proc/sys/fs/binfmt_misc/$name" ]; then
    grep -q "^interpreter $interpreter\$" "/proc/sys/fs/binfmt_misc/$name" && return 0
    echo -1 >"/proc/sys/fs/binfmt_misc/$name"
  fi
  # The newest entry is tried first, so this one wins over an older qemu's.
  printf ':%s:M::%s:%s:%s:OCF' "$name" "$(elf_magic "$cpu")" "$ELF_MASK" "$interpreter" \
    >/proc/sys/fs/binfmt_misc/register
}

register_too=1
if [ "${1:-}" = --emulator-only ]; then
  register_too=0
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--emulator-only] ARCH... (arm64, armhf)" >&2; exit 2; }
for arch in "$@"; do
  cpu=$(qemu_cpu "$arch")
  install_emulator "$cpu"
  [ "$register_too" = 1 ] && register "$cpu"
done
exit 0
