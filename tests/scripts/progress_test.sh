#!/usr/bin/env bash
# run_with_progress (scripts/lib/progress.sh), which every long set-up step runs through: while
# the step works, lines say how long it has been at it and its log's last line; its output goes
# to the log only; its exit status is the step's, and a failure shows the end of the log. And
# run_showing_progress, for builds and ctest: their output shows as it comes, and a silence
# longer than the interval is broken by a line.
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

# run_showing_progress: the step's output shows as it comes and is kept in the log; its silence
# of longer than the interval is broken by a line that names the tests ctest still runs (one
# started and finished, one started and still running). Its status is the step's.
unset -f progress_detail
step() {
    printf '    Start 1: unit.quick\n    Start 2: soak.long\n'
    echo "1/2 Test #1: unit.quick .....   Passed    0.01 sec"
    until grep -q '^  \.\.\. [0-9]* s, still running: soak.long$' "$work/shown"; do sleep 0.1; done
    echo "2/2 Test #2: soak.long ......***Failed   40.00 sec"
    return 8
}
status=0
run_showing_progress "$work/shown.log" step >"$work/shown" 2>&1 || status=$?
cat "$work/shown"
((status == 8)) || fail "a shown step's status is $status, not 8"
grep -v '^  \.\.\. ' "$work/shown" | cmp -s - "$work/shown.log" ||
    fail "a shown step's output and its log differ"
[[ $(sed -n 4p "$work/shown") == "  ... "*", still running: soak.long" &&
   $(sed -n 5p "$work/shown") == "2/2 Test #2: soak.long"* ]] ||
    fail "the progress line does not come in the silence, between the lines around it"

((failures == 0)) && echo "ok: progress lines, the log, the status, shown or not"
exit $((failures > 0))
