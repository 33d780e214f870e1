#!/usr/bin/env bash
# scripts/install-deps for a user who is not root: without sudo it says in two lines that root
# is needed and which apt-get line to run as root (not "sudo: command not found"); with sudo it
# asks for the password once, before anything long starts, and installs through it; when sudo
# refuses, the line for root follows its message; its count is of the packages newly installed,
# not of those only upgraded. The user
# is made ordinary by an `id` of the test's own, and sudo is a stand-in that records its calls,
# so nothing is installed.
#   install_deps_test.sh REPOSITORY
set -euo pipefail
repository=$1
command -v dpkg-query >/dev/null || { echo "dpkg-query is not installed: not checked"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# A PATH with every program of this one but sudo and id (the first of each name, as the shell
# finds it), and an id that says uid 1000.
bin=$work/bin
mkdir -p "$bin"
IFS=: read -ra directories <<<"$PATH"
for directory in "${directories[@]}"; do
    [[ -d $directory ]] || continue
    find "$directory" -maxdepth 1 ! -type d ! -name sudo ! -name id \
        -exec ln -s -t "$bin" {} + 2>/dev/null || :
done
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
chmod +x "$bin/id"
# Never installed anywhere, so it is always missing.
package=quenthar-test-no-such-package

# Without sudo.
status=0
PATH=$bin "$repository/scripts/install-deps" --only "$package" >"$work/out" 2>"$work/err" ||
    status=$?
cat "$work/out" "$work/err"
((status == 1)) || fail "without sudo: exit status $status, not 1"
grep -q "needs root" "$work/err" || fail "without sudo: root is not named"
grep -qx "As root, run: apt-get update && apt-get install --no-install-recommends $package" \
    "$work/err" || fail "without sudo: no apt-get line for root"
(($(wc -l <"$work/err") <= 2)) || fail "without sudo: more than two lines"
grep -q "command not found" "$work/err" && fail "without sudo: a shell error"

# With sudo: the stand-in records each call, a line each, and runs it but for -v; apt-get is a
# stand-in that answers as apt-get does when it installs three packages and, for them,
# upgrades two that were installed (setting up all five), in German unless LC_ALL is C, as a
# German user's apt-get would.
printf '#!/bin/sh\necho "$*" >>"%s"\n[ "$1" = -v ] || exec "$@"\n' "$work/sudo-calls" >"$bin/sudo"
# The PATH above links to the real apt-get: the link goes first, or the stand-in would be
# written through it over the machine's own apt-get.
rm -f "$bin/apt-get"
cat >"$bin/apt-get" <<'APT'
#!/bin/sh
[ "$1" = update ] && { echo "Reading package lists..."; exit 0; }
echo "Reading package lists..."
echo "The following NEW packages will be installed:"
echo "  libnew1 libnew2 quenthar-test-no-such-package"
echo "The following packages will be upgraded:"
echo "  libc-bin libc6"
if [ "$LC_ALL" = C ]; then
    echo "2 upgraded, 3 newly installed, 0 to remove and 7 not upgraded."
else
    echo "2 aktualisiert, 3 neu installiert, 0 zu entfernen und 7 nicht aktualisiert."
fi
for name in libc6 libc-bin libnew1 libnew2 quenthar-test-no-such-package; do
    echo "Setting up $name:amd64 (1.0-1) ..."
done
APT
chmod +x "$bin/sudo" "$bin/apt-get"
LC_ALL='' LANG=de_DE.UTF-8 PATH=$bin "$repository/scripts/install-deps" --only "$package" \
    >"$work/out" || fail "with sudo: it failed"
cat "$work/out"
expected="-v
apt-get update -q
env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get install -y -q --no-install-recommends $package"
if [[ $(cat "$work/sudo-calls") != "$expected" ]]; then
    fail "with sudo: the calls were:"
    cat "$work/sudo-calls"
fi
# The count is the packages new to the machine (dpkg's and README's), not apt-get's five
# "Setting up" lines.
grep -qx "Installed: 3 Debian packages (and upgraded 2 that were installed before)" "$work/out" ||
    fail "with sudo: not the count of packages newly installed"

# A sudo that refuses (the user is not in sudoers): after its own message, the line for root.
printf '#!/bin/sh\necho "user is not in the sudoers file" >&2\nexit 1\n' >"$bin/sudo"
status=0
PATH=$bin "$repository/scripts/install-deps" --only "$package" 2>"$work/err" || status=$?
cat "$work/err"
((status == 1)) || fail "sudo refused: exit status $status, not 1"
grep -q "As root, run: apt-get update && apt-get install --no-install-recommends $package" \
    "$work/err" || fail "sudo refused: no apt-get line for root"

((failures == 0)) && echo "ok: without sudo, with it (and its count), and refused by it"
exit $((failures > 0))
