#!/bin/sh
# The headless program maps neither SDL, FFmpeg nor libcurl: lazy-libraries.sh DODA
# doda needs none of their libraries (readelf), and `doda --headless` at its prompt, past its
# first frames, has none of them mapped, nor the plugins that hold them (/proc/PID/maps).
# Without its plugins doda says in one line that the window cannot open.
set -u
doda=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/doda-libs-XXXXXX") || exit 1
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAILED: $1"; cat "$work/out" 2>/dev/null; exit 1; }
heavy='lib(SDL2|avcodec|avformat|avutil|avdevice|avfilter|swscale|swresample)|doda-(desktop|media-ffmpeg|camera-ffmpeg|mail-curl)\.so|libcurl'

readelf -d "$doda" >"$work/needed" || fail "readelf"
grep NEEDED "$work/needed" | grep -E "$heavy" && fail "doda needs SDL, FFmpeg or libcurl at start"

{ echo "wait 2"; echo screen; sleep 5; } | "$doda" --headless --data-dir "$work/data" --seed 1 >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q '^screen:' "$work/out" && break; sleep 0.1; done
grep -q '^screen:' "$work/out" || fail "no screen line from the prompt"
awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sort -u >"$work/maps" || fail "cannot read the maps of $pid"
[ -s "$work/maps" ] || fail "no shared object mapped at all"
grep -E "$heavy" "$work/maps" && fail "doda --headless mapped SDL, FFmpeg or libcurl"
wait "$pid"
pid=

# Without its plugins: the window cannot open (one line, status 2).
mkdir "$work/none"
DODA_PLUGIN_DIR="$work/none" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$doda" --data-dir "$work/data" \
  >"$work/out" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "doda without its desktop plugin: status $status, not 2"
grep -q "^doda: the window cannot be opened: doda-desktop.so not found (searched $work/none); run 'doda --headless'" \
  "$work/out" || fail "no clear line for the missing desktop plugin"
exit 0
