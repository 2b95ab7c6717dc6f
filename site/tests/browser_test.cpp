// In a real browser: headless Chromium loads the score table after submissions
// whose processor names hold markup, quotes, "&" and letters outside ASCII.
// The page's DOM shows them as text and no script of theirs ran.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "site/core/public_id.h"
#include "site/store/open_store.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kChromium = "/usr/bin/chromium";

// The DOM after loading `url`, as Chromium serialises it.
// `environment` and `options` go before and after Chromium's name.
std::string DumpDom(const std::string& url, const std::filesystem::path& profile, const std::string& window = "1280,900",
                    const std::string& environment = "", const std::string& options = "") {
  // The shell runs this, so the URL and the profile stand in single quotes: the "&" of a
  // comparison's URL stays literal, and neither may hold a single quote itself. `environment` has
  // to end in a space and `options` to begin with one, as nothing is put between them and their
  // neighbours.
  const std::string command = environment + kChromium +
                              " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --window-size=" + window +
                              " --disable-background-networking --disable-component-update --disable-sync"
                              " --user-data-dir='" + profile.string() + "'" + options + " --dump-dom '" + url + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  // An empty DOM stands for the failure; the callers assert on text the page must hold, so it
  // fails there.
  if (pipe == nullptr) return {};
  std::string dom;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) dom.append(buffer, n);
  // Waits for the command to end, so the next call can use the same profile. Its exit status is
  // dropped: a failed run shows only in what the DOM lacks.
  pclose(pipe);
  return dom;
}

// The names go in over HTTP, the table is dumped once, and the dump is matched as a string: first
// that it is the page at all, then that no name became an element or ran, then each name's whole
// table cell.
TEST(BrowserTest, HostileNamesAreTextInTheDomAndNoneOfTheirScriptsRuns) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "Debian's chromium is not installed (scripts/install-deps.sh installs it)";
  test::TempDir dir;
  // Locals end in reverse order: the site, which refers to the store, goes first, then the store,
  // then the directory its database file lies in.
  auto store = OpenStore("sqlite:" + (dir.path() / "s.db").string(), 2);
  SiteSettings settings;
  settings.summary_lifetime = std::chrono::milliseconds(0);
  test::RunningSite site(*store, settings);
  // The two names with markup set the same body attribute to different values, so a failing dump
  // tells which of them ran.
  const std::vector<std::string> names{
      "<script>document.body.dataset.pwned='script'</script>",
      "<img src=x onerror=\"document.body.dataset.pwned='img'\">",
      "\"Quoted\" & 'single' AT&T",
      "Ünïcödé Prozessor™ Straße",
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The name is sent as the vendor too, so both fields carry the markup. Speeds fall by one from
    // name to name, from 3000 to 2997, so no two rows tie.
    const auto res = site.Client().Get(test::ScoreQuery("", 3000 - static_cast<int>(i), names[i], names[i]).c_str());
    ASSERT_EQ(res->status, 200) << names[i];
  }

  const std::string dom = DumpDom(site.base() + "korvex/cpulist.php", dir.path() / "profile");
  // Has to be an ASSERT: the checks below for absent text would all pass on an empty dump.
  ASSERT_THAT(dom, HasSubstr("<title>CPU score table – Korvex</title>")) << "Chromium gave no page: " << dom;
  // A hostile script would have left an attribute on the body.
  EXPECT_THAT(dom, HasSubstr("<body><header>"));
  // dataset.pwned is serialised as data-pwned. The names themselves spell it "dataset.pwned", so
  // showing them as text does not trip this.
  EXPECT_THAT(dom, Not(HasSubstr("data-pwned")));
  // Escaped names begin with "&lt;" and do not match. This and the next check also rely on the
  // table page having no image or script of its own; adding one there would fail them.
  EXPECT_THAT(dom, Not(HasSubstr("<img")));
  EXPECT_THAT(dom, Not(HasSubstr("<script")));
  // Text nodes serialise "<", ">" and "&" as entities and quotes as they are.
  const std::vector<std::string> as_text{"&lt;script&gt;document.body.dataset.pwned='script'&lt;/script&gt;",
                                         "&lt;img src=x onerror=\"document.body.dataset.pwned='img'\"&gt;",
                                         "\"Quoted\" &amp; 'single' AT&amp;T", "Ünïcödé Prozessor™ Straße"};
  // Attributes serialise "&", "<", ">" and double quotes as entities.
  const auto as_attribute = [](const std::string& text) {
    std::string out;
    // Goes byte by byte, which is right for UTF-8: the bytes of a letter outside ASCII never equal
    // one of the four characters replaced, so they pass unchanged.
    for (const char c : text)
      out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
    return out;
  };
  // names and as_text run in parallel, so a name added to one needs its text form at the same
  // place in the other. Matching the whole cell checks the link, the title and the text of one
  // name together.
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_THAT(dom, HasSubstr("<td class=\"name\"><a href=\"processor/" + ProcessorId(names[i]) + "\" title=\"" +
                               as_attribute(names[i]) + "\">" + as_text[i] + "</a></td>"));
  }
  // Nothing in this name needs an entity, so the option's value is the name exactly as sent.
  EXPECT_THAT(dom, HasSubstr("<option value=\"Ünïcödé Prozessor™ Straße\">"));
}

