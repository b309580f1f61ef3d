#!/usr/bin/env bash
# scripts/cross/try-packages.sh ARCH DEB...: installs the Debian packages DEB
# (built for ARCH: arm64, armhf) into a fresh copy of a clean Debian 12 root
# (scripts/cross/root.sh) and starts what they hold there, under qemu:
#   rvc-ctl     the status of its built-in simulator;
#   rvc-mqtt    a broker of this script's own on 127.0.0.1 (the root shares the
#               machine's network), the simulator on a pseudo-terminal, the
#               turntable online, a turn, and offline after SIGTERM;
#   rvc-config  its help, then the tool itself on Qt's offscreen platform until
#               it sits idle in its event loop, ended by SIGTERM.
# Tests in the build tree run against the build machine's libraries; only a
# clean system shows that the packages declare everything they need and
# that the programs start from where they are installed. apt resolves the
# dependencies from the archive, Recommends left out so that Depends alone
# must do. Downloads and package lists are kept in
# ${RVC_CROSS_CACHE:-/var/cache/rvc-cross}/apt-ARCH between runs.
#
# Whatever happens, the processes started are ended, everything mounted in
# the copy is unmounted and the copy is deleted. Prints how long each step
# took; exits non-zero, saying why, at the first thing that does not work.
# Needs root, mosquitto and mosquitto_sub (package mosquitto-clients).
set -euo pipefail

usage() { echo "usage: $0 arm64|armhf PACKAGE.deb..." >&2; exit 2; }
[ $# -ge 2 ] || usage
arch=$1
shift
case $arch in arm64 | armhf) ;; *) usage ;; esac
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cache=${RVC_CROSS_CACHE:-/var/cache/rvc-cross}
# Programs run emulated, many times slower than on a Raspberry Pi: every wait
# for them is bounded by this many seconds.
limit=${RVC_TRY_TIMEOUT:-120}

fail() { echo "FAILED ($arch): $*" >&2; exit 1; }

debs=() packages=()
for deb in "$@"; do
  [ -f "$deb" ] || fail "no such package file: $deb"
  package=$(dpkg-deb -f "$deb" Package) || fail "not a Debian package: $deb"
  deb_arch=$(dpkg-deb -f "$deb" Architecture)
  [ "$deb_arch" = "$arch" ] || [ "$deb_arch" = all ] || fail "$deb is built for $deb_arch, not $arch"
  debs+=("$(realpath "$deb")")
  packages+=("$package")
done
for tool in chroot mosquitto mosquitto_sub mosquitto_pub; do
  command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install mosquitto mosquitto-clients)"
done

