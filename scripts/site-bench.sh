#!/usr/bin/env bash
# Measures korvex-site on this machine: builds it and its load program
# (bench/site_load.cpp) optimised, then for SQLite and for a throwaway
# PostgreSQL starts the site on loopback and drives it with concurrent clients,
# first with submissions, then with table views. With --machines N it first
# writes a deterministic score file of N machines (bench/seed_scores.cpp),
# imports it into each store (timed), and times each kind of request alone
# before the concurrent phases.
# --summary-ms MS is handed to the site: 0 makes every view ask the store,
# where the default reuses the chart and the table's pages for a second.
#   scripts/site-bench.sh [--machines N] [--summary-ms MS] [CLIENTS (default 8)] [SECONDS per phase (default 10)]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${KORVEX_SITE_TEST_POSTGRESQL+set}" ]; then
  bash scripts/install-deps.sh
  exec bash scripts/with-postgresql.sh bash scripts/site-bench.sh "$@"
fi

machines=0
summary_ms=1000
positional=()
while [ $# -gt 0 ]; do
  case "$1" in
    --machines) machines=$2; shift 2 ;;
    --machines=*) machines=${1#*=}; shift ;;
    --summary-ms) summary_ms=$2; shift 2 ;;
    --summary-ms=*) summary_ms=${1#*=}; shift ;;
    *) positional+=("$1"); shift ;;
  esac
done
clients=${positional[0]:-8}
seconds=${positional[1]:-10}
build=build/site-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BUILD_APP=OFF -DKORVEX_BUILD_TESTS=OFF \
  -DKORVEX_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target korvex-site site_load seed_scores

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$machines" -gt 0 ]; then
  "$build/bench/seed_scores" "$machines" > "$work/scores.csv"
fi

measure() {  # title, --database value
  echo "== $1 =="
  if [ "$machines" -gt 0 ]; then
    local start end
    start=$(date +%s%3N)
    "$build/site/korvex-site" import --database "$2" < "$work/scores.csv"
    end=$(date +%s%3N)
    awk -v n="$machines" -v ms=$((end - start)) 'BEGIN { printf "import of %d machines: %.1f s\n", n, ms / 1000 }'
  fi
  "$build/site/korvex-site" --listen 127.0.0.1:0 --database "$2" --key-file "$work/machine.key" \
    --submissions-per-minute 0 --summary-ms "$summary_ms" > "$work/out" 2> "$work/err" &
  local pid=$!
  for _ in $(seq 100); do grep -q serving "$work/out" && break; sleep 0.1; done
  local port
  port=$(sed -n 's|.*:\([0-9]*\)/$|\1|p' "$work/out")
  "$build/bench/site_load" "$port" "$clients" "$seconds" "$machines"
  kill "$pid"
  wait "$pid" || true
}

echo "$(nproc) cores; $(uname -sr)"
measure SQLite "sqlite:$work/scores.db"
if [ -n "$KORVEX_SITE_TEST_POSTGRESQL" ]; then
  measure PostgreSQL "$KORVEX_SITE_TEST_POSTGRESQL"
else
  echo "== PostgreSQL: no server installed, skipped =="
fi
