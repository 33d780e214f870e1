#!/usr/bin/env bash
# scripts/install-deps for a user who is not root: without sudo it says in two lines that root
# is needed and which apt-get line to run as root (not "sudo: command not found"); with sudo it
# asks for the password once, before anything long starts, and installs through it; when sudo
# refuses, the line for root follows its message. The user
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

# With sudo: the stand-in records each call, a line each.
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/sudo-calls" >"$bin/sudo"
chmod +x "$bin/sudo"
PATH=$bin "$repository/scripts/install-deps" --only "$package" || fail "with sudo: it failed"
expected="-v
apt-get update -q
env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $package"
if [[ $(cat "$work/sudo-calls") != "$expected" ]]; then
    fail "with sudo: the calls were:"
    cat "$work/sudo-calls"
fi

# A sudo that refuses (the user is not in sudoers): after its own message, the line for root.
printf '#!/bin/sh\necho "user is not in the sudoers file" >&2\nexit 1\n' >"$bin/sudo"
status=0
PATH=$bin "$repository/scripts/install-deps" --only "$package" 2>"$work/err" || status=$?
cat "$work/err"
((status == 1)) || fail "sudo refused: exit status $status, not 1"
grep -q "As root, run: apt-get update && apt-get install --no-install-recommends $package" \
    "$work/err" || fail "sudo refused: no apt-get line for root"

((failures == 0)) && echo "ok: without sudo, with it, and refused by it"
exit $((failures > 0))
