#!/usr/bin/env bash
# Start-up of korvex under a virtual X display: the time from starting the
# process to its main window being shown (mapped and viewable, polled every
# 5 ms with xdotool), and its peak memory (maximum resident set, GNU time).
# Each run then leaves through Close and the About window, as a user would.
#   bench/startup.sh [path/to/korvex] [RUNS]      (default build/bench/app/korvex, 10 runs)
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "${1:-build/bench/app/korvex}")
runs=${2:-10}
if [ -z "${KORVEX_BENCH_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env KORVEX_BENCH_DISPLAY=1 "$0" "$program" "$runs"
fi

memory=$(mktemp)
trap 'rm -f "$memory"' EXIT
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

results=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$memory" "$program" 2>/dev/null &
  pid=$!
  main=""
  until [ -n "$main" ]; do main=$(visible '^Korvex 2\.7'); [ -n "$main" ] || sleep 0.005; done
  shown=$(date +%s%N)
  xdotool mousemove --window "$main" 353 494 click 1      # Close: the About window shows
  about=$(timeout 20 xdotool search --sync --onlyvisible --name '^About Korvex$' | head -n 1)
  xdotool mousemove --window "$about" 101 203 click 1     # Another Time: the program ends
  wait "$pid"
  results+=("$(( (shown - start) / 1000000 )) $(tail -n 1 "$memory")")
done

printf '%s\n' "${results[@]}" | sort -n | awk -v runs="$runs" '
  { ms[NR] = $1; kb[NR] = $2; if ($2 > peak) peak = $2 }
  END {
    median = (NR % 2) ? ms[(NR + 1) / 2] : (ms[NR / 2] + ms[NR / 2 + 1]) / 2
    printf "korvex start-up over %d runs: main window shown after median %.0f ms (min %d, max %d); peak memory %.1f MB (maximum resident set)\n", runs, median, ms[1], ms[NR], peak / 1024
  }'