// The processor page, the comparison and the page after a submission, for
// names holding markup and letters outside ASCII, at a desktop and a phone width.
TEST(BrowserTest, ProcessorPagesShowHostileNamesAsTextAtEveryWidth) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "Debian's chromium is not installed (scripts/install-deps.sh installs it)";
  test::TempDir dir;
  auto store = OpenStore("sqlite:" + (dir.path() / "s.db").string(), 2);
  test::RunningSite site(*store);
  const std::string hostile = "<img src=x onerror=\"document.body.dataset.pwned=1\"> Straße™ «Ü»";
  const std::string as_text = "&lt;img src=x onerror=\"document.body.dataset.pwned=1\"&gt; Straße™ «Ü»";
  const std::string other = "Ω mega <b>bold</b>";
  for (const auto& name : {hostile, hostile, other}) {
    const auto res = site.Client().Get(test::ScoreQuery("", 3000, name, "Intel Corporation").c_str());
    ASSERT_EQ(res->status, 200) << name;
  }
  // ScoreQuery gives a path that starts with "/korvex/addscore.php"; that part is cut off and put
  // back without its leading slash, because site.base() already ends in one.
  const std::string submitted = "korvex/addscore.php" + test::ScoreQuery("0000000000E1", 3100, hostile, "Intel Corporation")
                                                            .substr(std::string("/korvex/addscore.php").size());
  // Loading the last page is itself a submission. It comes last, so at the first width the other
  // two pages are seen before it and at the second width after it, when the same score is sent
  // again.
  const std::string pages[] = {
      "korvex/processor/" + ProcessorId(hostile),
      "korvex/compare?a=" + ProcessorId(hostile) + "&b=" + ProcessorId(other),
      submitted,
  };
  for (const std::string window : {"1280,900", "412,900"}) {
    for (const auto& page : pages) {
      const std::string dom = DumpDom(site.base() + page, dir.path() / "profile", window);
      ASSERT_THAT(dom, HasSubstr("<body><header>")) << "Chromium gave no page for " << page << ": " << dom;
      EXPECT_THAT(dom, Not(HasSubstr("data-pwned"))) << page;
      EXPECT_THAT(dom, Not(HasSubstr("<img"))) << page;
      // Only the exact tag matches, so the page's own "<body>" does not.
      EXPECT_THAT(dom, Not(HasSubstr("<b>"))) << page;
      // The double quotes are left plain here, and an attribute would hold them as &quot;, so only
      // a text node can satisfy this.
      EXPECT_THAT(dom, HasSubstr(as_text)) << page;
      EXPECT_THAT(dom, HasSubstr("<svg")) << page;
    }
  }
}

