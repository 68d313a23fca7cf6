#!/usr/bin/env bash
# Installs what ZORVA needs to build, run and test, then configures and builds it.
# Calls apt only when a package is missing, so a second run is quick.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZORVA_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
    g++ make cmake pkg-config
    qt6-base-dev qt6-translations-l10n libqt6sql6-sqlite
    nlohmann-json3-dev libcpp-httplib-dev libssl-dev zlib1g-dev
    fonts-dejavu-core fonts-noto-color-emoji fonts-symbola
    openssl poppler-utils qpdf xauth xvfb nginx
    lintian desktop-file-utils appstream strace
)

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
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${ZORVA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$BUILD_DIR" -j2
