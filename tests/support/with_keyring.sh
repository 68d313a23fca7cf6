#!/usr/bin/env bash
# Runs a test with a keyring of its own: GNOME Keyring's secrets daemon,
# unlocked, on a private session bus, keeping its data in a temporary folder
# that goes away afterwards. The user's own keyring is never reached.
set -euo pipefail

if [[ -z "${ZORVA_TEST_KEYRING:-}" ]]; then
    export ZORVA_TEST_KEYRING=1
    exec dbus-run-session -- "$0" "$@"
fi

scratch="$(mktemp -d)"
daemon_pid=""
cleanup() {
    if [[ -n "$daemon_pid" ]]; then kill "$daemon_pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/run" XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The password on standard input creates the login keyring and unlocks it,
# so no prompt is ever needed.
printf 'zorva-test' | gnome-keyring-daemon --unlock --components=secrets --foreground >/dev/null &
daemon_pid=$!
# The keyring answers before the test starts.
for _ in $(seq 50); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q 'boolean true'; then
        break
    fi
    sleep 0.1
done
"$@"
