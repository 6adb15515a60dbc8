#!/bin/sh
# A read-only data folder: readonly-data.sh DODA
# A first run stores the language, the birthday and the paired toy. The folder is then made
# read-only (root writes anywhere, so as root the run drops that power with setpriv); the
# second run reads every stored value (the app starts in the stored language), warns once and
# keeps its own changes in memory, and the file is left as it was: nothing is set aside, and a
# later run with the folder writable again finds the stored values.
set -u
doda=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/doda-readonly-XXXXXX") || exit 1
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
data="$work/data"

fail() {
  echo "FAILED: $1"
  [ -f "$work/out" ] && cat "$work/out"
  exit 1
}

# run [as-read-only] SCRIPT-TEXT
run() {
  printf '%s\n' "$2" >"$work/script.doda"
  if [ "$1" = readonly ] && [ "$(id -u)" -eq 0 ]; then
    set -- setpriv --bounding-set=-dac_override,-dac_read_search
  else
    set --
  fi
  "$@" "$doda" --headless --toy none --data-dir "$data" --seed 1 --script "$work/script.doda" >"$work/out" 2>&1
}

run writable 'prefs set Language text GER
prefs set APP_DATA_BDAY text 3/14/2012 12:00:00 AM
prefs set PreferredDeviceId text D0:0D:A0:00:00:01' || fail "first run: exit status $?"
cp "$data/prefs.sqlite" "$work/before"

chmod 500 "$data"
run readonly 'until "SetLanguage( GER )" 6
prefs set mute int 1
prefs' || fail "read-only run: exit status $?"
[ "$(grep -c 'cannot be written' "$work/out")" -eq 1 ] || fail "not exactly one warning about the read-only store"
grep -q "^Preferences: $data/prefs.sqlite cannot be written (.*); its values are read and changes are kept in memory for this run\$" "$work/out" \
  || fail "the read-only warning is missing"
for line in "APP_DATA_BDAY = 3/14/2012 12:00:00 AM" "Language = GER" "PreferredDeviceId = D0:0D:A0:00:00:01" "mute = 1"; do
  grep -qxF "$line" "$work/out" || fail "missing the line: $line"
done
grep -q "^Preferences: .*unusable" "$work/out" && fail "the store was taken for damaged"
chmod 700 "$data"
[ "$(ls "$data")" = "prefs.sqlite" ] || fail "files were added or set aside: $(ls "$data")"
cmp -s "$data/prefs.sqlite" "$work/before" || fail "the read-only run changed the file"

run writable 'prefs' || fail "last run: exit status $?"
grep -qxF "Language = GER" "$work/out" || fail "the stored language is gone"
grep -q "^mute = " "$work/out" && fail "the read-only run's change was written"
exit 0
