#!/usr/bin/env bash
# PostgreSQL stopped for 10 s under 8 clients that submit and view the table:
# how many lines the site writes to its log meanwhile, and what the clients
# were answered. Runs beside a throwaway server (scripts/with-postgresql.sh).
# KORVEX_SITE names the program (default: build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${KORVEX_SITE_TEST_POSTGRESQL:-}" ]; then exec scripts/with-postgresql.sh "$0" "$@"; fi
program=${KORVEX_SITE:-build/release/site/korvex-site}
url=${KORVEX_SITE_TEST_POSTGRESQL}
dir=$(sed -n 's|.*host=\([^&]*\).*|\1|p' <<< "$url")
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_owner=()
[ "$(id -u)" -eq 0 ] && as_owner=(runuser -u nobody --)
work=$(mktemp -d)
trap 'kill $site 2> /dev/null || true; rm -rf "$work"' EXIT

"$program" --listen 127.0.0.1:0 --database "$url" --key-file "$work/key" --submissions-per-minute 0 \
  > "$work/out" 2> "$work/log" &
site=$!
for _ in $(seq 100); do grep -q serving "$work/out" && break; sleep 0.1; done
base=$(sed -n 's|.*serving \(http://.*\)$|\1|p' "$work/out")

scripts/site-submitters.py "$base" 8 16 views > "$work/answers" &
clients=$!
sleep 3
before=$(wc -l < "$work/log")
"${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop > /dev/null
sleep 10
"${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-k $dir -c listen_addresses='' -c max_connections=200" start > /dev/null
during=$(( $(wc -l < "$work/log") - before ))
wait $clients
kill -TERM $site
wait $site || true
echo "submissions answered (status:count): $(cat "$work/answers")"
echo "log lines while PostgreSQL was down for 10 s: $during; in all: $(wc -l < "$work/log")"
echo "the log:"
sed 's/^/    /' "$work/log"
