/*
 * Turns values the caller has already gathered into complete HTML pages, without reading the store
 * or a request. A page function builds its body from Markup pieces and passes it to Layout, which
 * wraps it in the common head, header and footer and returns a plain string. The table page is the
 * largest: filter form, rows and pager, where the pager's links repeat the current filter through
 * TableLink. Links are relative, so the root given to Layout has to match the folder depth of the
 * address a page is served at, and ScoreRows takes a prefix for the same reason. The functions
 * share no state and can be called in any order.
 */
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

// The link resolves only from a page in the folder of cpulist.php. Empty filter parts are left
// out: page 2 with no vendor and the search "abc" gives "cpulist.php?page=2&q=abc". The "&" stays
// bare because callers pass the result through Html(), which escapes it; escaping it here as well
// would do so twice.
std::string TableLink(const TableQuery& q, int page) {
  std::string link = "cpulist.php?page=" + std::to_string(page);
  if (!q.vendor.empty()) link += "&vendor=" + UrlEncode(q.vendor);
  if (!q.search.empty()) link += "&q=" + UrlEncode(q.search);
  return link;
}

Markup FilterForm(const TableView& v) {
  const Markup options = Each(v.vendors, [&v](const std::string& vendor) {
    // Compared by ComparableName, so a vendor written differently in the address still selects its
    // option when both spellings compare equal.
    const bool chosen = ComparableName(vendor) == ComparableName(v.query.vendor);
    return chosen ? Html("<option value=\"{}\" selected>{}</option>", vendor, vendor)
                  : Html("<option value=\"{}\">{}</option>", vendor, vendor);
  });
  const bool filtered = !v.query.vendor.empty() || !v.query.search.empty();
  // A GET form, so the filter ends up in the address and can be linked to. It sends no page
  // number: a page chosen under the old filter could lie past the end of the new one.
  return Html("<form class=\"filter\" method=\"get\" action=\"cpulist.php\"><label>Vendor <select name=\"vendor\">"
              "<option value=\"\">all</option>{}</select></label> <label>Processor name <input type=\"search\" "
              "name=\"q\" maxlength=\"64\" value=\"{}\"></label> <button type=\"submit\">Show</button>{}</form>",
              options, v.query.search, filtered ? Html(" <a href=\"cpulist.php\">Clear the filter</a>") : Markup());
}

Markup Pager(const TableView& v) {
  // Division rounded up: were kRowsPerPage 100, 250 rows would give (250 + 99) / 100 = 3 pages. No
  // rows would give 0, which max raises to 1, so an empty table reads as page 1 of 1.
  const std::int64_t pages = std::max<std::int64_t>(1, (v.page.total + kRowsPerPage - 1) / kRowsPerPage);
  const std::string machines = Count(v.page.total, "machine", "machines");
  // Checked only when the total is exact. With more_than_total the total is a lower bound, and a
  // page beyond the computed count may well exist.
  if (!v.page.more_than_total && v.query.page > pages) {  // an address past the end: say so, lead back to the end
    return Html("<nav class=\"pager\"><span>There is no page {}: {} ({}).</span> <a href=\"{}\">The last page</a></nav>",
                v.query.page, Count(pages, "page", "pages"), machines, TableLink(v.query, static_cast<int>(pages)));
  }
  Markup nav;
  if (v.query.page > 1) nav += Html("<a rel=\"prev\" href=\"{}\">&larr; Faster</a> ", TableLink(v.query, v.query.page - 1));
  // A search counted up to its bound: how many pages is not known.
  nav += v.page.more_than_total ? Html("<span>Page {} (more than {} match)</span>", v.query.page, machines)
                                : Html("<span>Page {} of {} ({})</span>", v.query.page, pages, machines);
  // With an exact total the page number decides. With a bounded one only the rows can tell: a full
  // page means more may follow, a shorter one is the last.
  const bool more = v.page.more_than_total ? v.page.rows.size() == kRowsPerPage : v.query.page < pages;
  if (more) nav += Html(" <a rel=\"next\" href=\"{}\">Slower &rarr;</a>", TableLink(v.query, v.query.page + 1));
  return Html("<nav class=\"pager\">{}</nav>", nav);
}

}  // namespace

