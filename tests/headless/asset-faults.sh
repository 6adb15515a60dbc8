#!/bin/sh
# Damaged asset files under the whole app: asset-faults.sh DODA ASSETS
# Each case copies the shipped assets, damages one file and runs a script on the copy:
# - a language record with a key that names no text and a text that is a number: both are
#   reported (file, key, what was expected) and skipped, the rest of the language loads and the
#   app reaches its home screen with its texts;
# - scenes/main.json nested 100,000 deep: refused at load with the file and the place, and the
#   app carries on without a crash.
set -u
doda=$1
assets=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/doda-assets-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $1"
  [ -f "$work/out" ] && cat "$work/out"
  exit 1
}

# fresh_assets: a copy of the shipped assets in $work/assets.
fresh_assets() {
  rm -rf "$work/assets" "$work/data"
  cp -r "$assets" "$work/assets" || fail "cannot copy $assets"
}

# run SCRIPT-TEXT: runs doda on the copy; the exit status is the app's.
run() {
  printf '%s\n' "$1" >"$work/script.doda"
  "$doda" --headless --toy none --assets "$work/assets" --data-dir "$work/data" --seed 1 \
    --script "$work/script.doda" >"$work/out" 2>&1
}

expect_line() {
  grep -qxF "$1" "$work/out" || fail "missing the line: $1"
}

# A language record with two bad texts.
fresh_assets
english="$work/assets/records/languages/English.json"
sed -i -e 's|^    "ID_Back": "Back",|    "ID_Back": "Back", "ID_Bakc": "Back",|' -e 's|^    "ID_Home": "Home",|    "ID_Home": 7,|' "$english"
grep -q '"ID_Bakc"' "$english" || fail "the language record was not damaged"
run 'until "Korvane application Initilize" 6
wait 6
screen' || fail "exit status $? with a damaged language record"
expect_line "$english: /strings/ID_Bakc: unknown value 'ID_Bakc' of enumeration LocalizationKeys; skipped"
expect_line "$english: /strings/ID_Home: expected a text, found 7; skipped"
expect_line "screen: Home"

# scenes/main.json nested 100,000 deep (a node, its child, its child's child, ...).
fresh_assets
main="$work/assets/scenes/main.json"
awk 'BEGIN {
  printf "{\"nodes\": ["
  for (i = 0; i < 100000; i++) printf "{\"name\": \"n\", \"children\": ["
  for (i = 0; i < 100000; i++) printf "]}"
  print "]}"
}' >"$main"
run 'wait 6
screen' || fail "exit status $? with a deep scenes/main.json"
expect_line "$main: /nodes/0/children/0/children/0/children/0/.../children/0/children/0: nested deeper than 128 levels of objects and lists"
expect_line "screen: none"

exit 0
