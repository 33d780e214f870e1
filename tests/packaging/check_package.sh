#!/bin/sh
# Builds the Debian package of a build tree with cpack, checks that it carries what a
# distribution needs, and runs lintian on it: any error or warning fails. Skipped (status 77)
# where lintian or dpkg's tools are missing.
#   check_package.sh CPACK BUILD_DIR OUTPUT_DIR
set -eu
cpack=$1 build=$2 out=$3
for tool in lintian dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: the package is not checked"
        exit 77
    fi
done
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
deb=$(ls "$out"/*.deb)
echo "$deb"
contents=$(dpkg-deb --contents "$deb")
for path in games/quenthar share/man/man6/quenthar.6.gz share/doc/quenthar/copyright \
    share/doc/quenthar/changelog.gz share/applications/quenthar.desktop \
    share/metainfo/org.quenthar.quenthar.metainfo.xml \
    share/icons/hicolor/scalable/apps/quenthar.svg; do
    if ! echo "$contents" | grep -q " \./usr/$path\$"; then
        echo "the package lacks /usr/$path"
        exit 1
    fi
done
# Info and pedantic tags are shown but do not fail the check.
lintian --fail-on error,warning --display-info --pedantic "$deb"
echo "lintian: no error and no warning"
