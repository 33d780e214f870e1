# shellcheck shell=bash
# Sourced by the set-up scripts. A step that can take minutes runs through run_with_progress:
# its output goes to a log (shown, its end, only when it fails), and while it runs a line every
# 30 seconds says that it is still at work, for how long, and how far it got, so that no step
# is silent for longer than that.
#
#   run_with_progress LOG COMMAND...
#
# The progress shown is what progress_detail prints: the log's last line, unless the caller
# defines progress_detail itself (a count of files compiled, say) before the call.
# QUENTHAR_PROGRESS_SECONDS changes the interval (the tests use a short one).

progress_detail() {
    tail -n 1 "$1" 2>/dev/null
}

# "3 min 05 s" from a number of seconds.
progress_elapsed() {
    if (($1 >= 60)); then
        printf '%d min %02d s' $(($1 / 60)) $(($1 % 60))
    else
        printf '%d s' "$1"
    fi
}

# The command runs in the foreground, so that Ctrl-C and a password prompt reach it; the lines
# come from a helper in the background, which also ends when this script is gone.
run_with_progress() {
    local log=$1 started=$SECONDS status=0
    shift
    progress_heartbeat "$log" "$started" &
    local heartbeat=$!
    "$@" >"$log" 2>&1 || status=$?
    kill "$heartbeat" 2>/dev/null
    wait "$heartbeat" 2>/dev/null || :
    if ((status != 0)); then
        echo "Failed after $(progress_elapsed $((SECONDS - started))); the end of $log:" >&2
        tail -n 30 "$log" >&2
    fi
    return "$status"
}

# Polls each second rather than sleeping the whole interval, so that it notices soon that the
# script is gone.
progress_heartbeat() {
    local log=$1 started=$2 interval=${QUENTHAR_PROGRESS_SECONDS:-30} next detail
    next=$((started + interval))
    while kill -0 "$$" 2>/dev/null; do
        sleep 1
        ((SECONDS >= next)) || continue
        detail=$(progress_detail "$log" | tr -d '\r')
        # Within 80 columns, keeping the line's start (what is done) and its end (to what).
        ((${#detail} <= 60)) || detail="${detail:0:25}...${detail: -32}"
        echo "  ... $(progress_elapsed $((SECONDS - started)))${detail:+: $detail}"
        next=$((SECONDS + interval))
    done
}
