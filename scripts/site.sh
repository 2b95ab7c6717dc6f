#!/usr/bin/env bash
# Installs what is missing, builds korvex-site and starts it on 127.0.0.1 with
# a SQLite database under a data folder. Ctrl+C stops it.
#   scripts/site.sh [korvex-site options...]
# KORVEX_SITE_PORT (default 8080) and KORVEX_SITE_DATA (default ./site-data)
# choose the port and the folder; the folder's downloads/ is offered on the
# home page. The machine key is the site's default, beside the database
# (scores.db.key), where `korvex-site export` and `import` look for it too.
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
# Earlier runs kept the key as machine.key: it moves to its default place.
if [ -f "$data/machine.key" ] && [ ! -e "$data/scores.db.key" ]; then mv "$data/machine.key" "$data/scores.db.key"; fi
echo "Score site: http://127.0.0.1:$port/ (data in $data)"
echo "Build a korvex that opens it, then start build/local/app/korvex:"
echo "  cmake -S . -B build/local -G Ninja -DKORVEX_SITE_BASE_URL=http://127.0.0.1:$port/ && cmake --build build/local --target korvex"
exec build/site/site/korvex-site --listen "127.0.0.1:$port" --database "sqlite:$data/scores.db" \
  --downloads "$data/downloads" "$@"
