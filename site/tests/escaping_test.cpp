// Every text a page shows that did not come from the site itself (a
// submission's fields, a stored row, a query, a setting, a file name) is
// shown as text: each field of each page is fed markup of its own, and the
// page must show that markup escaped and hold none of it as markup.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "site/core/public_id.h"
#include "site/web/api.h"
#include "site/web/pages.h"
#include "site/web/processor_pages.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Markup naming its field, so a failure says which field went unescaped.
std::string Hostile(const std::string& field) { return "<b id=\"" + field + "\">'&"; }
// The escaped form is spelt out by hand, not made by the site's own escaper, so a fault there
// cannot hide itself. It must change together with Hostile, character for character.
std::string Escaped(const std::string& field) { return "&lt;b id=&quot;" + field + "&quot;&gt;&#39;&amp;"; }

// Only the texts carry markup; rank, speed, time and the result's id keep plain values. The names
// after "row." are the ones row_fields lists in the page test.
TableRow HostileRow() {
  return TableRow{1, 3000, Hostile("row.cpu_name"), Hostile("row.speed_published"), Hostile("row.vendor"),
                  Hostile("row.signature"), 0, "0123456789abcdef0123456789abcdef", false, Hostile("row.reason")};
}

// The prefix keeps two processors on one page apart: with "a" and "b" the comparison must show
// both a.vendor and b.vendor, so showing one side twice fails. The machine count of 1 agrees with
// the single speed entry, 3000 held by one machine.
ProcessorFacts HostileProcessor(const std::string& which) {
  return ProcessorFacts{"0123456789abcdef", Hostile(which + ".cpu_name"), Hostile(which + ".vendor"),
                        {Hostile(which + ".signature")}, 0, 0, 1, {{3000, 1}}};
}

// The result is marked implausible and given a reason, because the result page is expected to show
// that reason too.
ResultFacts HostileResult() {
  return ResultFacts{"0123456789abcdef0123456789abcdef", 9000, Hostile("result.cpu_name"), Hostile("result.vendor"),
                     Hostile("result.speed_published"), Hostile("result.signature"), 0, false, Hostile("result.reason")};
}

TEST(EscapingTest, TheWriterEscapesTextKeepsItsOwnMarkupAndWritesNumbers) {
  const Markup bold = Html("<b>{}</b>", std::string("a<b"));
  EXPECT_EQ(bold.str(), "<b>a&lt;b</b>");
  // A Markup argument goes in as it is, so the bold text is not escaped a second time, while a
  // plain string is escaped even inside an attribute.
  EXPECT_EQ(Html("<p title=\"{}\">{} {} {}</p>", "\"'&", bold, 42, std::int64_t{-7}).str(),
            "<p title=\"&quot;&#39;&amp;\"><b>a&lt;b</b> 42 -7</p>");
  Markup both = Html("<i>");
  both += Html("</i>");
  EXPECT_EQ(both.str(), "<i></i>");
}

// The API's answers keep the documented order and compact form clients read,
// and hold no < > & that a page pasting them could take for markup.
TEST(EscapingTest, JsonKeepsItsFieldOrderAndIsInertInHtml) {
  const ResultFacts r{"0123456789abcdef0123456789abcdef", 9000, "<b>&", "V\"\\", "2.0 Ghz", "x86", 0, false, "why"};
  // The whole text is compared, so a reordered field or an added space fails. The processor id is
  // computed from the raw name, not from its escaped form, and time 0 is written as the start of
  // 1970.
  EXPECT_EQ(JsonText(ResultJson(r)),
            "{\"result\":\"0123456789abcdef0123456789abcdef\",\"speed\":9000,\"cpu_name\":\"\\u003cb\\u003e\\u0026\","
            "\"speed_published\":\"2.0 Ghz\",\"vendor\":\"V\\\"\\\\\",\"signature\":\"x86\",\"submitted_at\":"
            "\"1970-01-01T00:00:00Z\",\"processor\":\"" + ProcessorId("<b>&") + "\",\"plausible\":false,\"reason\":\"why\"}");
  // The three machines have speeds 3000, 3001 and 3001. The median is the middle one, 3001, and
  // the lower quartile lies halfway between the first two, 3000.5. Whole values of these figures
  // still carry ".0", while the slowest speed stays an integer.
  const ProcessorFacts p{"0123456789abcdef", "P", "V", {}, 0, 0, 3, {{3000, 1}, {3001, 2}}};
  const auto figures = JsonText(ProcessorJson(p));
  EXPECT_NE(figures.find("\"median\":3001.0,\"quartiles\":[3000.5,3001.0],\"slowest\":3000"), std::string::npos)
      << figures;
}