started=$(date +%s.%N)
step_started=$started
step_name=
seconds_since() { awk -v from="$1" -v to="$(date +%s.%N)" 'BEGIN { printf "%.1f s", to - from }'; }
# Each step's time is printed when the next one begins.
step() {
  [ -z "$step_name" ] || echo "   $step_name: $(seconds_since "$step_started")"
  step_name=$1
  step_started=$(date +%s.%N)
  echo "== $arch: $1"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/rvc-try-$arch.XXXXXX")
root=$work/root
mkdir "$root"
pids=()

alive() { [ -e "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

# Polls CONDITION until it holds, for at most SECONDS; false when it never did.
wait_until() {
  local seconds=$1 deadline
  shift
  deadline=$(($(date +%s) + seconds))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

ended() { ! alive "$1"; }

# Ends PID with SIGNAL; ended_with says how it ended: its exit status as wait
# gives it (128 + the signal when the signal ended it), or timeout.
end_process() {
  local pid=$1 signal=$2
  ended_with=0
  kill "-$signal" "$pid" 2>/dev/null || true
  if ! wait_until "$limit" ended "$pid"; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    ended_with=timeout
    return
  fi
  wait "$pid" 2>/dev/null || ended_with=$?
}

mounts_below() { awk -v prefix="$1/" 'index($2 "/", prefix) == 1 { print $2 }' /proc/self/mounts; }

cleanup() {
  local status=$? pid link target
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do
    alive "$pid" && kill -TERM "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    wait_until 10 ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
  done
  # Whatever the packages' programs started in the root on their own.
  while read -r link; do
    pid=${link#/proc/}
    kill -KILL "${pid%/root}" 2>/dev/null || true
  done < <(find /proc -mindepth 2 -maxdepth 2 -name root -lname "$root" 2>/dev/null)
  # Deepest first: /proc/self/mounts lists a mount after the one it lies in.
  while read -r target; do
    umount "$target" 2>/dev/null || umount -l "$target" || true
  done < <(mounts_below "$work" | tac)
  if [ -n "$(mounts_below "$work")" ]; then
    echo "FAILED ($arch): still mounted, $work left in place:" >&2
    mounts_below "$work" >&2
    exit 1
  fi
  # --one-file-system: never reaches into a file system mounted in the root.
  rm -rf --one-file-system "$work"
  [ "$step_name" != clean-up ] || echo "   $step_name: $(seconds_since "$step_started")"
  [ "$status" != 0 ] || echo "== $arch: all good in $(seconds_since "$started")"
  exit "$status"
}
trap cleanup EXIT
trap 'echo "FAILED ($arch): interrupted" >&2; exit 130' INT
trap 'echo "FAILED ($arch): terminated" >&2; exit 143' TERM

# A command in the root, with the environment of root logged in there rather
# than this machine's: chroot "$root" "${as_root[@]}" COMMAND...
as_root=(/usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
         LANG=C.UTF-8 TERM=dumb XDG_RUNTIME_DIR=/run/user/0 DEBIAN_FRONTEND=noninteractive
         ${http_proxy:+"http_proxy=$http_proxy"})
in_root() { chroot "$root" "${as_root[@]}" "$@"; }
installed() { [ -x "$root/usr/bin/$1" ]; }

step "clean root"
tarball=$("$here/root.sh" "$arch") || { status=$?; echo "FAILED ($arch): no clean root" >&2; exit "$status"; }
# In memory: the installed root is some 500 MB of small files, which a
# machine busy building takes longer to delete from disk than to unpack.
mount -t tmpfs -o "mode=755,size=${RVC_TRY_ROOT_SIZE:-2g}" tmpfs "$root" || fail "cannot mount a tmpfs on $root"
tar --numeric-owner --xattrs -C "$root" -xf "$tarball" || fail "cannot unpack $tarball"

step "mounts"
mount_in() { mount "$@" 2>"$work/mount.err" || fail "cannot mount ${*: -1}: $(cat "$work/mount.err")"; }
mount_in -t proc proc "$root/proc"
mount_in -t sysfs -o ro sysfs "$root/sys"
# The machine's own /dev, so that the pseudo-terminals the simulator makes
# are the same on both sides; a /dev/shm of the root's own.
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"
mount_in -t tmpfs -o mode=1777,size=64m tmpfs "$root/dev/shm"
mkdir -p "$cache/apt-$arch/archives/partial" "$cache/apt-$arch/lists/partial"
mount_in --bind "$cache/apt-$arch/archives" "$root/var/cache/apt/archives"
mount_in --bind "$cache/apt-$arch/lists" "$root/var/lib/apt/lists"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
install -d -m 700 "$root/run/user/0"
# Package scripts start no service in the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"

mkdir "$root/tmp/debs"
in_root_debs=()
for deb in "${debs[@]}"; do
  cp "$deb" "$root/tmp/debs/"
  in_root_debs+=("/tmp/debs/$(basename "$deb")")
done

# The cache is shared by the runs of one architecture; apt in one root does
# not see the other root's lock, so they take turns. The root is thrown away
# afterwards: dpkg need not sync every file it writes, which under emulation
# costs more than the unpacking itself.
apt_log=$work/apt.log
run_apt() {
  flock "$cache/apt-$arch.lock" chroot "$root" "${as_root[@]}" apt-get -q -o Dpkg::Use-Pty=0 \
    -o Acquire::Languages=none -o Dpkg::Options::=--force-unsafe-io \
    "$@" >>"$apt_log" 2>&1 || {
    tail -n 40 "$apt_log" >&2
    fail "apt-get $1 failed in the root"
  }
}

step "apt-get update"
run_apt update

# The bridge's package alone is what a Pi without a desktop installs: it
# must not bring Qt's GUI or X with it.
for deb in "${in_root_debs[@]}"; do
  case $(basename "$deb") in
    rvc-mqtt_*)
      step "rvc-mqtt alone brings no desktop libraries"
      : >"$work/alone.log"
      apt_log=$work/alone.log run_apt install -s --no-install-recommends "$deb"
      desktop=$(sed -n 's/^Inst \(libqt6gui6\|libqt6widgets6\|libx11-6\|libxcb1\|libgl1\|libwayland-client0\) .*/\1/p' \
        "$work/alone.log" | tr '\n' ' ')
      [ -z "$desktop" ] || fail "installing rvc-mqtt alone would bring $desktop"
      echo "   $(grep -c '^Inst ' "$work/alone.log") packages with it, none of a desktop"
      ;;
  esac
done

step "apt-get install ${packages[*]}"
run_apt install -y --no-install-recommends "${in_root_debs[@]}"
run_apt autoclean
grep -E '^(Need to get|After this operation)|newly installed' "$apt_log" | sed 's/^/   /' || true

step "installed"
for package in "${packages[@]}"; do
  state=$(in_root dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) || state=missing
  [ "$state" = installed ] || fail "$package is $state after apt-get install"
  in_root dpkg-query -W -f='   ${Package} ${Version}: installed size ${Installed-Size} KiB\n' "$package"
  total=0
  while read -r file; do
    [ -f "$root$file" ] && [ ! -L "$root$file" ] || continue
    size=$(stat -c %s "$root$file")
    total=$((total + size))
    # The programs and libraries themselves: ELF files.
    if [ "$(head -c 4 "$root$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
      printf '     %10d  %s\n' "$size" "$file"
    fi
  done < <(in_root dpkg-query -L "$package")
  printf '     %10d  all of its files\n' "$total"
done

if installed rvc-ctl; then
  step "rvc-ctl --port RVC-simulator status"
  output=$(timeout "$limit" chroot "$root" "${as_root[@]}" rvc-ctl --port RVC-simulator status </dev/null 2>&1) ||
    fail "rvc-ctl status: exit $?: $output"
  echo "$output" | sed 's/^/   /'
  grep -qE '^position: [0-9]+$' <<<"$output" && grep -q '^motor: ' <<<"$output" ||
    fail "rvc-ctl status printed no status"
fi

if installed rvc-mqtt; then
  step "rvc-mqtt with a broker"
  broker_log=$work/mosquitto.log
  port=
  for _ in 1 2 3 4 5; do
    candidate=$((20000 + RANDOM % 40000))
    # It stays root, so it can write its log where this script keeps its
    # files: a broker on the loopback for this run alone. Its log goes to a
    # file, written line by line, where standard output would be buffered.
    printf 'user root\nlistener %s 127.0.0.1\nallow_anonymous true\npersistence false\nlog_dest file %s\nlog_type all\n' \
      "$candidate" "$broker_log" >"$work/mosquitto.conf"
    : >"$broker_log"
    mosquitto -c "$work/mosquitto.conf" >"$work/mosquitto.out" 2>&1 &
    broker=$!
    pids+=("$broker")
    broker_up() { grep -q ' running$' "$broker_log" || ! alive "$broker"; }
    wait_until 20 broker_up || fail "mosquitto did not start: $(cat "$work/mosquitto.out" "$broker_log")"
    if alive "$broker"; then
      port=$candidate
      break
    fi
    wait "$broker" 2>/dev/null || true
  done
  [ -n "$port" ] || fail "mosquitto found no free port: $(cat "$work/mosquitto.out" "$broker_log")"
  echo "   broker: 127.0.0.1:$port"

  watch_log=$work/watch.log
  mosquitto_sub -h 127.0.0.1 -p "$port" -i rvc-try-watch -v -t 'rvc/#' >"$watch_log" 2>&1 &
  pids+=($!)
  watching() { grep -q 'Sending SUBACK to rvc-try-watch' "$broker_log"; }
  wait_until 20 watching || fail "mosquitto_sub did not subscribe: $(cat "$watch_log")"

  # rvc-sim from the package when it holds one, tried in the root as well;
  # otherwise this machine's build, whose pseudo-terminal the root sees
  # through the shared /dev/pts.
  sim_out=$work/sim.out
  if installed rvc-sim; then
    chroot "$root" "${as_root[@]}" rvc-sim >"$sim_out" 2>"$work/sim.err" </dev/null &
    sim_where="the package's rvc-sim"
  else
    [ -x "$repo/build/bin/rvc-sim" ] || fail "no rvc-sim: neither in the packages nor in $repo/build/bin"
    install -d -m 700 "$work/run"
    XDG_RUNTIME_DIR=$work/run "$repo/build/bin/rvc-sim" --name rvc-try >"$sim_out" 2>"$work/sim.err" </dev/null &
    sim_where="this machine's rvc-sim"
  fi
  sim=$!
  pids+=("$sim")
  sim_up() { [ -n "$(head -n 1 "$sim_out")" ] || ! alive "$sim"; }
  wait_until "$limit" sim_up && alive "$sim" || fail "rvc-sim did not start: $(cat "$work/sim.err")"
  pty=$(head -n 1 "$sim_out")
  [ -c "$root$pty" ] || fail "the simulator's terminal $pty is not in the root"
  echo "   simulator: $sim_where on $pty"

  bridge_log=$work/rvc-mqtt.log
  chroot "$root" "${as_root[@]}" rvc-mqtt --broker "127.0.0.1:$port" --turntable "tt1=$pty" --no-discovery \
    --client-id rvc-try >"$bridge_log" 2>&1 </dev/null &
  bridge=$!
  pids+=("$bridge")
  # The bridge's words, as mosquitto_sub -v prints them: "TOPIC PAYLOAD".
  seen() { grep -aq -- "$1" "$watch_log"; }
  bridge_says() { seen "$1" || ! alive "$bridge"; }
  wait_until "$limit" bridge_says '^rvc/tt1/status online$' || fail "rvc-mqtt never said online: $(cat "$bridge_log")"
  alive "$bridge" || fail "rvc-mqtt ended: $(cat "$bridge_log")"
  echo "   online: $(seconds_since "$step_started")"

  from=$(grep -a '^rvc/tt1/state ' "$watch_log" | tail -n 1 | grep -o '"position":[0-9]*' | cut -d: -f2)
  target=$(( (${from:-1} + 1) % 48 + 1 ))
  mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -t rvc/tt1/set/position -m "$target"
  wait_until "$limit" bridge_says "^rvc/tt1/state .*\"moving\":false,\"position\":$target," ||
    fail "the turn from ${from:-?} to $target did not end there: $(tail -n 5 "$watch_log")"
  echo "   turned from ${from:-?} to $target: $(seconds_since "$step_started")"
  if installed rvc-ctl; then
    output=$(timeout "$limit" chroot "$root" "${as_root[@]}" rvc-ctl --broker "127.0.0.1:$port" --port tt1 status \
      </dev/null 2>&1) ||
      fail "rvc-ctl status through the broker: exit $?: $output"
    grep -q "^position: $target\$" <<<"$output" || fail "rvc-ctl through the broker: $output"
    echo "   rvc-ctl through the broker: position $target"
  fi

  end_process "$bridge" TERM
  [ "$ended_with" = 0 ] || fail "rvc-mqtt ended by SIGTERM with status $ended_with: $(cat "$bridge_log")"
  last_status() { grep -a '^rvc/tt1/status ' "$watch_log" | tail -n 1; }
  said_offline() { [ "$(last_status)" = 'rvc/tt1/status offline' ]; }
  wait_until 10 said_offline || fail "rvc-mqtt did not say offline at its end (last: $(last_status))"
  echo "   SIGTERM: exit 0, offline"
  end_process "$sim" TERM
  [ "$ended_with" = 0 ] || fail "rvc-sim ended by SIGTERM with status $ended_with: $(cat "$work/sim.err")"
fi

if installed rvc-config; then
  step "rvc-config --help, then the tool (offscreen)"
  output=$(timeout "$limit" chroot "$root" "${as_root[@]}" QT_QPA_PLATFORM=offscreen rvc-config --help \
    </dev/null 2>&1) ||
    fail "rvc-config --help: exit $?: $output"
  grep -q '^Usage: ' <<<"$output" || fail "rvc-config --help printed no usage: $output"

  tool_log=$work/rvc-config.log
  chroot "$root" "${as_root[@]}" QT_QPA_PLATFORM=offscreen rvc-config >"$tool_log" 2>&1 </dev/null &
  tool=$!
  pids+=("$tool")
  # Up: Qt's platform plugin loaded, and then no more work to do, the window
  # built and the program waiting in its event loop; CPU ticks stand still.
  plugin_loaded() { grep -q libqoffscreen "/proc/$tool/maps" 2>/dev/null || ! alive "$tool"; }
  wait_until "$limit" plugin_loaded && alive "$tool" || fail "rvc-config did not start: $(cat "$tool_log")"
  ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$tool/stat" 2>/dev/null || echo gone; }
  previous=$(ticks)
  idle() {
    sleep 0.5
    local now
    now=$(ticks)
    [ "$now" = gone ] && return 0
    [ $((now - previous)) -le 5 ] && return 0
    previous=$now
    return 1
  }
  wait_until "$limit" idle && alive "$tool" || fail "rvc-config ended: $(cat "$tool_log")"
  echo "   idle after $(seconds_since "$step_started")"
  end_process "$tool" TERM
  # Qt leaves SIGTERM to its default: the tool ends by it.
  [ "$ended_with" = 0 ] || [ "$ended_with" = 143 ] ||
    fail "rvc-config ended by SIGTERM with status $ended_with: $(cat "$tool_log")"
  echo "   SIGTERM: status $ended_with"
fi

step "clean-up"
