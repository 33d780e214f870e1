#!/usr/bin/env bash
# The mirror web/tools/build-ncurses takes from the machine's apt sources: one-line lists and
# deb822 .sources alike, in apt's order, bookworm itself rather than its updates or security
# suites, and never a commented, disabled or non-http entry.
#   debian_mirror_test.sh REPOSITORY
set -euo pipefail
source "$1/scripts/lib/debian-mirror.sh"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# check NAME EXPECTED: the fixture is in $work/NAME, made just before.
check() {
    local got
    got=$(debian_mirror "$work/$1" bookworm)
    if [[ $got == "$2" ]]; then
        echo "ok: $1"
    else
        fail "$1: expected \"$2\", got \"$got\""
    fi
}
# fixture NAME FILE: the file (under the fixture's apt directory) from standard input.
fixture() {
    mkdir -p "$(dirname "$work/$1/$2")"
    cat >"$work/$1/$2"
}

fixture one-line sources.list <<'SOURCES'
# deb http://commented.example/debian bookworm main
deb http://security.example/debian-security bookworm-security main
deb http://updates.example/debian bookworm-updates main
deb cdrom:[Debian GNU/Linux 12]/ bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://one-line.example/debian bookworm main contrib
deb http://later.example/debian bookworm main
SOURCES
check one-line http://one-line.example/debian

# Debian 12's own layout (a comment inside the stanza, as in a snapshot-based image), after a
# disabled stanza and one for the security suite alone.
fixture deb822 sources.list.d/debian.sources <<'SOURCES'
Types: deb
URIs: http://disabled.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb
URIs: https://security.example/debian-security
Suites: bookworm-security
Components: main

Types: deb deb-src
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: mirror+file:/etc/apt/mirrors.txt
 https://deb822.example/debian
Suites: bookworm-updates
 bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
check deb822 https://deb822.example/debian

# sources.list comes first, then sources.list.d in name order; entries for another release and
# files that are neither kind do not count.
fixture order sources.list <<'SOURCES'
deb http://trixie.example/debian trixie main
SOURCES
fixture order sources.list.d/b.list <<'SOURCES'
deb http://b-list.example/debian bookworm main
SOURCES
fixture order sources.list.d/a.sources <<'SOURCES'
Types: deb
URIs: http://a-sources.example/debian
Suites: bookworm
Components: main
SOURCES
fixture order sources.list.d/0.list.disabled <<'SOURCES'
deb http://disabled-file.example/debian bookworm main
SOURCES
check order http://a-sources.example/debian

# Nothing for bookworm (or no sources at all): nothing printed, the caller's default applies.
fixture none sources.list.d/ubuntu.sources <<'SOURCES'
Types: deb
URIs: http://archive.ubuntu.example/ubuntu
Suites: noble noble-updates
Components: main
SOURCES
check none ""
mkdir -p "$work/empty"
check empty ""

exit $((failures > 0))
