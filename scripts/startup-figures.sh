#!/usr/bin/env bash
# Start-up time and peak memory of the program, median of several runs, on a
# virtual X display: the time from the start until the main window is on
# screen, and the largest resident set of the program's process (for
# korvex.exe, the Wine process that runs it; Wine's server, kept running
# between runs, is not counted). Each run is ended by Close and About.
#   scripts/startup-figures.sh <korvex or korvex.exe> [runs, default 7]
# A .exe runs under Wine in WINEPREFIX; KORVEX_WINE names Wine's loader.
set -euo pipefail
program=$(realpath "$1")
runs=${2:-7}
if [ -z "${KORVEX_FIGURES_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env KORVEX_FIGURES_DISPLAY=1 "$0" "$@"
fi
here=$(dirname "$(realpath "$0")")
# shellcheck source=scripts/wine-windows.sh
. "$here/wine-windows.sh"

start=("$program")
if [[ "$program" == *.exe ]]; then
  wine=${KORVEX_WINE:-/usr/lib/wine/wine64}
  : "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  "$here/wine-prefix.sh" "$wine"
  "$(dirname "$wine")/wineserver" -p > /dev/null 2>&1
  "$wine" cmd /c exit 0 > /dev/null 2>&1  # Wine's own start, not the program's
  trap '"$(dirname "$wine")/wineserver" -k > /dev/null 2>&1 || true' EXIT
  start=("$wine" "$program")
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
work=$(mktemp -d)
for run in $(seq "$runs"); do
  begin=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss.$run" "${start[@]}" > /dev/null 2>&1 &
  pid=$!
  until main=$(xdotool search --onlyvisible --name '^Korvex 2\.7' 2>/dev/null | head -n 1) && [ -n "$main" ]; do
    sleep 0.01
  done
  echo $(( ($(date +%s%N) - begin) / 1000000 )) >> "$work/ms"
  sleep 0.5
  if [[ "$program" == *.exe ]]; then
    close_program "$main"
  else
    # The Qt windows without frames: Close, then Another Time, at their places.
    xdotool mousemove --window "$main" 353 494 click 1
    about=$(window '^About Korvex$')
    sleep 0.3
    xdotool mousemove --window "$about" 101 203 click 1
  fi
  wait "$pid"
done
cat "$work"/rss.* > "$work/rss"
echo "$(basename "$program"): start-up $(median < "$work/ms") ms, peak memory $(( $(median < "$work/rss") / 1024 )) MiB (median of $runs runs)"
rm -rf "$work"
