#!/bin/sh
# Renders the Melvora icon set from melvora.svg:
#   16x16.png 24x24.png 32x32.png 48x48.png 64x64.png 256x256.png  the images of the icon group
#   icon.ico                                                       those six, stored as PNG entries
#   128x128.png                                                    the bundle's large icon
# Every image is rendered from the drawing at its own size (no image is scaled from another)
# and written as 8-bit RGBA. The outputs are committed; run this again after changing the
# drawing. Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -eu
cd "$(dirname "$0")"

group_sizes="16 24 32 48 64 256"

render() {
  rsvg-convert --format=png --width="$1" --height="$1" melvora.svg --output="$1x$1.png.tmp"
  # Colour type 6 at bit depth 8 in the PNG header: 8-bit RGBA.
  header=$(od -An -tx1 -j24 -N2 "$1x$1.png.tmp" | tr -d ' \n')
  if [ "$header" != "0806" ]; then
    echo "generate.sh: $1x$1.png is not 8-bit RGBA (depth and colour type $header)" >&2
    rm -f "$1x$1.png.tmp"
    exit 1
  fi
  mv "$1x$1.png.tmp" "$1x$1.png"
}

ico_inputs=""
for size in $group_sizes; do
  render "$size"
  ico_inputs="$ico_inputs --raw=${size}x${size}.png"
done
render 128

# --raw keeps each PNG as it is instead of turning it into a bitmap entry.
# shellcheck disable=SC2086  # one word per image
icotool --create --output=icon.ico $ico_inputs
