/*
 * Builds the pages about one processor, a comparison of two, a single result and its deletion, and
 * the sections that the submission page adds for standing and private link. The caller supplies
 * the facts; the statistics are computed here from a processor's speeds with FiguresOf, which may
 * give nothing, so whatever depends on them is left out in that case. FiguresList and CompareForm
 * serve both the processor page and the comparison. Pages are wrapped by Layout with relative
 * links: those one folder below korvex/ use kProcessorRoot, the comparison pages use "../".
 * Nothing is kept between calls.
 */
#include "site/web/processor_pages.h"

#include <cmath>

#include "cpu/naming/microarchitecture.h"
#include "site/core/comparable_name.h"
#include "site/core/figures.h"
#include "site/core/public_id.h"
#include "site/web/figures_chart.h"
#include "site/web/pages.h"

namespace korvex::site {
namespace {

constexpr const char* kProcessorRoot = "../../";  // from /korvex/processor/ID to the site's root

Markup ConfidenceText(std::int64_t machines) {
  const Confidence c = ConfidenceOf(machines);
  // The limits 5 and 20 stand here only as words, while the level itself comes from ConfidenceOf:
  // a change of its thresholds has to be repeated in these texts. The last text serves every level
  // that is neither low nor medium.
  const char* why = c == Confidence::kLow      ? "fewer than 5 machines: the figures may change a lot with the next"
                    : c == Confidence::kMedium ? "5 to 19 machines: the figures are a fair guide"
                                               : "20 machines or more: the figures are well founded";
  return Html("<span class=\"confidence {}\">{}</span> ({})", ConfidenceName(c), ConfidenceName(c), why);
}

// The microarchitecture (and codename) that the first of the processor's
// signatures to name one gives; nothing where none does. Read from the
// names as compared, so a fullwidth letter or a trade mark sign reads as the
// program's own names do.
Markup MicroarchitectureEntry(const ProcessorFacts& p) {
  const std::string vendor = ComparableName(p.vendor);
  const std::string name = ComparableName(p.cpu_name);
  // The order of the signatures matters, since the loop returns at the first that yields a
  // microarchitecture. One that cannot be read, or that names none, is passed over and does not
  // end the search.
  for (const std::string& signature : p.signatures) {
    const auto facts = divir::SubmittedSignature(vendor, signature, name);
    const auto m = facts ? divir::MicroarchitectureOf(*facts) : std::nullopt;
    if (!m) continue;
    // A codename equal to the name is not repeated: name "A" with codename "B" reads "A (B)", with
    // codename "A" just "A".
    const bool own_codename = m->codename && *m->codename != m->name;
    return Html("<dt>Microarchitecture</dt><dd>{}</dd>", m->name + (own_codename ? " (" + *m->codename + ")" : ""));
  }
  return {};
}

// When FiguresOf gives nothing, the median, quartiles and extremes are left out, and the machine
// count and the confidence are worked out for 0. Vendor, signatures and dates come from the facts
// themselves and are shown regardless.
Markup FiguresList(const ProcessorFacts& p) {
  const auto f = FiguresOf(p.speeds);
  const Markup figures =
      f ? Html("<dt>Median</dt><dd>{}</dd><dt>Quartiles</dt><dd>{} – {}</dd><dt>Slowest</dt><dd>{}</dd>"
               "<dt>Fastest</dt><dd>{}</dd>",
               MhzText(f->median), MhzText(f->first_quartile), MhzText(f->third_quartile), MhzText(f->slowest),
               MhzText(f->fastest))
        : Markup();
  Markup signatures;
  // The line break goes before each signature but the first, so none is left hanging at the end.
  for (std::size_t i = 0; i < p.signatures.size(); ++i)
    signatures += i ? Html("<br>{}", p.signatures[i]) : Html("{}", p.signatures[i]);
  return Html("<dl class=\"entry figures\"><dt>Machines</dt><dd>{} with a plausible score</dd>{}"
              "<dt>Confidence</dt><dd>{}</dd><dt>Vendor</dt><dd>{}</dd><dt>Signatures</dt><dd>{}</dd>{}"
              "<dt>First score</dt><dd>{}</dd><dt>Latest score</dt><dd>{}</dd></dl>",
              Count(f ? f->machines : 0, "machine", "machines"), figures, ConfidenceText(f ? f->machines : 0), p.vendor,
              signatures, MicroarchitectureEntry(p), DateText(p.first_at), DateText(p.latest_at));
}

// `to_korvex` is "" from a page directly in korvex/ and "../" from one a folder deeper, such as a
// result's page.
Markup ProcessorLink(const std::string& to_korvex, const std::string& id, const std::string& name) {
  return Html("<a href=\"{}processor/{}\">{}</a>", to_korvex, id, name);
}

// The links consist of the processor's id and a query, which resolve beside the current address in
// korvex/processor/. The total is taken as exact here, so the number of pages is always stated. A
// total of 0 counts as one page: asking for page 2 then gives the notice with a link to page 1.
Markup Pager(const ProcessorFacts& p, std::int64_t total, int page) {
  const std::int64_t pages = std::max<std::int64_t>(1, (total + kRowsPerPage - 1) / kRowsPerPage);
  const std::string machines = Count(total, "machine", "machines");
  if (page > pages) {  // an address past the end: say so, lead back to the end
    return Html("<nav class=\"pager\"><span>There is no page {}: {} ({}).</span> <a href=\"{}?page={}\">The last "
                "page</a></nav>",
                page, Count(pages, "page", "pages"), machines, p.id, pages);
  }
  return Html("<nav class=\"pager\">{}<span>Page {} of {} ({})</span>{}</nav>",
              page > 1 ? Html("<a rel=\"prev\" href=\"{}?page={}\">&larr; Faster</a> ", p.id, page - 1) : Markup(), page,
              pages, machines,
              page < pages ? Html(" <a rel=\"next\" href=\"{}?page={}\">Slower &rarr;</a>", p.id, page + 1) : Markup());
}

// The hidden field carries the first processor along, so the search has to find only the second.
// `action` differs by caller because the form is relative: "../compare" from a processor's page,
// "compare" from pages in korvex/ itself.
Markup CompareForm(const ProcessorFacts& a, const std::string& action, const std::string& search) {
  return Html("<form class=\"filter\" method=\"get\" action=\"{}\"><input type=\"hidden\" name=\"a\" value=\"{}\">"
              "<label>Compare with <input type=\"search\" name=\"q\" maxlength=\"64\" required value=\"{}\" "
              "placeholder=\"another processor's name\"></label> <button type=\"submit\">Find</button></form>",
              action, a.id, search);
}

// The reason is used only for an implausible score, where it appears both as hover text and as
// readable words.
Markup MarkText(bool plausible, const std::string& reason) {
  if (plausible) return Html("<span class=\"plausible\">plausible</span>");
  return Html("<span class=\"implausible\" title=\"{}\">implausible</span> {} {}", reason, reason, kImplausibleCounts);
}

}  // namespace

std::string MhzText(double mhz) {
  std::string digits = std::to_string(std::llround(mhz));
  // A minus sign is not a digit to group: for "-123" the first position is 1, equal to start, so
  // no comma lands behind the sign.
  const std::size_t start = digits.starts_with('-') ? 1 : 0;
  // Works from the right, so an insertion does not shift the positions still to come: "1234567"
  // gets a comma at 4, then at 1, giving "1,234,567". The index is signed because a number of
  // fewer than three digits starts below zero, where an unsigned one would wrap to a huge value.
  for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > static_cast<std::ptrdiff_t>(start); i -= 3)
    digits.insert(static_cast<std::size_t>(i), ",");
  return digits + " MHz";
}

