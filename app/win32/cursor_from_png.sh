#!/bin/sh
# Makes a Windows cursor file from a picture whose "HotSpot" text holds the
# hot spot as "x,y" (the centre when it has none):
#   cursor_from_png.sh <picture.png> <cursor.cur>
# ImageMagick writes the picture as a one-image icon; a cursor file is the
# same file with type 2 in its header and the hot spot where an icon keeps
# its planes and bit count.
set -eu
picture=$1
cursor=$2

convert "$picture" ICO:"$cursor"
hot_spot=$(identify -format '%[HotSpot]' "$picture" 2>/dev/null || true)
case "$hot_spot" in
  *,*) x=${hot_spot%%,*}; y=${hot_spot##*,} ;;
  *) x=$(( $(identify -format '%w' "$picture") / 2 )); y=$(( $(identify -format '%h' "$picture") / 2 )) ;;
esac

# Writes the 16-bit little-endian number $2 at byte offset $1.
put16() {
  printf "\\$(printf %03o $(( $2 & 255 )))\\$(printf %03o $(( ($2 >> 8) & 255 )))" |
    dd of="$cursor" bs=1 seek="$1" conv=notrunc status=none
}
put16 2 2
put16 10 "$x"
put16 12 "$y"
