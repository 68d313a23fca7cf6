#!/bin/sh
# Regenerates ../ikona.ico, ../logo-aplikacja.png and ../logo-pdf.png from the SVGs in this folder.
# Needs: rsvg-convert (Debian: librsvg2-bin), ImageMagick's convert (imagemagick), the DejaVu Sans
# font (fonts-dejavu-core); optipng (optipng) is used to shrink the PNGs when it is installed.
# The build does not run this: the generated files are kept in the repository.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rsvg-convert logo-aplikacja.svg -o ../logo-aplikacja.png
rsvg-convert logo-pdf.svg -o ../logo-pdf.png

# Window icon: the simplified mark at 16 px, the full one at 32, 48 and 256 px.
rsvg-convert -w 16 -h 16 znak-maly.svg -o "$tmp/16.png"
for s in 32 48 256; do rsvg-convert -w $s -h $s znak.svg -o "$tmp/$s.png"; done
convert "PNG32:$tmp/16.png" "PNG32:$tmp/32.png" "PNG32:$tmp/48.png" "PNG32:$tmp/256.png" \
    -strip -define png:exclude-chunks=date,time ../ikona.ico

if command -v optipng >/dev/null 2>&1; then
    optipng -quiet -o5 -strip all ../logo-aplikacja.png ../logo-pdf.png
fi
