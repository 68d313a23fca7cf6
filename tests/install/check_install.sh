#!/usr/bin/env bash
# Usage: check_install.sh BUILD_DIR CHECK_PROGRAM
# Installs the build with DESTDIR and with a plain --prefix, fails when anything lands outside
# the prefix or an expected file is missing, then drives the installed copy's data
# (check_installed_tree.sh).
set -euo pipefail
build="$1"
check_program="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

expected=(
    bin/zorva
    share/zorva/ikona.ico share/zorva/logo-aplikacja.png share/zorva/logo-pdf.png
    share/zorva/fonts/DejaVuSans.ttf share/zorva/fonts/DejaVuSans-Bold.ttf
    share/zorva/fonts/DejaVuSans-Oblique.ttf
    share/applications/zorva.desktop share/metainfo/pl.zorva.zorva.metainfo.xml
    share/icons/hicolor/scalable/apps/zorva.svg share/icons/hicolor/16x16/apps/zorva.png
    share/icons/hicolor/256x256/apps/zorva.png share/man/man1/zorva.1.gz
    share/doc/zorva/copyright
)
failed=0

# DESTDIR: every file must land below DESTDIR/prefix; an absolute destination would not.
destdir="$work/dest"
prefix=/opt/zorva-check
DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" >/dev/null
outside="$(find "$destdir" -mindepth 1 \( -type f -o -type l \) ! -path "$destdir$prefix/*")"
if [[ -n "$outside" ]]; then
    echo "written outside the prefix:"$'\n'"$outside" >&2
    failed=1
fi
for file in "${expected[@]}"; do
    if [[ ! -f "$destdir$prefix/$file" ]]; then
        echo "missing after install: $file" >&2
        failed=1
    fi
done
if [[ -e "$destdir$prefix/share/doc/zorva/changelog.Debian.gz" ]]; then
    echo "the Debian change log belongs to the package only" >&2
    failed=1
fi

# Only a tree that stayed inside DESTDIR is safe to install without it.
((failed == 0)) || exit 1

# Plain --prefix: the manifest names every file written; all of them under the prefix.
plain="$work/plain"
cmake --install "$build" --prefix "$plain" >/dev/null
while IFS= read -r file; do
    if [[ "$file" != "$plain"/* ]]; then
        echo "written outside the prefix: $file" >&2
        failed=1
    fi
done <"$build/install_manifest.txt"
diff <(cd "$destdir$prefix" && find . | sort) <(cd "$plain" && find . | sort) >&2 || failed=1

((failed == 0)) || exit 1
echo "install stays under the prefix: $(cd "$plain" && find . -type f | wc -l) files"
bash "$here/check_installed_tree.sh" "$destdir$prefix" "$check_program"
