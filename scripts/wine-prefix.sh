#!/usr/bin/env bash
# Makes the Wine prefix named by WINEPREFIX ready for the windows: made once,
# with Wine's own Tahoma and Marlett (Debian's fonts-wine) in its font
# folder, where this Wine looks for them, and with Wine drawing the window
# frames itself and keeping its windows unmanaged, since the virtual display
# has no window manager (a managed window waits for one whenever it hides).
#   scripts/wine-prefix.sh [wine loader]
set -euo pipefail
wine=${1:-${KORVEX_WINE:-/usr/lib/wine/wine64}}
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ ! -f "$WINEPREFIX/.korvex-ready" ]; then
  "$wine" wineboot --init > /dev/null 2>&1
  for setting in Decorated Managed; do
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v $setting /t REG_SZ /d N /f > /dev/null 2>&1
  done
  "$(dirname "$wine")/wineserver" -w
  touch "$WINEPREFIX/.korvex-ready"
fi
mkdir -p "$fonts"
for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
  [ -f "$fonts/$font" ] || cp "/usr/share/wine/fonts/$font" "$fonts/"
done