// Measures pages inside a frame of each width: every input's placeholder
// fits its box, and every chart label a page shows is at least 10 px high,
// inside its chart and clear of every other. The pages are fetched and shown
// in a frame of this file's origin (Chromium runs without its same-origin
// rule for the fetch), so this page's script may look into them.
constexpr const char* kLayoutProbe = R"html(<!doctype html><html><body><iframe id="f"></iframe><script>
const frame = document.getElementById('f');
const problems = [];
function rect(r) { return {left: r.left, right: r.right, top: r.top, bottom: r.bottom}; }
function meets(a, b) { return a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5; }
function check(d, where) {
  const view = d.defaultView;
  const pen = document.createElement('canvas').getContext('2d');
  for (const input of d.querySelectorAll('input[placeholder]')) {
    const style = view.getComputedStyle(input);
    pen.font = style.fontStyle + ' ' + style.fontWeight + ' ' + style.fontSize + ' ' + style.fontFamily;
    const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const need = pen.measureText(input.placeholder).width;
    if (need > room) problems.push(where + 'the placeholder needs ' + need.toFixed(0) + ' px of ' + room.toFixed(0));
  }
  for (const chart of d.querySelectorAll('svg.chart')) {
    const box = chart.getBoundingClientRect();
    const scale = box.width / chart.viewBox.baseVal.width;
    const shown = [];
    for (const text of chart.querySelectorAll('text')) {
      const style = view.getComputedStyle(text);
      if (style.display === 'none') continue;
      const label = '"' + text.textContent.slice(0, 40) + '"';
      const r = rect(text.getBoundingClientRect());
      const port = text.parentElement.closest('svg:not(.chart)');  // a name's own viewport clips it
      if (port) {
        const m = port.getScreenCTM();
        r.left = Math.max(r.left, m.e); r.right = Math.min(r.right, m.e + m.a * port.width.baseVal.value);
        r.top = Math.max(r.top, m.f); r.bottom = Math.min(r.bottom, m.f + m.d * port.height.baseVal.value);
      }
      const size = parseFloat(style.fontSize) * scale;
      if (size < 10) problems.push(where + label + ' is ' + size.toFixed(1) + ' px high');
      if (r.left < box.left - 0.5 || r.right > box.right + 0.5 || r.top < box.top - 0.5 || r.bottom > box.bottom + 0.5)
        problems.push(where + label + ' runs out of its chart');
      for (const other of shown) if (meets(r, other.r)) problems.push(where + label + ' overlaps ' + other.label);
      shown.push({r, label});
    }
    if (shown.length === 0) problems.push(where + 'a chart shows no label');
  }
}
async function run() {
  for (const [page, width] of JOBS) {
    const html = await (await fetch(BASE + page)).text();
    frame.width = width;
    frame.height = 900;
    await new Promise(loaded => { frame.onload = loaded; frame.srcdoc = html.replace('<head>', '<head><base href="' + BASE + 'korvex/">'); });
    await frame.contentDocument.fonts.ready;
    check(frame.contentDocument, page + ' at ' + width + ' px: ');
  }
}
run().then(() => { document.body.dataset.problems = problems.length ? problems.join('\n') : 'none'; },
           e => { document.body.dataset.problems = 'the probe failed: ' + e; });
</script></body></html>
)html";

// The fonts the pages are looked at in: each alone, as the only font Chromium knows.
struct PageFont {
  // Also names the font's configuration file and its Chromium profile in the test directory.
  const char* family;
  // The only font directory that run's configuration lists; a font whose folder is absent is
  // passed over.
  const char* folder;
};
constexpr PageFont kPageFonts[] = {{"DejaVu Sans", "/usr/share/fonts/truetype/dejavu"},
                                   {"Noto Sans", "/usr/share/fonts/truetype/noto"}};

