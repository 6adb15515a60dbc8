#!/bin/sh
# The in-process virtual toy remembers the phones it accepted across runs in the data folder, as
# a real toy does, and --toy-reset forgets them: toy-memory.sh DODA
set -u
doda=$1
data=$(mktemp -d "${TMPDIR:-/tmp}/doda-toy-memory-XXXXXX") || exit 1
trap 'rm -rf "$data"' EXIT

run() { # OPTIONS... ; the script on standard input
  "$doda" --headless --script - --data-dir "$data" "$@" >"$data/out" 2>&1 || { cat "$data/out"; echo "FAILED: run $*"; exit 1; }
}

# A first run: the toy accepts this phone through its accept control.
run <<'SCRIPT'
perm grant all
until "PAIR STATE:EXITING_STATE" 20
until "Tx: 04 01 " 5
toy accept
until "DEVICE_CONNECTED" 3
toy state
SCRIPT
grep -q "accepted=none" "$data/out" && { cat "$data/out"; echo "FAILED: the first run's toy accepted nobody"; exit 1; }
[ -f "$data/toy-state" ] || { echo "FAILED: no toy-state file"; exit 1; }

# A second run finds the phone accepted: no accept control needed.
run <<'SCRIPT'
perm grant all
until "DEVICE_CONNECTED" 25
toy state
SCRIPT
grep -q "accepted=none" "$data/out" && { cat "$data/out"; echo "FAILED: the second run's toy forgot the phone"; exit 1; }

# --toy-reset forgets it.
run --toy-reset <<'SCRIPT'
frames 1
toy state
SCRIPT
grep -q "accepted=none" "$data/out" || { cat "$data/out"; echo "FAILED: --toy-reset kept the phone"; exit 1; }
echo "toy-memory: passed"
