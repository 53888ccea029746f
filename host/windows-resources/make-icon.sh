#!/bin/sh
# Draws the logo at the icon sizes and packs the images into one .ico file.
# Usage: [RSVG_CONVERT=path] make-icon.sh LOGO.svg OUT.ico
# Each image is stored as PNG inside the .ico (what Windows has read since Vista). Needs
# rsvg-convert (librsvg2-bin).
set -eu
logo=$1
out=$2
sizes="16 24 32 48 64 128 256"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes an unsigned number as $2 little-endian bytes.
le() {
  le_value=$1
  le_bytes=$2
  while [ "$le_bytes" -gt 0 ]; do
    # shellcheck disable=SC2059
    printf "\\$(printf '%03o' $((le_value & 255)))"
    le_value=$((le_value >> 8))
    le_bytes=$((le_bytes - 1))
  done
}

count=0
for size in $sizes; do
  "${RSVG_CONVERT:-rsvg-convert}" --width "$size" --height "$size" --format png --output "$work/$size.png" "$logo"
  count=$((count + 1))
done

{
  le 0 2; le 1 2; le "$count" 2           # ICONDIR: reserved, type 1 (icon), image count
  offset=$((6 + 16 * count))
  for size in $sizes; do
    bytes=$(wc -c <"$work/$size.png")
    dimension=$((size % 256))             # 256 is written as 0
    le "$dimension" 1; le "$dimension" 1  # width, height
    le 0 1; le 0 1                        # palette size, reserved
    le 1 2; le 32 2                       # planes, bits per pixel
    le "$bytes" 4; le "$offset" 4         # image size and where it starts
    offset=$((offset + bytes))
  done
  for size in $sizes; do cat "$work/$size.png"; done
} >"$out.partial"
mv "$out.partial" "$out"
