#!/usr/bin/env bash
# The whole road of korvex.exe under Wine, driven from outside with xdotool
# as a person would, on a virtual X display: start, "Test My Speed!", the
# result window, "Submit My CPU Score", Close, the About window, the end.
# The browser is replaced by a recorder, which must have been handed exactly
# one address, and that address must carry this machine's facts as
# korvex-report.exe sees them.
#   scripts/wine-road.sh <korvex.exe> <korvex-report.exe> [screenshot folder]
# With a folder it also captures the four states there. WINEPREFIX names the
# Wine prefix to use (made if missing); KORVEX_WINE names Wine's loader;
# KORVEX_DISPLAY names an X display to use instead of a virtual one of its own.
set -euo pipefail

program=$(realpath "$1")
report=$(realpath "$2")
shots=${3:+$(realpath -m "$3")}

if [ -n "${KORVEX_DISPLAY:-}" ]; then
  export DISPLAY=$KORVEX_DISPLAY
elif [ -z "${KORVEX_ROAD_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env KORVEX_ROAD_DISPLAY=1 "$0" "$@"
fi

wine=${KORVEX_WINE:-/usr/lib/wine/wine64}
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of this run}"
export WINEPREFIX
here=$(dirname "$(realpath "$0")")
# shellcheck source=scripts/wine-env.sh
. "$here/wine-env.sh"
"$here/wine-prefix.sh" "$wine"

# The browser: whatever Wine hands a web address to is this recorder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened"\n' "$work" > "$work/xdg-open"
chmod +x "$work/xdg-open"
touch "$work/opened"
export PATH="$work:$PATH"

# shellcheck source=scripts/wine-windows.sh
. "$here/wine-windows.sh"
fail() { echo "wine-road: $*" >&2; exit 1; }
capture() { [ -z "$shots" ] || { mkdir -p "$shots"; import -window "$1" "$shots/$2"; echo "$shots/$2"; }; }

"$wine" "$program" &
pid=$!

main=$(window '^Korvex 2\.7') || fail "the main window did not appear"
sleep 1.5                                     # Wine paints a first window slowly
capture "$main" win32-main-idle.png
click "$main" 401 513 92 410                  # Test My Speed!
sleep 1.6                                     # five of the ten progress ticks
capture "$main" win32-main-testing.png

result=$(window '^Quenwick Soft Korvex Result$') || fail "the result window did not appear"
sleep 1.2                                     # two flashes: the speed line is red again
capture "$result" win32-result.png
click "$result" 508 386 254 199               # Submit My CPU Score
timeout 20 bash -c "until [ -s '$work/opened' ]; do sleep 0.1; done" || fail "no address was opened"
sleep 1                                       # room for a second, wrong, opening
click "$result" 508 386 454 357               # Close
gone '^Quenwick Soft Korvex Result$' || fail "the result window did not close"

click "$main" 401 513 353 494                 # Close: the main window hides, About shows
about=$(window '^About Korvex$') || fail "the About window did not appear"
sleep 0.5
capture "$about" win32-about.png
click "$about" 339 304 101 203                # Another Time: the program ends
timeout 20 tail --pid="$pid" -f /dev/null || fail "the program did not end"
wait "$pid" || fail "the program ended with status $?"

[ "$(wc -l < "$work/opened")" -eq 1 ] || fail "expected one address, the browser got: $(cat "$work/opened")"
"$wine" "$report" --json --no-speed > "$work/report.json"
python3 - "$work/opened" "$work/report.json" <<'PY'
import json, sys, urllib.parse
address = open(sys.argv[1]).read().strip()
processor = json.load(open(sys.argv[2]))["processors"][0]
query = urllib.parse.urlsplit(address).query
keys = [key for key, _ in urllib.parse.parse_qsl(query, keep_blank_values=True)]
values = dict(urllib.parse.parse_qsl(query, keep_blank_values=True))
expected = {"cpudesc": processor["name"]["text"], "vendor": processor["vendor"]["name"],
            "family": processor["signature"]["text"], "ver": "2.7"}
problems = [f"{k}={values.get(k)!r}, this machine has {v!r}" for k, v in expected.items() if values.get(k) != v]
if keys != ["macaddress", "speed", "cpudesc", "vendor", "speedpub", "family", "ver"]:
    problems.append(f"keys {keys}")
if not values["speed"].isdigit() or not values["speedpub"]:
    problems.append(f"speed {values['speed']!r}, speedpub {values['speedpub']!r}")
if len(values["macaddress"]) not in (0, 12):
    problems.append(f"macaddress {values['macaddress']!r}")
if problems:
    sys.exit("wine-road: " + "; ".join(problems))
print("wine-road: one address opened, with this machine's facts:", address)
PY
