#!/usr/bin/env bash
# The Windows programs on the layout network, under Wine, against a mosquitto
# of this test's own on 127.0.0.1 (a plain listener and a TLS one, signed by a
# certificate authority the test makes), talking to nothing else:
# - rvc-mqtt.exe on the built-in simulator serves a layout program's commands
#   as JMRI sends them: a turn, the state that follows it, the emergency stop
#   and its release; plain, and over TLS with the test's authority;
# - Ctrl-C ends rvc-mqtt.exe with its goodbye: the status says offline;
# - rvc-ctl.exe --broker configures an RVC that the Linux rvc-mqtt holds on
#   rvc-sim's pseudo-terminal: status, settings save (all thirteen), the
#   sensor test; by host name, so the name is looked up as on Windows; and
#   over TLS;
# - Ctrl-C ends rvc-ctl.exe in the middle of a sensor test with its goodbye: the
#   session ends at once, not for its silence;
# - the desktop tool's windows (tst_windows_network, offscreen) list that
#   turntable and hold a configuration session on it, plain and over TLS;
# - a certificate authority that did not sign the broker's is refused, as are
#   Windows' own trusted authorities with --tls alone (read from its store,
#   never a plain connection instead), and a
#   broker that is not there is told in Winsock's own words.
#
#   network.sh WINDOWS-BUILD LINUX-BUILD
#
# Skipped (status 77) without mosquitto, its clients and openssl, or without
# the Linux build's rvc-mqtt and rvc-sim.
set -euo pipefail
build=$1
linux_build=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/scripts/windows/wine-prefix.sh"

PATH=$PATH:/usr/sbin:/usr/local/sbin
for tool in mosquitto mosquitto_pub mosquitto_sub openssl python3; do
  if ! command -v "$tool" > /dev/null; then
    echo "network.sh: $tool is not installed"
    exit 77
  fi
