#!/usr/bin/env bash
# Makes the Wine prefix named by WINEPREFIX ready for the windows: made once,
# with Wine's own Tahoma and Marlett (Debian's fonts-wine) in its font
# folder, where this Wine looks for them, and with Wine drawing the window
# frames itself and keeping its windows unmanaged, since the virtual display
# has no window manager (a managed window waits for one whenever it hides).
# Its menu builder stays off in the prefix's registry too, so that a Wine
# started by hand in it leaves this user's menus alone as the scripts do.
#   scripts/wine-prefix.sh [wine loader]
set -euo pipefail
wine=${1:-${KORVEX_WINE:-/usr/lib/wine/wine64}}
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
# shellcheck source=scripts/wine-env.sh
. "$(dirname "$(realpath "$0")")/wine-env.sh"

# The prefix's settings: key, value, data. A prefix made with other settings
# is given these.
settings=(
  'HKCU\Software\Wine\X11 Driver|Decorated|N'
  'HKCU\Software\Wine\X11 Driver|Managed|N'
  'HKCU\Software\Wine\DllOverrides|winemenubuilder.exe|'
)
ready="$WINEPREFIX/.korvex-ready"
if [ ! -f "$ready" ] || [ "$(cat "$ready")" != "$(printf '%s\n' "${settings[@]}")" ]; then
  # Quiet when it works; its own words when it does not.
  if ! boot_log=$("$wine" wineboot --init 2>&1); then
    echo "wine-prefix: wineboot could not make $WINEPREFIX:" >&2
    echo "$boot_log" >&2
    exit 1
  fi
  for setting in "${settings[@]}"; do
    IFS='|' read -r key value data <<< "$setting"
    "$wine" reg add "$key" /v "$value" /t REG_SZ /d "$data" /f > /dev/null 2>&1
  done
  "$(dirname "$wine")/wineserver" -w
  printf '%s\n' "${settings[@]}" > "$ready"
fi
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
  [ -f "$fonts/$font" ] || cp "/usr/share/wine/fonts/$font" "$fonts/"
done