// Gives only the tr elements; the callers write the table and its header, so the seven cells here
// must keep the order of the headers in both ScoreTablePage and ProcessorPage. No rows give empty
// markup, and both callers test for that first to show a sentence instead.
Markup ScoreRows(const TablePage& page, const std::string& to_korvex) {
  return Each(page.rows, [&to_korvex](const TableRow& r) {
    // An implausible score keeps its place, marked, with its reason as a
    // hover text and in words for those who cannot hover.
    const Markup mark = r.plausible ? Markup()
                                    : Html(" <span class=\"implausible\" title=\"{}\">implausible<span class=\"why\">: "
                                           "{}</span></span>",
                                           r.reason, r.reason);
    // A sent text never widens its column: one line, cut with an ellipsis,
    // the whole text as its hover title.
    const auto text = [](const std::string& t) { return Html("<td class=\"text\" title=\"{}\">{}</td>", t, t); };
    // The processor link's id is worked out from the row's name by ProcessorId, while the result
    // link uses the id the row carries. With to_korvex "../", a page in korvex/processor/ links to
    // "../processor/ID" and "../result/ID".
    return Html("<tr{}><td class=\"num\">{}</td><td class=\"name\"><a href=\"{}processor/{}\" title=\"{}\">{}</a>{}</td>"
                "<td class=\"num\">{}</td>{}{}{}<td class=\"date\"><a href=\"{}result/{}\">{}</a></td></tr>",
                r.plausible ? Markup() : Html(" class=\"marked\""), r.rank, to_korvex, ProcessorId(r.cpu_name),
                r.cpu_name, r.cpu_name, mark, r.speed, text(r.speed_published), text(r.vendor), text(r.signature),
                to_korvex, r.result_id, DateText(r.submitted_at));
  });
}

