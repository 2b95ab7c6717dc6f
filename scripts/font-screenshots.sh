#!/usr/bin/env bash
# The windows in each common desktop font: scripts/screenshots.sh run once per
# font with a fontconfig setting that knows that font only, so that the
# windows' Tahoma and the desktop's sans-serif both come out in it. Keeps the
# main window, the result window, the notice of an unopened address and the
# About window of each, as docs/screenshots/fonts/FONT-WINDOW.png.
#   scripts/font-screenshots.sh [path/to/korvex]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/plain/app/korvex}
[ -x "$program" ] || { echo "font-screenshots: no program at $program (build it first)" >&2; exit 1; }
out=docs/screenshots/fonts
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for family in "DejaVu Sans" "Noto Sans" "Liberation Sans" "Cantarell"; do
  id=$(echo "$family" | tr 'A-Z ' 'a-z-')
  mkdir -p "$work/$id/fonts" "$work/$id/shots"
  files=$(fc-list ":family=$family" file | sed 's/: *$//')
  [ -n "$files" ] || { echo "font-screenshots: $family is not installed (scripts/install-deps.sh)" >&2; exit 1; }
  while read -r file; do ln -s "$file" "$work/$id/fonts/"; done <<< "$files"
  cat > "$work/$id/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$work/$id/fonts</dir>
  <cachedir>$work/$id/cache</cachedir>
  <alias><family>sans-serif</family><prefer><family>$family</family></prefer></alias>
</fontconfig>
CONF
  echo "== $family =="
  FONTCONFIG_FILE="$work/$id/fonts.conf" KORVEX_SCREENSHOT_OUT="$work/$id/shots" \
    bash scripts/screenshots.sh "$program" > /dev/null
  for window in main-idle result unopened-address about; do
    cp "$work/$id/shots/$window.png" "$out/$id-$window.png"
    echo "$out/$id-$window.png"
  done
done
