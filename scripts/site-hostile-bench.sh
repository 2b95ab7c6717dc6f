#!/usr/bin/env bash
# Measures korvex-site under hostile clients on loopback: builds the site and
# bench/site_hostile.cpp optimised, then lets the program start the site over
# a fresh SQLite file and hold idle, trickling, flooding and non-reading
# clients against it (docs/benchmarks.md, "The score site", has its figures).
#   scripts/site-hostile-bench.sh [HOLD_SECONDS (default 20)]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/site-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BUILD_APP=OFF -DKORVEX_BUILD_TESTS=OFF \
  -DKORVEX_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target korvex-site site_hostile

echo "$(nproc) cores; $(uname -sr)"
"$build/bench/site_hostile" "$build/site/korvex-site" "${1:-20}"
