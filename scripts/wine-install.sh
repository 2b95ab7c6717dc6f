#!/usr/bin/env bash
# The installer under Wine, as an administrator would use it silently:
# install with /S, start the installed program and leave it by Close and
# About, then uninstall with /S and check that nothing it installed remains.
#   scripts/wine-install.sh <korvex-...-setup.exe>
# WINEPREFIX names the Wine prefix to use (made if missing); KORVEX_WINE
# names Wine's loader.
set -euo pipefail

setup=$(realpath "$1")
if [ -z "${KORVEX_INSTALL_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env KORVEX_INSTALL_DISPLAY=1 "$0" "$@"
fi

wine=${KORVEX_WINE:-/usr/lib/wine/wine64}
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of this run}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
here=$(dirname "$(realpath "$0")")
"$here/wine-prefix.sh" "$wine"
# shellcheck source=scripts/wine-windows.sh
. "$here/wine-windows.sh"
fail() { echo "wine-install: $*" >&2; exit 1; }

# Program Files as the installer sees it: "C:\Program Files (x86)" for a
# 32-bit installer on 64-bit Windows.
installed="$("$wine" cmd /c 'echo %ProgramFiles%' | tr -d '\r')\Korvex"
folder=$("$wine" winepath -u "$installed" | tr -d '\r')
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvex.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvex'
registered() { "$wine" reg query "$key" > /dev/null 2>&1; }

"$wine" "$setup" /S || fail "the installer failed"
for file in korvex.exe README.txt uninstall.exe; do
  [ -f "$folder/$file" ] || fail "not installed: $installed\\$file"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
registered || fail "no uninstaller registered"

"$wine" "$installed\\korvex.exe" &
pid=$!
main=$(window '^Korvex 2\.7') || fail "the installed program showed no window"
sleep 0.3
close_program "$main" || fail "the installed program showed no About window"
timeout 20 tail --pid="$pid" -f /dev/null || fail "the installed program did not end"
wait "$pid" || fail "the installed program ended with status $?"

# The uninstaller runs from a copy of itself and returns at once.
"$wine" "$installed\\uninstall.exe" /S || fail "the uninstaller failed"
timeout 60 bash -c "while [ -e '$folder' ]; do sleep 0.2; done" || fail "$installed remains: $(ls "$folder")"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut remains"
! registered || fail "the uninstaller is still registered"
echo "wine-install: installed, started, ended and uninstalled without a trace: $(basename "$setup")"
