#!/bin/sh
# Installs the build into a scratch prefix and checks it as a desktop would see it:
# check-install.sh BUILD_DIR
# The programs, the assets, the desktop entry, its icon and the AppStream file are in their
# places; the entry and the metainfo pass desktop-file-validate and appstreamcli; the installed
# doda, run from another folder with no DODA_ASSETS, prints its version and runs a script on
# the installed assets.
set -u
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/doda-install-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
  echo "FAILED: $1"
  [ -f "$work/out" ] && cat "$work/out"
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/out" 2>&1 || fail "cmake --install"
for f in bin/doda bin/doda-toy lib/doda/doda-file-chooser lib/doda/doda-webview lib/doda/doda-desktop.so lib/doda/doda-media-ffmpeg.so lib/doda/doda-camera-ffmpeg.so lib/doda/doda-mail-curl.so share/doda/scenes/main.json share/doda/records share/doda/sprites \
         share/applications/com.korvane.Doda.desktop share/icons/hicolor/scalable/apps/com.korvane.Doda.svg \
         share/metainfo/com.korvane.Doda.metainfo.xml; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -e "$prefix/share/doda/README.md" ] && fail "the assets' README is installed"
for f in doda-file-chooser doda-webview; do
  [ -e "$prefix/bin/$f" ] && fail "the helper $f is on the PATH (bin/)"
done

# Plugins carry no copy of the app's layers: what the loader cannot find in a plugin or the
# libraries it needs, the installed doda exports.
nm -D --defined-only "$prefix/bin/doda" | awk '{ print $NF }' | sort -u >"$work/exported"
for plugin in "$prefix"/lib/doda/*.so; do
  LC_ALL=C ldd -r "$plugin" 2>&1 | sed -n 's/^undefined symbol: \([^[:space:]]*\).*/\1/p' | sort -u >"$work/needed"
  [ -s "$work/needed" ] || continue
  comm -23 "$work/needed" "$work/exported" >"$work/out"
  [ -s "$work/out" ] && fail "$(basename "$plugin") needs symbols the installed doda does not export"
done

desktop-file-validate "$prefix/share/applications/com.korvane.Doda.desktop" >"$work/out" 2>&1 ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/com.korvane.Doda.metainfo.xml" >"$work/out" 2>&1 ||
  fail "appstreamcli validate"

mkdir "$work/elsewhere" && cd "$work/elsewhere" || exit 1
env -u DODA_ASSETS "$prefix/bin/doda" --version >"$work/out" 2>&1 || fail "doda --version"
grep -Eq '^doda [0-9.]+ \(commit ([0-9a-f]+|unknown)\)$' "$work/out" || fail "doda --version names no version and commit"

printf 'wait 5\nscreen\n' >script.doda
env -u DODA_ASSETS "$prefix/bin/doda" --headless --script script.doda --data-dir "$work/data" >"$work/out" 2>&1 ||
  fail "the installed doda failed its script"
grep -q '^screen: [A-Z]' "$work/out" || fail "no screen shown from the installed assets"
grep -q '^error: ' "$work/out" && fail "errors from the installed app"

# The window (offscreen) through the installed desktop plugin, its splash movie through the
# installed FFmpeg plugin.
env -u DODA_ASSETS -u DODA_PLUGIN_DIR SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$prefix/bin/doda" --verbose \
  --screenshot "$work/shot.png" --after 1 --data-dir "$work/data" >"$work/out" 2>&1 || fail "the installed doda's window"
[ -s "$work/shot.png" ] || fail "no screenshot from the installed doda's window"
grep -qF "Media: FFmpeg loaded from $prefix/lib/doda/doda-media-ffmpeg.so" "$work/out" ||
  fail "the installed FFmpeg plugin was not the one loaded"
exit 0
