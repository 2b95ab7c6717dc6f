#!/usr/bin/env bash
# The SQLite file moved, deleted, replaced by another site's file or
# overwritten by it while 8 clients submit, then SIGTERM and a restart: how
# many submissions the site acknowledged (200), how many the file that keeps
# them holds, whether SQLite finds every file whole, and what the restarted
# site serves. KORVEX_SITE names the program (default: build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${KORVEX_SITE:-build/release/site/korvex-site}

start() {  # database log: the site's address
  "$program" --listen 127.0.0.1:0 --database "sqlite:$1" --submissions-per-minute 0 > "$2.out" 2> "$2" &
  echo $! > "$2.pid"
  for _ in $(seq 100); do grep -q serving "$2.out" && break; sleep 0.1; done
  sed -n 's|.*serving \(http://.*\)$|\1|p' "$2.out"
}
stop() {  # the site started in a subshell is not this shell's child: wait for its exit by polling
  local pid
  pid=$(cat "$1.pid")
  kill -TERM "$pid"
  while kill -0 "$pid" 2> /dev/null; do sleep 0.05; done
}
facts() {  # file: its submissions and integrity
  python3 -c 'import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
try:
    n = db.execute("SELECT COUNT(*) FROM submission").fetchone()[0]
except sqlite3.Error:
    n = "no table"
print(n, db.execute("PRAGMA integrity_check").fetchone()[0])' "$1"
}

for how in moved deleted replaced overwritten; do
  work=$(mktemp -d)
  other=$(start "$work/other.db" "$work/other.log")
  scripts/site-submitters.py "$other" 1 0.5 > /dev/null
  stop "$work/other.log"
  base=$(start "$work/scores.db" "$work/site.log")
  scripts/site-submitters.py "$base" 8 4 > "$work/answers" &
  clients=$!
  sleep 2
  case $how in
    moved) mv "$work/scores.db" "$work/elsewhere.db" ;;
    deleted) rm "$work/scores.db" ;;
    replaced) mv "$work/other.db" "$work/scores.db" ;;
    overwritten) cp "$work/other.db" "$work/scores.db" ;;
  esac
  wait $clients
  stop "$work/site.log"
  acknowledged=$(tr ' ' '\n' < "$work/answers" | sed -n 's/^200://p')
  kept=$(ls "$work" | grep -E '^(elsewhere\.db|scores\.db\.saved-[0-9]+)$' || true)
  printf '%-12s answers %s; acknowledged %s; ' "$how" "$(cat "$work/answers")" "${acknowledged:-0}"
  if [ -n "$kept" ]; then printf 'kept in %s: %s; ' "$kept" "$(facts "$work/$kept")"; fi
  restarted=$(start "$work/scores.db" "$work/again.log")
  scripts/site-submitters.py "$restarted" 1 0.3 > "$work/again"
  stop "$work/again.log"
  printf 'after the restart the path holds %s (submissions, integrity); answers then %s\n' \
    "$(facts "$work/scores.db")" "$(cat "$work/again")"
  printf '    %s lines in the log; the first: ' "$(wc -l < "$work/site.log")"
  head -1 "$work/site.log"
  rm -rf "$work"
done
