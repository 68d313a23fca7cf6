#!/usr/bin/env bash
# Usage: check_packaged_program.sh ROOT
# Starts ROOT/usr/bin/zorva (a package unpacked into ROOT) offscreen, with the weather API and
# the web site on a closed loopback port; waits for its "main window shown" start-up log line,
# checks that it read its window icon, logo and window fonts from ROOT/usr/share/zorva, then
# asks it to close with SIGTERM and requires a clean exit (status 0).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/program_checks.sh"
root="$1"
program="$root/usr/bin/zorva"
data="$root/usr/share/zorva"
start_timeout=60
stop_timeout=10
work="$(mktemp -d)"
tracer=""
cleanup() {
    if [[ -n "$tracer" ]] && kill -0 "$tracer" 2>/dev/null; then kill -KILL "$tracer" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "check_packaged_program: $*" >&2
    echo "--- its standard error ---" >&2
    cat "$work/stderr" >&2 || true
    exit 1
}

# The shell's pid becomes the program's through exec, so SIGTERM reaches the program itself;
# strace ends with the program's own exit status.
env -u ZORVA_API_KEY -u ZORVA_CA_FILE -u DISPLAY -u WAYLAND_DISPLAY \
    QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$work/config" \
    QT_LOGGING_RULES="zorva.startup.info=true" \
    ZORVA_API_HOST=127.0.0.1:1 ZORVA_SITE_URL=https://127.0.0.1:1 \
    strace -f -qq -e trace=openat -e status=successful -o "$work/opened" \
    sh -c 'echo $$ >"$1"; exec "$2"' sh "$work/pid" "$program" </dev/null 2>"$work/stderr" &
tracer=$!

wait_for_main_window "$work/stderr" "$tracer" "$start_timeout"
echo "main window shown after $shown_after"
still_up_after "$tracer" 1
close_cleanly "$(cat "$work/pid")" "$tracer" "$stop_timeout"
tracer=""
echo "exit status after SIGTERM: 0"

failed=0
for file in ikona.ico logo-aplikacja.png fonts/LiberationSans-Regular.ttf; do
    if grep -qF "\"$data/$file\"" "$work/opened"; then
        echo "opened $data/$file"
    else
        echo "did not open $data/$file" >&2
        failed=1
    fi
done
exit "$failed"
