#!/usr/bin/env bash
# korvex-report.exe as a Windows user meets it under Wine, on a virtual X
# display: double-clicked, it runs on a console of its own (wineconsole
# starts it so), says what it does while it measures the clocks, widens the
# console to the report's widest line, and ends with "Press any key to close
# this window.", waiting until a key is pressed; started from a Command
# Prompt it ends by itself, as command-line programs do.
#   scripts/wine-report-console.sh <korvex-report.exe> <console-text.exe>
# console-text.exe is the build's tests/console-text.exe, which reads the
# console. WINEPREFIX names the Wine prefix to use (made if missing);
# KORVEX_WINE names Wine's loader; KORVEX_SCREENSHOTS, when set, names a
# folder for pictures of the console while it measures and at its end;
# KORVEX_DISPLAY names an X display to use instead of a virtual one of its own.
set -euo pipefail

report=$(realpath "$1")
console_text=$(realpath "$2")
if [ -n "${KORVEX_DISPLAY:-}" ]; then
  export DISPLAY=$KORVEX_DISPLAY
elif [ -z "${KORVEX_CONSOLE_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env KORVEX_CONSOLE_DISPLAY=1 "$0" "$@"
fi

wine=${KORVEX_WINE:-/usr/lib/wine/wine64}
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of this run}"
export WINEPREFIX
here=$(dirname "$(realpath "$0")")
# shellcheck source=scripts/wine-env.sh
. "$here/wine-env.sh"
fail() { echo "wine-report-console: $*" >&2; exit 1; }
trap 'kill $(jobs -p) 2> /dev/null || true' EXIT
"$here/wine-prefix.sh" "$wine"

name=$(basename "$report")
screen() { "$wine" "$console_text" "$name" 2> /dev/null | tr -d '\r' || true; }
shows() {  # line: waits until the console shows it
  for _ in $(seq 100); do
    screen | grep -q -x -F -- "$1" && return 0
    sleep 0.2
  done
  return 1
}
console_window() { xdotool search --onlyvisible --name "$name\$" 2> /dev/null | tail -n 1; }
shot() {  # file
  [ -n "${KORVEX_SCREENSHOTS:-}" ] || return 0
  mkdir -p "$KORVEX_SCREENSHOTS"
  import -window "$(console_window)" "$KORVEX_SCREENSHOTS/$1"
}
# The report's widest line, as written to a pipe.
widest=$("$wine" "$report" --no-speed | tr -d '\r' | awk '{ if (length($0) > m) m = length($0) } END { print m }')

# Whether the console's first row shows any text yet: reading the console
# attaches to it, which the program must not see when it starts and counts
# the processes on its console, so the first look is at its pixels.
first_row_written() {
  local id
  id=$(console_window)
  [ -n "$id" ] || return 1
  [ "$(import -window "$id" png:- 2> /dev/null | convert - -crop 400x10+8+26 -format '%[fx:maxima>0.5]' info: 2> /dev/null)" = 1 ]
}

# Double-clicked: a console of its own.
"$wine" wineconsole "$report" < /dev/null > /dev/null 2>&1 &
own=$!
timeout 60 bash -c "$(declare -f console_window first_row_written); until first_row_written; do sleep 0.1; done" \
  || fail "the console shows nothing"
measuring="korvex-report: measuring"  # the progress line's start
if screen | grep -q -- "^$measuring"; then
  shot win32-report-measuring.png
  seen="said what it measured"
else
  seen="measured too quickly here for its line to be read"
fi
shows "Press any key to close this window." || fail "the report did not end by asking for a key: $(screen)"
columns=$(screen | sed -n '1s/^columns //p')
[ "$columns" -ge "$widest" ] || fail "the console has $columns columns for lines of $widest"
! screen | grep -q -F -- "$measuring" || fail "the measuring line is left over the report"
shot win32-report-console.png
sleep 1
kill -0 "$own" 2> /dev/null || fail "the program ended without waiting for a key"
for _ in 1 2 3 4 5 6; do
  xdotool key --window "$(console_window)" space 2> /dev/null || true
  timeout 3 tail --pid="$own" -f /dev/null && break
done
kill -0 "$own" 2> /dev/null && fail "a key did not close the window"

# From a Command Prompt: cmd.exe shares the console, so nothing waits.
"$wine" wineconsole cmd /c "$("$wine" winepath -w "$report" | tr -d '\r')" --no-speed < /dev/null > /dev/null 2>&1 &
prompt=$!
timeout 60 tail --pid="$prompt" -f /dev/null || fail "started from a Command Prompt, the program waited"
echo "wine-report-console: $name: on a console of its own it $seen, widened the console to $columns columns for lines of $widest, asked for a key and closed on one; from a Command Prompt it ended by itself"
