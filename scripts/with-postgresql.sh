#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL server: a fresh cluster in a
# temporary folder, reachable only through a Unix socket there, run by an
# unprivileged user (nobody, when started as root) and removed afterwards.
# The command finds its address in KORVEX_SITE_TEST_POSTGRESQL.
#   scripts/with-postgresql.sh COMMAND [ARGUMENTS...]
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "with-postgresql: no PostgreSQL server installed; the PostgreSQL tests will skip" >&2
  export KORVEX_SITE_TEST_POSTGRESQL=""
  exec "$@"
fi

dir=$(mktemp -d /tmp/korvex-pg.XXXXXX)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$dir"
  as_owner=(runuser -u nobody --)
fi

stop() {
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop > /dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT

"${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U korvex --auth=trust -E UTF8 --locale=C.UTF-8 > "$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
"${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-k $dir -c listen_addresses='' -c max_connections=200" start > /dev/null ||
  { cat "$dir/server.log" >&2; exit 1; }
echo "with-postgresql: throwaway PostgreSQL on $dir" >&2

export KORVEX_SITE_TEST_POSTGRESQL="postgresql:///postgres?host=$dir&user=korvex"
"$@"
