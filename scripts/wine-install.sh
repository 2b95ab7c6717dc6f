#!/usr/bin/env bash
# The installer under Wine, mostly as an administrator would use it
# silently: install with /S and check what it put in place (scripts/check-windows-files.sh,
# and korvex-report.exe runs); while korvex.exe runs, and again while
# korvex-report.exe runs, installing over it and uninstalling both refuse
# (status 2) and change nothing; the installer shown asks to close Korvex,
# which is left by Close and About, and then installs over it by Retry;
# with the programs ended, a silent installation over them succeeds;
# uninstalling with /S leaves nothing behind; and Wine wrote nothing into
# this user's menus.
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
export WINEPREFIX
here=$(dirname "$(realpath "$0")")
# shellcheck source=scripts/wine-env.sh
. "$here/wine-env.sh"
# shellcheck source=scripts/wine-windows.sh
. "$here/wine-windows.sh"
fail() { echo "wine-install: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/started"
"$here/wine-prefix.sh" "$wine"

# Program Files as the installer sees it: "C:\Program Files (x86)" for a
# 32-bit installer on 64-bit Windows.
installed="$("$wine" cmd /c 'echo %ProgramFiles%' | tr -d '\r')\Korvex"
folder=$("$wine" winepath -u "$installed" | tr -d '\r')
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvex.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvex'
registered() { "$wine" reg query "$key" > /dev/null 2>&1; }
# The installation as it stands: its files and their contents, the shortcut
# and the registration.
installation() {
  if [ -d "$folder" ]; then (cd "$folder" && sha256sum -- *); fi
  if [ -f "$shortcut" ]; then echo "shortcut"; fi
  if registered; then echo "registered"; fi
}
# The uninstaller as Windows runs it, from a copy of itself, but waited for,
# so that its exit status is seen: _?= names the installation folder, and
# must be the command line's unquoted end, so it goes in as words without
# blanks, which Wine joins by blanks.
uninstall() {
  local folder_words
  read -r -a folder_words <<< "_?=$installed"
  cp "$folder/uninstall.exe" "$work/uninstall.exe"
  "$wine" "$work/uninstall.exe" /S "${folder_words[@]}"
}
refused() {  # what, command...: ends with status 2 and leaves the installation as it was
  local what=$1 before status=0
  shift
  before=$(installation)
  "$@" > /dev/null 2>&1 3>&- || status=$?
  [ "$status" -eq 2 ] || fail "$what: status $status, not 2"
  [ "$(installation)" = "$before" ] || fail "$what changed the installation"
}

"$wine" "$setup" /S || fail "the installer failed"
"$here/check-windows-files.sh" "$folder" > /dev/null
[ -f "$folder/uninstall.exe" ] || fail "not installed: $installed\\uninstall.exe"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
registered || fail "no uninstaller registered"
version=$(head -n 1 "$folder/README.txt" | cut -d ' ' -f 2)
said=$("$wine" "$installed\\korvex-report.exe" --version | tr -d '\r')
[ "$said" = "korvex-report $version" ] || fail "korvex-report.exe --version said '$said'"

# While Korvex runs: its window is found. Silent runs refuse; the installer
# shown asks to close Korvex, and goes on by Retry once it is closed.
"$wine" "$installed\\korvex.exe" &
pid=$!
main=$(window '^Korvex 2\.7 - ') || fail "the installed program showed no window"
refused "installing over a running korvex.exe" "$wine" "$setup" /S
refused "uninstalling while korvex.exe runs" uninstall
"$wine" "$setup" &
shown_setup=$!
window '^Korvex 2\.7 Setup$' > /dev/null || fail "the installer did not ask to close Korvex"
sleep 0.3
close_program "$main" || fail "the installed program showed no About window"
timeout 20 tail --pid="$pid" -f /dev/null || fail "the installed program did not end"
wait "$pid" || fail "the installed program ended with status $?"
advance '^Korvex 2\.7 Setup$' Return '^Korvex 2\.7 Setup: Installation Folder$' \
  || fail "Retry did not lead on to the installer's pages"
advance '^Korvex 2\.7 Setup: Installation Folder$' Return '^Korvex 2\.7 Setup: Completed$' \
  || fail "the installer shown did not complete"
advance '^Korvex 2\.7 Setup: Completed$' Return || fail "the installer shown did not close"
wait "$shown_setup" || fail "the installer shown ended with status $?"

# While korvex-report.exe runs, which has no window: its JSON report of 16
# processors (this machine's first, recorded and repeated) fills a pipe that
# is read only afterwards. Only this script holds it open besides.
"$wine" "$installed\\korvex-report.exe" --record | tr -d '\r' | awk '/^------\[/ { n++ } n == 1' > "$work/first.txt"
for n in $(seq 0 15); do sed "s/#0 /#$n /" "$work/first.txt"; done > "$work/sixteen.txt"
mkfifo "$work/unread"
exec 3<> "$work/unread"
"$wine" "$installed\\korvex-report.exe" --json --cpuid-dump "$("$wine" winepath -w "$work/sixteen.txt" | tr -d '\r')" \
  > "$work/unread" 3>&- &
report=$!
IFS= read -r -t 30 -N 1 -u 3 first || fail "korvex-report.exe wrote nothing"
refused "installing over a running korvex-report.exe" "$wine" "$setup" /S
refused "uninstalling while korvex-report.exe runs" uninstall
# A reader of its own before this script's end closes, then the rest of the
# report, which must be whole.
exec 4< "$work/unread" 3<&-
{ printf '%s' "$first"; cat <&4; } > "$work/sixteen.json"
exec 4<&-
wait "$report" || fail "korvex-report.exe ended with status $?"
python3 -c 'import json, sys; assert len(json.load(sys.stdin)["processors"]) == 16' < "$work/sixteen.json" \
  || fail "korvex-report.exe's JSON report of 16 processors is not whole"

"$wine" "$setup" /S || fail "installing over the ended programs failed"
"$here/check-windows-files.sh" "$folder" > /dev/null

# The uninstaller as a user runs it: from a copy of itself, returning at once.
"$wine" "$installed\\uninstall.exe" /S || fail "the uninstaller failed"
timeout 60 bash -c "while [ -e '$folder' ]; do sleep 0.2; done" || fail "$installed remains: $(ls "$folder")"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut remains"
! registered || fail "the uninstaller is still registered"

written=$(host_menu_files_since "$work/started")
[ -z "$written" ] || fail "Wine wrote into this user's menus: $written"
echo "wine-install: $(basename "$setup"): installed with both programs; refused over and under a running korvex.exe and korvex-report.exe; asked to close Korvex, then installed by Retry; installed over them ended; uninstalled without a trace; no menu entries for this user"
