#!/usr/bin/env bash
# run_with_progress (scripts/lib/progress.sh), which every long set-up step runs through: while
# the step works, lines say how long it has been at it and its log's last line; its output goes
# to the log only; its exit status is the step's, and a failure shows the end of the log.
#   progress_test.sh REPOSITORY
set -euo pipefail
source "$1/scripts/lib/progress.sh"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
export QUENTHAR_PROGRESS_SECONDS=1

# The step prints a line, then waits until a progress line showing it has come out: no fixed
# time. (The test's timeout ends it if none ever comes.)
step() {
    echo "compiling tinfo"
    until grep -q '^  \.\.\. [0-9]* s: compiling tinfo$' "$work/out"; do sleep 0.1; done
}
run_with_progress "$work/step.log" step >"$work/out" || fail "a working step failed"
grep -qx "compiling tinfo" "$work/step.log" || fail "the step's output is not in its log"
grep -q "^compiling" "$work/out" && fail "the step's output was shown as it ran"

# A step of the caller's own progress, then a failing step.
progress_detail() { echo "3 files compiled"; }
step() {
    echo "error: no such file"
    until grep -q '3 files compiled' "$work/out"; do sleep 0.1; done
    return 3
}
status=0
run_with_progress "$work/failing.log" step >"$work/out" 2>"$work/err" || status=$?
((status == 3)) || fail "a failing step's status is $status, not 3"
grep -q "Failed after .* s; the end of $work/failing.log:" "$work/err" ||
    fail "the failure is not said"
grep -qx "error: no such file" "$work/err" || fail "the end of the log is not shown"

cat "$work/out" "$work/err"
((failures == 0)) && echo "ok: progress lines, the log, the status"
exit $((failures > 0))
