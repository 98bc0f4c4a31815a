#!/bin/bash
# Makes the picture files the imaging module tests decode, each with ImageMagick's own decoding
# of it as raw RGBA (8 bits per channel, rows from the top) beside it ("<name>.rgba"):
#   scripts/gen_imaging_fixtures.sh <output folder>
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"

# Straight alpha from opaque (top row) to fully transparent (bottom row), odd size.
convert -seed 3 -size 7x5 plasma: \( -size 7x5 gradient:white-black \) -alpha off \
    -compose CopyOpacity -composite -define png:exclude-chunk=all PNG32:alpha.png
convert -seed 4 -size 9x6 plasma: -alpha off -define png:exclude-chunk=all PNG24:opaque.png
# A palette GIF with a transparent colour.
convert -seed 5 -size 8x6 plasma: -colors 8 -fill red -draw "rectangle 0,0 2,1" -transparent red palette.gif
# Two frames: only the first is shown.
convert -seed 6 -size 6x4 plasma: -colors 16 \( -size 6x4 xc:blue \) -delay 10 -loop 0 anim.gif
convert -size 32x24 gradient:orange-navy -fill white -draw "circle 16,12 16,5" -sampling-factor 1x1 \
    -quality 95 photo.jpg
convert -seed 7 -size 10x7 plasma: -alpha off -depth 8 -compress LZW lzw.tif

for f in alpha.png opaque.png palette.gif photo.jpg lzw.tif; do
    convert "$f" -depth 8 "rgba:${f%.*}.rgba"
done
convert 'anim.gif[0]' -depth 8 rgba:anim.rgba
