/*
 * Keeps the style sheet, the meter's browser script and the crawler rules as string literals and
 * hands out views of them. The literals last as long as the process, so a view may be kept and
 * sent without a copy. Whatever stands between the raw string delimiters is part of the text a
 * browser receives, so notes for maintainers belong outside them.
 */
#include "site/web/assets.h"

namespace korvex::site {

// The table rules address columns by position, so a column added or moved on the page needs its
// nth-child widths and the narrow-window hiding of columns 4 to 6 changed as well. Column 2 has no
// width and takes what the fixed layout leaves over. The chart's small letters, 11 and at most 26
// units, must agree with kSmall and kSmallPhone in chart_text.h, which decide the labels that fit.
// The 440px block has to stay after the 640px one: a phone matches both, and between equal
// selectors the later rule wins.
std::string_view StyleSheet() {
  return R"css(*{box-sizing:border-box}
body{margin:0;font:16px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif;color:#1d2330;background:#f5f7fb}
header{display:flex;flex-wrap:wrap;align-items:center;gap:.5em 1.5em;padding:.7em 1em;background:#1d2b4f;color:#fff}
header a{color:#fff;text-decoration:none}header nav{display:flex;flex-wrap:wrap;gap:1em}
.brand{font-weight:700;font-size:1.25em}
main{max-width:72em;margin:0 auto;padding:1em}
footer{text-align:center;color:#667;font-size:.85em;padding:2em 1em}
h1{font-size:1.6em;margin:.4em 0}
.lead{font-size:1.15em}
.button{display:inline-block;padding:.45em 1em;border-radius:6px;background:#3a7bd5;color:#fff;text-decoration:none}
.thanks{padding:.8em 1em;background:#e5f6e8;border:1px solid #9fd5a8;border-radius:6px}
.chart{width:100%;max-width:720px;height:auto;background:#fff;border:1px solid #dde3ee;border-radius:6px;margin:.5em 0 1em}
.chart .title{font-size:14px;font-weight:700;fill:#1d2330}.chart .small{font-size:11px;fill:#333}.chart .axis{font-size:12px;fill:#333}
.chart .name{font-size:13px;fill:#1d2330}
.filter{display:flex;flex-wrap:wrap;gap:.5em 1em;align-items:center;margin:.5em 0 1em}
.filter input,.filter select,.filter button,button{font:inherit;padding:.25em .5em}.filter select{max-width:16em}
.filter input[placeholder]{width:16em;max-width:100%}
.scroll{overflow-x:auto}
table.scores{border-collapse:collapse;width:100%;background:#fff;table-layout:fixed}
.scores th:nth-child(1){width:4.2em}.scores th:nth-child(3){width:4.8em}.scores th:nth-child(4){width:8em}
.scores th:nth-child(5){width:11em}.scores th:nth-child(6){width:14em}.scores th:nth-child(7){width:6.6em}
.scores th,.scores td{padding:.35em .6em;border-bottom:1px solid #e3e7ef;text-align:left;vertical-align:top}
.scores th{background:#eef2f9;position:sticky;top:0}
.scores td.num{text-align:right;font-variant-numeric:tabular-nums}
.scores td{overflow:hidden}
.scores td.name{font-weight:600}
.scores td.name a{display:inline-block;max-width:100%;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;vertical-align:top}
.scores td.text{white-space:nowrap;text-overflow:ellipsis}.scores td.date{white-space:nowrap}
.scores .implausible{display:table;margin:.2em 0 0}
.button{margin-right:.8em}
.pager{display:flex;gap:1em;flex-wrap:wrap;margin:1em 0}
dl.entry{display:grid;grid-template-columns:max-content 1fr;gap:.3em 1em;background:#fff;padding:1em;border-radius:6px;border:1px solid #dde3ee}
dl.entry dt{font-weight:700}dl.entry dd{margin:0;overflow-wrap:anywhere}
.implausible{display:inline-block;margin-left:.4em;padding:0 .4em;border-radius:3px;background:#fbe3e0;color:#a12a1c;font-size:.85em;font-weight:600}
.implausible .why{font-weight:400}tr.marked td{color:#666}.plausible{color:#1f7a3a;font-weight:600}
.confidence{font-weight:700}.confidence.low{color:#a12a1c}.confidence.medium{color:#9a6a00}.confidence.high{color:#1f7a3a}
.side-by-side{display:grid;grid-template-columns:repeat(auto-fit,minmax(18em,1fr));gap:1em}.side-by-side h2{overflow-wrap:anywhere}
h1,h2,dl.entry dd,.verdict{overflow-wrap:anywhere;overflow:hidden}main li{overflow-wrap:anywhere}
.standing{margin:1em 0}.choices li{margin:.3em 0}.token a{overflow-wrap:anywhere}.verdict{font-size:1.15em}
code{background:#e8ecf4;padding:0 .3em;border-radius:3px}
.rank{font-size:1.2em}.rate{font-size:1.4em;font-weight:700}
@media (max-width:640px){body{font-size:15px}main{padding:.6em}
.scores th:nth-child(4),.scores td:nth-child(4),.scores th:nth-child(5),.scores td:nth-child(5),.scores th:nth-child(6),.scores td:nth-child(6){display:none}
.scores th:nth-child(1){width:3em}.scores th:nth-child(3){width:3.6em}.scores th:nth-child(7){width:6.2em}
.scores th,.scores td{padding:.35em .3em}
.chart .small,.chart .name,.chart .axis{font-size:18px}.chart .title{font-size:20px}.chart .minor{display:none}}
@media (max-width:440px){.chart .small,.chart .name,.chart .axis{font-size:26px}.chart .title{font-size:28px}}
)css";
}

// The script downloads growing payloads one after another, from 262144 to 16777216 bytes, and
// stops early once one has taken more than 2000 ms. The rate shown at the end is that of the last
// download made, as the longest transfers are the least distorted by the wait for the first byte.
// Bits per millisecond divided by 1000 are Mbit/s: 1048576 bytes in 500 ms give 16.8. Times under
// 1 ms count as 1, which avoids dividing by zero.
std::string_view MeterScript() {
  // The page must already hold the elements start, rate and steps when this runs, since the button
  // gets its listener at once. The time and random text in each address, with no-store, keep a
  // cache from answering in place of the network. The last then follows the catch, so the button
  // is enabled again after a failure too.
  return R"js('use strict';
(function () {
  var sizes = [262144, 1048576, 4194304, 16777216];
  var button = document.getElementById('start');
  var rate = document.getElementById('rate');
  var steps = document.getElementById('steps');
  function mbits(bytes, ms) { return (bytes * 8 / 1000 / Math.max(ms, 1)).toFixed(1); }
  function fetchOne(size) {
    var started = performance.now();
    var url = 'meter/payload?bytes=' + size + '&n=' + Date.now() + Math.random().toString(36).slice(2);
    return fetch(url, { cache: 'no-store' }).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    }).then(function (body) { return { bytes: body.byteLength, ms: performance.now() - started }; });
  }
  function run(i, best) {
    if (i >= sizes.length) { return Promise.resolve(best); }
    return fetchOne(sizes[i]).then(function (m) {
      var item = document.createElement('li');
      item.textContent = (m.bytes / 1048576).toFixed(2) + ' MB in ' + m.ms.toFixed(0) + ' ms: ' + mbits(m.bytes, m.ms) + ' Mbit/s';
      steps.appendChild(item);
      best = m;
      return m.ms > 2000 ? best : run(i + 1, best);
    });
  }
  function measure() {
    button.disabled = true;
    steps.textContent = '';
    rate.textContent = 'Measuring…';
    run(0, null).then(function (m) {
      rate.textContent = mbits(m.bytes, m.ms) + ' Mbit/s';
    }).catch(function (e) {
      rate.textContent = 'The measurement failed: ' + e.message;
    }).then(function () { button.disabled = false; });
  }
  button.addEventListener('click', measure);
  if (location.hash === '#start') { measure(); }  // an address that measures at once
})();
)js";
}

// Crawlers match each path as a prefix, so the payload rule also covers addresses with a query
// such as ?bytes=262144.
std::string_view RobotsText() { return "User-agent: *\nDisallow: /korvex/addscore.php\nDisallow: /meter/payload\n"; }

}  // namespace korvex::site
