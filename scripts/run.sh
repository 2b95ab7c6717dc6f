#!/usr/bin/env bash
# Installs what is missing, builds Korvex and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BUILD_TESTS=OFF -DKORVEX_BUILD_BENCH=OFF > /dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/app/korvex "$@"