done
linux_mqtt=$linux_build/bin/rvc-mqtt
if [ ! -x "$linux_mqtt" ] || [ ! -x "$linux_build/bin/rvc-sim" ]; then
  echo "network.sh: no $linux_mqtt or rvc-sim beside it; build the Linux programs first"
  exit 77
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
chmod 700 "$work"
pids=()
wine_prefix=
finish() {
  local status=$?
  set +e
  for pid in "${pids[@]}"; do
    kill "$pid" 2> /dev/null
  done
  [ -n "$wine_prefix" ] && remove_wine_prefix "$wine_prefix"
  wait 2> /dev/null
  if [ "$status" != 0 ]; then
    for log in "$work"/*.log; do
      echo "--- $(basename "$log")"
      tail -n 30 "$log"
    done
  fi
  rm -rf "$work"
}
trap finish EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The test's certificate authority, the broker's certificate for localhost
# and 127.0.0.1, and a stranger's authority that signed nothing here.
(
  cd "$work"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=layout-test-ca -keyout ca.key -out ca.pem
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=stranger -keyout stranger.key -out stranger.pem
  openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout server.key -out server.csr
  echo "subjectAltName=DNS:localhost,IP:127.0.0.1" > server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
    -out server.pem
) > "$work/openssl.log" 2>&1 || fail "openssl cannot make the certificates"

plain=$(free_port)
tls=$(free_port)
cat > "$work/mosquitto.conf" << EOF
user $(id -un)
persistence false
allow_anonymous true
per_listener_settings false
listener $plain 127.0.0.1
listener $tls 127.0.0.1
cafile $work/ca.pem
certfile $work/server.pem
keyfile $work/server.key
EOF
mosquitto -c "$work/mosquitto.conf" > "$work/mosquitto.log" 2>&1 &
pids+=($!)

# Waits until a topic holds a message that matches a pattern: the kept one,
# or one that comes within the time.
#   wait_for PORT TOPIC PATTERN SECONDS [TLS-OPTIONS...]
wait_for() {
  local port=$1 topic=$2 pattern=$3 seconds=$4
  shift 4
  local heard
  heard=$(mktemp "$work/heard.XXXXXX")
  mosquitto_sub -h 127.0.0.1 -p "$port" "$@" -t "$topic" -W "$seconds" > "$heard" 2> /dev/null &
  local subscriber=$! found=1
  while kill -0 "$subscriber" 2> /dev/null; do
    grep -q -- "$pattern" "$heard" && break
    sleep 0.1
  done
  grep -q -- "$pattern" "$heard" && found=0
  kill "$subscriber" 2> /dev/null || true
  wait "$subscriber" 2> /dev/null || true
  rm -f "$heard"
  return "$found"
}
publish() {
  local port=$1 topic=$2 payload=$3
  shift 3
  mosquitto_pub -h 127.0.0.1 -p "$port" "$@" -q 1 -t "$topic" -m "$payload"
}

for _ in $(seq 300); do
  mosquitto_pub -h 127.0.0.1 -p "$plain" -t probe -m up 2> /dev/null && break
  sleep 0.1
done

new_wine_prefix "$build/wine"
export WINEPREFIX=$wine_prefix
qt=${RVC_QT_MINGW:-/opt/qt6-mingw}
path=$(windows_path "$qt/bin")
for folder in ${RVC_MOSQUITTO_MINGW:-/opt/mosquitto-mingw}/bin /usr/lib/gcc/x86_64-w64-mingw32/*-posix \
  /usr/x86_64-w64-mingw32/lib; do
  [ -d "$folder" ] && path+=";$(windows_path "$folder")"
done
export WINEPATH=$path
# What the programs log goes to their standard error, console or not.
export WINEQT_FORCE_STDERR_LOGGING=1

# rvc-mqtt.exe on the built-in simulator as turntable ID, in the background.
#   start_bridge ID LOG ARGUMENT...
start_bridge() {
  local id=$1 log=$2
  shift 2
  wine "$build/bin/rvc-mqtt.exe" --turntable "$id=RVC-simulator" --no-discovery "$@" > "$work/$log" 2>&1 &
  bridge_pid=$!
  pids+=("$bridge_pid")
}
# The JMRI-style commands on ROOT/ID/set/..., and the state they lead to.
#   drive PORT ID [TLS-OPTIONS...]
drive() {
  local port=$1 id=$2
  shift 2
  wait_for "$port" "rvc/$id/status" '^online$' 60 "$@" || fail "$id: rvc-mqtt.exe never said online"
  wait_for "$port" "rvc/$id/state" '"position":1' 30 "$@" || fail "$id: no state with the position"
  publish "$port" "rvc/$id/set/position" 7 "$@"
  wait_for "$port" "rvc/$id/state" '"aligned":true.*"position":7' 60 "$@" || fail "$id: the turn to 7 never ended"
  publish "$port" "rvc/$id/set/position" 30 "$@"
  wait_for "$port" "rvc/$id/state" '"moving":true' 20 "$@" || fail "$id: the turn to 30 never started"
  publish "$port" "rvc/$id/set/emergency" 1 "$@"
  wait_for "$port" "rvc/$id/state" '"emergency":true' 20 "$@" || fail "$id: the emergency stop was not told"
  wait_for "$port" "rvc/$id/state" '"emergency":true,.*"moving":false' 20 "$@" \
    || fail "$id: the bridge still turns after the emergency stop"
  publish "$port" "rvc/$id/set/release" 1 "$@"
  wait_for "$port" "rvc/$id/state" '"emergency":false' 20 "$@" || fail "$id: the release was not told"
}

echo "== rvc-mqtt.exe, plain"
start_bridge tt1 bridge-plain.log --broker "127.0.0.1:$plain"
plain_bridge=$bridge_pid
drive "$plain" tt1
echo "turn, state, emergency stop and release"

echo "== rvc-mqtt.exe over TLS, the test's authority"
start_bridge tt2 bridge-tls.log --broker "localhost:$tls" --cafile "$(windows_path "$work/ca.pem")"
drive "$tls" tt2 --cafile "$work/ca.pem"
echo "turn, state, emergency stop and release over TLS"

echo "== Ctrl-C ends rvc-mqtt.exe with its goodbye"
# The Windows process itself, which Wine hands the Ctrl-C as a console
# control event.
windows_process=$(pgrep -f -n 'rvc-mqtt.exe --turntable tt1' || true)
[ -n "$windows_process" ] || fail "no process of rvc-mqtt.exe for tt1"
kill -INT "$windows_process"
wait_for "$plain" rvc/tt1/status '^offline$' 20 || fail "after Ctrl-C the status of tt1 is not offline"
status=0
wait "$plain_bridge" || status=$?
[ "$status" = 0 ] || fail "after Ctrl-C rvc-mqtt.exe ended with $status: $(tail -5 "$work/bridge-plain.log")"
grep -q 'tt1' "$work/bridge-plain.log" || fail "rvc-mqtt.exe logged nothing on its standard error"
echo "offline, ended with 0"

echo "== rvc-ctl.exe --broker on an RVC the Linux rvc-mqtt holds"
# rvc-sim's pseudo-terminal as the RVC, registered in the runtime folder
# both share.
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime "$linux_build/bin/rvc-sim" > "$work/rvc-sim.log" 2>&1 &
pids+=($!)
XDG_RUNTIME_DIR=$work/runtime "$linux_mqtt" --broker "127.0.0.1:$plain" --turntable tt3=RVC-simulator \
  --no-discovery > "$work/linux-bridge.log" 2>&1 &
pids+=($!)
wait_for "$plain" rvc/tt3/status '^online$' 30 || fail "the Linux rvc-mqtt never said online"
ctl() {
  wine "$build/bin/rvc-ctl.exe" "$@"
}
status=0
ctl --broker "localhost:$plain" --port tt3 status > "$work/ctl-status.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "rvc-ctl.exe status ended with $status: $(cat "$work/ctl-status.log")"
grep -q '^position: ' "$work/ctl-status.log" || fail "rvc-ctl.exe status told no position"
status=0
ctl --broker "127.0.0.1:$plain" --port tt3 settings save "$(windows_path "$work/settings.json")" \
  > "$work/ctl-save.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "rvc-ctl.exe settings save ended with $status: $(cat "$work/ctl-save.log")"
settings=$(grep -o '"wire"' "$work/settings.json" | wc -l)
[ "$settings" = 13 ] || fail "the saved settings file holds $settings settings, not 13"
status=0
ctl --broker "127.0.0.1:$plain" --port tt3 sensortest > "$work/ctl-sensortest.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "rvc-ctl.exe sensortest ended with $status: $(cat "$work/ctl-sensortest.log")"
echo "status (the broker by its name), settings save and the sensor test"

echo "== Ctrl-C ends rvc-ctl.exe with its goodbye to the session"
# The sensor test's revolution holds the session for seconds.
ctl --broker "127.0.0.1:$plain" --port tt3 sensortest > "$work/ctl-interrupted.log" 2>&1 &
turn_pid=$!
wait_for "$plain" rvc/tt3/state '"moving":true.*"session":{' 30 || fail "rvc-ctl.exe sensortest never set off"
windows_process=$(pgrep -f -n 'rvc-ctl.exe --broker' || true)
[ -n "$windows_process" ] || fail "no process of rvc-ctl.exe"
kill -INT "$windows_process"
status=0
wait "$turn_pid" || status=$?
[ "$status" = 130 ] || fail "after Ctrl-C rvc-ctl.exe ended with $status, not 130: $(cat "$work/ctl-interrupted.log")"
wait_for "$plain" rvc/tt3/state '"session":null' 10 || fail "after Ctrl-C the session still holds the RVC"
# Said goodbye: the bridge did not have to end the session for its silence.
! grep -q 'ended the configuration session' "$work/linux-bridge.log" \
  || fail "the session ended without rvc-ctl.exe's goodbye: $(grep 'ended the' "$work/linux-bridge.log")"
echo "exit status 130, the session ended by its goodbye"

echo "== the desktop tool's windows on the turntable, plain and over TLS"
status=0
RVC_TEST_BROKER_PORT=$plain RVC_TEST_TLS_PORT=$tls RVC_TEST_CA_FILE=$(windows_path "$work/ca.pem") \
  RVC_TEST_TURNTABLE=tt3 QT_QPA_PLATFORM=offscreen RVC_WINE_QTEST=1 \
  "$repo/scripts/windows/wine-run.sh" --prefixes "$build/wine" "$build/tests/tst_windows_network.exe" \
  > "$work/windows-network.log" 2>&1 || status=$?
grep -E '^(PASS|FAIL|SKIP|Totals)' "$work/windows-network.log" || true
[ "$status" = 0 ] || fail "tst_windows_network ended with $status: $(tail -20 "$work/windows-network.log")"

echo "== rvc-ctl.exe --broker over TLS"
status=0
ctl --broker "localhost:$tls" --cafile "$(windows_path "$work/ca.pem")" --port tt2 status \
  > "$work/ctl-tls.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "rvc-ctl.exe status over TLS ended with $status: $(cat "$work/ctl-tls.log")"
status=0
ctl --broker "localhost:$tls" --cafile "$(windows_path "$work/stranger.pem")" --port tt2 status \
  > "$work/ctl-stranger.log" 2>&1 || status=$?
[ "$status" = 6 ] || fail "with a stranger's authority rvc-ctl.exe ended with $status, not 6"
grep -q 'TLS' "$work/ctl-stranger.log" || fail "the refusal does not say TLS: $(cat "$work/ctl-stranger.log")"
# --tls alone: the authorities Windows trusts, among which the test's is not.
status=0
ctl --broker "localhost:$tls" --tls --port tt2 status > "$work/ctl-system.log" 2>&1 || status=$?
[ "$status" = 6 ] || fail "with the system's authorities rvc-ctl.exe ended with $status, not 6"
grep -q 'TLS with the broker.*certificate verify failed' "$work/ctl-system.log" \
  || fail "the system's authorities were not what refused the broker: $(cat "$work/ctl-system.log")"
echo "status over TLS; the stranger's authority refused: $(tail -1 "$work/ctl-stranger.log")"
echo "so are the system's trusted authorities, which never signed the test's broker"

echo "== why a broker cannot be had, in the system's words"
closed=$(free_port)
for broker in "127.0.0.1:$closed" "no-such-host.invalid:$plain"; do
  status=0
  ctl --broker "$broker" --port tt3 status > "$work/ctl-unreachable.log" 2>&1 || status=$?
  told=$(tail -1 "$work/ctl-unreachable.log")
  [ "$status" = 6 ] || [ "$status" = 3 ] || fail "rvc-ctl.exe with the broker $broker ended with $status: $told"
  grep -q "${broker%:*}" <<< "$told" || fail "the broker $broker is not named: $told"
  ! grep -qi 'unknown error' <<< "$told" || fail "the reason is not the system's own: $told"
  echo "$told"
done