std::string Ordinal(std::int64_t n) {
  const std::int64_t last_two = n % 100;
  const std::int64_t last = n % 10;
  // The last two digits are tested first, since 11, 12 and 13 break the rule of the last digit:
  // 111 becomes "111th", 121 becomes "121st".
  const char* suffix = (last_two >= 11 && last_two <= 13) ? "th"
                       : last == 1                         ? "st"
                       : last == 2                         ? "nd"
                       : last == 3                         ? "rd"
                                                           : "th";
  return std::to_string(n) + suffix;
}

// The figures and the histogram use all of p.speeds and stay the same on each page; only the table
// follows `page`. The pager counts by rows.total, a number separate from the machine count in the
// figures. Past the end the rows are empty, and the pager leads back to the last page.
std::string ProcessorPage(const ProcessorFacts& p, const TablePage& rows, int page) {
  const Markup machines =
      rows.rows.empty()
          ? Html("<p class=\"empty\">No machines on this page.</p>")
          : Html("<h2>Machines with this processor</h2><div class=\"scroll\"><table class=\"scores\"><thead><tr>"
                 "<th>Rank</th><th>Processor</th><th>MHz</th><th>Published speed</th><th>Vendor</th><th>Signature</th>"
                 "<th>Date</th></tr></thead><tbody>{}</tbody></table></div>",
                 ScoreRows(rows, "../"));
  return Layout(kProcessorRoot, p.cpu_name,
                Html("<h1 class=\"processor\">{}</h1>{}{}{}{}{}<p><a href=\"../cpulist.php\">The whole table</a></p>",
                     p.cpu_name, FiguresList(p), SpeedHistogram({{p.cpu_name, p.speeds}}),
                     CompareForm(p, "../compare", ""), machines, Pager(p, rows.total, page)));
}

