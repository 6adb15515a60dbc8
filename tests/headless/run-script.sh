#!/bin/sh
# Runs one headless script and checks it: run-script.sh DODA SCRIPT
# The script passes when doda exits 0 (its own `until` lines fail the run otherwise) and, when
# SCRIPT.expected exists beside it (the script's name with .expected for .doda), every line of
# that file is printed by the run, whole and in that order (other lines may come between).
# Lines "# args: ..." in the script add options to the command line. It runs in the script's
# folder, so that a relative --assets names a folder beside the script.
set -u
doda=$1
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
expected=${script%.doda}.expected
# "# expected: FILE" names the expected lines of another script (a variant of it).
shared=$(sed -n 's/^# expected: *//p' "$script" | head -n 1)
[ -n "$shared" ] && expected=$(dirname "$script")/$shared

work=$(mktemp -d "${TMPDIR:-/tmp}/doda-headless-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

cd "$(dirname "$script")" || exit 1
args=$(sed -n 's/^# args: *//p' "$script" | tr '\n' ' ')
# A runner may add options of its own (bluez-run.sh: --toy bluez).
args="$args ${DODA_EXTRA_ARGS:-}"
# shellcheck disable=SC2086
# A runner may read the output as it is written (bluez-run.sh: DODA_OUTPUT names the file).
out=${DODA_OUTPUT:-$work/out}
"$doda" --headless --script "$script" --data-dir "$work/data" --seed 1 $args >"$out" 2>&1
status=$?

fail() {
  echo "FAILED: $script: $1"
  echo "---- output of: doda --headless --script $script --data-dir DIR --seed 1 $args"
  cat "$out"
  exit 1
}

[ "$status" -eq 0 ] || fail "exit status $status"

if [ -f "$expected" ]; then
  missing=$(awk '
    BEGIN { n = 0; i = 0 }
    NR == FNR { want[n++] = $0; next }
    i < n && $0 == want[i] { i++ }
    END { if (i < n) print "line " i + 1 " of the expected lines not printed (in order): " want[i] }
  ' "$expected" "$out")
  [ -z "$missing" ] || fail "$missing"
fi
exit 0
