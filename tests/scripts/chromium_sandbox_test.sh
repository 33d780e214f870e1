#!/usr/bin/env bash
# The browser tests where chromium finds no usable sandbox (a container or chroot that refuses
# user namespaces), played by a stand-in chromium that says what chromium says there: the check
# the test command runs first (web/tests/check-browser.mjs) stops at once with one line that
# says why and names the choices, chromium-sandbox or QUENTHAR_CHROMIUM_NO_SANDBOX=1 with what
# it costs, and so does a browser
# case; the sandbox is left out only as root or when that choice is made. The user is a stand-in
# too (fixtures/uid.cjs), so that both sides are checked whoever runs the test.
#   chromium_sandbox_test.sh REPOSITORY
set -euo pipefail
repository=$1
command -v node >/dev/null || { echo "node is not installed: not checked"; exit 77; }
[[ -d $repository/web/node_modules/puppeteer-core ]] ||
    { echo "puppeteer-core is not installed (web/tools/install-deps test): not checked"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
fixtures=$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures" && pwd)
export QUENTHAR_CHROMIUM=$fixtures/chromium-without-sandbox FAKE_CHROMIUM_CALLS=$work/calls
export QUENTHAR_PAGE_DIR=$work QUENTHAR_TEST_PAGE_DIR=$work  # no page is reached
unset QUENTHAR_CHROMIUM_NO_SANDBOX

# Runs node as user $1 with the environment's choice $2 ("unset": none) on the rest; its
# standard output and error land in $work/out and $work/err, its status in $status.
as_user() {
    local uid=$1 choice=$2
    shift 2
    rm -f "$work/calls"
    status=0
    if [[ $choice == unset ]]; then
        FAKE_UID=$uid node --require "$fixtures/uid.cjs" "$@" >"$work/out" 2>"$work/err" ||
            status=$?
    else
        FAKE_UID=$uid QUENTHAR_CHROMIUM_NO_SANDBOX=$choice node --require "$fixtures/uid.cjs" \
            "$@" >"$work/out" 2>"$work/err" || status=$?
    fi
}

# The one line: why, the choices (Debian's helper that keeps the sandbox, or none), and what
# going without it means where chromium opens untrusted pages.
said_once() {
    [[ $(wc -l <"$1") -eq 1 ]] && grep -q "no usable sandbox" "$1" &&
        grep -q "apt-get install chromium-sandbox" "$1" &&
        grep -q "QUENTHAR_CHROMIUM_NO_SANDBOX=1" "$1" && grep -q "untrusted pages" "$1"
}

# The check, for an ordinary user without the choice: one line, a failure, chromium started once
# and with its sandbox.
as_user 1000 unset "$repository/web/tests/check-browser.mjs"
cat "$work/out" "$work/err"
((status == 1)) || fail "check, no sandbox: status $status, not 1"
said_once "$work/err" || fail "check, no sandbox: not the one line"
[[ -s $work/out ]] && fail "check, no sandbox: more on standard output"
[[ $(wc -l <"$work/calls" 2>/dev/null) -eq 1 ]] || fail "check, no sandbox: chromium not started once"
grep -q -- --no-sandbox "$work/calls" && fail "check, no sandbox: the sandbox was dropped"

# A browser case under the same chromium fails with the same line, at its start.
as_user 1000 unset "$repository/web/tests/run.mjs" introduction_to_menu
cat "$work/out" "$work/err"
((status == 1)) || fail "a case, no sandbox: status $status, not 1"
grep -q "QUENTHAR_CHROMIUM_NO_SANDBOX=1.*untrusted pages" "$work/out" ||
    fail "a case, no sandbox: the line is not said"

# Who leaves the sandbox out: root (chromium refuses to run one as root), and whoever chooses
# QUENTHAR_CHROMIUM_NO_SANDBOX=1; anyone else keeps it, whatever else the variable says.
while read -r uid choice dropped; do
    as_user "$uid" "$choice" "$repository/web/tests/check-browser.mjs"
    what="user $uid, QUENTHAR_CHROMIUM_NO_SANDBOX $choice"
    if grep -q -- --no-sandbox "$work/calls" 2>/dev/null; then
        [[ $dropped == yes ]] || fail "$what: the sandbox was dropped"
        grep -q "no usable sandbox" "$work/err" && fail "$what: told to drop the sandbox again"
    else
        [[ $dropped == no ]] || fail "$what: the sandbox was kept"
        said_once "$work/err" || fail "$what: not the one line"
    fi
done <<'CASES'
1000 1 yes
0 unset yes
0 1 yes
1000 0 no
1000 yes no
CASES

((failures == 0)) && echo "ok: the check and a case stop with one line; who drops the sandbox"
exit $((failures > 0))
