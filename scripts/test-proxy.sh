#!/usr/bin/env bash
# Two korvex-site processes over one PostgreSQL behind Debian's nginx, run
# with docs/nginx-korvex-site.conf itself (only its ports and paths changed),
# all on loopback in a temporary folder. Shows that the submission limit per
# client holds across both processes, that views through either process
# agree, and that the client's address reaches the site through the proxy
# while a forged X-Forwarded-For from anyone else is ignored.
# Clients are told apart by their source address: 127.0.0.2, .3, ... are all
# this machine's loopback.
#   scripts/test-proxy.sh [PATH/TO/korvex-site]     (default build/plain/site/korvex-site)
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "${1:-build/plain/site/korvex-site}")
[ -x "$program" ] || { echo "test-proxy: no korvex-site at $program (build it first)" >&2; exit 1; }
if [ -z "${KORVEX_SITE_TEST_POSTGRESQL+set}" ]; then
  exec bash scripts/with-postgresql.sh bash scripts/test-proxy.sh "$program"
fi
if [ -z "$KORVEX_SITE_TEST_POSTGRESQL" ]; then
  echo "test-proxy: skipped: no PostgreSQL server installed (Debian's postgresql)" >&2
  exit 0
fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "test-proxy: Debian's nginx is not installed (scripts/install-deps.sh)" >&2; exit 1; }

limit=5  # submissions per minute and client
tmp=$(mktemp -d /tmp/korvex-proxy.XXXXXX)
chmod 755 "$tmp"  # nginx's workers run as nobody when started as root
database_name="korvex_proxy_$$"
database="${KORVEX_SITE_TEST_POSTGRESQL/\/postgres\?//$database_name?}"
site_pids=()
failures=0

stop() {
  if [ -s "$tmp/nginx.pid" ]; then
    local nginx_pid
    nginx_pid=$(cat "$tmp/nginx.pid")
    kill "$nginx_pid" 2> /dev/null || true
    for _ in $(seq 50); do kill -0 "$nginx_pid" 2> /dev/null || break; sleep 0.1; done
  fi
  for pid in "${site_pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${site_pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  psql -q "$KORVEX_SITE_TEST_POSTGRESQL" -c "DROP DATABASE IF EXISTS $database_name WITH (FORCE)" > /dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap stop EXIT

check() {  # DESCRIPTION, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    echo "test-proxy: ok: $what"
  else
    echo "test-proxy: FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

psql -q "$KORVEX_SITE_TEST_POSTGRESQL" -c "CREATE DATABASE $database_name" > /dev/null

# The two processes, as the configuration file's comment says to start them.
export KORVEX_SITE_DATABASE="$database"
export KORVEX_SITE_MACHINE_KEY=$(openssl rand -hex 32)
export KORVEX_SITE_TRUSTED_PROXY=127.0.0.1/32,::1
export KORVEX_SITE_SUBMISSIONS_PER_MINUTE=$limit
export KORVEX_SITE_SUMMARY_MS=0
ports=()
for n in 1 2; do
  "$program" --listen 127.0.0.1:0 > "$tmp/site$n.out" 2> "$tmp/site$n.err" &
  site_pids+=($!)
  for _ in $(seq 100); do grep -q serving "$tmp/site$n.out" && break; sleep 0.1; done
  port=$(sed -n 's|.*:\([0-9]*\)/$|\1|p' "$tmp/site$n.out")
  [ -n "$port" ] || { cat "$tmp/site$n.err" >&2; echo "test-proxy: site $n did not start" >&2; exit 1; }
  ports+=("$port")
done

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=korvex.example \
  -keyout "$tmp/korvex.example.key" -out "$tmp/korvex.example.pem" 2> /dev/null

# nginx as a user's own: its prefix, pid, logs and temporary files in $tmp,
# the site's configuration included as it is, only its ports and paths
# changed. A port taken meanwhile by someone else: try others.
ipv6=true
grep -q '^0\{31\}1 ' /proc/net/if_inet6 2> /dev/null || ipv6=false
for attempt in 1 2 3 4 5; do
  http_port=$((20000 + RANDOM % 20000))
  https_port=$((http_port + 1))
  sed -e "s|listen 80;|listen 127.0.0.1:$http_port;|" \
      -e "s|listen \[::\]:80;|listen [::1]:$http_port;|" \
      -e "s|listen 443 ssl http2;|listen 127.0.0.1:$https_port ssl http2;|" \
      -e "s|listen \[::\]:443 ssl http2;|listen [::1]:$https_port ssl http2;|" \
      -e "s|127.0.0.1:8080;|127.0.0.1:${ports[0]};|" \
      -e "s|127.0.0.1:8081;|127.0.0.1:${ports[1]};|" \
      -e "s|/etc/ssl/certs/korvex.example.pem|$tmp/korvex.example.pem|" \
      -e "s|/etc/ssl/private/korvex.example.key|$tmp/korvex.example.key|" \
      docs/nginx-korvex-site.conf > "$tmp/korvex-site.conf"
  $ipv6 || sed -i '/listen \[::1\]/d' "$tmp/korvex-site.conf"
  if grep -q -e 'listen 80;' -e 'listen 443' -e ':8080;' -e ':8081;' -e '/etc/ssl' "$tmp/korvex-site.conf"; then
    echo "test-proxy: docs/nginx-korvex-site.conf changed its ports or paths: update the substitutions here" >&2
    exit 1
  fi
  cat > "$tmp/nginx.conf" << EOF
pid $tmp/nginx.pid;
error_log $tmp/nginx-error.log;
worker_processes 1;
events { worker_connections 256; }
http {
    log_format upstream '\$remote_addr \$upstream_addr \$status \$request_uri';
    access_log $tmp/nginx-access.log upstream;
    client_body_temp_path $tmp/client_body;
    proxy_temp_path $tmp/proxy;
    fastcgi_temp_path $tmp/fastcgi;
    uwsgi_temp_path $tmp/uwsgi;
    scgi_temp_path $tmp/scgi;
    include $tmp/korvex-site.conf;
}
EOF
  if "$nginx" -p "$tmp" -c "$tmp/nginx.conf" -e "$tmp/nginx-error.log" 2> "$tmp/nginx-start.err"; then
    break
  fi
  [ "$attempt" = 5 ] && { cat "$tmp/nginx-start.err" "$tmp/nginx-error.log" >&2; echo "test-proxy: nginx did not start" >&2; exit 1; }
done
for _ in $(seq 50); do [ -s "$tmp/nginx.pid" ] && break; sleep 0.1; done
echo "test-proxy: sites on ${ports[*]}, nginx on $http_port (http) and $https_port (https), PostgreSQL database $database_name"

through_nginx() {  # CLIENT_ADDRESS TARGET [CURL ARGUMENTS...]: prints the status, the page in $tmp/page
  local from=$1 target=$2
  shift 2
  curl -sk --interface "$from" --resolve "korvex.example:$https_port:127.0.0.1" -o "$tmp/page" -w '%{http_code}' \
    "$@" "https://korvex.example:$https_port$target"
}
direct() {  # CLIENT_ADDRESS PORT TARGET [CURL ARGUMENTS...]
  local from=$1 port=$2 target=$3
  shift 3
  curl -s --interface "$from" -o "$tmp/page" -w '%{http_code}' "$@" "http://127.0.0.1:$port$target"
}
within() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }  # VALUE LOW HIGH
score() {  # NAME SPEED: a submission as the program forms it
  echo "/korvex/addscore.php?macaddress=&speed=$2&cpudesc=$1&vendor=GenuineIntel&speedpub=2.4%20Ghz&family=x86%20Family%206%20Model%207%20Stepping%203&ver=2.7"
}

redirect=$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' "http://127.0.0.1:$http_port/korvex/cpulist.php")
check "plain http is sent to https ($redirect)" [ "${redirect%% *}" = 301 ]

# Some scores from clients of their own, then the table through each process.
for n in 1 2 3 4; do
  status=$(through_nginx "127.0.0.1$n" "$(score "Proxy%20CPU%20$n" $((1000 + n)))")
  check "a submission from 127.0.0.1$n through nginx is stored ($status)" [ "$status" = 200 ]
done
direct 127.0.0.1 "${ports[0]}" /korvex/cpulist.php > /dev/null && cp "$tmp/page" "$tmp/table1"
direct 127.0.0.1 "${ports[1]}" /korvex/cpulist.php > /dev/null && cp "$tmp/page" "$tmp/table2"
through_nginx 127.0.0.1 /korvex/cpulist.php > /dev/null && cp "$tmp/page" "$tmp/table3"
check "both processes show the four scores" bash -c "[ \$(grep -o 'Proxy CPU [1-4]' '$tmp/table1' | sort -u | wc -l) = 4 ]"
check "views through either process agree" cmp -s "$tmp/table1" "$tmp/table2"
check "a view through nginx agrees with them" cmp -s "$tmp/table1" "$tmp/table3"

# One client sends twice its limit through nginx, which spreads the
# requests over both processes.
started=$SECONDS
accepted=0
refused=0
for n in $(seq $((2 * limit))); do
  status=$(through_nginx 127.0.0.2 "$(score "Limited%20CPU" $((2000 + n)))")
  case "$status" in
    200) accepted=$((accepted + 1)) ;;
    429) refused=$((refused + 1)) ;;
  esac