// gmtime_r fills a tm of the caller's own instead of a shared static one, so threads making pages
// at once do not overwrite each other's date. 86399 still gives "1970-01-01", 86400 gives
// "1970-01-02".
std::string DateText(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // Room for a year of up to nine digits: 9, then 6 for "-MM-DD", then the closing zero.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

std::string Layout(const std::string& root, const std::string& title, const Markup& body) {
  // An empty href would point to the page itself, so from /meter the brand link would stay on
  // /meter; "./" leads to the folder instead. The other links have a file name after root and work
  // with an empty one.
  return Html("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
              "<title>{} – Korvex</title><link rel=\"stylesheet\" href=\"{}site.css\">"
              "<link rel=\"icon\" href=\"{}favicon.ico\"></head>"
              "<body><header><a class=\"brand\" href=\"{}\">Korvex</a><nav>"
              "<a href=\"{}korvex/cpulist.php\">Score table</a>"
              "<a href=\"{}meter\">Bandwidth meter</a>"
              "<a href=\"{}korvex/paypal.htm\">Donate</a></nav></header><main>{}</main>"
              "<footer>Korvex score site</footer></body></html>\n",
              title, root, root, root.empty() ? "./" : root, root, root, root, body)
      .str();
}

std::string HomePage(const std::vector<std::string>& downloads) {
  const Markup offered =
      downloads.empty()
          ? Html("<p>No downloads are offered on this site yet.</p>")
          : Html("<ul class=\"downloads\">{}</ul>", Each(downloads, [](const std::string& name) {
                   // The name is encoded for the address and escaped for the text, two different
                   // needs: a "?" or "#" left as it is would end the path early.
                   return Html("<li><a href=\"downloads/{}\">{}</a></li>", UrlEncode(name), name);
                 }));
  return Layout(
      "", "Processor speed test",
      Html("<h1>Korvex</h1><p class=\"lead\">Korvex measures the clock rate your processor really runs at, shows it "
           "with a light-hearted verdict, and lets you publish the score here, beside everyone else's.</p>"
           "<p>Under it sits diVir40, a processor identification library: vendor, signature, marketing name, "
           "features, caches and its own clock measurement.</p>"
           "<p><a class=\"button\" href=\"korvex/cpulist.php\">See the score table</a></p><h2>Downloads</h2>{}"
           "<p class=\"licence\">Korvex is free software under the MIT licence. The score table is open data under "
           "<a href=\"https://creativecommons.org/publicdomain/zero/1.0/\">CC0</a>: "
           "<a href=\"data/scores.csv\">data/scores.csv</a>, <a href=\"data/scores.jsonl\">data/scores.jsonl</a> "
           "and <code>api/v1/</code>.</p>",
           offered));
}

// The chart is drawn from v.spread, not from the rows of the page shown. The pager is added even
// when there are no rows, so an address past the end gets both the empty notice and the link back
// to the last page.
std::string ScoreTablePage(const TableView& v) {
  const Markup thanks = v.thanks ? Html("<p class=\"thanks\">Thank you for using Korvex and for supporting it! Here "
                                        "is where everyone's processors stand.</p>")
                                 : Markup();
  const Markup rows =
      v.page.rows.empty()
          ? Html("<p class=\"empty\">No scores match. <a href=\"cpulist.php\">Show the whole table</a></p>")
          : Html("<div class=\"scroll\"><table class=\"scores\"><thead><tr><th>Rank</th><th>Processor</th>"
                 "<th>MHz</th><th>Published speed</th><th>Vendor</th><th>Signature</th><th>Date</th></tr></thead>"
                 "<tbody>{}</tbody></table></div>",
                 ScoreRows(v.page, ""));
  return Layout("../", "CPU score table",
                Html("{}<h1>CPU score table</h1>{}{}{}{}", thanks, SpreadChart(v.spread), FilterForm(v), rows, Pager(v)));
}

// The rank shown leaves out this machine's own earlier best: a stored rank of 5, with that best
// among the four faster ones, is shown as 4. The sections for the private link and the result's
// own page appear only when `stored` holds a token and an id.
std::string SubmissionPage(const Submission& s, const Stored& stored, const std::string& site) {
  // Counted among the other machines only: the answer tells what this
  // submission did, never what the machine it names had sent before.
  const std::int64_t rank = stored.rank - (stored.own_best_faster ? 1 : 0);
  const Markup own_page =
      stored.result_id.empty() ? Markup() : Html(" · <a href=\"result/{}\">This result's own page</a>", stored.result_id);
  return Layout(
      "../", "Score submitted",
      Html("<h1>Your score is stored</h1><dl class=\"entry\"><dt>Processor</dt><dd>{}</dd><dt>Speed</dt><dd>{} MHz</dd>"
           "<dt>Published speed</dt><dd>{}</dd><dt>Vendor</dt><dd>{}</dd><dt>Signature</dt><dd>{}</dd></dl>"
           "<p class=\"rank\">This speed ranks <strong>{}</strong> of {}. The table shows each machine's best score "
           "for each processor.</p>{}{}<p><a class=\"button\" href=\"cpulist.php?q={}\">See it in the table</a> "
           "<a href=\"cpulist.php\">The whole table</a>{}</p>",
           s.cpu_name, s.speed, s.speed_published, s.vendor, s.signature, rank,
           Count(stored.table_rows, "machine", "machines"), StandingSection(s, stored),
           stored.delete_token.empty() ? Markup() : DeleteLinkSection(stored.delete_token, site), UrlEncode(s.cpu_name),
           own_page));
}

// The reason is printed straight after the key and followed by a full stop, so it has to be a
// clause that completes the sentence, with no full stop of its own.
std::string RejectionPage(const Rejection& r) {
  return Layout("../", "Score not accepted",
                Html("<h1>Score not accepted</h1><p>The key <code>{}</code> {}. Nothing was stored.</p>"
                     "<p><a href=\"cpulist.php\">The score table</a></p>",
                     r.key, r.reason));
}

// Kept apart from RejectionPage because a refused filter was only a request to read: a line saying
// that nothing was stored would make no sense here.
std::string FilterRejectionPage(const Rejection& r) {
  return Layout("../", "Table not shown",
                Html("<h1>Table not shown</h1><p>The key <code>{}</code> {}.</p>"
                     "<p><a href=\"cpulist.php\">The whole table</a></p>",
                     r.key, r.reason));
}

// An empty donation_url replaces the button with a note, so no link without a target is printed;
// donation_text is shown either way.
std::string DonationPage(const SiteSettings& settings) {
  const Markup pay =
      settings.donation_url.empty()
          ? Html("<p class=\"note\">This site takes no payments yet: there is nothing to pay here.</p>")
          : Html("<p><a class=\"button\" rel=\"noopener noreferrer\" href=\"{}\">Donate</a></p>", settings.donation_url);
  return Layout("../", "Donate", Html("<h1>Support Korvex</h1><p>{}</p>{}", settings.donation_text, pay));
}

// The script element stands last in the body, so the button, the rate line and the list already
// exist when meter.js runs.
std::string MeterPage() {
  return Layout("", "Bandwidth meter",
                Html("<h1>Bandwidth meter</h1><p>Downloads test payloads of growing size from this site and shows "
                     "the rate they arrived at.</p><p><button id=\"start\" type=\"button\">Measure</button></p>"
                     "<p id=\"rate\" class=\"rate\" aria-live=\"polite\">Not measured yet.</p>"
                     "<ol id=\"steps\" class=\"steps\"></ol><noscript><p>The meter needs JavaScript.</p></noscript>"
                     "<script src=\"meter.js\"></script>"));
}

std::string RootOf(std::string_view path) {
  // Counts the slashes after the leading one: "/a/b/x" has two, giving "../../". An empty path has
  // no first character to skip, and stepping over it would start the count past the end.
  const auto depth = static_cast<std::size_t>(std::count(path.begin() + (path.empty() ? 0 : 1), path.end(), '/'));
  // A depth of exactly 16 is still answered relatively, in 48 characters; from 17 on it is "/".
  if (depth > kMaxRelativeDepth) return "/";
  std::string root;
  for (std::size_t i = 0; i < depth; ++i) root += "../";
  return root;
}

// An error can occur at any depth, so the caller supplies root, as RootOf computes it, and the
// links in the body need it as much as Layout does.
std::string ErrorPage(const std::string& root, const std::string& title, const std::string& text) {
  return Layout(root, title,
                Html("<h1>{}</h1><p>{}</p><p><a href=\"{}korvex/cpulist.php\">The score table</a> · "
                     "<a href=\"{}\">The home page</a></p>",
                     title, text, root, root.empty() ? "./" : root));
}

}  // namespace korvex::site
