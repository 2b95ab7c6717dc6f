#include "site/web/pages.h"

#include <algorithm>
#include <ctime>

#include "site/core/comparable_name.h"
#include "site/core/html.h"
#include "site/core/public_id.h"
#include "site/web/chart.h"
#include "site/web/processor_pages.h"

namespace korvex::site {
namespace {

std::string TableLink(const TableQuery& q, int page) {
  std::string link = "cpulist.php?page=" + std::to_string(page);
  if (!q.vendor.empty()) link += "&vendor=" + UrlEncode(q.vendor);
  if (!q.search.empty()) link += "&q=" + UrlEncode(q.search);
  return Html(link);
}

std::string FilterForm(const TableView& v) {
  std::string form = "<form class=\"filter\" method=\"get\" action=\"cpulist.php\">"
                     "<label>Vendor <select name=\"vendor\"><option value=\"\">all</option>";
  for (const auto& vendor : v.vendors) {
    form += "<option value=\"" + Html(vendor) + "\"" + (ComparableName(vendor) == ComparableName(v.query.vendor) ? " selected" : "") + ">" +
            Html(vendor) + "</option>";
  }
  form += "</select></label> <label>Processor name <input type=\"search\" name=\"q\" maxlength=\"64\" value=\"" +
          Html(v.query.search) + "\"></label> <button type=\"submit\">Show</button>";
  if (!v.query.vendor.empty() || !v.query.search.empty()) form += " <a href=\"cpulist.php\">Clear the filter</a>";
  return form + "</form>";
}

std::string Pager(const TableView& v) {
  const std::int64_t pages = std::max<std::int64_t>(1, (v.page.total + kRowsPerPage - 1) / kRowsPerPage);
  std::string nav = "<nav class=\"pager\">";
  if (!v.page.more_than_total && v.query.page > pages) {  // an address past the end: say so, lead back to the end
    return nav + "<span>There is no page " + std::to_string(v.query.page) + ": " + std::to_string(pages) +
           (pages == 1 ? " page" : " pages") + " (" + std::to_string(v.page.total) + " machines).</span> <a href=\"" +
           TableLink(v.query, static_cast<int>(pages)) + "\">The last page</a></nav>";
  }
  if (v.query.page > 1) nav += "<a rel=\"prev\" href=\"" + TableLink(v.query, v.query.page - 1) + "\">&larr; Faster</a> ";
  if (v.page.more_than_total) {  // a search counted up to its bound: how many pages is not known
    nav += "<span>Page " + std::to_string(v.query.page) + " (more than " + std::to_string(v.page.total) +
           " machines match)</span>";
  } else {
    nav += "<span>Page " + std::to_string(v.query.page) + " of " + std::to_string(pages) + " (" +
           std::to_string(v.page.total) + " machines)</span>";
  }
  const bool more = v.page.more_than_total ? v.page.rows.size() == kRowsPerPage : v.query.page < pages;
  if (more) nav += " <a rel=\"next\" href=\"" + TableLink(v.query, v.query.page + 1) + "\">Slower &rarr;</a>";
  return nav + "</nav>";
}

}  // namespace

std::string ScoreRows(const TablePage& page, const std::string& to_korvex) {
  std::string rows;
  for (const auto& r : page.rows) {
    // An implausible score keeps its place, marked, with its reason as a
    // hover text and in words for those who cannot hover.
    const std::string mark =
        r.plausible ? "" : " <span class=\"implausible\" title=\"" + Html(r.reason) + "\">implausible<span class=\"why\">: " +
                               Html(r.reason) + "</span></span>";
    // A sent text never widens its column: one line, cut with an ellipsis,
    // the whole text as its hover title.
    const auto text = [](const std::string& t) { return "<td class=\"text\" title=\"" + Html(t) + "\">" + Html(t) + "</td>"; };
    rows += "<tr" + std::string(r.plausible ? "" : " class=\"marked\"") + "><td class=\"num\">" + std::to_string(r.rank) +
            "</td><td class=\"name\"><a href=\"" + to_korvex + "processor/" + ProcessorId(r.cpu_name) + "\" title=\"" +
            Html(r.cpu_name) + "\">" + Html(r.cpu_name) + "</a>" + mark + "</td><td class=\"num\">" +
            std::to_string(r.speed) + "</td>" + text(r.speed_published) + text(r.vendor) + text(r.signature) +
            "<td class=\"date\"><a href=\"" + to_korvex + "result/" + Html(r.result_id) + "\">" +
            DateText(r.submitted_at) + "</a></td></tr>";
  }
  return rows;
}

std::string DateText(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

std::string Layout(const std::string& root, const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + Html(title) + " – Korvex</title><link rel=\"stylesheet\" href=\"" + root + "site.css\">"
         "<link rel=\"icon\" href=\"" + root + "favicon.ico\"></head>"
         "<body><header><a class=\"brand\" href=\"" + (root.empty() ? "./" : root) + "\">Korvex</a><nav>"
         "<a href=\"" + root + "korvex/cpulist.php\">Score table</a>"
         "<a href=\"" + root + "meter\">Bandwidth meter</a>"
         "<a href=\"" + root + "korvex/paypal.htm\">Donate</a></nav></header><main>" +
         body + "</main><footer>Korvex score site</footer></body></html>\n";
}

std::string HomePage(const std::vector<std::string>& downloads) {
  std::string body =
      "<h1>Korvex</h1><p class=\"lead\">Korvex measures the clock rate your processor really runs at, shows it with "
      "a light-hearted verdict, and lets you publish the score here, beside everyone else's.</p>"
      "<p>Under it sits diVir40, a processor identification library: vendor, signature, marketing name, features, "
      "caches and its own clock measurement.</p>"
      "<p><a class=\"button\" href=\"korvex/cpulist.php\">See the score table</a></p><h2>Downloads</h2>";
  if (downloads.empty()) {
    body += "<p>No downloads are offered on this site yet.</p>";
  } else {
    body += "<ul class=\"downloads\">";
    for (const auto& name : downloads)
      body += "<li><a href=\"downloads/" + Html(UrlEncode(name)) + "\">" + Html(name) + "</a></li>";
    body += "</ul>";
  }
  body += "<p class=\"licence\">Korvex is free software under the MIT licence. The score table is open data under "
          "<a href=\"https://creativecommons.org/publicdomain/zero/1.0/\">CC0</a>: "
          "<a href=\"data/scores.csv\">data/scores.csv</a>, <a href=\"data/scores.jsonl\">data/scores.jsonl</a> "
          "and <code>api/v1/</code>.</p>";
  return Layout("", "Processor speed test", body);
}

std::string ScoreTablePage(const TableView& v) {
  std::string body;
  if (v.thanks) {
    body += "<p class=\"thanks\">Thank you for using Korvex and for supporting it! Here is where everyone's "
            "processors stand.</p>";
  }
  body += "<h1>CPU score table</h1>" + SpreadChart(v.spread) + FilterForm(v);
  if (v.page.rows.empty()) {
    body += "<p class=\"empty\">No scores match. <a href=\"cpulist.php\">Show the whole table</a></p>";
  } else {
    body += "<div class=\"scroll\"><table class=\"scores\"><thead><tr><th>Rank</th><th>Processor</th><th>MHz</th>"
            "<th>Published speed</th><th>Vendor</th><th>Signature</th><th>Date</th></tr></thead><tbody>" +
            ScoreRows(v.page, "") + "</tbody></table></div>";
  }
  body += Pager(v);
  return Layout("../", "CPU score table", body);
}

std::string SubmissionPage(const Submission& s, const Stored& stored, const std::string& site) {
  std::string body = "<h1>Your score is stored</h1><dl class=\"entry\">"
                     "<dt>Processor</dt><dd>" + Html(s.cpu_name) + "</dd>"
                     "<dt>Speed</dt><dd>" + std::to_string(s.speed) + " MHz</dd>"
                     "<dt>Published speed</dt><dd>" + Html(s.speed_published) + "</dd>"
                     "<dt>Vendor</dt><dd>" + Html(s.vendor) + "</dd>"
                     "<dt>Signature</dt><dd>" + Html(s.signature) + "</dd></dl>";
  // Counted among the other machines only: the answer tells what this
  // submission did, never what the machine it names had sent before.
  const std::int64_t rank = stored.rank - (stored.own_best_faster ? 1 : 0);
  body += "<p class=\"rank\">This speed ranks <strong>" + std::to_string(rank) + "</strong> of " +
          std::to_string(stored.table_rows) + " machines. The table shows each machine's best score for each "
          "processor.</p>";
  body += StandingSection(s, stored);
  if (!stored.delete_token.empty()) body += DeleteLinkSection(stored.delete_token, site);
  body += "<p><a class=\"button\" href=\"cpulist.php?q=" + Html(UrlEncode(s.cpu_name)) +
          "\">See it in the table</a> <a href=\"cpulist.php\">The whole table</a>";
  if (!stored.result_id.empty()) body += " · <a href=\"result/" + Html(stored.result_id) + "\">This result's own page</a>";
  body += "</p>";
  return Layout("../", "Score submitted", body);
}

std::string RejectionPage(const Rejection& r) {
  return Layout("../", "Score not accepted",
                "<h1>Score not accepted</h1><p>The key <code>" + Html(r.key) + "</code> " + Html(r.reason) +
                    ". Nothing was stored.</p><p><a href=\"cpulist.php\">The score table</a></p>");
}

std::string FilterRejectionPage(const Rejection& r) {
  return Layout("../", "Table not shown",
                "<h1>Table not shown</h1><p>The key <code>" + Html(r.key) + "</code> " + Html(r.reason) +
                    ".</p><p><a href=\"cpulist.php\">The whole table</a></p>");
}

std::string DonationPage(const SiteSettings& settings) {
  std::string body = "<h1>Support Korvex</h1><p>" + Html(settings.donation_text) + "</p>";
  if (settings.donation_url.empty()) {
    body += "<p class=\"note\">This site takes no payments yet: there is nothing to pay here.</p>";
  } else {
    body += "<p><a class=\"button\" rel=\"noopener noreferrer\" href=\"" + Html(settings.donation_url) +
            "\">Donate</a></p>";
  }
  return Layout("../", "Donate", body);
}

std::string MeterPage() {
  return Layout("", "Bandwidth meter",
                "<h1>Bandwidth meter</h1><p>Downloads test payloads of growing size from this site and shows the "
                "rate they arrived at.</p><p><button id=\"start\" type=\"button\">Measure</button></p>"
                "<p id=\"rate\" class=\"rate\" aria-live=\"polite\">Not measured yet.</p>"
                "<ol id=\"steps\" class=\"steps\"></ol><noscript><p>The meter needs JavaScript.</p></noscript>"
                "<script src=\"meter.js\"></script>");
}

std::string RootOf(std::string_view path) {
  const auto depth = static_cast<std::size_t>(std::count(path.begin() + (path.empty() ? 0 : 1), path.end(), '/'));
  if (depth > kMaxRelativeDepth) return "/";
  std::string root;
  for (std::size_t i = 0; i < depth; ++i) root += "../";
  return root;
}

std::string ErrorPage(const std::string& root, const std::string& title, const std::string& text) {
  return Layout(root, title,
                "<h1>" + Html(title) + "</h1><p>" + Html(text) + "</p><p><a href=\"" + root +
                    "korvex/cpulist.php\">The score table</a> · <a href=\"" + (root.empty() ? "./" : root) +
                    "\">The home page</a></p>");
}

}  // namespace korvex::site
