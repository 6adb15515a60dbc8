#!/usr/bin/env bash
# The web build's figures in one run: the download (each file and the whole, gzip -9 as a
# static host compresses it), the first drawn frame and the idle frame cost in headless
# Chromium (the page's main-thread time and the app's own frame), beside the desktop build's idle
# frame (DesktopIdleBench, when it is built), and the page on a phone over a slow network
# (slow-phone.js: brotli served, 1.6 Mbit/s, 150 ms, the CPU slowed 4x), with the time of a
# frame that draws a small change (a prank's countdown).
# Usage: bench/web/run.sh [RUNS]   (builds the web version first)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/web" >/dev/null
site="${DODA_WEB_BUILD_DIR:-$root/build-web}/site"
total=0 raw=0 served=0
echo "download (bytes, raw -> gzip -9 -> as served: the build's brotli copy, or gzip):"
while IFS= read -r -d '' f; do
  size=$(stat -c %s "$f")
  packed=$(gzip -9 -c "$f" | wc -c)
  sent=$packed
  [ -f "$f.br" ] && sent=$(stat -c %s "$f.br")
  raw=$((raw + size)); total=$((total + packed)); served=$((served + sent))
  printf '  %-36s %9d -> %9d -> %9d\n' "${f#"$site"/}" "$size" "$packed" "$sent"
done < <(find "$site" -type f ! -name '*.gz' ! -name '*.br' -print0 | sort -z)
printf '  %-36s %9d -> %9d -> %9d\n' "total" "$raw" "$total" "$served"
echo "headless Chromium (median of ${1:-3} loads):"
node "$root/bench/web/web-bench.js" "$site" "${1:-3}"
desktop="${DODA_BUILD_DIR:-$root/build}/bench/DesktopIdleBench"
if [ -x "$desktop" ]; then
  echo "desktop build:"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$desktop" --benchmark_min_time=0.5 2>/dev/null | grep -E "^(Benchmark|BM_)" || true
fi
echo "a phone on a slow network (1.6 Mbit/s, 150 ms, CPU / 4, gzip served):"
node "$root/bench/web/slow-phone.js" "$site"
