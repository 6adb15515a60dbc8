#!/usr/bin/env bash
# The browser tests of the web build: builds it (scripts/web) and drives it in headless
# Chromium (the virtual toy's roads, the Web Bluetooth chooser, Web Bluetooth against the
# DevTools Bluetooth emulation with a doda-toy process behind it, Make Me Say's record mode with
# Chromium's fake camera and microphone). Skipped (exit 77) with the reason when emscripten, Chromium or Node.js is missing.
# Usage: run.sh NATIVE_BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
native="${1:-$root/build}"

skip() { echo "web tests skipped: $*"; exit 77; }
command -v emcmake >/dev/null || skip "emscripten is not installed (scripts/setup installs it)"
chromium="${DODA_CHROMIUM:-$(command -v chromium || true)}"
[ -n "$chromium" ] || skip "chromium is not installed (scripts/setup installs it)"
command -v node >/dev/null || skip "Node.js is not installed"
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  command -v npm >/dev/null || skip "npm is not installed (needed once for puppeteer-core)"
  (cd "$here" && npm ci --no-audit --no-fund >/dev/null) || skip "npm could not install puppeteer-core (offline?)"
fi

out="$(mktemp -d "${TMPDIR:-/tmp}/doda-web-test.XXXXXX")"
if ! DODA_BUILD_DIR="$native" "$root/scripts/web" >"$out/build.log" 2>&1; then
  tail -40 "$out/build.log"
  echo "web tests: the web build failed" >&2
  exit 1
fi
# The emulated peripheral's toy and the headless run it is compared with are the native build's.
cmake --build "$native" --target doda doda-toy >"$out/native.log" 2>&1 || { tail -40 "$out/native.log"; exit 1; }
site="${DODA_WEB_BUILD_DIR:-$root/build-web}/site"
export DODA_CHROMIUM="$chromium"
node "$here/sim-roads.js" "$site" "$out"
node "$here/ble-chooser.js" "$site"
node "$here/ble-emulation.js" "$site" "$native"
node "$here/record-mode.js" "$site" "$out"
rm -rf "$out"
