#!/usr/bin/env bash
# The Windows program's keyboard and its notice of an address it could not
# open, captured under Wine on a virtual X display into a folder: the result
# window with the focus on the bandwidth banner (Tab from Submit: Close, the
# bandwidth text, the banner), and the message box that shows the score
# address when no program opens web addresses. For the latter the program
# runs in a throwaway Wine prefix without a handler for http and https.
#   scripts/wine-screenshots.sh <korvex.exe> [folder]   (default docs/screenshots)
# KORVEX_WINE names Wine's loader.
set -euo pipefail

program=$(realpath "$1")
shots=$(realpath -m "${2:-$(dirname "$0")/../docs/screenshots}")

if [ -z "${KORVEX_SHOTS_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env KORVEX_SHOTS_DISPLAY=1 "$0" "$@"
fi

wine=${KORVEX_WINE:-/usr/lib/wine/wine64}
here=$(dirname "$(realpath "$0")")
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$(dirname "$wine")/wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
"$here/wine-prefix.sh" "$wine"
for scheme in http https; do
  "$wine" reg delete "HKCR\\$scheme" /f > /dev/null 2>&1 || true
  "$wine" reg delete "HKLM\\Software\\Classes\\$scheme" /f > /dev/null 2>&1 || true
done

# shellcheck source=scripts/wine-windows.sh
. "$here/wine-windows.sh"
fail() { echo "wine-screenshots: $*" >&2; exit 1; }
capture() { mkdir -p "$shots"; import -window "$1" "$shots/$2"; echo "$shots/$2"; }

"$wine" "$program" &
pid=$!
main=$(window '^Korvex 2\.7') || fail "the main window did not appear"
sleep 1.5
click "$main" 401 513 92 410                  # Test My Speed!
result=$(window '^Quenwick Soft Korvex Result$') || fail "the result window did not appear"
sleep 1.2
xdotool key --delay 150 Tab Tab Tab           # from Submit: Close, the bandwidth text, the banner
sleep 0.6
capture "$result" win32-result-banner-focus.png

click "$result" 508 386 254 199               # Submit My CPU Score
box=$(window '^Korvex: the address did not open$') || fail "no notice of the unopened address"
sleep 0.8
capture "$box" win32-unopened-address.png
xdotool key Return
gone '^Korvex: the address did not open$' || fail "the notice did not close"
click "$result" 508 386 454 357               # Close
gone '^Quenwick Soft Korvex Result$' || fail "the result window did not close"
close_program "$main" || fail "the About window did not appear"
timeout 20 tail --pid="$pid" -f /dev/null || fail "the program did not end"
