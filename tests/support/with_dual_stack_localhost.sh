#!/usr/bin/env bash
# Runs a command where "localhost" resolves to ::1 before 127.0.0.1, as on
# most desktops, while the test world's servers listen on 127.0.0.1 only: a
# connection to ::1 is refused, or dropped where a test sets that up (see
# ipv6_blackhole.h). The machine's own /etc/hosts is left alone: the command
# runs in a mount namespace of its own with a private copy over it.
# Exits 77 (skipped) where no mount namespace can be made.
set -euo pipefail

if [[ -z "${ZORVA_DUAL_STACK_LOCALHOST:-}" ]]; then
    export ZORVA_DUAL_STACK_LOCALHOST=1
    if [[ "$(id -u)" -eq 0 ]]; then
        exec unshare --mount --propagation private -- bash "$0" "$@"
    fi
    # Without root, a user namespace of one's own gives the right to mount.
    if unshare --map-root-user --mount true 2>/dev/null; then
        exec unshare --map-root-user --mount --propagation private -- bash "$0" "$@"
    fi
    echo "no mount namespace can be made here; skipped" >&2
    exit 77
fi

hosts="$(mktemp)"
trap 'rm -f "$hosts"' EXIT
{
    printf '::1 localhost ip6-localhost ip6-loopback\n127.0.0.1 localhost\n'
    # Every other name stays as the machine has it.
    grep -vwE 'localhost' /etc/hosts || true
} >"$hosts"
chmod 644 "$hosts"
mount --bind "$hosts" /etc/hosts
"$@"
