/*
 * Turns the clock figures of a finished report into labelled lines of text. ClockLines walks the
 * report from the measuring method down to the virtual machine, lets a helper word the longer
 * parts, and gathers everything in one LabelledLines, where an empty label continues the entry
 * above. Prose is wrapped to the width asked for, while the table's rows keep their fixed columns.
 * Nothing is measured here: a figure that is not a number in the report comes out as "none", a
 * dash or a sentence.
 */
#include "tools/clock_text.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "cpu/diVir40.h"
#include "tools/text_encoding.h"

namespace korvex::report {
namespace {

std::string Fixed(double value, int decimals) {
  // Room for 31 characters; snprintf cuts off what is longer.
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// For running text, where a missing figure reads "none"; Cell serves the table and gives "-".
std::string Mhz(const Document& value) { return value.is_number() ? Fixed(value.get<double>(), 1) + " MHz" : "none"; }

std::string Cell(const Document& value, int decimals, const char* unit) {
  return value.is_number() ? Fixed(value.get<double>(), decimals) + unit : "-";
}

std::string RightAligned(const std::string& text, std::size_t width) {
  // The test guards an unsigned subtraction: a text wider than the column comes back whole instead
  // of asking for a huge run of blanks.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Words gathered into lines no wider than `width`.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
  // Starting with one empty line keeps front() in Add valid even for a text without words.
  std::vector<std::string> lines{""};
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    // The 1 is the blank between two words: at width 10, "alone" and "3600.0" need 5 + 1 + 6 = 12,
    // so the second starts a new line. A word wider than the width is not split and overruns its
    // line.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
  }
  return lines;
}

void Add(LabelledLines& lines, const std::string& label, const std::string& value, std::size_t width) {
  const std::vector<std::string> wrapped = Wrapped(value, width);
  lines.emplace_back(label, wrapped.front());
  for (std::size_t i = 1; i < wrapped.size(); ++i) lines.emplace_back("", wrapped[i]);
}

// The heads and the cells under them share this width, which keeps them in line: "all-core", 8
// characters, gets 3 blanks before it.
constexpr std::size_t kColumn = 11;

void Table(LabelledLines& lines, const Document& processors) {
  // One processor with a core clock is enough for a table; cells without a figure show "-".
  const bool any = std::any_of(processors.begin(), processors.end(),
                               [](const Document& processor) { return processor["clocks"]["core_mhz"].is_number(); });
  if (!any) {
    lines.emplace_back("Per processor", "no figures");
    return;
  }
  const char* const heads[] = {"alone", "spread", "all-core", "spread", "counter", "of rated"};
  std::string head = "processor";
  for (const char* title : heads) head += RightAligned(title, kColumn);
  lines.emplace_back("Per processor (MHz)", head);
  for (const auto& processor : processors) {
    const Document& c = processor["clocks"];
    // 9 is the length of "processor", the head above this column.
    std::string row = RightAligned(std::to_string(processor["index"].get<unsigned>()), 9);
    row += RightAligned(Cell(c["core_mhz"], 1, ""), kColumn);
    row += RightAligned(Cell(c["core_spread_pct"], 2, " %"), kColumn);
    row += RightAligned(Cell(c["all_core_mhz"], 1, ""), kColumn);
    row += RightAligned(Cell(c["all_core_spread_pct"], 2, " %"), kColumn);
    row += RightAligned(Cell(c["cycles_counter_mhz"], 1, ""), kColumn);
    row += RightAligned(Cell(c["rated_pct"], 1, " %"), kColumn);
    lines.emplace_back("", row);
  }
}

std::string ProcessorList(const Document& numbers) {
  std::string text;
  for (const auto& number : numbers) text += (text.empty() ? "" : ",") + std::to_string(number.get<unsigned>());
  return text;
}

std::string AllCoreText(const Document& processors) {
  std::vector<double> all_core;
  for (const auto& processor : processors) {
    // Only processors with an all-core figure count, so the number in the text can be smaller than
    // the number of processors in the report.
    if (processor["clocks"]["all_core_mhz"].is_number()) all_core.push_back(processor["clocks"]["all_core_mhz"]);
  }
  if (all_core.empty()) {
    return processors.size() == 1 ? "not measured: one processor is measured alone" : "not measured";
  }
  // The list is not empty here, so both iterators point at a value.
  const auto [lowest, highest] = std::minmax_element(all_core.begin(), all_core.end());
  return Fixed(divir::Median(all_core), 1) + " MHz median of " + std::to_string(all_core.size()) +
         " processors started together (" + Fixed(*lowest, 1) + " to " + Fixed(*highest, 1) + ")";
}

// The percentage is the first processor's own, not an average over all of them.
std::string RatedText(const Document& first) {
  const Document& c = first["clocks"];
  if (!c["rated_mhz"].is_number()) return "none stated (no clock in the brand string, no CPUID leaf 0x16 base)";
  // The source can be read without a check of its own, as ProcessorClockFacts writes it whenever
  // there is a rated clock.
  std::string text = Fixed(c["rated_mhz"].get<double>(), 0) + " MHz from " + c["rated_source"].get<std::string>();
  if (c["rated_pct"].is_number()) text += "; the core clock alone is " + Fixed(c["rated_pct"].get<double>(), 1) + " % of it";
  return text;
}

std::string CounterRateText(const Document& sources) {
  std::string os = Mhz(sources["os_tsc_mhz"]);
  if (sources["os_tsc_source"].is_string()) {
    const std::string source = sources["os_tsc_source"].get<std::string>();
    // With a rate the source follows in brackets; without one it replaces "none".
    os = sources["os_tsc_mhz"].is_number() ? os + " (" + source + ")" : source;
  }
  return "measured: " + Mhz(sources["tsc_measured_mhz"]) + "; CPUID leaf 0x15: " + Mhz(sources["tsc_cpuid_15h_mhz"]) +
         "; hypervisor leaf 0x40000010: " + Mhz(sources["hypervisor_tsc_mhz"]) + "; operating system: " + os;
}

}  // namespace

LabelledLines ClockLines(const Document& report, std::size_t value_width) {
  LabelledLines lines;
  const Document& processors = report["processors"];
  // Everything below needs at least one processor, processors.front() above all.
  if (processors.empty()) return lines;
  const Document& sources = report["machine"]["clock_sources"];

  // A set drops repeats, so processors measured the same way share one "Method" line; differing
  // methods come out in sorted order, not in processor order.
  std::set<std::string> methods;
  for (const auto& processor : processors) methods.insert(processor["clocks"]["method"].get<std::string>());
  for (const std::string& method : methods) Add(lines, "Method", method, value_width);
  Table(lines, processors);
  for (const auto& group : report["machine"]["core_type_clocks"]) {
    // A single core type gets no line; with two or more, each gets its own.
    if (report["machine"]["core_type_clocks"].size() < 2) break;
    Add(lines, "Core type", group["core_type"].get<std::string>() + " (" + ProcessorList(group["processors"]) +
                                "): alone " + Mhz(group["core_mhz"]) + ", all-core " + Mhz(group["all_core_mhz"]),
        value_width);
  }
  Add(lines, "All-core", AllCoreText(processors), value_width);
  Add(lines, "Rated", RatedText(processors.front()), value_width);
  Add(lines, "CPUID leaf 0x16",
      "base " + Mhz(sources["base_cpuid_16h_mhz"]) + ", maximum " + Mhz(sources["max_cpuid_16h_mhz"]), value_width);
  Add(lines, "Counter's rate", CounterRateText(sources), value_width);
  const Document& machine = sources["virtual_machine"];
  // The name may be the hypervisor's own bytes, so it passes through ShowControls before it is put
  // into the text.
  Add(lines, "Virtual machine",
      machine.is_string() ? divir::VirtualMachineMeaning(ShowControls(machine.get_ref<const std::string&>()))
                          : "none (no hypervisor in CPUID leaf 1)",
      value_width);
  return lines;
}

}  // namespace korvex::report
