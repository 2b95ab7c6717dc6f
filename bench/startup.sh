#!/usr/bin/env bash
# Start-up of korvex or korvex.exe under a virtual X display (Xvfb, as in the
# screenshots): time to the main window shown and peak memory, measured by
# bench/startup.cpp (the display's MapNotify of the main window; the maximum
# resident set of the program's process).
#   bench/startup.sh [KORVEX] [RUNS]    (default build/bench/app/korvex, 10 runs)
# A korvex.exe runs under Wine in WINEPREFIX (KORVEX_WINE names Wine's loader,
# default /usr/lib/wine/wine64): Wine's server is started first and kept
# running between runs, so what is timed is the program's own start, and its
# memory is that of the Wine process that runs it. The timer is the `startup`
# of a Linux build: beside KORVEX's build, or KORVEX_STARTUP names it
# (default for korvex.exe: build/bench/bench/startup).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/bench/app/korvex}")
runs=${2:-10}
# Wine needs the virtual display too: the whole script runs under it.
if [ -z "${KORVEX_STARTUP_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env KORVEX_STARTUP_DISPLAY=1 "$0" "$program" "$runs"
fi

launcher=()
if [[ "$program" == *.exe ]]; then
  timer=${KORVEX_STARTUP:-$root/build/bench/bench/startup}
  wine=${KORVEX_WINE:-/usr/lib/wine/wine64}
  : "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  "$root/scripts/wine-prefix.sh" "$wine"
  "$(dirname "$wine")/wineserver" -p > /dev/null 2>&1
  "$wine" cmd /c exit 0 > /dev/null 2>&1  # Wine's own start, not the program's
  trap '"$(dirname "$wine")/wineserver" -k > /dev/null 2>&1 || true' EXIT
  launcher=("$wine")
else
  timer=${KORVEX_STARTUP:-$(dirname "$(dirname "$program")")/bench/startup}
  # A desktop session has a runtime folder; without one Qt warns on every start.
  runtime=$(mktemp -d)
  trap 'rm -rf "$runtime"' EXIT
  export XDG_RUNTIME_DIR=$runtime
fi
"$timer" "$program" "$runs" "${launcher[@]}"
