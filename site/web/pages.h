#pragma once
// The site's HTML pages: UTF-8, written with Html() (site/web/markup.h) so
// every text is escaped, no inline script or style (the content security
// policy allows only the site's own files).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site/core/count_text.h"
#include "site/core/submission.h"
#include "site/core/store.h"
#include "site/web/markup.h"
#include "site/web/settings.h"

namespace korvex::site {

// `root` leads from the page's folder to the site's root ("" or "../"), so
// the site also works below a path prefix.
std::string Layout(const std::string& root, const std::string& title, const Markup& body);

std::string HomePage(const std::vector<std::string>& downloads);

struct TableView {
  TableQuery query;
  TablePage page;
  std::vector<std::string> vendors;
  Spread spread;
  bool thanks = false;
};
std::string ScoreTablePage(const TableView& view);
// The rows of a score table; `to_korvex` leads from the page's folder to
// the folder of cpulist.php ("" or "../").
Markup ScoreRows(const TablePage& page, const std::string& to_korvex);


// With the figures of the submission's processor when `stored` has them.
// `site` is the site's address as the client reached it ("https://host/"),
// empty when not known: the private link is printed in full with it.
std::string SubmissionPage(const Submission& submission, const Stored& stored, const std::string& site = "");
std::string RejectionPage(const Rejection& rejection);
// The table's answer to a filter it refused.
std::string FilterRejectionPage(const Rejection& rejection);
std::string DonationPage(const SiteSettings& settings);
std::string MeterPage();
// The `root` of a page at `path`: "" for "/x", "../" for "/a/x". Beyond a
// depth no page of the site has, the site's own root "/", so a page for a
// path of thousands of slashes stays short.
std::string RootOf(std::string_view path);
inline constexpr std::size_t kMaxRelativeDepth = 16;

// A short page for an error status; `root` as for Layout.
std::string ErrorPage(const std::string& root, const std::string& title, const std::string& text);

// "2026-12-16" for seconds since 1970, UTC.
std::string DateText(std::int64_t seconds);

}  // namespace korvex::site
