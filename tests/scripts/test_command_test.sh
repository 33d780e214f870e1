#!/usr/bin/env bash
# The test command (scripts/test) as a contributor watches it: each section says first how long
# it usually takes; no build and no ctest run is silent for longer than the interval, and the
# line that breaks a long silence names ctest's tests still running; a chromium that cannot
# start stops the run at once, before any build, with the one line its check printed. It runs
# in a copy of scripts/test with stand-ins for everything it calls: cmake and ctest say one
# line and then nothing until a progress line has come (or, after 30 s, they fail).
#   test_command_test.sh REPOSITORY
set -euo pipefail
repository=$1
command -v node >/dev/null || { echo "node is not installed: not checked"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
export QUENTHAR_PROGRESS_SECONDS=1

root=$work/repository bin=$work/bin calls=$work/calls
mkdir -p "$root/scripts/lib" "$root/web/tools" "$root/web/tests" "$bin"
cp "$repository/scripts/test" "$root/scripts/"
cp "$repository/scripts/lib/progress.sh" "$root/scripts/lib/"
# Each stand-in records its call in $calls.
stand_in() {
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n%s\n' "$(basename "$1")" "$calls" "$2" >"$1"
    chmod +x "$1"
}
stand_in "$root/scripts/install-deps" '[ "$1" != --list ] || echo "g++ chromium"'
stand_in "$root/web/tools/install-deps" '[ "$2" != --list ] || echo chromium'
stand_in "$root/web/tools/build-page" 'echo "Building what changed in the page"'
cat >"$root/web/tests/check-browser.mjs" <<STUB
import {appendFileSync} from 'node:fs';
appendFileSync('$calls', 'check-browser\n');
if (process.env.FAKE_BROWSER === 'refused') {
  console.error('Browser tests stopped: chromium has no usable sandbox here.');
  process.exit(1);
}
STUB
# A build or a ctest run: a line, then silence until a progress line has come after it.
for tool in cmake ctest; do
    cat >"$bin/$tool" <<STUB
#!/bin/bash
out=$work/out tool=$tool
echo "\$tool \$*" >>"$calls"
STUB
    cat >>"$bin/$tool" <<'STUB'
[[ $tool == cmake && $1 == --preset ]] && exit 0  # configuring: at once
[[ -f $out.silent ]] && exit 1  # a silence was already found: no second wait
[[ $tool == ctest ]] && echo "    Start 7: soak.long" || echo "[1/9] Linking the game"
progress_lines() { grep -c '^  \.\.\. ' "$out"; }
before=$(progress_lines)
for ((tenths = 0; tenths < 300; tenths++)); do
    (($(progress_lines) > before)) && exit 0
    sleep 0.1
done
echo "silent for 30 s in: $tool $*"
touch "$out.silent"
exit 1
STUB
    chmod +x "$bin/$tool"
done

# The whole run.
status=0
PATH=$bin:$PATH "$root/scripts/test" >"$work/out" 2>&1 || status=$?
cat "$work/out"
((status == 0)) || fail "the run: status $status, not 0"
grep -q "silent for 30 s" "$work/out" && fail "the run: a step was silent"
sections=$(grep -c '^===' "$work/out" || :)
((sections == 5)) || fail "the run: $sections sections, not 5"
if grep '^===' "$work/out" | grep -v ' (usually .* on two cores.*) ===$'; then
    fail "the run: a section says no time"
fi
grep -q '^  \.\.\. [0-9]* s, still running: soak.long$' "$work/out" ||
    fail "the run: no progress line names the test still running"
for step in "--build --preset default" "ctest --preset asan" "--target posix-check" "-L web"; do
    grep -q -- "$step" "$calls" || fail "the run: no call with $step"
done

# Chromium cannot start: one line, the run's failure, and no build.
rm -f "$calls" "$work/out.silent"
status=0
FAKE_BROWSER=refused PATH=$bin:$PATH "$root/scripts/test" >"$work/out" 2>&1 || status=$?
cat "$work/out"
((status == 1)) || fail "chromium refused: status $status, not 1"
[[ $(cat "$work/out") == "Browser tests stopped: chromium has no usable sandbox here." ]] ||
    fail "chromium refused: more than its one line"
grep -q -e --preset -e build-page "$calls" && fail "chromium refused: a build was started"

((failures == 0)) && echo "ok: sections with their times, no silent step, a stop before the builds"
exit $((failures > 0))
