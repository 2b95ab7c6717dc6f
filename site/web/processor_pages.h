#pragma once
// The pages about processors and single results: a processor's figures,
// histogram and machines; two processors side by side; one submission; and
// where a newly submitted machine stands. Every text from a submission is
// escaped.
//
// An implausible result counts where the table counts rows and nowhere
// else: it keeps its place in the score table, marked, and counts in the
// table's ranks, while the figures (a processor's, the chart above the
// table, the percentage a new score is faster than) count only plausible
// scores. Its pages say so in those words.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "site/core/store.h"
#include "site/core/submission.h"
#include "site/web/markup.h"

namespace korvex::site {

// At /korvex/processor/ID.
std::string ProcessorPage(const ProcessorFacts& processor, const TablePage& rows, int page);
// At /korvex/compare?a=ID&b=ID.
std::string ComparePage(const ProcessorFacts& a, const ProcessorFacts& b);
// At /korvex/compare?a=ID&q=TEXT: the processors to compare `a` with.
std::string CompareChoicePage(const ProcessorFacts& a, const std::string& search,
                              const std::vector<std::pair<std::string, std::string>>& found);
// At /korvex/result/ID.
std::string ResultPage(const ResultFacts& result);

// The part of the page after a submission that says where it stands among
// all machines and among those with its processor.
Markup StandingSection(const Submission& submission, const Stored& stored);

// The private delete link on the page after a submission, shown this once.
// `site` as for SubmissionPage.
Markup DeleteLinkSection(const std::string& token, const std::string& site);
// At /korvex/delete/TOKEN: what the link deletes, and a form that POSTs to
// the same address (a GET never deletes).
std::string DeletePage(const ResultFacts& result, const std::string& token);
// The answer to that POST.
std::string DeletedPage();

// "4,392 MHz", rounded to a whole MHz.
std::string MhzText(double mhz);
// "1st", "2nd", "13th".
std::string Ordinal(std::int64_t n);

// What an implausible result's pages say of it after its reason.
inline constexpr const char* kImplausibleCounts =
    "It keeps its place in the score table, marked implausible, and the table's ranks count it. Every figure leaves "
    "it out: its processor's machine count, median, quartiles, slowest, fastest, confidence and histogram; the chart "
    "above the table; and the percentage of machines a new score is faster than.";

}  // namespace korvex::site
