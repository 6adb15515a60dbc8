#!/bin/sh
# Builds the Debian package of a build tree into a scratch folder and checks it as Debian's
# own tools do: check-deb.sh BUILD_DIR
# lintian --pedantic reports no error or warning; the package holds the manual pages, the
# changelog and the copyright file, no maintainer script, and the AppStream file in it passes
# appstreamcli validate --pedantic. Skipped (status 77) without lintian or dpkg-deb.
set -u
build=$1
for tool in lintian dpkg-deb cpack; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/doda-deb-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $1"
  [ -f "$work/out" ] && cat "$work/out"
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/out" 2>&1 || fail "cpack"
deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made"

dpkg-deb -c "$deb" >"$work/files" || fail "dpkg-deb -c"
for f in ./usr/share/man/man1/doda.1.gz ./usr/share/man/man1/doda-toy.1.gz ./usr/share/doc/doda/changelog.gz \
         ./usr/share/doc/doda/copyright; do
  grep -q " $f\$" "$work/files" || fail "not in the package: $f"
done
dpkg-deb -I "$deb" >"$work/info" || fail "dpkg-deb -I"
grep -Eq ' (postinst|postrm|preinst|prerm) *$' "$work/info" && fail "the package has maintainer scripts"

# Errors and warnings fail; pedantic, informational and experimental tags are shown.
lintian --pedantic --tag-display-limit 0 "$deb" >"$work/out" 2>&1
grep -q '^[EW]: ' "$work/out" && fail "lintian"
grep -q '^[IPX]: ' "$work/out" && cat "$work/out"

mkdir "$work/tree" && dpkg-deb -x "$deb" "$work/tree" || fail "dpkg-deb -x"
appstreamcli validate --pedantic --no-net "$work/tree/usr/share/metainfo/com.korvane.Doda.metainfo.xml" >"$work/out" 2>&1 ||
  fail "appstreamcli validate --pedantic"
exit 0
