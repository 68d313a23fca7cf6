#!/usr/bin/env bash
# Builds the Debian package and checks it: contents, lintian, desktop entry and AppStream
# metadata, then unpacks it and runs what it holds offscreen against the local test world.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZORVA_BUILD_DIR:-$ROOT/build}"
started=$SECONDS

bash "$ROOT/scripts/package.sh" >/dev/null
packages=("$BUILD_DIR"/zorva_*.deb)
((${#packages[@]} == 1)) || { echo "expected one package, found: ${packages[*]}" >&2; exit 1; }
deb="${packages[0]}"
echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Version Depends Recommends Installed-Size
echo "== contents"
dpkg -c "$deb"
echo "== lintian (errors fail; the warnings left are explained in packaging/README.md)"
lintian_status=0
lintian --fail-on error --display-info "$deb" >"$BUILD_DIR/lintian.txt" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$BUILD_DIR/lintian.txt" || true
((lintian_status == 0)) || exit "$lintian_status"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
echo "== desktop entry"
desktop-file-validate "$root/usr/share/applications/zorva.desktop"
echo "== AppStream metadata"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
echo "== libraries"
if ldd "$root/usr/bin/zorva" | grep "not found"; then exit 1; fi
echo "== the packaged program starts"
bash "$ROOT/tests/install/check_packaged_program.sh" "$root"
echo "== a PDF export from the unpacked data"
bash "$ROOT/tests/install/check_installed_tree.sh" "$root/usr" "$BUILD_DIR/tests/installed_data_check"
echo "== package checked in $((SECONDS - started)) s"
