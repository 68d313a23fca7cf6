#!/usr/bin/env bash
# Usage: check_installed_tree.sh PREFIX CHECK_PROGRAM
# Runs CHECK_PROGRAM (installed_data_check) from PREFIX/bin, beside an installed zorva, so the
# program's data comes from PREFIX/share/zorva exactly as an installed copy finds it.
set -euo pipefail
prefix="$1"
check_program="$2"
[[ -x "$prefix/bin/zorva" ]] || { echo "no program at $prefix/bin/zorva" >&2; exit 1; }
copy="$prefix/bin/$(basename "$check_program")"
cp "$check_program" "$copy"
trap 'rm -f "$copy"' EXIT
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$copy"
