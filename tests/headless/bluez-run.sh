#!/bin/bash
# Runs one headless script against the virtual toy behind a stand-in BlueZ:
#   bluez-run.sh DODA DODA_TOY SCRIPT
# Starts a dbus-daemon of its own (its configuration in a fresh folder; never the machine's
# system bus), `doda-toy --bluez` on that bus (with the words of any "# toy-args: ..." line of
# the script), then run-script.sh with `--toy bluez` and DBUS_SYSTEM_BUS_ADDRESS naming the
# private bus: the script and its .expected pass or fail as they do against the in-process toy.
set -u
doda=$1
doda_toy=$2
script=$3
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/doda-bluez-XXXXXX") || exit 1
bus_pid=
toy_pid=
cleanup() {
  [ -n "$toy_pid" ] && kill "$toy_pid" 2>/dev/null && wait "$toy_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

address="unix:path=$work/bus"
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$address</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile </dev/null >"$work/bus.out" 2>&1 &
bus_pid=$!
# The socket file appears before the daemon listens: wait until it answers (at most 60 s, for a
# loaded machine), unless it died.
answers() {
  dbus-send --bus="$address" --dest=org.freedesktop.DBus --type=method_call --print-reply \
    /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1
}
for _ in $(seq 600); do answers && break; kill -0 "$bus_pid" 2>/dev/null || break; sleep 0.1; done
answers || { echo "FAILED: dbus-daemon did not answer"; cat "$work/bus.out"; exit 1; }

toy_args=$(sed -n 's/^# toy-args: *//p' "$script" | tr '\n' ' ')
# shellcheck disable=SC2086
"$doda_toy" --bluez --bus "$address" $toy_args </dev/null >"$work/toy.out" 2>&1 &
toy_pid=$!
for _ in $(seq 600); do
  grep -q "serving org.bluez" "$work/toy.out" 2>/dev/null && break
  kill -0 "$toy_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "serving org.bluez" "$work/toy.out" || { echo "FAILED: doda-toy --bluez did not start"; cat "$work/toy.out"; exit 1; }

DBUS_SYSTEM_BUS_ADDRESS=$address DODA_EXTRA_ARGS="--toy bluez" "$here/run-script.sh" "$doda" "$script"
status=$?
if [ "$status" -ne 0 ]; then
  echo "---- doda-toy --bluez output"
  cat "$work/toy.out"
fi
exit $status
