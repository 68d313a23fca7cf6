#!/usr/bin/env bash
# Sets up, builds and starts ZORVA.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh"
exec "${ZORVA_BUILD_DIR:-$ROOT/build}/src/zorva"
