#!/bin/bash
# 50 drops and reconnects with the toy behind BlueZ: bluez-cycles.sh DODA DODA_TOY
# Writes a script that connects, then 50 times drops the link from the toy's side, waits for
# the teardown and the restart and scans again; at the end the stand-in BlueZ holds exactly one
# notification session and one battery request gets exactly one answer. Run by bluez-run.sh.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/doda-bluez-cycles-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
script=$work/bluez-cycles.doda
{
  echo "# args: --assets none"
  echo "until BLEManager/StartBLEInitializing 2"
  echo "link StartScanningForToy false"
  echo 'until "BLEManager/SubscribeCharacteristics _isConnected=True" 3'
  for _ in $(seq 50); do
    echo "toy drop"
    echo 'until "CONNECTION: ConnectionDisconnectedScanAgain D0:0D:A0:00:00:01" 0.5'
    echo "until BLEManager/StartBLEInitializing 3.6"
    echo "link StartScanningForToy false"
    echo 'until "BLEManager/SubscribeCharacteristics _isConnected=True" 3'
  done
  echo "wait 0.3"
  echo 'toy bluez state'
  echo "link RequestBatteryLevel"
  echo 'until "Rx: INDICATE BATTERY LEVEL 200" 1'
  echo 'never "Rx: INDICATE BATTERY LEVEL" 1'
} >"$script"
# The stand-in's state line, checked whole (command answers are not searched by until).
echo "adapter=hci0 powered=on discovering=off device=cached connected=on resolved=on notify=1 held=0" \
  >"${script%.doda}.expected"
exec "$here/bluez-run.sh" "$1" "$2" "$script"
