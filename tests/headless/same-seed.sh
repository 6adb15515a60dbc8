#!/bin/sh
# Same seed, same lines: same-seed.sh DODA SCRIPT
# Runs SCRIPT three times, each with a fresh data folder and --log-time: twice with --seed 1,
# which must print exactly the same output, and once with --seed 2, which must print another.
set -u
doda=$1
script=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/doda-seed-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

run() {
  "$doda" --headless --script "$script" --data-dir "$work/data-$2" --seed "$1" --log-time >"$work/out-$2" 2>&1 \
    || { echo "FAILED: run $2 (--seed $1) exit status $?"; cat "$work/out-$2"; exit 1; }
}
run 1 a
run 1 b
run 2 c
if ! cmp -s "$work/out-a" "$work/out-b"; then
  echo "FAILED: two runs with --seed 1 differ"
  diff "$work/out-a" "$work/out-b" | head -40
  exit 1
fi
if cmp -s "$work/out-a" "$work/out-c"; then
  echo "FAILED: --seed 2 printed the same lines as --seed 1: the seed reaches no random source"
  exit 1
fi
exit 0
