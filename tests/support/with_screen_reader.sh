#!/usr/bin/env bash
# Runs a command under the screen reader a blind person uses: Orca, in
# Polish, speaking through speech-dispatcher and espeak-ng, with a window
# manager, on the private buses and display of with_accessibility_bus.sh.
# The sound goes to libao's null device (speech-dispatcher would otherwise
# wait for PulseAudio for ever). What Orca says is in the "SPEECH OUTPUT"
# lines of its debug log, whose path the command finds in ZORVA_ORCA_LOG.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [[ -z "${ZORVA_TEST_SCREEN_READER:-}" ]]; then
    export ZORVA_TEST_SCREEN_READER=1
    exec bash "$here/with_accessibility_bus.sh" bash "${BASH_SOURCE[0]}" "$@"
fi

for tool in orca speech-dispatcher espeak-ng openbox xdotool localedef; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed" >&2
        exit 77
    fi
done
if [[ ! -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ]]; then
    echo "speech-dispatcher-espeak-ng is not installed" >&2
    exit 77
fi

# HOME and XDG_RUNTIME_DIR are the private ones with_accessibility_bus.sh made.
pids=()
cleanup() {
    local speechd_pid="$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid"
    if [[ -s $speechd_pid ]]; then pids+=("$(cat "$speechd_pid")"); fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

# A Polish locale of its own, so nothing of the machine's is changed.
mkdir -p "$HOME/locale"
localedef -i pl_PL -f UTF-8 "$HOME/locale/pl_PL.UTF-8" >/dev/null 2>&1 ||
    [[ -d "$HOME/locale/pl_PL.UTF-8" ]] || {
    echo "the Polish locale could not be made (package locales)" >&2
    exit 77
}
export LOCPATH="$HOME/locale" LANG=pl_PL.UTF-8 LANGUAGE=pl LC_ALL=pl_PL.UTF-8

printf 'default_driver=null\n' >"$HOME/.libao"
mkdir -p "$HOME/.config/speech-dispatcher"
cat >"$HOME/.config/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "pl"
CONF

openbox --startup "touch $HOME/window-manager-ready" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [[ -e "$HOME/window-manager-ready" ]] && break
    sleep 0.1
done

export ZORVA_ORCA_LOG="$HOME/orca-debug.log"
# Orca itself, unchanged, but with its debug log written line by line: Orca
# opens it block-buffered, and a listener must read each line as it is said.
/usr/bin/python3 - "$ZORVA_ORCA_LOG" >"$HOME/orca.out" 2>&1 <<'PY' &
import builtins
import runpy
import sys

log = sys.argv[1]
plain_open = builtins.open


def open_log_by_lines(file, mode="r", buffering=-1, *args, **kwargs):
    if file == log and "w" in mode:
        buffering = 1
    return plain_open(file, mode, buffering, *args, **kwargs)


builtins.open = open_log_by_lines
sys.argv = ["orca", "--debug-file", log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
PY
pids+=($!)
# Orca says it is on once it listens.
for _ in $(seq 300); do
    grep -q "SPEECH OUTPUT" "$ZORVA_ORCA_LOG" 2>/dev/null && break
    sleep 0.1
done
if ! grep -q "SPEECH OUTPUT" "$ZORVA_ORCA_LOG" 2>/dev/null; then
    echo "Orca did not start" >&2
    tail -n 5 "$HOME/orca.out" "$ZORVA_ORCA_LOG" >&2 || true
    exit 1
fi

status=0
"$@" || status=$?
if [[ $status -ne 0 && -n "${ZORVA_KEEP_ORCA_LOG:-}" ]]; then
    cp "$ZORVA_ORCA_LOG" "$ZORVA_KEEP_ORCA_LOG"
fi
exit $status
