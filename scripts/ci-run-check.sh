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
source "$ROOT/scripts/lib/program_checks.sh"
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

wait_for_main_window "$log" "$pid" "$START_TIMEOUT"
still_up_after "$pid" 2
close_cleanly "$pid" "$pid" "$STOP_TIMEOUT"
pid=""
echo "ci-run-check: the README's run command showed the main window and closed cleanly"
