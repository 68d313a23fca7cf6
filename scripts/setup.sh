#!/usr/bin/env bash
# Installs what ZORVA needs to build and run, then configures it and builds what is asked for:
#   setup.sh            the program and what a plain install puts beside it (run.sh, install)
#   setup.sh --package  the same, with the Debian packaging tools (package.sh)
#   setup.sh --tests    every target: the program, the tests and the benchmarks, with the
#                       tools the tests and the package checks use (test.sh)
# All three build into the same tree, so one after another rebuilds nothing already built.
# Calls apt only when a package is missing, so a second run is quick.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZORVA_BUILD_DIR:-$ROOT/build}"

# What building and running the program needs.
PACKAGES=(
    g++ make cmake pkg-config
    qt6-base-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql
    nlohmann-json3-dev libcpp-httplib-dev libssl-dev zlib1g-dev
    qtkeychain-qt6-dev libqt6keychain1 libsecret-1-0
    fonts-dejavu-core fonts-noto-color-emoji fonts-symbola openssl
)
# What the tests and the package checks need besides: PDF readers, a display, a second web
# server speaking HTTP/2, a PostgreSQL server, a keyring of their own on a private session
# bus, the accessibility bus with a client that reads it as a screen reader does, and the
# Debian packaging tools.
TEST_PACKAGES=(
    poppler-utils qpdf xauth xvfb nginx postgresql-15
    gnome-keyring dbus-user-session libsecret-tools
    at-spi2-core python3-pyatspi
    orca speech-dispatcher espeak-ng speech-dispatcher-espeak-ng libao4 openbox xdotool locales
    dpkg-dev file lintian desktop-file-utils appstream strace
)
# What making the Debian package needs besides (cpack's dpkg-shlibdeps and file).
PACKAGE_PACKAGES=(dpkg-dev file)
# The targets the program needs to run from the build tree and to be installed: the
# program (its data files copied beside it) and the compressed manual page.
PROGRAM_TARGETS=(zorva zorva_packaging_files)

BUILD_TARGETS=("${PROGRAM_TARGETS[@]}")
case "${1:-}" in
    "") ;;
    --package) PACKAGES+=("${PACKAGE_PACKAGES[@]}") ;;
    --tests)
        PACKAGES+=("${TEST_PACKAGES[@]}")
        BUILD_TARGETS=(all)
        ;;
    *)
        echo "setup.sh: nieznana opcja: $1 (znane: --package, --tests)" >&2
        exit 2
        ;;
esac

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if ((${#missing[@]})); then
    echo "Instalowanie brakujących pakietów: ${missing[*]}"
    SUDO=""
    if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
    # nginx and PostgreSQL are only tools of the tests, which start servers of their own:
    # keep their services from starting (and from taking ports 80 and 5432) while they are
    # installed, the way Debian's policy-rc.d allows.
    POLICY=/usr/sbin/policy-rc.d
    if [[ ! -e $POLICY ]]; then
        printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$POLICY" >/dev/null
        $SUDO chmod 755 "$POLICY"
        trap '$SUDO rm -f "$POLICY"' EXIT
    fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${ZORVA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$BUILD_DIR" -j2 --target "${BUILD_TARGETS[@]}"
