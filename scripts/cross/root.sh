#!/usr/bin/env bash
# scripts/cross/root.sh ARCH: a clean Debian 12 (bookworm) root of ARCH
# (arm64, armhf), the system a Raspberry Pi runs, in which the cross-built
# packages are installed and tried (scripts/cross/try-packages.sh). Prints the
# path of the root's tarball on standard output; everything else goes to
# standard error.
#
# Building the root takes minutes, almost all of them in the emulated dpkg, so
# it is built once per machine and kept as a tarball in
# ${RVC_CROSS_CACHE:-/var/cache/rvc-cross}: unpacking it takes a second.
# zstd unpacks it twice as fast as gzip at a smaller size; without zstd the
# tarball is gzip's. It is built beside the cache and renamed into place only
# when complete, so an interrupted run never leaves a broken root to the next;
# runs at the same time wait for one another instead of building it twice.
# RVC_ROOT_REBUILD=1 builds it again, e.g. to take in the archive's newer
# packages.
#
# debootstrap runs in one stage: the kernel starts the root's programs through
# qemu (scripts/cross/qemu.sh registers it, opened at registration, so it
# works inside the chroot), which is also quicker than a foreign first stage
# followed by the second. minbase is the smallest system apt works in: what a
# package needs and does not declare shows there. The root's apt points at
# bookworm-updates and the security archive too, as an installed system's
# does, so what is installed there later comes at the versions a Pi gets; the
# root itself is not upgraded, which under emulation would cost minutes that
# every packages' try does not need. Needs root.
set -euo pipefail

arch=${1:-}
case $arch in
  arm64) cpu=aarch64 ;;
  armhf) cpu=arm ;;
  *) echo "usage: $0 arm64|armhf" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
cache=${RVC_CROSS_CACHE:-/var/cache/rvc-cross}
mirror=${RVC_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security_mirror=${RVC_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
suite=bookworm

if command -v zstd >/dev/null; then
  compress=--zstd
  tarball=$cache/$suite-$arch-root.tar.zst
else
  compress=--gzip
  tarball=$cache/$suite-$arch-root.tar.gz
fi

mkdir -p "$cache"
exec 9>"$cache/.$suite-$arch-root.lock"
flock 9

if [ -s "$tarball" ] && [ "${RVC_ROOT_REBUILD:-0}" != 1 ]; then
  echo "$tarball"
  exit 0
fi

for tool in debootstrap chroot flock; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install debootstrap)" >&2; exit 1; }
done
if [ ! -e "/proc/sys/fs/binfmt_misc/rvc-qemu-$cpu" ]; then
  status=0
  "$here/qemu.sh" "$arch" >&2 || status=$?
  [ "$status" = 0 ] || exit "$status"
fi

unmount_below() {
  local target
  # Deepest first: /proc/self/mounts lists a mount after the one it lies in.
  while read -r target; do
    umount "$target" 2>/dev/null || umount -l "$target"
  done < <(awk -v prefix="$1/" 'index($2 "/", prefix) == 1 { print $2 }' /proc/self/mounts | tac)
}

remove_tree() {
  unmount_below "$1"
  if awk -v prefix="$1/" 'index($2 "/", prefix) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
    echo "still mounted below $1; left in place" >&2
    return 1
  fi
  # --one-file-system: never reaches into a file system mounted in the root.
  rm -rf --one-file-system "$1"
}

# A run killed outright leaves its half-built root behind; with the lock held,
# none of these belongs to a live run.
for stale in "$cache/.$suite-$arch-root".*/; do
  if [ -d "$stale" ]; then remove_tree "${stale%/}" || true; fi
done

# Built in the cache's own folder, so the rename into place is atomic.
work=$(mktemp -d "$cache/.$suite-$arch-root.XXXXXX")
root=$work/root
cleanup() { remove_tree "$work" || true; }
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

elapsed() { echo "$(( $(date +%s) - $1 )) s"; }
started=$(date +%s)

echo "building a Debian 12 $arch root (debootstrap, a few minutes)..." >&2
if ! debootstrap --arch="$arch" --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
  tail -n 30 "$work/debootstrap.log" >&2
  [ -f "$root/debootstrap/debootstrap.log" ] && tail -n 30 "$root/debootstrap/debootstrap.log" >&2
  echo "debootstrap failed for $arch" >&2
  exit 1
fi
echo "debootstrap: $(elapsed "$started")" >&2

cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security_mirror $suite-security main
EOF
# The machine building the root is none of the root's business.
rm -f "$root/etc/resolv.conf"
echo localhost >"$root/etc/hostname"

rm -rf "$root"/var/lib/apt/lists/* "$root"/var/cache/apt/*.bin "$root"/var/cache/apt/archives/*.deb \
  "$root"/var/log/apt/* "$root"/tmp/*
mkdir -p "$root/var/lib/apt/lists/partial"

tar --numeric-owner --xattrs -C "$root" $compress -cf "$work/root.tar" .
mv -f "$work/root.tar" "$tarball"
echo "root of $arch: $(elapsed "$started"), $(du -h "$tarball" | cut -f1) in $tarball" >&2
echo "$tarball"