std::string ComparePage(const ProcessorFacts& a, const ProcessorFacts& b) {
  Markup sides;
  // Goes over pointers, so both sides are written by the same code without copying their lists of
  // speeds.
  for (const ProcessorFacts* p : {&a, &b})
    sides += Html("<section><h2>{}</h2>{}</section>", ProcessorLink("", p->id, p->cpu_name), FiguresList(*p));
  const auto fa = FiguresOf(a.speeds);
  const auto fb = FiguresOf(b.speeds);
  Markup verdict;
  // A verdict needs figures on both sides; otherwise it stays empty and the page shows just the
  // two lists and the histogram.
  if (fa && fb) {
    // Equal medians count as `a` being faster, which does no harm: the percentage is then 0 and no
    // winner is named.
    const bool a_faster = fa->median >= fb->median;
    const Figures& fast = a_faster ? *fa : *fb;
    const Figures& slow = a_faster ? *fb : *fa;
    const std::string& fast_name = a_faster ? a.cpu_name : b.cpu_name;
    const std::string& slow_name = a_faster ? b.cpu_name : a.cpu_name;
    // Medians of 3600 and 3000 give 3600 / 3000 - 1 = 0.2, so 20 %. The floor of 1.0 keeps a
    // median of zero from being divided by.
    const auto percent = std::llround((fast.median / std::max(slow.median, 1.0) - 1) * 100);
    // Decided on the rounded number, so that "0 % faster" is never printed: 3010 against 3000 is
    // 0.33 %, rounds to 0 and reads as about as fast.
    verdict = percent == 0 ? Html("<p class=\"verdict\">By their medians the two are about as fast.</p>")
                           : Html("<p class=\"verdict\">{} is <strong>{} % faster</strong> than {} (median against "
                                  "median).</p>",
                                  fast_name, percent, slow_name);
  }
  return Layout("../", "Compare processors",
                Html("<h1>Two processors side by side</h1><div class=\"side-by-side\">{}</div>{}{}{}"
                     "<p><a href=\"cpulist.php\">The whole table</a></p>",
                     sides, verdict, SpeedHistogram({{a.cpu_name, a.speeds}, {b.cpu_name, b.speeds}}),
                     CompareForm(a, "compare", "")));
}

std::string CompareChoicePage(const ProcessorFacts& a, const std::string& search,
                              const std::vector<std::pair<std::string, std::string>>& found) {
  Markup items;
  // The processor being compared is left out of its own choices. The message below therefore tests
  // `items` and not `found`: a search that finds only this processor also has no other to offer.
  // The "&amp;" is written out because it belongs to the pattern, and Html() escapes only the
  // values put into it.
  for (const auto& [id, name] : found)
    if (id != a.id) items += Html("<li><a href=\"compare?a={}&amp;b={}\">{}</a></li>", a.id, id, name);
  return Layout("../", "Compare processors",
                Html("<h1>Compare {} with…</h1>{}{}<p>{}</p>", a.cpu_name, CompareForm(a, "compare", search),
                     items.empty() ? Html("<p class=\"empty\">No other processor's name holds that text.</p>")
                                   : Html("<ul class=\"choices\">{}</ul>", items),
                     ProcessorLink("", a.id, a.cpu_name)));
}

// A result's address lies as deep as a processor's, so kProcessorRoot fits here too. The
// processor's id is worked out from the name in the result, once for both links.
std::string ResultPage(const ResultFacts& r) {
  const std::string processor = ProcessorId(r.cpu_name);
  return Layout(kProcessorRoot, "Result",
                Html("<h1>One result</h1><dl class=\"entry\"><dt>Processor</dt><dd>{}</dd><dt>Speed</dt><dd>{}</dd>"
                     "<dt>Published speed</dt><dd>{}</dd><dt>Vendor</dt><dd>{}</dd><dt>Signature</dt><dd>{}</dd>"
                     "<dt>Date</dt><dd>{}</dd><dt>Plausibility</dt><dd>{}</dd></dl>"
                     "<p><a href=\"../processor/{}\">This processor's page</a> · "
                     "<a href=\"../cpulist.php\">The score table</a></p>",
                     ProcessorLink("../", processor, r.cpu_name), MhzText(r.speed), r.speed_published, r.vendor,
                     r.signature, DateText(r.submitted_at), MarkText(r.plausible, r.reason), processor));
}

