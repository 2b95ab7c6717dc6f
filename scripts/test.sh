#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, then
# the address + undefined-behaviour sanitizer build, then the thread sanitizer
# build (library and tools only: the Qt libraries are not built for it), then
# a bounded fuzzing run of the CPUID dump reader, and last the score site
# behind nginx (scripts/test-proxy.sh).
#   scripts/test.sh            everything
#   scripts/test.sh --quick    the plain build and the site behind nginx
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
run_suite() {  # a preset of CMakePresets.json: plain, asan or tsan
  echo "== build/$1 =="
  cmake --preset "$1" > /dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

run_suite plain
if ! $quick; then
  run_suite asan
  run_suite tsan
  if [ -x scripts/fuzz.sh ]; then
    echo "== fuzzing the dump reader =="
    scripts/fuzz.sh "${KORVEX_FUZZ_SECONDS:-60}"
  fi
fi
echo "== the site behind nginx: two processes over one PostgreSQL =="
bash scripts/test-proxy.sh build/plain/site/korvex-site
