// In a real browser: headless Chromium loads the score table after submissions
// whose processor names hold markup, quotes, "&" and letters outside ASCII.
// The page's DOM shows them as text and no script of theirs ran.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "site/core/public_id.h"
#include "site/store/open_store.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kChromium = "/usr/bin/chromium";

// The DOM after loading `url`, as Chromium serialises it.
std::string DumpDom(const std::string& url, const std::filesystem::path& profile, const std::string& window = "1280,900") {
  const std::string command = std::string(kChromium) +
                              " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --window-size=" + window +
                              " --disable-background-networking --disable-component-update --disable-sync"
                              " --user-data-dir=" + profile.string() + " --dump-dom '" + url + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string dom;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) dom.append(buffer, n);
  pclose(pipe);
  return dom;
}

TEST(BrowserTest, HostileNamesAreTextInTheDomAndNoneOfTheirScriptsRuns) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "Debian's chromium is not installed (scripts/install-deps.sh installs it)";
  test::TempDir dir;
  auto store = OpenStore("sqlite:" + (dir.path() / "s.db").string(), 2);
  SiteSettings settings;
  settings.summary_lifetime = std::chrono::milliseconds(0);
  test::RunningSite site(*store, settings);
  const std::vector<std::string> names{
      "<script>document.body.dataset.pwned='script'</script>",
      "<img src=x onerror=\"document.body.dataset.pwned='img'\">",
      "\"Quoted\" & 'single' AT&T",
      "Ünïcödé Prozessor™ Straße",
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto res = site.Client().Get(test::ScoreQuery("", 3000 - static_cast<int>(i), names[i], names[i]).c_str());
    ASSERT_EQ(res->status, 200) << names[i];
  }

  const std::string dom = DumpDom(site.base() + "korvex/cpulist.php", dir.path() / "profile");
  ASSERT_THAT(dom, HasSubstr("<title>CPU score table – Korvex</title>")) << "Chromium gave no page: " << dom;
  // A hostile script would have left an attribute on the body.
  EXPECT_THAT(dom, HasSubstr("<body><header>"));
  EXPECT_THAT(dom, Not(HasSubstr("data-pwned")));
  EXPECT_THAT(dom, Not(HasSubstr("<img")));
  EXPECT_THAT(dom, Not(HasSubstr("<script")));
  // Text nodes serialise "<", ">" and "&" as entities and quotes as they are.
  const std::vector<std::string> as_text{"&lt;script&gt;document.body.dataset.pwned='script'&lt;/script&gt;",
                                         "&lt;img src=x onerror=\"document.body.dataset.pwned='img'\"&gt;",
                                         "\"Quoted\" &amp; 'single' AT&amp;T", "Ünïcödé Prozessor™ Straße"};
  // Attributes serialise "&", "<", ">" and double quotes as entities.
  const auto as_attribute = [](const std::string& text) {
    std::string out;
    for (const char c : text)
      out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
    return out;
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_THAT(dom, HasSubstr("<td class=\"name\"><a href=\"processor/" + ProcessorId(names[i]) + "\" title=\"" +
                               as_attribute(names[i]) + "\">" + as_text[i] + "</a></td>"));
  }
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
  const std::string submitted = "korvex/addscore.php" + test::ScoreQuery("0000000000E1", 3100, hostile, "Intel Corporation")
                                                            .substr(std::string("/korvex/addscore.php").size());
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
      EXPECT_THAT(dom, Not(HasSubstr("<b>"))) << page;
      EXPECT_THAT(dom, HasSubstr(as_text)) << page;
      EXPECT_THAT(dom, HasSubstr("<svg")) << page;
    }
  }
}

}  // namespace
}  // namespace korvex::site
