#!/usr/bin/env bash
# Start-up of korvex under a virtual X display (Xvfb, as in the screenshots):
# time to the main window shown and peak memory, measured by bench/startup.cpp.
#   bench/startup.sh [path/to/korvex] [RUNS]    (default build/bench/app/korvex, 10 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/bench/app/korvex}")
timer=$(dirname "$(dirname "$program")")/bench/startup
# A desktop session has a runtime folder; without one Qt warns on every start.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$timer" "$program" "${2:-10}"
