#!/usr/bin/env bash
# Pictures of the score site for the README: starts korvex-site on a fresh
# SQLite file, submits a set of scores as the Korvex program would (names
# that try to widen the table among them), and has headless Chromium
# photograph every page at 1,280 and 375 pixels wide, once with Noto Sans and
# once with DejaVu Sans as the only fonts, into docs/screenshots/:
# site-PAGE.png and site-PAGE-phone.png (Noto Sans), site-PAGE-dejavu.png and
# site-PAGE-phone-dejavu.png. KORVEX_SITE names an already built korvex-site
# to use instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${KORVEX_SITE:-}
if [ -z "$program" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build/site -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BUILD_APP=OFF -DKORVEX_BUILD_TESTS=OFF \
    -DKORVEX_BUILD_BENCH=OFF > /dev/null
  cmake --build build/site -j "$(nproc)" --target korvex-site
  program=build/site/site/korvex-site
fi

work=$(mktemp -d)
"$program" --listen 127.0.0.1:0 --database "sqlite:$work/scores.db" --key-file "$work/key" \
  --submissions-per-minute 0 > "$work/out" 2> "$work/err" &
pid=$!
trap 'kill $pid 2> /dev/null; wait $pid 2> /dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q serving "$work/out" && break; sleep 0.1; done
base=$(sed -n 's|.*serving \(http://.*\)$|\1|p' "$work/out")

enc() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"; }
submit() {  # machine speed name vendor published signature
  curl -sf -o "$work/last.html" "${base}korvex/addscore.php?macaddress=$1&speed=$2&cpudesc=$(enc "$3")&vendor=$(enc "$4")&speedpub=$(enc "$5")&family=$(enc "$6")&ver=2.7"
}
intel="Intel Corporation"
amd="Advanced Micro Devices"
n=0
while IFS='|' read -r speed name vendor published signature; do
  n=$((n + 1))
  submit "$(printf '0050BA%06X' "$n")" "$speed" "$name" "$vendor" "$published" "$signature"
done << DATA
4998|AMD Ryzen 9 7950X 16-Core Processor|$amd|5.0 Ghz|x86 Family 25 Model 97 Stepping 2
4700|Intel(R) Core(TM) i9-13900K|$intel|4.7 Ghz|x86 Family 6 Model 183 Stepping 1
4392|Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz|$intel|4.4 Ghz|x86 Family 6 Model 14 Stepping 13
3801|AMD Ryzen 7 5800X 8-Core Processor|$amd|3.8 Ghz|x86 Family 25 Model 33 Stepping 0
3600|Intel(R) Core(TM) i7-4790 CPU @ 3.60GHz|$intel|3.6 Ghz|x86 Family 6 Model 60 Stepping 3
3200|AMD Phenom(tm) II X4 955 Processor|$amd|3.2 Ghz|x86 Family 16 Model 4 Stepping 3
3000|Intel(R) Core(TM)2 Duo CPU E8400 @ 3.00GHz|$intel|3.0 Ghz|x86 Family 6 Model 23 Stepping 10
2995|Intel(R) Core(TM)2 Duo CPU E8400 @ 3.00GHz|$intel|3.0 Ghz|x86 Family 6 Model 23 Stepping 10
2800|AMD Athlon(tm) 64 X2 Dual Core Processor 5600+|$amd|2.8 Ghz|x86 Family 15 Model 67 Stepping 3
2600|Intel(R) Pentium(R) 4 CPU 2.60GHz|$intel|2.6 Ghz|x86 Family 15 Model 2 Stepping 9
2395|Intel Pentium III|$intel|2.4 Ghz|x86 Family 6 Model 7 Stepping 3
2400|Intel(R) Pentium(R) 4 CPU 2.40GHz|$intel|2.4 Ghz|x86 Family 15 Model 2 Stepping 7
2000|AMD Athlon(tm) XP 2400+|$amd|2.0 Ghz|x86 Family 6 Model 8 Stepping 1
1800|Prozessor für Straßenrennen™ «Ünïcödé»|$intel|1.8 Ghz|x86 Family 6 Model 13 Stepping 6
1533|<script>alert("not run")</script> & "quotes"|$amd|1.5 Ghz|x86 Family 6 Model 6 Stepping 2
1500|WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|1.5 Ghz|x86 Family 6 Model 6 Stepping 2
1450|﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽|﷽﷽﷽﷽﷽﷽﷽﷽﷽﷽|1.4 Ghz|x86 Family 6 Model 6 Stepping 2
1400|Z̏̀ȁ̏ľ̀ǵ̏ò̏ M̏̀àȑ̀k̏̀s̏̀|Z̏̀ȁ̏ľ̀ǵ̏ò̏|1.4 Ghz|x86 Family 6 Model 6 Stepping 2
1200|Transmeta(tm) Crusoe(tm) Processor TM5800|Transmeta Corporation|1.2 Ghz|x86 Family 6 Model 4 Stepping 3
1000|VIA Nehemiah|VIA Technologies|1.0 Ghz|x86 Family 6 Model 9 Stepping 8
933|Intel(R) Pentium(R) III processor|$intel|933 Mhz|x86 Family 6 Model 8 Stepping 6
600|Cyrix 6x86MX|Cyrix Corporation|600 Mhz|x86 Family 6 Model 2 Stepping 4
233|Intel Pentium MMX|$intel|233 Mhz|x86 Family 5 Model 4 Stepping 3
DATA
# More machines of two processors, for their pages' figures and the comparison;
# one of them measured far above its stated clock.
for speed in 4301 4350 4392 4410 4455 4480 4520 4600 7900; do
  n=$((n + 1))
  submit "$(printf '0050BA%06X' "$n")" "$speed" "Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz" "$intel" "3.6 Ghz" \
    "x86 Family 6 Model 14 Stepping 12"
done
for speed in 4450 4500 4550 4600 4700; do
  n=$((n + 1))
  submit "$(printf '0050BA%06X' "$n")" "$speed" "AMD Ryzen 7 5800X 8-Core Processor" "$amd" "3.8 Ghz" \
    "x86 Family 25 Model 33 Stepping 0"
done
submit 0050BAFFFFFF 2612 "Intel(R) Pentium(R) 4 CPU 2.60GHz" "$intel" "2.6 Ghz" "x86 Family 15 Model 2 Stepping 9"

# A second site that allows one submission a minute, for the answer past it.
"$program" --listen 127.0.0.1:0 --database "sqlite:$work/limited.db" --key-file "$work/limited-key" \
  --submissions-per-minute 1 > "$work/limited-out" 2> "$work/limited-err" &
limited_pid=$!
trap 'kill $pid $limited_pid 2> /dev/null; wait $pid $limited_pid 2> /dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q serving "$work/limited-out" && break; sleep 0.1; done
limited_base=$(sed -n 's|.*serving \(http://.*\)$|\1|p' "$work/limited-out")
one_score="korvex/addscore.php?macaddress=0050BA000001&speed=2000&cpudesc=Athlon&vendor=AMD&speedpub=2.0%20Ghz&family=$(enc "x86 Family 6 Model 8 Stepping 1")&ver=2.7"
curl -sf -o /dev/null "$limited_base$one_score"

# One font at a time: a fontconfig that knows only that font's folder and
# puts the font first for every family asked for (the folder's other fonts
# only for letters it lacks). Noto
# Sans is Debian's fonts-noto-core, which install-deps.sh leaves out: as the
# system's sans-serif it would change the Qt program's layout under test.
for folder in /usr/share/fonts/truetype/noto /usr/share/fonts/truetype/dejavu; do
  [ -d "$folder" ] || { echo "site-screenshots: $folder is missing (apt-get install fonts-noto-core fonts-dejavu-core)" >&2; exit 1; }
done
fonts() {  # name folder family
  cat > "$work/fonts-$1.conf" << CONF
<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$2</dir><cachedir>$work/fontcache-$1</cachedir>
<match target="pattern"><edit name="family" mode="prepend" binding="strong"><string>$3</string></edit></match>
</fontconfig>
CONF
}
fonts noto /usr/share/fonts/truetype/noto "Noto Sans"
fonts dejavu /usr/share/fonts/truetype/dejavu "DejaVu Sans"

shots=docs/screenshots
shoot() {  # page height address: both widths, both fonts
  local font suffix
  for font in noto dejavu; do
    suffix=$([ "$font" = noto ] && echo "" || echo "-$font")
    for width in 1280 375; do
      local file="site-$1$([ "$width" = 375 ] && echo "-phone")$suffix.png"
      local height=$(($2 * (width == 375 ? 2 : 1)))
      FONTCONFIG_FILE="$work/fonts-$font.conf" chromium --headless --no-sandbox --disable-gpu --disable-quic \
        --no-first-run --disable-background-networking --disable-component-update --disable-sync --hide-scrollbars \
        --user-data-dir="$work/profile-$font" --window-size="$width,$height" --screenshot="$shots/$file" "$3" \
        > /dev/null 2>&1
      convert "$shots/$file" -colors 192 "PNG8:$shots/$file"  # a quarter of the bytes, no visible change
      echo "$shots/$file"
    done
  done
}
score() {  # machine speed name published signature
  echo "${base}korvex/addscore.php?macaddress=$1&speed=$2&cpudesc=$(enc "$3")&vendor=$(enc "$intel")&speedpub=$(enc "$4")&family=$(enc "$5")&ver=2.7"
}
pid_of() { python3 -c 'import hashlib, sys; print(hashlib.sha256(sys.argv[1].encode()).hexdigest()[:16])' "$1"; }
i7=$(pid_of "Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz")
ryzen=$(pid_of "AMD Ryzen 7 5800X 8-Core Processor")
wide=$(pid_of "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")
marked=$(curl -sf "${base}api/v1/scores" | python3 -c 'import json, sys; print([r["result"] for r in json.load(sys.stdin)["rows"] if not r["plausible"]][0])')
shoot table 2100 "${base}korvex/cpulist.php?v=ex"
shoot table-empty-search 700 "${base}korvex/cpulist.php?q=$(enc "no such processor")"
shoot table-past-end 900 "${base}korvex/cpulist.php?page=50"
shoot submitted 1200 "$(score 0050BAFFFFFE 2612 "Intel(R) Pentium(R) 4 CPU 2.60GHz" "2.6 Ghz" "x86 Family 15 Model 2 Stepping 9")"
shoot rejected 450 "${base}korvex/addscore.php?macaddress=0050BAFFFFFE&speed=fast&cpudesc=x&vendor=y&speedpub=2.6%20Ghz&family=6&ver=2.7"
shoot limited 450 "$limited_base$one_score"
shoot home 600 "${base}"
shoot donate 450 "${base}korvex/paypal.htm"
shoot meter 500 "${base}meter"
shoot processor 1500 "${base}korvex/processor/$i7"
shoot processor-wide-name 1200 "${base}korvex/processor/$wide"
shoot compare 1200 "${base}korvex/compare?a=$i7&b=$ryzen"
shoot compare-choice 500 "${base}korvex/compare?a=$i7&q=ryzen"
shoot result 650 "${base}korvex/result/$marked"
shoot bad-address 450 "${base}korvex/result/not-an-id"
curl -sf -o "$work/last.html" "$(score 0050BAFFFFFD 4440 "Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz" "3.6 Ghz" "x86 Family 6 Model 14 Stepping 12")"
token=$(grep -o 'href="delete/[0-9a-f]*"' "$work/last.html" | head -1 | sed 's|href="delete/||; s|"||')
shoot delete 600 "${base}korvex/delete/$token"
