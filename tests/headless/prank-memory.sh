#!/bin/sh
# The custom pranks as the user edited them and the recent list (with the repeat each prank was
# armed with) are back after a restart: prank-memory.sh DODA
set -u
doda=$1
data=$(mktemp -d "${TMPDIR:-/tmp}/doda-prank-memory-XXXXXX") || exit 1
trap 'rm -rf "$data"' EXIT

# Every run pairs with the toy that remembers the phone and opens the custom prank's screen.
opening='toy accepts this
perm grant all
until "PAIR STATE:DEVICE_CONNECTED" 20
until "Alarm Status:False  0 0" 6
tap BLESettings.buttonDeviceConectedOK
wait 1
tap UIMainMenuButton[menuToActivate=MakeMeDo]
wait 0.5
tap MakeMeDo.buttonCustom
wait 0.5'
run() { # the rest of the script on standard input, after the opening
  { printf '%s\n' "$opening"; cat; } | "$doda" --headless --script - --data-dir "$data" --seed 1 >"$data/out" 2>&1 ||
    { cat "$data/out"; echo "FAILED: run"; exit 1; }
}
expect() { # LINE: printed by the last run as a whole line
  grep -qxF "$1" "$data/out" || { cat "$data/out"; echo "FAILED: not printed: $1"; exit 1; }
}

# A first run: custom prank 1 set to jokes on a noise, twice, armed and ended; the premade
# prank on show armed with the repeat it shows.
run <<'SCRIPT'
select PrankDetail.dropdownWhen 1
select PrankDetail.dropdownSay 1
select PrankDetail.dropdownRepeat 1
tap PrankDetail.toggleActive
frames 1
tap DialogConfirm.buttonYes
until "StartCustomPrank: 2" 10.2
wait 1
tap PrankInProgress.buttonCancelPrank
until "On cancel Custom" 0.1
wait 0.5
tap PrankDetail.buttonBack
wait 0.5
tap "RecentPrank 0"
until "Selected Recent 0" 0.02
wait 0.5
show PrankDetail.dropdownRepeat
SCRIPT
expect 'PrankDetail.dropdownRepeat = 1 "2 times"'

# A second run: the custom prank keeps its settings, the recent list its row.
run <<'SCRIPT'
show PrankDetail.dropdownWhen
show PrankDetail.dropdownSay
show PrankDetail.dropdownRepeat
tap PrankDetail.buttonBack
wait 0.5
tap "RecentPrank 0"
until "Selected Recent 0" 0.02
wait 0.5
show PrankDetail.textHeader
show PrankDetail.textWhen
show PrankDetail.textSay
show PrankDetail.dropdownRepeat
tap PrankDetail.toggleActive
frames 1
tap DialogConfirm.buttonYes
until "StartCustomPrank: 2" 10.2
SCRIPT
expect 'PrankDetail.dropdownWhen = 1 "Noise"'
expect 'PrankDetail.dropdownSay = 1 "Jokes"'
expect 'PrankDetail.dropdownRepeat = 1 "2 times"'
expect 'PrankDetail.textHeader = "Recent Prank 1 of 1"'
expect 'PrankDetail.textWhen = "Someone makes a noise"'
expect 'PrankDetail.textSay = "Jokes"'
grep -q "holds no prank record" "$data/out" && { cat "$data/out"; echo "FAILED: a stored record was refused"; exit 1; }
echo "prank-memory: passed"
