#!/bin/sh
# The language the user chooses on the settings screen is kept across runs; until a choice, the
# phone's language decides and nothing is stored: language-memory.sh DODA
set -u
doda=$1
data=$(mktemp -d "${TMPDIR:-/tmp}/doda-language-memory-XXXXXX") || exit 1
trap 'rm -rf "$data"' EXIT

run() { # the script on standard input
  "$doda" --headless --script - --data-dir "$data" --toy none >"$data/out" 2>&1 || { cat "$data/out"; echo "FAILED: run"; exit 1; }
}

# A first run: the phone's language, and no choice stored.
run <<'SCRIPT'
until "Loaded Premade 4 pranks" 10
prefs
SCRIPT
grep -q "^Language = " "$data/out" && { cat "$data/out"; echo "FAILED: a language was stored before the user chose one"; exit 1; }

# The user chooses French.
run <<'SCRIPT'
until "Loaded Premade 4 pranks" 10
frames 100
tap BLESettings.ButtonBack
wait 0.5
tap Canvas/Home/Main/ButtonSettings
wait 0.5
select Settings.dropdownLang 8
until "SetLanguage( FRE )" 0.5
SCRIPT

# The next start is in French, whatever the phone says.
run <<'SCRIPT'
until "Loaded Premade 4 pranks" 10
prefs
SCRIPT
grep -q "^SetLanguage( FRE )$" "$data/out" || { cat "$data/out"; echo "FAILED: the chosen language was not kept"; exit 1; }
grep -q "^SetLanguage( English )$" "$data/out" && { cat "$data/out"; echo "FAILED: the phone's language came back"; exit 1; }
grep -q "^Language = FRE$" "$data/out" || { cat "$data/out"; echo "FAILED: no stored choice"; exit 1; }
echo "language-memory: passed"
