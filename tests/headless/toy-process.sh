#!/bin/bash
# The toy in a process of its own: toy-process.sh DODA DODA_TOY
# Starts `doda-toy --socket PATH`, drives `doda --headless --toy sim:PATH --script -` line by
# line, kills the toy process while connected, checks the link loss, the teardown and the
# restart, starts the toy process again and checks that a new scan reconnects and the toy
# answers. Each step's `until` fails the doda run (exit 2) when its line does not come.
set -u
doda=$1
doda_toy=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/doda-toy-process-XXXXXX") || exit 1
sock=$work/toy.sock
toy_pid=
doda_pid=
cleanup() {
  [ -n "$toy_pid" ] && kill "$toy_pid" 2>/dev/null
  [ -n "$doda_pid" ] && kill "$doda_pid" 2>/dev/null
  exec 3>&- 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $1"
  echo "---- doda output"
  cat "$work/out"
  echo "---- doda-toy output"
  cat "$work/toy.out" 2>/dev/null
  exit 1
}

start_toy() {
  local before
  before=$(grep -c "doda-toy: listening on" "$work/toy.out" 2>/dev/null)
  # Not holding doda's input open (fd 3), so that doda sees its end.
  "$doda_toy" --socket "$sock" </dev/null >>"$work/toy.out" 2>&1 3>&- &
  toy_pid=$!
  # Its line comes once it listens (the socket file exists a moment before): at most 60 s.
  for _ in $(seq 600); do
    [ "$(grep -c "doda-toy: listening on" "$work/toy.out" 2>/dev/null)" -gt "${before:-0}" ] && return 0
    kill -0 "$toy_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "doda-toy did not listen on $sock"
}

# Sends one command line to doda.
send() { echo "$1" >&3 || fail "doda ended early (sending: $1)"; }

# Waits (real time, at most 20 s) until the output has at least N lines containing TEXT.
wait_for() {
  local text=$1 count=${2:-1}
  for _ in $(seq 200); do
    [ "$(grep -cF -- "$text" "$work/out")" -ge "$count" ] && return 0
    kill -0 "$doda_pid" 2>/dev/null || fail "doda ended while waiting for '$text'"
    sleep 0.1
  done
  fail "'$text' not printed $count time(s)"
}

start_toy
mkfifo "$work/in"
"$doda" --headless --toy "sim:$sock" --script - --data-dir "$work/data" --seed 1 <"$work/in" >"$work/out" 2>&1 &
doda_pid=$!
exec 3>"$work/in"

send 'until BLEManager/StartBLEInitializing 2'
send 'link StartScanningForToy false'
send 'until "BLEManager/SubscribeCharacteristics _isConnected=True" 5'
send 'until "Tx: 50 8D " 1'
wait_for "Tx: 50 8D "

kill "$toy_pid"
wait "$toy_pid" 2>/dev/null
toy_pid=
send 'until "CONNECTION: ConnectionDisconnectedScanAgain D0:0D:A0:00:00:01" 5'
send 'until "BLEManager/DisconnectDevice DeInitialize was connected, _isConnected=False" 1'
send 'until BLEManager/StartBLE() 4'
send 'until BLEManager/StartBLEInitializing 1'
send 'link StartScanningForToy false'
send 'state'
wait_for "link: connected=false"

start_toy
send 'until "BLE Device found TarrowBLE  add:D0:0D:A0:00:00:01" 10'
send 'until "BLEManager/SubscribeCharacteristics _isConnected=True" 5'
send 'link RequestBatteryLevel'
send 'until "Rx: INDICATE BATTERY LEVEL 200" 2'
send 'state'
exec 3>&-

wait "$doda_pid"
status=$?
doda_pid=
[ "$status" -eq 0 ] || fail "doda exit status $status"
grep -qx "link: connected=true authenticated=false hw=BLE_HW_ON address=D0:0D:A0:00:00:01 disableBabbleBack=true isStayingInAppMode=true" "$work/out" \
  || fail "no connected state line after the toy process came back"
exit 0
