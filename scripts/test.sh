#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, then
# the address + undefined-behaviour sanitizer build, then the thread sanitizer
# build (library and tools only: the Qt libraries are not built for it), then
# a bounded fuzzing run of the CPUID dump reader.
#   scripts/test.sh            everything
#   scripts/test.sh --quick    the plain build only
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
[ "${1:-}" = "--quick" ] && quick=true

bash scripts/install-deps.sh

# The score site's PostgreSQL tests need a server: everything below runs beside
# a throwaway one, stopped when the tests end.
if [ -z "${KORVEX_SITE_TEST_POSTGRESQL+set}" ]; then
  exec bash scripts/with-postgresql.sh bash scripts/test.sh "$@"
fi

jobs=$(nproc)
run_suite() {  # name, extra cmake arguments...
  local dir="build/$1"
  shift
  echo "== $dir =="
  cmake -S . -B "$dir" -G Ninja -DKORVEX_BUILD_BENCH=OFF "$@" > /dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

run_suite test -DCMAKE_BUILD_TYPE=Debug -DKORVEX_BUILD_BENCH=ON
if ! $quick; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite asan -DCMAKE_BUILD_TYPE=Debug -DKORVEX_SANITIZE=address,undefined
  TSAN_OPTIONS=halt_on_error=1 \
    run_suite tsan -DCMAKE_BUILD_TYPE=Debug -DKORVEX_SANITIZE=thread -DKORVEX_BUILD_APP=OFF
  if [ -x scripts/fuzz.sh ]; then
    echo "== fuzzing the dump reader =="
    scripts/fuzz.sh "${KORVEX_FUZZ_SECONDS:-60}"
  fi
fi
