#!/usr/bin/env bash
# Measures korvex-site on this machine: builds it and its load program
# (bench/site_load.cpp) optimised, then for SQLite and for a throwaway
# PostgreSQL starts the site on loopback and drives it with concurrent clients:
# first at distinct addresses (every kind of page at random, kind by kind and
# all mixed, drawn from --seed), then, with --machines, each kind of request
# alone at one address, then submissions and table views at a few addresses.
# With --machines N it first writes a deterministic score file of N machines
# (bench/seed_scores.cpp) and imports it into each store (timed).
# --summary-ms MS is handed to the site: 0 makes every view ask the store,
# where the default reuses the chart and the table's pages for a second.
# --cpus LIST (taskset's form, such as 0,1) runs the site, the import and the
# throwaway PostgreSQL on those processors only, and the load on the others.
# --phases picks among distinct, alone and concurrent (default: all three).
#   scripts/site-bench.sh [--machines N] [--summary-ms MS] [--seed S] [--cpus LIST] [--phases P,...]
#                         [CLIENTS (default 8)] [SECONDS per phase (default 10)]
set -euo pipefail
cd "$(dirname "$0")/.."

machines=0
summary_ms=1000
seed=1
cpus=""
phases=distinct,alone,concurrent
positional=()
for arg in "$@"; do
  case "$arg" in
    --*=*) set -- "$@" "${arg%%=*}" "${arg#*=}" ;;
    *) set -- "$@" "$arg" ;;
  esac
  shift
done
original=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --machines) machines=$2; shift 2 ;;
    --summary-ms) summary_ms=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --phases) phases=$2; shift 2 ;;
    --*) echo "site-bench: unknown option $1" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
clients=${positional[0]:-8}
seconds=${positional[1]:-10}
build=build/site-bench

compile() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BUILD_APP=OFF -DKORVEX_BUILD_TESTS=OFF \
    -DKORVEX_BUILD_BENCH=ON > /dev/null
  cmake --build "$build" -j "$(nproc)" --target korvex-site site_load seed_scores
}

# The processors of a taskset list, one a line: "0-2,5" gives 0 1 2 5.
expand() {
  tr ',' '\n' <<< "$1" | while IFS=- read -r first last; do seq "$first" "${last:-$first}"; done
}

if [ -z "${KORVEX_SITE_TEST_POSTGRESQL+set}" ]; then
  bash scripts/install-deps.sh
  compile  # on every processor, before the site's are set apart
  pin=()
  if [ -n "$cpus" ]; then
    allowed=$(taskset -pc $$ | sed 's/.*: //')
    load_cpus=$(comm -23 <(expand "$allowed" | sort) <(expand "$cpus" | sort) | sort -n | paste -sd,)
    [ -n "$load_cpus" ] || { echo "site-bench: --cpus $cpus leaves no processor for the load" >&2; exit 2; }
    export KORVEX_SITE_BENCH_LOAD_CPUS=$load_cpus
    pin=(taskset -c "$cpus")
  fi
  exec "${pin[@]}" bash scripts/with-postgresql.sh bash scripts/site-bench.sh "${original[@]}"
fi

compile > /dev/null
load=()
if [ -n "${KORVEX_SITE_BENCH_LOAD_CPUS:-}" ]; then load=(taskset -c "$KORVEX_SITE_BENCH_LOAD_CPUS"); fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$machines" -gt 0 ]; then
  "$build/bench/seed_scores" "$machines" > "$work/scores.csv"
fi

measure() {  # title, --database value
  echo "== $1 == (load average $(cut -d' ' -f1-3 /proc/loadavg))"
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
  # A large store may take a while to open (an upgrade of its schema).
  for _ in $(seq 1200); do grep -q serving "$work/out" && break; kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  local port
  port=$(sed -n 's|.*:\([0-9]*\)/$|\1|p' "$work/out")
  if [ -z "$port" ]; then
    echo "the site did not start:"; cat "$work/err"
    kill "$pid" 2> /dev/null || true
    wait "$pid" || true
    return
  fi
  "${load[@]}" "$build/bench/site_load" "$port" --clients "$clients" --seconds "$seconds" --machines "$machines" \
    --seed "$seed" --phases "$phases" || true
  kill "$pid"
  wait "$pid" || true
  if [ -s "$work/err" ]; then
    echo "the site's log ($(wc -l < "$work/err") lines), its first lines:"
    head -n 5 "$work/err"
  fi
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc --all) cores ($(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'));" \
  "$(uname -sr); site on ${cpus:-every processor}, load on ${KORVEX_SITE_BENCH_LOAD_CPUS:-every processor}"
measure SQLite "sqlite:$work/scores.db"
if [ -n "$KORVEX_SITE_TEST_POSTGRESQL" ]; then
  measure PostgreSQL "$KORVEX_SITE_TEST_POSTGRESQL"
else
  echo "== PostgreSQL: no server installed, skipped =="
fi
