#!/usr/bin/env bash
# The installer under Wine, mostly as an administrator would use it
# silently: install with /S and check what it put in place (scripts/check-windows-files.sh,
# and korvex-report.exe runs); a copy of Korvex running from another folder
# stops neither installing nor uninstalling; while the installation's
# korvex.exe runs, and again while its korvex-report.exe runs, installing
# over it and uninstalling both refuse (status 2) and change nothing; the
# installer shown asks to close Korvex, which is left by Close and About,
# then installs over it by Retry and ends on a finish page whose "Run Korvex"
# (checked) starts it, where a silent installation shows nothing; Cancel at
# the question instead ends on a page that says "Nothing was installed.",
# and the uninstaller cancelled so says "Nothing was removed." with Close
# enabled, both with status 2 and nothing changed;
# with the programs ended, a silent installation over them succeeds;
# uninstalling with /S leaves nothing behind; and Wine wrote nothing into
# this user's menus.
#   scripts/wine-install.sh <korvex-...-setup.exe> <window-texts.exe>
# window-texts.exe is the build's tests/window-texts.exe, which reads the
# installer's pages. WINEPREFIX names the Wine prefix to use (made if
# missing); KORVEX_WINE names Wine's loader; KORVEX_SCREENSHOTS, when set,
# names a folder for pictures of the finish page and the cancelled pages.
# KORVEX_DISPLAY names an X display to use instead of a virtual one of its own.
set -euo pipefail

setup=$(realpath "$1")
window_texts=$(realpath "$2")
if [ -n "${KORVEX_DISPLAY:-}" ]; then
  export DISPLAY=$KORVEX_DISPLAY
elif [ -z "${KORVEX_INSTALL_DISPLAY:-}" ]; then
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
fail() {
  echo "wine-install: $*" >&2
  local id
  for id in $(xdotool search --onlyvisible --name . 2> /dev/null); do
    echo "  shown: $(xdotool getwindowname "$id"), $(xdotool getwindowgeometry "$id" | tr -s ' \n' ' ')" >&2
  done
  exit 1
}
work=$(mktemp -d)
# What this script started and left running when it fails ends with it.
trap 'kill $(jobs -p) 2> /dev/null || true; rm -rf "$work"' EXIT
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

# The installer's pages all carry one title (the wizard's, "Korvex 2.7
# Setup " with the Modern UI's blank subcaption; its questions the same
# without the blank), so a page is known by its texts.
setup_title='Korvex 2.7 Setup ' uninstall_title='Korvex 2.7 Uninstall '
texts() { "$wine" "$window_texts" "$1" 2> /dev/null | tr -d '\r' || true; }
shows() {  # title, line: waits until the window of that title shows the line
  for _ in $(seq 60); do
    texts "$1" | grep -q -x -F -- "$2" && return 0
    sleep 0.3
  done
  return 1
}
# A click on a control of a window, found by its text, as a user would
# click it: keys would go to Wine's foreground window, whichever window
# they were sent to.
click_on() {  # title, control's text
  local at
  at=$("$wine" "$window_texts" "$1" "$2" 2> /dev/null | tr -d '\r') || return 1
  read -r -a at <<< "$at"
  [ "${#at[@]}" -eq 2 ] && xdotool mousemove "${at[0]}" "${at[1]}" click 1
}
# The click, and again only while nothing has come of it.
click_until() {  # title, control, title, line: until the window of the second title shows the line
  for _ in 1 2 3; do
    click_on "$1" "$2" || true
    for _ in $(seq 25); do
      texts "$3" | grep -q -x -F -- "$4" && return 0
      sleep 0.3
    done
  done
  return 1
}
click_to_end() {  # title, control, process: until the program of the process ends
  for _ in 1 2 3; do
    click_on "$1" "$2" || true
    timeout 15 tail --pid="$3" -f /dev/null && return 0
  done
  return 1
}
shot() {  # title, file: a picture of the window, when pictures are asked for
  [ -n "${KORVEX_SCREENSHOTS:-}" ] || return 0
  mkdir -p "$KORVEX_SCREENSHOTS"
  import -window "$(xdotool search --onlyvisible --name "^$1\$" | tail -n 1)" "$KORVEX_SCREENSHOTS/$2"
}
# The question a running program of the installation brings, after the key
# in the page before it.
asked_about() {  # page title, button, program
  click_until "$1" "$2" "${1% }" "$installed\\$3 is running. Close it, then choose Retry." \
    || fail "no question about the running $3: $(texts "${1% }")"
}

"$wine" "$setup" /S || fail "the installer failed"
"$here/check-windows-files.sh" "$folder" > /dev/null
[ -f "$folder/uninstall.exe" ] || fail "not installed: $installed\\uninstall.exe"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
registered || fail "no uninstaller registered"
# A silent installation has no finish page and starts nothing.
sleep 1
! xdotool search --onlyvisible --name '^Korvex 2\.7' > /dev/null || fail "the silent installation showed a window"
version=$(head -n 1 "$folder/README.txt" | cut -d ' ' -f 2)
said=$("$wine" "$installed\\korvex-report.exe" --version | tr -d '\r')
[ "$said" = "korvex-report $version" ] || fail "korvex-report.exe --version said '$said'"