Markup DeleteLinkSection(const std::string& token, const std::string& site) {
  // Printed in full, so a copy of the text is an address that works.
  const std::string shown = (site.empty() ? "" : site + "korvex/") + "delete/" + token;
  // The href stays relative even when the site's address is known; only the printed text depends
  // on `site`. It resolves from korvex/, where the submission page is served.
  return Html("<section class=\"private\"><h2>Your private link</h2><p>With this link you can delete this result "
              "from the table; the figures are recomputed without it:</p><p class=\"token\"><a href=\"delete/{}\">{}"
              "</a></p><p class=\"note\">Keep it to yourself. It is shown only on this page, only this once, and is "
              "sent nowhere else; the site keeps only a hash of it, so it cannot show it again.</p></section>",
              token, shown);
}

// Only asks: the deletion is left to the POST of the form, so that merely opening or preloading
// the link removes nothing. The form's action is the bare token, which from korvex/delete/TOKEN
// resolves to that same address.
std::string DeletePage(const ResultFacts& r, const std::string& token) {
  return Layout(kProcessorRoot, "Delete a result",
                Html("<h1>Delete this result?</h1><dl class=\"entry\"><dt>Processor</dt><dd>{}</dd><dt>Speed</dt>"
                     "<dd>{}</dd><dt>Date</dt><dd>{}</dd></dl><p>It is taken out of the table and deleted; this "
                     "machine's best row and every figure are recomputed without it. This cannot be undone.</p>"
                     "<form method=\"post\" action=\"{}\"><button type=\"submit\" class=\"button\">Delete this "
                     "result</button></form><p><a href=\"../cpulist.php\">Keep it and go to the table</a></p>",
                     r.cpu_name, MhzText(r.speed), DateText(r.submitted_at), token));
}

std::string DeletedPage() {
  return Layout(kProcessorRoot, "Result deleted",
                Html("<h1>Result deleted</h1><p>The result is no longer in the table, and the figures no longer "
                     "count it.</p><p><a href=\"../cpulist.php\">The score table</a></p>"));
}

// Builds up to three parts: the share of all machines that are slower, the place among machines
// with the same processor, and a link to that processor's page. An implausible score returns early
// with its reason and gets none of them. With no plausible machines counted, the first part is
// left out.
Markup StandingSection(const Submission& s, const Stored& stored) {
  if (!stored.plausible) {
    return Html("<section class=\"standing\"><h2>Where this machine stands</h2><p>{}</p></section>",
                MarkText(false, stored.reason));
  }
  Markup standing;
  // The machines counted include this one: alone, it has none to be faster than.
  if (stored.plausible_machines == 1) {
    standing = Html("<p class=\"percentile\">This is the only machine with a plausible score so far, so there is "
                    "none yet to compare it with.</p>");
  } else if (stored.plausible_machines > 1) {
    // Multiplied before dividing, as integer division the other way round would give 0. The result
    // is rounded down: 2 slower of 3 gives 200 / 3 = 66. As this machine is in the count but not
    // slower than itself, the fastest of 4 reads 75 %, not 100.
    standing = Html("<p class=\"percentile\">Faster than <strong>{} %</strong> of machines.</p>",
                    stored.machines_slower * 100 / stored.plausible_machines);
  }
  const std::optional<ProcessorFacts>& p = stored.processor;
  if (p) {
    if (const auto f = FiguresOf(p->speeds)) {
      // One more than the number of faster machines, less this machine's own earlier best if that
      // is among them: with 3 faster, one of them its own, the place is 3 + 1 - 1 = 3, shown as
      // "3rd".
      const std::int64_t place = MachinesFaster(p->speeds, s.speed) + 1 - (stored.own_plausible_best_faster ? 1 : 0);
      standing += Html("<p class=\"among\"><strong>{}</strong> of {} with this processor; their median is {}.</p>{}",
                       Ordinal(place), Count(f->machines, "machine", "machines"), MhzText(f->median),
                       SpeedHistogram({{p->cpu_name, p->speeds}}, s.speed));
    }
    // Stands outside the test for figures, so the link is given whenever the processor is known,
    // even without a median to show.
    standing += Html("<p><a href=\"processor/{}\">This processor's page</a></p>", p->id);
  }
  return Html("<section class=\"standing\"><h2>Where this machine stands</h2>{}</section>", standing);
}

}  // namespace korvex::site