done
refilled=$(((SECONDS - started + 1) * limit / 60))  # tokens back while the loop ran
upstreams=$(grep 'Limited%20CPU' "$tmp/nginx-access.log" | awk '{print $2}' | sort -u | wc -l)
check "nginx spread one client's submissions over both processes ($upstreams upstreams)" [ "$upstreams" = 2 ]
check "the limit of $limit a minute holds across both processes ($accepted accepted, $refused refused)" \
  within "$accepted" "$limit" $((limit + refilled))
status=$(through_nginx 127.0.0.2 "$(score "Limited%20CPU" 3000)" -H 'X-Forwarded-For: 203.0.113.77')
check "a forged X-Forwarded-For sent through nginx does not free the client ($status)" [ "$status" = 429 ]
status=$(through_nginx 127.0.0.3 "$(score "Other%20CPU" 3001)")
check "another client address has its own limit ($status)" [ "$status" = 200 ]

# Straight to a process, from an address that is not a trusted proxy: the
# header is ignored, the peer is the client.
for n in $(seq "$limit"); do direct 127.0.0.5 "${ports[0]}" "$(score "Direct%20CPU" $((4000 + n)))" > /dev/null; done
status=$(direct 127.0.0.5 "${ports[0]}" "$(score "Direct%20CPU" 4100)" -H 'X-Forwarded-For: 203.0.113.88')
check "an untrusted peer's forged X-Forwarded-For is ignored ($status)" [ "$status" = 429 ]

if [ "$failures" -gt 0 ]; then
  echo "test-proxy: $failures check(s) failed; the logs of nginx and both processes:" >&2
  cat "$tmp/nginx-error.log" "$tmp/site1.err" "$tmp/site2.err" >&2
  exit 1
fi
echo "test-proxy: every check passed"
