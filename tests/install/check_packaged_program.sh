#!/usr/bin/env bash
# Usage: check_packaged_program.sh ROOT
# Starts ROOT/usr/bin/zorva (a package unpacked into ROOT) offscreen, with the weather API and
# the web site on a closed loopback port, and checks that it reads its window icon and logo
# from ROOT/usr/share/zorva, is still running a few seconds after reading its logo (the build
# of the main window) and ends on SIGTERM.
set -euo pipefail
root="$1"
program="$root/usr/bin/zorva"
data="$root/usr/share/zorva"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
running_for=3

# The shell's pid becomes the program's through exec, so SIGTERM reaches the program itself.
env -u ZORVA_API_KEY -u ZORVA_CA_FILE \
    QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$work/config" \
    ZORVA_API_HOST=127.0.0.1:1 ZORVA_SITE_URL=https://127.0.0.1:1 \
    strace -f -qq -e trace=openat -e status=successful -o "$work/opened" \
    sh -c 'echo $$ >"$1"; exec "$2"' sh "$work/pid" "$program" 2>"$work/stderr" &
tracer=$!
for _ in $(seq 60); do
    if grep -qF "\"$data/logo-aplikacja.png\"" "$work/opened" 2>/dev/null; then break; fi
    sleep 0.5
done
sleep "$running_for"
failed=0
if ! kill -0 "$(cat "$work/pid")" 2>/dev/null; then
    echo "the packaged program ended by itself" >&2
    failed=1
fi
kill -TERM "$(cat "$work/pid")" 2>/dev/null || true
status=0
wait "$tracer" || status=$?
echo "exit status after SIGTERM: $status"
# Without a handler of its own the program ends by the signal (143); either way it must end.
if [[ $status -ne 0 && $status -ne 143 ]]; then
    echo "unexpected exit status" >&2
    failed=1
fi
for file in ikona.ico logo-aplikacja.png; do
    if grep -qF "\"$data/$file\"" "$work/opened"; then
        echo "opened $data/$file"
    else
        echo "did not open $data/$file" >&2
        failed=1
    fi
done
if [[ -s "$work/stderr" ]]; then
    echo "its standard error:"
    sed 's/^/    /' "$work/stderr"
fi
exit "$failed"
