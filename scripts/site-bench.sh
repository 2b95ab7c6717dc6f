#!/usr/bin/env bash
# Measures korvex-site on this machine: builds it and its load program
# (bench/site_load.cpp) optimised, then for SQLite and for a throwaway
# PostgreSQL starts the site on loopback and drives it with concurrent clients,
# first with submissions, then with table views.
#   scripts/site-bench.sh [CLIENTS (default 8)] [SECONDS per phase (default 10)]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${KORVEX_SITE_TEST_POSTGRESQL+set}" ]; then
  bash scripts/install-deps.sh
  exec bash scripts/with-postgresql.sh bash scripts/site-bench.sh "$@"
fi

clients=${1:-8}
seconds=${2:-10}
build=build/site-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BUILD_APP=OFF -DKORVEX_BUILD_TESTS=OFF \
  -DKORVEX_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target korvex-site site_load

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # title, --database value
  "$build/site/korvex-site" --listen 127.0.0.1:0 --database "$2" --key-file "$work/machine.key" \
    --submissions-per-minute 0 > "$work/out" 2> "$work/err" &
  local pid=$!
  for _ in $(seq 100); do grep -q serving "$work/out" && break; sleep 0.1; done
  local port
  port=$(sed -n 's|.*:\([0-9]*\)/$|\1|p' "$work/out")
  echo "== $1 =="
  "$build/bench/site_load" "$port" "$clients" "$seconds"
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