# A copy of Korvex elsewhere, as from the zip, running: the installation is
# none of its business, so installing over it and uninstalling go on.
portable="$WINEPREFIX/drive_c/Portable Korvex"
mkdir -p "$portable"
cp "$folder/korvex.exe" "$folder/korvex-report.exe" "$portable/"
"$wine" 'C:\Portable Korvex\korvex.exe' &
portable_pid=$!
portable_main=$(window '^Korvex 2\.7 - ') || fail "the portable copy showed no window"
"$wine" "$setup" /S || fail "a copy running elsewhere stopped the installer: status $?"
"$here/check-windows-files.sh" "$folder" > /dev/null
uninstall || fail "a copy running elsewhere stopped the uninstaller: status $?"
[ ! -e "$folder" ] || fail "the uninstaller beside a copy running elsewhere left $installed"
"$wine" "$setup" /S || fail "installing again beside a copy running elsewhere failed"
portable_main=$(window '^Korvex 2\.7 - ')  # Wine may have given it a new X window
close_program "$portable_main" || fail "the portable copy showed no About window"
timeout 20 tail --pid="$portable_pid" -f /dev/null || fail "the portable copy did not end"
rm -rf "$portable"

# While Korvex runs: its window is found. Silent runs refuse; the installer
# shown asks to close Korvex once Install is chosen, goes on by Retry once it
# is closed, and ends on its finish page, whose Run Korvex starts it.
"$wine" "$installed\\korvex.exe" &
pid=$!
main=$(window '^Korvex 2\.7 - ') || fail "the installed program showed no window"
refused "installing over a running korvex.exe" "$wine" "$setup" /S
refused "uninstalling while korvex.exe runs" uninstall
"$wine" "$setup" &
shown_setup=$!
shows "$setup_title" "Choose Install Location" || fail "the installer shown has no folder page"
asked_about "$setup_title" "&Install" korvex.exe
sleep 0.3
main=$(window '^Korvex 2\.7 - ')
close_program "$main" || fail "the installed program showed no About window"
timeout 20 tail --pid="$pid" -f /dev/null || fail "the installed program did not end"
wait "$pid" || fail "the installed program ended with status $?"
click_until "${setup_title% }" "&Retry" "$setup_title" "Completing Korvex 2.7 Setup" || fail "Retry did not lead on to the finish page: $(texts "$setup_title")"
texts "$setup_title" | grep -q -x -F '&Run Korvex' || fail "the finish page offers no Run Korvex"
shot "$setup_title" win32-setup-finish.png
click_to_end "$setup_title" "&Finish" "$shown_setup" || fail "Finish did not end the installer"
wait "$shown_setup" || fail "the installer shown ended with status $?"
main=$(window '^Korvex 2\.7 - ') || fail "Run Korvex on the finish page started no Korvex"

# Cancel at the question: the last page says that nothing was installed.
before=$(installation)
"$wine" "$setup" &
shown_setup=$!
shows "$setup_title" "Choose Install Location" || fail "the installer shown has no folder page"
asked_about "$setup_title" "&Install" korvex.exe
click_until "${setup_title% }" Cancel "$setup_title" "Nothing was installed." || fail "the cancelled installer does not say so: $(texts "$setup_title")"
! texts "$setup_title" | grep -q -F 'Run Korvex' || fail "the cancelled installer offers to run Korvex"
shot "$setup_title" win32-setup-cancelled.png
click_to_end "$setup_title" "&Finish" "$shown_setup" || fail "Finish did not end the cancelled installer"
status=0
wait "$shown_setup" || status=$?
[ "$status" -eq 2 ] || fail "the cancelled installer ended with status $status, not 2"
[ "$(installation)" = "$before" ] || fail "the cancelled installer changed the installation"
main=$(window '^Korvex 2\.7 - ')
close_program "$main" || fail "the program Run Korvex started showed no About window"
gone '^Korvex 2\.7 - ' || fail "the program Run Korvex started did not end"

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
# The uninstaller shown, cancelled at the question: its last page says that
# nothing was removed, and Close is there to be chosen.
before=$(installation)
cp "$folder/uninstall.exe" "$work/uninstall.exe"
read -r -a folder_words <<< "_?=$installed"
"$wine" "$work/uninstall.exe" "${folder_words[@]}" < /dev/null > /dev/null 2>&1 3>&- &
shown_uninstall=$!
# Its first page, Uninstall chosen there, and the question; the question and
# what follows it are what is checked here, so a first page that Wine passed
# by itself (seen on a busy machine while keys, not clicks, drove the pages)
# does not end the run.
question="$installed\\korvex-report.exe is running. Close it, then choose Retry."
asking() { texts "${uninstall_title% }" | grep -q -x -F -- "$question"; }
for _ in $(seq 60); do
  texts "$uninstall_title" | grep -q -x -F "Remove Korvex 2.7 from your computer." && break
  asking && break
  sleep 0.3
done
asking || asked_about "$uninstall_title" "&Uninstall" korvex-report.exe
click_until "${uninstall_title% }" Cancel "$uninstall_title" "Nothing was removed." || fail "the cancelled uninstaller does not say so: $(texts "$uninstall_title")"
texts "$uninstall_title" | grep -q -x -F '&Close' || fail "the cancelled uninstaller's Close is not enabled: $(texts "$uninstall_title")"
shot "$uninstall_title" win32-uninstall-cancelled.png
click_to_end "$uninstall_title" "&Close" "$shown_uninstall" || fail "Close did not end the cancelled uninstaller"
status=0
wait "$shown_uninstall" || status=$?
[ "$status" -eq 2 ] || fail "the cancelled uninstaller ended with status $status, not 2"
[ "$(installation)" = "$before" ] || fail "the cancelled uninstaller changed the installation"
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
echo "wine-install: $(basename "$setup"): installed with both programs; a copy running elsewhere stopped nothing; refused over and under a running korvex.exe and korvex-report.exe; asked to close Korvex, then installed by Retry and ran Korvex from the finish page; cancelled, said \"Nothing was installed.\" and \"Nothing was removed.\" (Close enabled) with status 2; installed over them ended; uninstalled without a trace; no menu entries for this user"
