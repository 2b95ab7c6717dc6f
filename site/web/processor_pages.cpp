#include "site/web/processor_pages.h"

#include <cmath>

#include "cpu/naming/microarchitecture.h"
#include "site/core/comparable_name.h"
#include "site/core/figures.h"
#include "site/core/html.h"
#include "site/core/public_id.h"
#include "site/web/figures_chart.h"
#include "site/web/pages.h"

namespace korvex::site {
namespace {

constexpr const char* kProcessorRoot = "../../";  // from /korvex/processor/ID to the site's root

std::string Count(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string ConfidenceText(std::int64_t machines) {
  const Confidence c = ConfidenceOf(machines);
  const char* why = c == Confidence::kLow      ? "fewer than 5 machines: the figures may change a lot with the next"
                    : c == Confidence::kMedium ? "5 to 19 machines: the figures are a fair guide"
                                               : "20 machines or more: the figures are well founded";
  return "<span class=\"confidence " + std::string(ConfidenceName(c)) + "\">" + std::string(ConfidenceName(c)) +
         "</span> (" + why + ")";
}

// The microarchitecture (and codename) that the first of the processor's
// signatures to name one gives; nothing where none does. Read from the
// names as compared, so a fullwidth letter or a trade mark sign reads as the
// program's own names do.
std::string MicroarchitectureEntry(const ProcessorFacts& p) {
  const std::string vendor = ComparableName(p.vendor);
  const std::string name = ComparableName(p.cpu_name);
  for (const std::string& signature : p.signatures) {
    const auto facts = divir::SubmittedSignature(vendor, signature, name);
    const auto m = facts ? divir::MicroarchitectureOf(*facts) : std::nullopt;
    if (!m) continue;
    const bool own_codename = m->codename && *m->codename != m->name;
    return "<dt>Microarchitecture</dt><dd>" + Html(m->name + (own_codename ? " (" + *m->codename + ")" : "")) + "</dd>";
  }
  return "";
}

std::string FiguresList(const ProcessorFacts& p) {
  const auto f = FiguresOf(p.speeds);
  std::string dl = "<dl class=\"entry figures\"><dt>Machines</dt><dd>" +
                   Count(f ? f->machines : 0, "machine", "machines") + " with a plausible score</dd>";
  if (f) {
    dl += "<dt>Median</dt><dd>" + MhzText(f->median) + "</dd><dt>Quartiles</dt><dd>" + MhzText(f->first_quartile) +
          " – " + MhzText(f->third_quartile) + "</dd><dt>Slowest</dt><dd>" + MhzText(f->slowest) +
          "</dd><dt>Fastest</dt><dd>" + MhzText(f->fastest) + "</dd>";
  }
  dl += "<dt>Confidence</dt><dd>" + ConfidenceText(f ? f->machines : 0) + "</dd>";
  dl += "<dt>Vendor</dt><dd>" + Html(p.vendor) + "</dd><dt>Signatures</dt><dd>";
  for (std::size_t i = 0; i < p.signatures.size(); ++i) dl += (i ? "<br>" : "") + Html(p.signatures[i]);
  dl += "</dd>" + MicroarchitectureEntry(p);
  dl += "<dt>First score</dt><dd>" + DateText(p.first_at) + "</dd><dt>Latest score</dt><dd>" + DateText(p.latest_at) +
        "</dd></dl>";
  return dl;
}

std::string ProcessorLink(const std::string& to_korvex, const std::string& id, const std::string& name) {
  return "<a href=\"" + to_korvex + "processor/" + id + "\">" + Html(name) + "</a>";
}

std::string Pager(const ProcessorFacts& p, std::int64_t total, int page) {
  const std::int64_t pages = std::max<std::int64_t>(1, (total + kRowsPerPage - 1) / kRowsPerPage);
  std::string nav = "<nav class=\"pager\">";
  if (page > pages) {  // an address past the end: say so, lead back to the end
    return nav + "<span>There is no page " + std::to_string(page) + ": " + std::to_string(pages) +
           (pages == 1 ? " page" : " pages") + " (" + Count(total, "machine", "machines") + ").</span> <a href=\"" +
           p.id + "?page=" + std::to_string(pages) + "\">The last page</a></nav>";
  }
  if (page > 1) nav += "<a rel=\"prev\" href=\"" + p.id + "?page=" + std::to_string(page - 1) + "\">&larr; Faster</a> ";
  nav += "<span>Page " + std::to_string(page) + " of " + std::to_string(pages) + " (" +
         Count(total, "machine", "machines") + ")</span>";
  if (page < pages) nav += " <a rel=\"next\" href=\"" + p.id + "?page=" + std::to_string(page + 1) + "\">Slower &rarr;</a>";
  return nav + "</nav>";
}

std::string CompareForm(const ProcessorFacts& a, const std::string& action, const std::string& search) {
  return "<form class=\"filter\" method=\"get\" action=\"" + action + "\"><input type=\"hidden\" name=\"a\" value=\"" +
         a.id + "\"><label>Compare with <input type=\"search\" name=\"q\" maxlength=\"64\" required value=\"" +
         Html(search) + "\" placeholder=\"another processor's name\"></label> <button type=\"submit\">Find</button></form>";
}

std::string MarkText(bool plausible, const std::string& reason) {
  if (plausible) return "<span class=\"plausible\">plausible</span>";
  return "<span class=\"implausible\" title=\"" + Html(reason) + "\">implausible</span> " + Html(reason) +
         " It is left out of every figure.";
}

}  // namespace

std::string MhzText(double mhz) {
  std::string digits = std::to_string(std::llround(mhz));
  const std::size_t start = digits.starts_with('-') ? 1 : 0;
  for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > static_cast<std::ptrdiff_t>(start); i -= 3)
    digits.insert(static_cast<std::size_t>(i), ",");
  return digits + " MHz";
}

std::string Ordinal(std::int64_t n) {
  const std::int64_t last_two = n % 100;
  const std::int64_t last = n % 10;
  const char* suffix = (last_two >= 11 && last_two <= 13) ? "th"
                       : last == 1                         ? "st"
                       : last == 2                         ? "nd"
                       : last == 3                         ? "rd"
                                                           : "th";
  return std::to_string(n) + suffix;
}

std::string ProcessorPage(const ProcessorFacts& p, const TablePage& rows, int page) {
  std::string body = "<h1 class=\"processor\">" + Html(p.cpu_name) + "</h1>" + FiguresList(p) +
                     SpeedHistogram({{p.cpu_name, p.speeds}}) + CompareForm(p, "../compare", "");
  if (rows.rows.empty()) {
    body += "<p class=\"empty\">No machines on this page.</p>";
  } else {
    body += "<h2>Machines with this processor</h2><div class=\"scroll\"><table class=\"scores\"><thead><tr>"
            "<th>Rank</th><th>Processor</th><th>MHz</th><th>Published speed</th><th>Vendor</th><th>Signature</th>"
            "<th>Date</th></tr></thead><tbody>" +
            ScoreRows(rows, "../") + "</tbody></table></div>";
  }
  body += Pager(p, rows.total, page) + "<p><a href=\"../cpulist.php\">The whole table</a></p>";
  return Layout(kProcessorRoot, p.cpu_name, body);
}

std::string ComparePage(const ProcessorFacts& a, const ProcessorFacts& b) {
  std::string body = "<h1>Two processors side by side</h1><div class=\"side-by-side\">";
  for (const ProcessorFacts* p : {&a, &b})
    body += "<section><h2>" + ProcessorLink("", p->id, p->cpu_name) + "</h2>" + FiguresList(*p) + "</section>";
  body += "</div>";
  const auto fa = FiguresOf(a.speeds);
  const auto fb = FiguresOf(b.speeds);
  if (fa && fb) {
    const bool a_faster = fa->median >= fb->median;
    const Figures& fast = a_faster ? *fa : *fb;
    const Figures& slow = a_faster ? *fb : *fa;
    const std::string& fast_name = a_faster ? a.cpu_name : b.cpu_name;
    const std::string& slow_name = a_faster ? b.cpu_name : a.cpu_name;
    const auto percent = std::llround((fast.median / std::max(slow.median, 1.0) - 1) * 100);
    body += "<p class=\"verdict\">" +
            (percent == 0 ? "By their medians the two are about as fast."
                          : Html(fast_name) + " is <strong>" + std::to_string(percent) + " % faster</strong> than " +
                                Html(slow_name) + " (median against median).") +
            "</p>";
  }
  body += SpeedHistogram({{a.cpu_name, a.speeds}, {b.cpu_name, b.speeds}}) +
          CompareForm(a, "compare", "") + "<p><a href=\"cpulist.php\">The whole table</a></p>";
  return Layout("../", "Compare processors", body);
}

std::string CompareChoicePage(const ProcessorFacts& a, const std::string& search,
                              const std::vector<std::pair<std::string, std::string>>& found) {
  std::string body = "<h1>Compare " + Html(a.cpu_name) + " with…</h1>" + CompareForm(a, "compare", search);
  std::string items;
  for (const auto& [id, name] : found) {
    if (id != a.id) items += "<li><a href=\"compare?a=" + a.id + "&amp;b=" + id + "\">" + Html(name) + "</a></li>";
  }
  body += items.empty() ? "<p class=\"empty\">No other processor's name holds that text.</p>"
                        : "<ul class=\"choices\">" + items + "</ul>";
  body += "<p>" + ProcessorLink("", a.id, a.cpu_name) + "</p>";
  return Layout("../", "Compare processors", body);
}

std::string ResultPage(const ResultFacts& r) {
  const std::string processor = ProcessorId(r.cpu_name);
  std::string body = "<h1>One result</h1><dl class=\"entry\"><dt>Processor</dt><dd>" +
                     ProcessorLink("../", processor, r.cpu_name) + "</dd><dt>Speed</dt><dd>" + MhzText(r.speed) +
                     "</dd><dt>Published speed</dt><dd>" + Html(r.speed_published) + "</dd><dt>Vendor</dt><dd>" +
                     Html(r.vendor) + "</dd><dt>Signature</dt><dd>" + Html(r.signature) + "</dd><dt>Date</dt><dd>" +
                     DateText(r.submitted_at) + "</dd><dt>Plausibility</dt><dd>" + MarkText(r.plausible, r.reason) +
                     "</dd></dl><p><a href=\"../processor/" + processor + "\">This processor's page</a> · "
                     "<a href=\"../cpulist.php\">The score table</a></p>";
  return Layout(kProcessorRoot, "Result", body);
}

std::string DeleteLinkSection(const std::string& token, const std::string& site) {
  // Printed in full, so a copy of the text is an address that works.
  const std::string shown = (site.empty() ? "" : site + "korvex/") + "delete/" + token;
  return "<section class=\"private\"><h2>Your private link</h2><p>With this link you can delete this result from "
         "the table; the figures are recomputed without it:</p><p class=\"token\"><a href=\"delete/" + Html(token) +
         "\">" + Html(shown) + "</a></p><p class=\"note\">Keep it to yourself. It is shown only on this page, "
         "only this once, and is sent nowhere else; the site keeps only a hash of it, so it cannot show it again.</p>"
         "</section>";
}

std::string DeletePage(const ResultFacts& r, const std::string& token) {
  std::string body = "<h1>Delete this result?</h1><dl class=\"entry\"><dt>Processor</dt><dd>" + Html(r.cpu_name) +
                     "</dd><dt>Speed</dt><dd>" + MhzText(r.speed) + "</dd><dt>Date</dt><dd>" +
                     DateText(r.submitted_at) + "</dd></dl><p>It is taken out of the table and deleted; this "
                     "machine's best row and every figure are recomputed without it. This cannot be undone.</p>"
                     "<form method=\"post\" action=\"" + Html(token) +
                     "\"><button type=\"submit\" class=\"button\">Delete this result</button></form>"
                     "<p><a href=\"../cpulist.php\">Keep it and go to the table</a></p>";
  return Layout(kProcessorRoot, "Delete a result", body);
}

std::string DeletedPage() {
  return Layout(kProcessorRoot, "Result deleted",
                "<h1>Result deleted</h1><p>The result is no longer in the table, and the figures no longer count "
                "it.</p><p><a href=\"../cpulist.php\">The score table</a></p>");
}

std::string StandingSection(const Submission& s, const Stored& stored) {
  const std::optional<ProcessorFacts>& p = stored.processor;
  std::string html = "<section class=\"standing\"><h2>Where this machine stands</h2>";
  if (!stored.plausible) {
    return html + "<p>" + MarkText(false, stored.reason) + "</p></section>";
  }
  if (stored.plausible_machines > 0) {
    const auto percent = stored.machines_slower * 100 / stored.plausible_machines;
    html += "<p class=\"percentile\">Faster than <strong>" + std::to_string(percent) + " %</strong> of machines.</p>";
  }
  if (p) {
    if (const auto f = FiguresOf(p->speeds)) {
      const std::int64_t place = MachinesFaster(p->speeds, s.speed) + 1 - (stored.own_plausible_best_faster ? 1 : 0);
      html += "<p class=\"among\"><strong>" + Ordinal(place) + "</strong> of " +
              Count(f->machines, "machine", "machines") + " with this processor; their median is " +
              MhzText(f->median) + ".</p>" + SpeedHistogram({{p->cpu_name, p->speeds}}, s.speed);
    }
    html += "<p><a href=\"processor/" + p->id + "\">This processor's page</a></p>";
  }
  return html + "</section>";
}

}  // namespace korvex::site
