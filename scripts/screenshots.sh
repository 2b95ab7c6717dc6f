#!/usr/bin/env bash
# Runs Korvex under a virtual X display and captures its windows as a user
# sees them, into docs/screenshots/: the main window idle and in the middle
# of a test, the result window, the result window with the focus on the
# bandwidth banner, the notice of an address that could not be opened, and the
# About window. The program is driven from outside with xdotool (mouse clicks
# and keys), exactly as a user would, and measures the real processor it runs
# on. It runs without a web browser (no program on its PATH), so that
# "Submit My CPU Score" shows the notice.
#   scripts/screenshots.sh [path/to/korvex]
# Without a path it builds build/release like scripts/run.sh. The virtual
# display has no window manager, so the pictures show the client areas
# without title bars.
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-}
if [ -z "$program" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BUILD_TESTS=OFF -DKORVEX_BUILD_BENCH=OFF > /dev/null
  cmake --build build/release --target korvex -j "$(nproc)"
  program=build/release/app/korvex
fi
program=$(realpath "$program")

if [ -z "${KORVEX_SCREENSHOT_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env KORVEX_SCREENSHOT_DISPLAY=1 "$0" "$program"
fi

out=${KORVEX_SCREENSHOT_OUT:-docs/screenshots}  # another folder: scripts/font-screenshots.sh
mkdir -p "$out"

# The id of the visible window whose title matches, once it is mapped.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
capture() { import -window "$1" "$out/$2"; echo "$out/$2"; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

env PATH=/nonexistent "$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

main=$(window '^Korvex 2\.7')
sleep 0.5
capture "$main" main-idle.png

click "$main" 90 410               # Test My Speed!
sleep 1.6                          # five of the ten progress ticks
capture "$main" main-testing.png

result=$(window '^Quenwick Soft Korvex Result$')
sleep 1.2                          # two flashes: the speed line is red again
capture "$result" result.png
xdotool windowfocus --sync "$result" key --delay 150 Tab Tab Tab  # from Submit: Close, the bandwidth text, the banner
sleep 0.4
capture "$result" result-banner-focus.png
click "$result" 254 207            # Submit My CPU Score: no browser to open it
notice=$(window '^Korvex: the address did not open$')
sleep 0.5
capture "$notice" unopened-address.png
xdotool windowfocus --sync "$notice" key Return
timeout 20 bash -c "while xdotool search --onlyvisible --name '^Korvex: the address did not open\$' >/dev/null; do sleep 0.1; done"
click "$result" 454 363            # Close
timeout 20 bash -c "while xdotool search --onlyvisible --name '^Quenwick Soft Korvex Result\$' >/dev/null; do sleep 0.1; done"

click "$main" 353 494              # Close: the main window hides, About shows
about=$(window '^About Korvex$')
sleep 0.5
capture "$about" about.png
click "$about" 101 203             # Another Time: the program ends

timeout 20 tail --pid="$pid" -f /dev/null
trap - EXIT
