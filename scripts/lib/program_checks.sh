# Sourced by the checks that start ZORVA, wait for its main window and close it again.
# The sourcing script defines fail MESSAGE, which reports and exits.

# wait_for_main_window LOG PID SECONDS
# Waits until LOG holds the start-up line "main window shown" while PID lives; sets
# shown_after to the time it took ("1.4 s").
wait_for_main_window() {
    local log="$1" pid="$2" limit=$(($3 * 10)) waited
    for ((waited = 0; waited < limit; waited++)); do
        if grep -q "main window shown" "$log"; then
            shown_after="$((waited / 10)).$((waited % 10)) s"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its main window was shown"
        sleep 0.1
    done
    fail "no main window after $3 s"
}

# still_up_after PID SECONDS
# The window stays until it is closed.
still_up_after() {
    sleep "$2"
    kill -0 "$1" 2>/dev/null || fail "the program ended by itself after showing its window"
}

# close_cleanly SIGNALLED_PID CHILD_PID SECONDS
# Sends SIGTERM to SIGNALLED_PID, then requires CHILD_PID (a child of this shell; the same
# process or one that ends with its exit status) to end within SECONDS with status 0.
close_cleanly() {
    local target="$1" child="$2" limit=$(($3 * 10)) waited status=0
    kill -TERM "$target"
    for ((waited = 0; waited < limit; waited++)); do
        kill -0 "$child" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$child" 2>/dev/null && fail "still running $3 s after it was asked to close"
    wait "$child" || status=$?
    ((status == 0)) || fail "ended with exit status $status after it was asked to close"
}
