#!/usr/bin/env bash
# Fuzzes the CPUID dump reader with libFuzzer for a bounded time.
#   scripts/fuzz.sh [SECONDS]      (default 60)
# Builds in build-fuzz/ (or $KORVEX_FUZZ_BUILD_DIR) with clang and the address
# and undefined-behaviour sanitizers, fuzzes a copy of tests/fuzz/corpus, and
# exits non-zero when an input crashes; that input is kept in the build
# folder's fuzz-artifacts/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi
build="${KORVEX_FUZZ_BUILD_DIR:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DKORVEX_FUZZ=ON -DKORVEX_WERROR=ON -DKORVEX_BUILD_APP=OFF -DKORVEX_BUILD_TESTS=ON -DKORVEX_BUILD_BENCH=OFF
cmake --build "$build" --target cpuid_dump_fuzzer -j2

# The fuzzer adds the inputs it finds to its corpus: let it grow a copy and
# keep our seeds as they are.
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp "$root"/tests/fuzz/corpus/* "$corpus"/

status=0
"$build/tests/fuzz/cpuid_dump_fuzzer" "$corpus" \
  -dict="$root/tests/fuzz/cpuid_dump.dict" \
  -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz.sh: the fuzzer found a failing input (exit $status); see $artifacts" >&2
  exit "$status"
fi
echo "fuzz.sh: no failure in $seconds s"
