# What every script test here starts with (sourced): a scratch directory $work, removed on exit,
# and `fail MESSAGE`, which reports a failed check and counts it; the test ends with
# `exit $((failures > 0))`.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
