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
#
# A step whose own lines are worth reading as they come (a build's steps, ctest's tests) runs
# through run_showing_progress instead: its output is shown as it comes, and kept in the log,
# and a line comes only when the step has said nothing for the interval: how long it has run,
# and which of ctest's tests are still running when it is ctest.
#
#   run_showing_progress LOG COMMAND...
#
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
    progress_heartbeat "$log" "$started" every &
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

# Returns the command's exit status.
run_showing_progress() {
    local log=$1 started=$SECONDS statuses
    shift
    : >"$log"
    progress_heartbeat "$log" "$started" quiet &
    local heartbeat=$!
    "$@" 2>&1 | tee "$log" && statuses=("${PIPESTATUS[@]}") || statuses=("${PIPESTATUS[@]}")
    kill "$heartbeat" 2>/dev/null
    wait "$heartbeat" 2>/dev/null || :
    return "${statuses[0]}"
}

# The tests ctest has started and not yet reported (its "Start 12: name" lines without their
# "Test #12: name ... Passed" line), in the order they started; nothing for other logs.
progress_running_tests() {
    awk '
        $1 == "Start" && $2 ~ /^[0-9]+:$/ { number = $2 + 0; name[number] = $3; order[++n] = number }
        / Test +#[0-9]+: / { done = $0; sub(/.* Test +#/, "", done); delete name[done + 0] }
        END {
            for (i = 1; i <= n; i++) {
                if (!(order[i] in name)) continue
                printf "%s%s", running ? " " : "", name[order[i]]
                running = 1
            }
        }
    ' "$1" 2>/dev/null
}

# Polls each second rather than sleeping the whole interval, so that it notices soon that the
# script is gone. MODE "every": a line every interval (the step's output is hidden); "quiet": a
# line once the log has not grown for the interval (its output is shown).
progress_heartbeat() {
    local log=$1 started=$2 mode=$3 interval=${QUENTHAR_PROGRESS_SECONDS:-30} next detail
    local size=0 last_size=0
    next=$((started + interval))
    while kill -0 "$$" 2>/dev/null; do
        sleep 1
        if [[ $mode == quiet ]]; then
            size=$(stat -c %s "$log" 2>/dev/null || echo 0)
            if ((size != last_size)); then
                last_size=$size
                next=$((SECONDS + interval))
            fi
        fi
        ((SECONDS >= next)) || continue
        if [[ $mode == quiet ]]; then
            detail=$(progress_running_tests "$log")
            # Within 80 columns: the first names, as many as fit.
            ((${#detail} <= 50)) || detail="${detail:0:47}..."
            echo "  ... $(progress_elapsed $((SECONDS - started))), ${detail:+still running: }${detail:-still at work}"
        else
            detail=$(progress_detail "$log" | tr -d '\r')
            # Within 80 columns, keeping the line's start (what is done) and its end (to what).
            ((${#detail} <= 60)) || detail="${detail:0:25}...${detail: -32}"
            echo "  ... $(progress_elapsed $((SECONDS - started)))${detail:+: $detail}"
        fi
        next=$((SECONDS + interval))
    done
}