// One probe page per font measures all 20 pairs of page and width in a single Chromium run, and
// leaves its findings in an attribute of its body, which the test reads from the dumped DOM.
TEST(BrowserTest, ChartLabelsAndPlaceholdersFitAtPhoneAndDesktopWidthsInEachFont) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "Debian's chromium is not installed (scripts/install-deps.sh installs it)";
  test::TempDir dir;
  auto store = OpenStore("sqlite:" + (dir.path() / "s.db").string(), 2);
  SiteSettings settings;
  settings.summary_lifetime = std::chrono::milliseconds(0);
  // The loops below send 75 submissions in a row from one client, and each has to be answered with
  // 200.
  settings.submissions_per_minute = 0;
  test::RunningSite site(*store, settings);
  // Speeds from 300 to 5,000 MHz over a dozen names, long ones among them;
  // the first name has many machines, for its page and the comparison.
  const std::vector<std::string> names{"Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz", "AMD Ryzen 9 7950X 16-Core Processor",
                                       "Intel(R) Pentium(R) 4 CPU 2.60GHz", "AMD Athlon(tm) 64 X2 Dual Core Processor 5600+",
                                       "Intel Pentium MMX", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
  int machine = 0;
  const auto submit = [&](const std::string& name, int speed) {
    // Twelve characters and the closing zero: machine 1 becomes "0050BA000001". The counter rises
    // with every call, so each submission comes from a new machine.
    char id[13];
    std::snprintf(id, sizeof id, "0050BA%06X", ++machine);
    // Cut, not rounded, to a tenth: 4444 gives "4.4 Ghz" and 300 gives "0.3 Ghz".
    const std::string stated = std::to_string(speed / 1000) + "." + std::to_string(speed / 100 % 10) + " Ghz";
    return test::ScoreQuery(id, speed, name, "Intel Corporation", stated);
  };
  // Each name gets every sixth speed, ten in all; the last submission has 300 + 79 * 59 = 4961.
  for (int i = 0; i < 60; ++i) {
    const auto res = site.Client().Get(submit(names[static_cast<std::size_t>(i) % names.size()], 300 + 79 * i).c_str());
    ASSERT_EQ(res->status, 200);
  }
  // Fifteen more machines for the first name, from 4100 to 4618, crowd its upper speeds and bring
  // it to 25.
  for (int i = 0; i < 15; ++i) ASSERT_EQ(site.Client().Get(submit(names[0], 4100 + 37 * i).c_str())->status, 200);
  // submit() runs once here, so the last page keeps one machine id, and loading it at every width
  // and in each font repeats the same submission.
  const std::string pages[] = {
      "korvex/cpulist.php",
      "korvex/processor/" + ProcessorId(names[0]),
      "korvex/compare?a=" + ProcessorId(names[0]) + "&b=" + ProcessorId(names[1]),
      submit(names[0], 4444).substr(1),  // the answer to a submission: the histogram with its mark
  };
  // Builds a JavaScript array of pairs, such as [["korvex/cpulist.php",320],...].
  std::string jobs = "[";
  for (const int width : {320, 375, 412, 600, 1280})
    for (const auto& page : pages) jobs += "[\"" + page + "\"," + std::to_string(width) + "],";
  // The comma after the last pair becomes the closing bracket.
  jobs.back() = ']';
  std::string probe = kLayoutProbe;
  // The jobs go in before BASE is replaced, so a page whose path held "BASE" would be rewritten as
  // well.
  probe.replace(probe.find("JOBS"), 4, jobs);
  for (std::size_t at = probe.find("BASE"); at != std::string::npos; at = probe.find("BASE", at))
    probe.replace(at, 4, "'" + site.base() + "'");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // Chromium opens it.
  std::ofstream(dir.path() / "probe.html") << probe;

  int looked = 0;
  for (const PageFont& font : kPageFonts) {
    SCOPED_TRACE(font.family);
    if (!std::filesystem::is_directory(font.folder)) continue;
    const auto config = dir.path() / (std::string(font.family) + ".conf");
    // The family is put in front of every request with strong binding, so it wins over the fonts a
    // page's own styles ask for.
    std::ofstream(config) << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig><dir>"
                          << font.folder << "</dir><cachedir>" << (dir.path() / "fontcache").string()
                          << "</cachedir><match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" "
                             "binding=\"strong\"><string>"
                          << font.family << "</string></edit></match></fontconfig>";
    // A profile for each font keeps the runs apart. The virtual time budget gives the probe's
    // fetches and frame loads time to finish; without it the DOM could be dumped before the result
    // is set.
    const std::string dom = DumpDom("file://" + (dir.path() / "probe.html").string(), dir.path() / font.family, "1400,1000",
                                    "FONTCONFIG_FILE='" + config.string() + "' ",
                                    " --disable-web-security --virtual-time-budget=60000");
    // The probe's own script, which is in the dump too, writes "dataset.problems", so this finds
    // only the attribute. It is missing when the probe has not ended in time.
    const std::size_t at = dom.find("data-problems=\"");
    ASSERT_NE(at, std::string::npos) << "the probe did not finish: " << dom;
    // 15 is the length of the text searched for. The value ends at the next double quote, as the
    // quotes around labels inside it are serialised as &quot;.
    EXPECT_EQ(dom.substr(at + 15, dom.find('"', at + 15) - at - 15), "none");
    ++looked;
  }
  // With no font folder the loop measures nothing, which must not count as a pass.
  if (looked == 0) GTEST_SKIP() << "neither DejaVu Sans nor Noto Sans is installed";
}

}  // namespace
}  // namespace korvex::site
