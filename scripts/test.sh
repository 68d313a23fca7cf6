#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh" --tests
ctest --test-dir "${ZORVA_BUILD_DIR:-$ROOT/build}" --output-on-failure -j2 "$@"
