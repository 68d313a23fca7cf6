#!/usr/bin/env bash
# Runs a command as under a desktop with a screen reader: a private session
# bus, the accessibility bus and its registry on it, and a virtual X display
# (Qt's AT-SPI bridge comes up on the xcb platform, not on offscreen). The
# user's own buses and display are never reached.
set -euo pipefail

if [[ -z "${ZORVA_TEST_A11Y_BUS:-}" ]]; then
    export ZORVA_TEST_A11Y_BUS=1
    # A session bus that starts no service by itself: nothing of the
    # machine's (a keyring daemon in the user's home, say) comes up on it.
    # Its folder of extra settings stays the system's own.
    config_dir="$(mktemp -d)"
    sed -e '/<standard_session_servicedirs/d' \
        -e 's|<includedir>session.d</includedir>|<includedir>/usr/share/dbus-1/session.d</includedir>|' \
        /usr/share/dbus-1/session.conf >"$config_dir/session.conf"
    status=0
    dbus-run-session --config-file="$config_dir/session.conf" -- "$0" "$@" || status=$?
    rm -rf "$config_dir"
    exit $status
fi

launcher=/usr/libexec/at-spi-bus-launcher
if [[ ! -x $launcher ]] || ! command -v Xvfb >/dev/null; then
    echo "at-spi2-core or Xvfb is not installed" >&2
    exit 77
fi

scratch="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A display number of its own: the first free one from 90 on.
display=90
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"

"$launcher" --launch-immediately >/dev/null 2>&1 &
pids+=($!)
# The accessibility bus answers, and the registry on it, before the command starts.
for _ in $(seq 100); do
    if [[ -e /tmp/.X11-unix/X$display ]] &&
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1; then
        break
    fi
    sleep 0.1
done
address="$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress | sed -n 's/^ *string "\(.*\)"$/\1/p')"
if [[ -z $address ]]; then
    echo "the accessibility bus did not come up" >&2
    exit 1
fi
/usr/libexec/at-spi2-registryd >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    if dbus-send --bus="$address" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/accessible/root org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; then
        break
    fi
    sleep 0.1
done

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
"$@"
