#!/bin/sh
# Renders the desktop icons in icons/hicolor from the mark in ../resources/art: the simplified
# mark below 32 px (as in the window icon), the full one from 32 px up.
# Needs rsvg-convert (Debian: librsvg2-bin); optipng (optipng) shrinks the PNGs when installed.
# The build does not run this: the rendered icons are kept in the repository, so building and
# packaging need no SVG renderer and give the same icons on every machine.
set -eu
cd "$(dirname "$0")"
art=../resources/art
for size in 16 22 24 32 48 64 128 256; do
    source="$art/znak.svg"
    if [ "$size" -lt 32 ]; then source="$art/znak-maly.svg"; fi
    folder="icons/hicolor/${size}x${size}/apps"
    mkdir -p "$folder"
    rsvg-convert -w "$size" -h "$size" "$source" -o "$folder/zorva.png"
done
if command -v optipng >/dev/null 2>&1; then
    optipng -quiet -o5 -strip all icons/hicolor/*/apps/zorva.png
fi
