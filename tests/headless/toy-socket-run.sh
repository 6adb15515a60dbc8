#!/bin/bash
# Runs one headless script against the virtual toy in a process of its own:
#   toy-socket-run.sh DODA DODA_TOY SCRIPT
# Starts `doda-toy --socket PATH` (with the words of any "# toy-args: ..." line of the script),
# waits until it listens, then runs run-script.sh with `--toy sim:PATH`: the script and its
# .expected pass or fail as they do against the in-process toy (the frames keep real time).
set -u
doda=$1
doda_toy=$2
script=$3
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/doda-socket-XXXXXX") || exit 1
toy_pid=
cleanup() {
  [ -n "$toy_pid" ] && kill "$toy_pid" 2>/dev/null && wait "$toy_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

sock=$work/toy.sock
toy_args=$(sed -n 's/^# toy-args: *//p' "$script" | tr '\n' ' ')
# shellcheck disable=SC2086
"$doda_toy" --socket "$sock" $toy_args </dev/null >"$work/toy.out" 2>&1 &
toy_pid=$!
for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.05; done
[ -S "$sock" ] || { echo "FAILED: doda-toy --socket did not listen"; cat "$work/toy.out"; exit 1; }

DODA_EXTRA_ARGS="--toy sim:$sock" "$here/run-script.sh" "$doda" "$script"
status=$?
if [ "$status" -ne 0 ]; then
  echo "---- doda-toy --socket output"
  cat "$work/toy.out"
fi
exit $status
