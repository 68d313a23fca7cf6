#!/usr/bin/env bash
# Sets up and builds ZORVA, then makes its Debian package: build/zorva_<version>-<release>_<arch>.deb.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZORVA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh" --package
rm -f "$BUILD_DIR"/zorva_*.deb
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR" >/dev/null
ls "$BUILD_DIR"/zorva_*.deb
