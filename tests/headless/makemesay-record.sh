#!/bin/sh
# Runs makemesay-record.doda and checks its files: makemesay-record.sh DODA SCRIPT
# The first saved video holds one H.264 stream at 30 fps and one AAC stream at 44100 Hz in
# stereo, both 3 s long (within 0.2 s) and starting within 50 ms of each other; the second
# save did not overwrite it; an existing album file can be shared; no private recording and
# no playback copy is left. The app runs with a relative --data-dir, which must not keep the
# saved copy from playing back. A focus loss while recording lets go of the camera and the
# microphone until the focus is back.
set -u
doda=$1
script=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/doda-record-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
data=$work/data
album=$data/Videos/ZozavevazEzerAzariva
fail() { echo "FAILED: $1"; cat "$work/out" 2>/dev/null; exit 1; }

{ cat "$script"; echo "pick $album/MortwicksHeadVideo.mp4"; echo "tap CameraRecorder.buttonSocialMedia";
  echo "until \"Share: $album/MortwicksHeadVideo.mp4 (video/*) Share Video\" 2"; echo "wait 0.5"; } >"$work/script.doda"
(cd "$work" && "$doda" --headless --script "$work/script.doda" --data-dir data --seed 1) >"$work/out" 2>&1 ||
  fail "doda exit status $?"
grep -q "Movie: cannot play" "$work/out" && fail "a saved copy did not play"
[ "$(grep -c '^Movie: finished .*/tmp/MortwicksHeadVideo' "$work/out")" -eq 2 ] || fail "the saved copies were not both played"
grep -A2 '^link: ' "$work/out" | grep '^devices: ' >"$work/devices"
printf 'devices: camera=closed microphone=closed\ndevices: camera=open microphone=closed\n' | cmp -s - "$work/devices" ||
  fail "camera and microphone while away and back: $(cat "$work/devices")"

first=$album/MortwicksHeadVideo.mp4
second="$album/MortwicksHeadVideo (2).mp4"
[ -f "$first" ] || fail "no $first"
[ -f "$second" ] || fail "no second video beside the first"
probe() { ffprobe -v error -select_streams "$1" -show_entries "stream=$2" -of default=nw=1:nk=1 "$first"; }
[ "$(probe v codec_name)" = h264 ] || fail "video stream: $(probe v codec_name)"
[ "$(probe a codec_name)" = aac ] || fail "audio stream: $(probe a codec_name)"
[ "$(ffprobe -v error -show_entries stream=index -of csv=p=0 "$first" | wc -l)" -eq 2 ] || fail "not two streams"
[ "$(probe v avg_frame_rate)" = 30/1 ] || fail "frame rate $(probe v avg_frame_rate)"
[ "$(probe a sample_rate)" = 44100 ] || fail "sample rate $(probe a sample_rate)"
[ "$(probe a channels)" = 2 ] || fail "channels $(probe a channels)"
duration=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$first")
awk -v d="$duration" 'BEGIN { exit !(d >= 2.8 && d <= 3.2) }' || fail "duration $duration, not 3 s"
vs=$(probe v start_time)
as=$(probe a start_time)
awk -v v="$vs" -v a="$as" 'BEGIN { x = v - a; if (x < 0) x = -x; exit !(x <= 0.05) }' || fail "starts $vs and $as"
left=$(find "$data/recordings" "$data/tmp" -type f 2>/dev/null | wc -l)
[ "$left" -eq 0 ] || fail "$left private or playback files left"
exit 0