struct PageCase {
  const char* page;
  std::function<std::string()> make;
  std::vector<std::string> fields;  // each must be shown, escaped
};

TEST(EscapingTest, EveryFieldOfEveryPageIsShownAsText) {
  const std::vector<std::string> row_fields{"row.cpu_name", "row.speed_published", "row.vendor", "row.signature",
                                            "row.reason"};
  // Takes its list by value and appends the row fields, for the pages that also show a table of
  // rows.
  const auto with_rows = [&](std::vector<std::string> more) {
    more.insert(more.end(), row_fields.begin(), row_fields.end());
    return more;
  };
  const std::vector<PageCase> cases{
      {"score table",
       [] {
         TableView v;
         // The vendor asked for is hostile but not among the fields this page must show; the check
         // for raw markup below still covers it.
         v.query = {Hostile("query.vendor"), Hostile("query.search"), 1};
         v.page.rows = {HostileRow()};
         v.page.total = 1;
         v.vendors = {Hostile("vendors")};
         v.spread = Spread{1000, {{3000, 1}}, {{Hostile("spread.name"), 3000}}};
         return ScoreTablePage(v);
       },
       with_rows({"query.search", "vendors", "spread.name"})},
      {"processor",
       [] { return ProcessorPage(HostileProcessor("p"), TablePage{{HostileRow()}, 1, false}, 1); },
       with_rows({"p.cpu_name", "p.vendor", "p.signature"})},
      {"compare",
       [] { return ComparePage(HostileProcessor("a"), HostileProcessor("b")); },
       {"a.cpu_name", "a.vendor", "a.signature", "b.cpu_name", "b.vendor", "b.signature"}},
      {"compare choice",
       [] {
         return CompareChoicePage(HostileProcessor("a"), Hostile("search"),
                                  {{"fedcba9876543210", Hostile("found.name")}});
       },
       {"a.cpu_name", "search", "found.name"}},
      {"result",
       [] { return ResultPage(HostileResult()); },
       {"result.cpu_name", "result.vendor", "result.speed_published", "result.signature", "result.reason"}},
      {"delete", [] { return DeletePage(HostileResult(), "0123456789abcdef0123456789abcdef"); }, {"result.cpu_name"}},
      {"submission",
       [] {
         const Submission s{"001B213C4D5E", 3000, Hostile("s.cpu_name"), Hostile("s.vendor"),
                            Hostile("s.speed_published"), Hostile("s.signature"), "2.7"};
         Stored stored{7, 1, 1, 3000, 1};
         // The flag and the reason are set together, since a reason belongs to an implausible
         // result.
         stored.plausible = false;
         stored.reason = Hostile("stored.reason");
         stored.delete_token = "0123456789abcdef0123456789abcdef";
         return SubmissionPage(s, stored, Hostile("site"));
       },
       {"s.cpu_name", "s.vendor", "s.speed_published", "s.signature", "stored.reason", "site"}},
      {"rejection", [] { return RejectionPage({Hostile("key"), Hostile("reason")}); }, {"key", "reason"}},
      {"table refused", [] { return FilterRejectionPage({Hostile("key"), Hostile("reason")}); }, {"key", "reason"}},
      {"donation",
       [] {
         SiteSettings settings;
         settings.donation_text = Hostile("donation_text");
         settings.donation_url = Hostile("donation_url");
         return DonationPage(settings);
       },
       {"donation_text", "donation_url"}},
      {"home", [] { return HomePage({Hostile("download")}); }, {"download"}},
      {"error", [] { return ErrorPage("../", Hostile("title"), Hostile("text")); }, {"title", "text"}},
  };
  for (const auto& c : cases) {
    const std::string page = c.make();
    // The trailing space matters: it matches the hostile tag, which has an attribute, but not a
    // bare bold tag of the site's own. A page template that gave its bold tag an attribute would
    // fail here.
    EXPECT_THAT(page, Not(HasSubstr("<b "))) << c.page;
    // Without this check a page that dropped a field altogether would pass the one above.
    for (const auto& field : c.fields) EXPECT_THAT(page, HasSubstr(Escaped(field))) << c.page << ": " << field;
  }
}

}  // namespace
}  // namespace korvex::site
