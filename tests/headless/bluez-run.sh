#!/bin/bash
# Runs one headless script against the virtual toy behind a stand-in BlueZ:
#   bluez-run.sh DODA DODA_TOY SCRIPT
# Starts a dbus-daemon of its own (its configuration in a fresh folder; never the machine's
# system bus), `doda-toy --bluez` on that bus (with the words of any "# toy-args: ..." line of
# the script), then run-script.sh with `--toy bluez` and DBUS_SYSTEM_BUS_ADDRESS naming the
# private bus: the script and its .expected pass or fail as they do against the in-process toy.
# A script with a "# bus-stop-on: TEXT" line has the bus daemon stopped (as when D-Bus dies) once
# the app has printed a line containing TEXT, and with a "# bus-start-on: TEXT" line started
# again at the same address once the app has printed a line containing TEXT after the stop
# (doda-toy serves again on its own).
set -u
doda=$1
doda_toy=$2
script=$3
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/doda-bluez-XXXXXX") || exit 1
bus_pid=
toy_pid=
watch_pid=
cleanup() {
  [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null && wait "$watch_pid" 2>/dev/null
  [ -n "$toy_pid" ] && kill "$toy_pid" 2>/dev/null && wait "$toy_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
  # A bus started again by the watch below.
  [ -s "$work/bus.pid" ] && kill "$(cat "$work/bus.pid")" 2>/dev/null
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
# The socket file appears before the daemon listens: wait until it answers (at most 60 s, for a
# loaded machine), unless it died.
answers() {
  dbus-send --bus="$address" --dest=org.freedesktop.DBus --type=method_call --print-reply \
    /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1
}
start_bus() {
  rm -f "$work/bus"
  dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile </dev/null >>"$work/bus.out" 2>&1 &
  bus_pid=$!
  for _ in $(seq 600); do answers && break; kill -0 "$bus_pid" 2>/dev/null || break; sleep 0.1; done
  answers
}
start_bus || { echo "FAILED: dbus-daemon did not answer"; cat "$work/bus.out"; exit 1; }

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

stop_on=$(sed -n 's/^# bus-stop-on: *//p' "$script" | head -n 1)
start_on=$(sed -n 's/^# bus-start-on: *//p' "$script" | head -n 1)
output=$work/doda.out
: >"$output"
if [ -n "$stop_on" ]; then
  # Waits on the app's own lines: it acts on nothing else, however long they take.
  (
    until grep -qF -- "$stop_on" "$output"; do sleep 0.1; done
    seen=$(wc -l <"$output")
    kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
    echo "bluez-run: the bus stopped" >>"$work/bus.out"
    [ -n "$start_on" ] || exit 0
    until tail -n +"$((seen + 1))" "$output" | grep -qF -- "$start_on"; do sleep 0.1; done
    start_bus
    echo "$bus_pid" >"$work/bus.pid"
    echo "bluez-run: the bus started again" >>"$work/bus.out"
    wait "$bus_pid"
  ) &
  watch_pid=$!
fi

DBUS_SYSTEM_BUS_ADDRESS=$address DODA_EXTRA_ARGS="--toy bluez" DODA_OUTPUT=$output "$here/run-script.sh" "$doda" "$script"
status=$?
if [ "$status" -ne 0 ]; then
  echo "---- doda-toy --bluez output"
  cat "$work/toy.out"
  echo "---- dbus-daemon output"
  cat "$work/bus.out"
fi
exit $status
