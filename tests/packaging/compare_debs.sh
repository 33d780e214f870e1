#!/bin/sh
# Compares two Debian packages byte for byte; where they differ, shows where: diffoscope when it
# is installed, else the members of each archive with their times, modes and owners.
#   compare_debs.sh FIRST.deb SECOND.deb
set -eu
sha256sum "$1" "$2"
if cmp "$1" "$2"; then
    exit 0
fi
if command -v diffoscope >/dev/null 2>&1; then
    diffoscope "$1" "$2" || :
else
    for deb in "$1" "$2"; do
        echo "== $deb"
        ar tv "$deb"
        dpkg-deb --ctrl-tarfile "$deb" | tar -tv --full-time
        dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time
    done
fi
echo "the two packages differ"
exit 1
