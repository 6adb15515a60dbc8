#!/bin/sh
# The recorder's ways out that leave no file behind: makemesay-faults.sh DODA
# 1. Recordings left in DATA/recordings by an earlier run are removed at start, and quitting
#    while the save question is open leaves no recording.
# 2. A recordings folder that cannot be made: the user is told at once, nothing records.
# 3. A disk that fills while recording (a file size limit stands in): the user is told, nothing
#    is offered, no file is left.
set -u
doda=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/doda-record-faults-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $1"; cat "$work/out" 2>/dev/null; exit 1; }
failed_text="The video could not be recorded. Check that the device has free space and try again."

# The record panel open, ready to record.
prefix() {
  cat <<'END'
toy accepts this
perm grant all
until "PAIR STATE:DEVICE_CONNECTED" 20
tap BLESettings.buttonDeviceConectedOK
wait 0.5
tap UIMainMenuButton[menuToActivate=MakeMeSay]
wait 0.5
tap MakeMeSay.buttonOpenRecord
until "Camera: test picture 1280x720 turned 0" 1
END
}
# Runs doda on DATA (under the command given after it, if any) with the script on standard input; the output goes to $work/out through a
# pipe (a file size limit must not reach it).
run() {
  data=$1
  shift
  { (cd "$work" && "$@" "$doda" --headless --script - --data-dir "$data" --seed 1; echo $? >"$work/status") |
      cat >"$work/out"; } 2>&1
  [ "$(cat "$work/status")" = 0 ] || fail "doda exit status $(cat "$work/status")"
}
left() { find "$1/recordings" -type f 2>/dev/null | wc -l; }

# 1. Leftovers, and quitting with the question open.
mkdir -p "$work/d1/recordings"
echo old >"$work/d1/recordings/recording-9.mp4"
{ prefix; cat <<'END'; } >"$work/script"
tap MakeMeSay.buttonRecord
wait 1
tap MakeMeSay.buttonStopRecord
until "Saved recording to: " 1
screen
quit
END
run d1 <"$work/script"
grep -q "Recorder: removed 1 unsaved recordings" "$work/out" || fail "the earlier run's recording was not removed"
grep -q "^dialog: DialogConfirm" "$work/out" || fail "the save question was not open"
[ "$(left "$work/d1")" -eq 0 ] || fail "a recording outlived the question about it"

# 2. No folder for the recordings.
mkdir -p "$work/d2"
echo "not a folder" >"$work/d2/recordings"
{ prefix; cat <<'END'; } >"$work/script"
tap MakeMeSay.buttonRecord
until "Recorder: cannot create" 1
frames 2
screen
show DialogMessage.textMessage
show MakeMeSay.buttonRecord
END
run d2 <"$work/script"
grep -qx "DialogMessage.textMessage = \"$failed_text\"" "$work/out" || fail "no message for a recording that cannot start"
grep -qx "MakeMeSay.buttonRecord = active" "$work/out" || fail "the record button is gone"
grep -q "Recording 1280x720" "$work/out" && fail "a recording started"

# 3. The disk fills while recording: files may not grow past 60 blocks (30 KiB: the preference store fits, 3 s of video does not) (SIGXFSZ ignored, so a
# write past it fails as on a full disk).
mkdir -p "$work/d3"
{ prefix; cat <<'END'; } >"$work/script"
tap MakeMeSay.buttonRecord
wait 3
tap MakeMeSay.buttonStopRecord
until "Recorder: could not finish" 2
frames 2
screen
show DialogMessage.textMessage
END
run d3 sh -c 'trap "" XFSZ; ulimit -f 60; exec "$@"' limit <"$work/script"
grep -qx "DialogMessage.textMessage = \"$failed_text\"" "$work/out" || fail "no message for a recording that could not be finished"
grep -q "^dialog: DialogConfirm" "$work/out" && fail "a failed recording was offered"
[ "$(left "$work/d3")" -eq 0 ] || fail "the failed recording's file was left"
exit 0
