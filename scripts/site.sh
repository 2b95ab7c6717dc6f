#!/usr/bin/env bash
# Installs what is missing, builds korvex-site and starts it on 127.0.0.1 with
# a SQLite database under a data folder. Ctrl+C stops it.
#   scripts/site.sh [korvex-site options...]
# KORVEX_SITE_PORT (default 8080) and KORVEX_SITE_DATA (default ./site-data)
# choose the port and the folder; the folder's downloads/ is offered on the
# home page.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/site -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BUILD_APP=OFF -DKORVEX_BUILD_TESTS=OFF \
  -DKORVEX_BUILD_BENCH=OFF > /dev/null
cmake --build build/site -j "$(nproc)" --target korvex-site

port=${KORVEX_SITE_PORT:-8080}
data=${KORVEX_SITE_DATA:-$PWD/site-data}
mkdir -p "$data/downloads"
chmod 700 "$data"
echo "Score site: http://127.0.0.1:$port/ (data in $data)"
echo "Build a korvex that opens it: cmake -S . -B build/local -DKORVEX_SITE_BASE_URL=http://127.0.0.1:$port/"
exec build/site/site/korvex-site --listen "127.0.0.1:$port" --database "sqlite:$data/scores.db" \
  --key-file "$data/machine.key" --downloads "$data/downloads" "$@"
