#!/usr/bin/env bash
# korvex.exe's windows at 100, 150 and 200 % scaling (96, 144 and 192 dpi)
# on a 1280 x 1024 virtual screen under Wine, each measured against the
# screen: the main window and the result window lie wholly on it, and at
# 200 %, where the layout drawn at 192 dpi would be taller than the screen,
# the main window is drawn at the largest scale that fits, within a few
# pixels of the screen's height.
#   scripts/wine-screen-fit.sh <korvex.exe>
# KORVEX_WINE names Wine's loader; KORVEX_SCREENSHOTS, when set, names a
# folder for a picture of the screen at 200 %; KORVEX_DISPLAY names an X
# display of 1280 x 1024 to use instead of a virtual one of its own.
set -euo pipefail

program=$(realpath "$1")
if [ -n "${KORVEX_DISPLAY:-}" ]; then
  export DISPLAY=$KORVEX_DISPLAY
elif [ -z "${KORVEX_FIT_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env KORVEX_FIT_DISPLAY=1 "$0" "$@"
fi

wine=${KORVEX_WINE:-/usr/lib/wine/wine64}
here=$(dirname "$(realpath "$0")")
# The scaling is the prefix's, so the run has a throwaway prefix of its own.
WINEPREFIX=$(mktemp -d)
export WINEPREFIX
# shellcheck source=scripts/wine-env.sh
. "$here/wine-env.sh"
# shellcheck source=scripts/wine-windows.sh
. "$here/wine-windows.sh"
trap 'kill $(jobs -p) 2> /dev/null || true; "$(dirname "$wine")/wineserver" -k 2> /dev/null || true; rm -rf "$WINEPREFIX"' EXIT
fail() { echo "wine-screen-fit: $*" >&2; exit 1; }
"$here/wine-prefix.sh" "$wine"

read -r screen_width screen_height < <(xdotool getdisplaygeometry)
# Where a window lies: its left, top, width and height on the X screen.
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}
on_screen() {  # what, window
  local left top width height
  read -r left top width height < <(geometry "$2")
  if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ $((left + width)) -gt "$screen_width" ] \
     || [ $((top + height)) -gt "$screen_height" ]; then
    fail "$1 lies at $left,$top, $width x $height, beyond the $screen_width x $screen_height screen"
  fi
  echo "$width x $height at $left,$top"
}

summary=()
for dpi in 96 144 192; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null 2>&1
  "$(dirname "$wine")/wineserver" -w
  "$wine" "$program" &
  pid=$!
  main=$(window '^Korvex 2\.7 - ') || fail "no main window at $dpi dpi"
  sleep 1
  main_place=$(on_screen "the main window at $dpi dpi" "$main")
  read -r _ _ _ main_height < <(geometry "$main")
  if [ "$dpi" = 192 ]; then
    # One dpi more would add 513 / 96 pixels to the client area's height.
    [ $((main_height + 6)) -gt "$screen_height" ] \
      || fail "at 192 dpi the main window is $main_height pixels tall: smaller than the largest that fits"
    if [ -n "${KORVEX_SCREENSHOTS:-}" ]; then
      mkdir -p "$KORVEX_SCREENSHOTS"
      import -window root "$KORVEX_SCREENSHOTS/win32-main-200-percent.png"
    fi
  fi
  # Test My Speed! has the focus: Return starts the test, whose result shows.
  advance '^Korvex 2\.7 - ' Return '^Quenwick Soft Korvex Result$' || fail "no result window at $dpi dpi"
  result=$(window '^Quenwick Soft Korvex Result$')
  sleep 1
  result_place=$(on_screen "the result window at $dpi dpi" "$result")
  summary+=("$dpi dpi: main $main_place, result $result_place")
  kill "$pid"
  "$(dirname "$wine")/wineserver" -k
  "$(dirname "$wine")/wineserver" -w
done
echo "wine-screen-fit: on the $screen_width x $screen_height screen:"
printf '  %s\n' "${summary[@]}"
