#!/usr/bin/env bash
# Starts ZORVA with the README's run command (bash scripts/run.sh), with no display and no
# network, and checks that it comes up with its main window and ends cleanly when asked to.
#
# How it is observed, without a window list on the offscreen platform:
# - the program logs "main window shown" in the logging category zorva.startup, at info level,
#   which is silent unless QT_LOGGING_RULES="zorva.startup.info=true" turns it on;
# - SIGTERM (and SIGINT) close the main window as its close button would, so the event loop
#   ends normally and the program exits with 0.
# The weather API and the web site point at a closed loopback port, so nothing waits on DNS
# or a remote host: start-up takes the "no connection" road.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
START_TIMEOUT="${ZORVA_RUN_CHECK_START_TIMEOUT:-300}"  # includes set-up and an incremental build
STOP_TIMEOUT=10

work="$(mktemp -d)"
log="$work/run.log"
pid=""
cleanup() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "ci-run-check: $*" >&2
    echo "--- program output ---" >&2
    cat "$log" >&2 || true
    exit 1
}

(
    cd "$ROOT"
    unset ZORVA_API_KEY ZORVA_CA_FILE DISPLAY WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=offscreen
    export QT_LOGGING_RULES="zorva.startup.info=true"
    export XDG_CONFIG_HOME="$work/config"
    export ZORVA_API_HOST="127.0.0.1:1"
    export ZORVA_SITE_URL="https://127.0.0.1:1"
    exec bash scripts/run.sh
) </dev/null >"$log" 2>&1 &
pid=$!

for ((waited = 0; waited < START_TIMEOUT; waited++)); do
    grep -q "main window shown" "$log" && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its main window was shown"
    sleep 1
done
grep -q "main window shown" "$log" || fail "no main window after ${START_TIMEOUT} s"

# Still up a moment later: the window stays until it is closed.
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself after showing its window"

kill -TERM "$pid"
for ((waited = 0; waited < STOP_TIMEOUT * 10; waited++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running ${STOP_TIMEOUT} s after it was asked to close"
status=0
wait "$pid" || status=$?
pid=""
[[ $status -eq 0 ]] || fail "ended with exit status $status after it was asked to close"
echo "ci-run-check: the README's run command showed the main window and closed cleanly"
