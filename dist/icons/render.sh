#!/usr/bin/env bash
# Makes the PNG sizes of the icon from vellum.svg (needs ImageMagick). The PNGs are committed,
# so building and installing need neither this script nor ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
    convert -background none -density 384 vellum.svg -resize "${size}x${size}" \
        -strip "PNG32:vellum-$size.png"
done
