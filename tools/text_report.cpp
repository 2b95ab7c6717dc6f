/*
 * Turns the report document, already collected, into the plain text people read; it measures
 * nothing itself. RenderText owns one Writer and passes it by reference through the summary, the
 * clocks and a section per processor, so the order of calls is the order of the text. Small
 * helpers turn document values into strings, while the section functions write lines. The Writer's
 * indent is shared state too: a section that indents must outdent by the same total, or what
 * follows it shifts.
 */
#include "tools/text_report.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "tools/clock_text.h"
#include "tools/modern_text.h"
#include "tools/text_encoding.h"
#include "tools/text_writer.h"

namespace korvex::report {
namespace {

// Always eight digits, so that values line up: 0x6A0 gives "0x000006A0". That is ten characters
// and the closing NUL, within the 16 bytes.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string YesNo(const Document& flag) { return flag.get<bool>() ? "yes" : "no"; }

// Texts are escaped here, before they are joined to labels or measured for wrapping. The reference
// spares a copy of the stored string.
std::string Shown(const Document& text) { return ShowControls(text.get_ref<const std::string&>()); }

// A quoted text, so that blanks at either end show.
std::string Quoted(const Document& text) { return "\"" + Shown(text) + "\""; }

// Gives, for example, "standard to 0x0000000D", or "standard none". The highest leaf is read only
// once the range is known to be supported.
std::string LeafRange(const char* name, const Document& range) {
  if (!range["supported"].get<bool>()) return std::string(name) + " none";
  return std::string(name) + " to " + Hex(range["highest_leaf"].get<std::uint32_t>());
}

std::string CacheText(const Document& cache) {
  if (!cache["available"].get<bool>()) return "none";
  std::string text = Shown(cache["size_text"]);
  const auto line_size = cache["line_size"].get<std::uint32_t>();
  // A line size of zero means unknown and is said in words, so that "0-byte lines" never appears;
  // 64 gives ", 64-byte lines".
  text += line_size == 0 ? ", line size unknown" : ", " + std::to_string(line_size) + "-byte lines";
  return text + ", " + Shown(cache["associativity"]);
}

// The short names in bit order, an absent feature marked with a leading "-",
// wrapped so that each line stays within kLineWidth.
void FeatureLines(Writer& out, std::string_view label, const Document& set) {
  if (!set["available"].get<bool>()) {
    out.Line(label, "not offered");
    return;
  }
  // The count opens the first line and takes part in the wrapping below. The colon follows only
  // when names do, so an empty list ends as "0 defined" if its count is 0.
  std::vector<std::string> lines{std::to_string(set["count"].get<std::uint32_t>()) + " defined"};
  if (!set["features"].empty()) lines.back() += ':';
  for (const auto& feature : set["features"]) {
    // Escaping comes before the width check because it lengthens a name: a NUL byte takes four
    // columns as \x00.
    const std::string word = (feature["available"].get<bool>() ? "" : "-") + Shown(feature["short_name"]);
    // The 1 is the space before the word. Values start at column 24, so a line has room for 76
    // characters: with 70 used, a word of 5 still fits (24 + 70 + 1 + 5 = 100) and one of 6 starts
    // a new line.
    if (kValueColumn + lines.back().size() + 1 + word.size() > kLineWidth) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
  }
  out.Line(label, lines.front());
  // An empty label prints no colon, only padding, so continuation lines start in the value column
  // under the first.
  for (std::size_t i = 1; i < lines.size(); ++i) out.Line("", lines[i]);
}

// Which figure is the counter's rate and which the clock the core runs at.
void SpeedLines(Writer& out, const Document& speed, bool from_dump) {
  // The measured rate is optional in the document, so its presence is checked before it is read.
  if (speed.contains("measured")) {
    out.Line("Time-stamp rate", std::to_string(speed["measured"].get<std::uint32_t>()) + " MHz measured, nominal " +
                                    Shown(speed["nominal_text"]));
  }
  out.Line("Time-stamp counter", speed["invariant_tsc"].get<bool>()
                                     ? "invariant: counts at a fixed rate, whatever the core's clock"
                                     : "not invariant: counts with the core's clock");
  const auto& core_clock = speed["core_clock"];
  std::string core_text;
  // The core clock holds a number only when there is a figure to show; otherwise the line stays
  // and gives the reason, which differs for a dump.
  if (core_clock.is_number()) {
    char mhz[32];
    std::snprintf(mhz, sizeof mhz, "%.1f", core_clock.get<double>());
    core_text = std::string(mhz) + " MHz under load: the clock the core runs at";
  } else {
    core_text = from_dump ? "none: a replayed processor runs no code" : "not measured";
  }
  out.Line("Core clock", core_text);
  // Two cases differ here: without the field there is no line at all, while an empty rating prints
  // "none".
  if (speed.contains("model_rating")) {
    const std::string rating = Shown(speed["model_rating"]);
    out.Line("Model rating", rating.empty() ? "none" : rating);
  }
}

void ProcessorSection(Writer& out, const Document& processor, bool from_dump) {
  out.Heading("Processor " + std::to_string(processor["index"].get<unsigned>()));
  out.Indent(2);

  const auto& vendor = processor["vendor"];
  out.Line("Vendor", Shown(vendor["name"]) + " (id " + std::to_string(vendor["vendor_id"].get<unsigned>()) + ")");
  out.Line("Vendor string", Quoted(vendor["vendor_string"]) + ", table row " + Quoted(vendor["signature"]) +
                                ", short name " + Quoted(vendor["short_name"]));
  out.Line("Vendor styles", "features " + std::to_string(vendor["feature_style"].get<unsigned>()) + ", caches " +
                                std::to_string(vendor["cache_style"].get<unsigned>()));

  const auto& name = processor["name"];
  const std::string name_text = Shown(name["text"]);
  out.Line("Name", name_text.empty() ? "\"\" (empty)" : name_text);
  out.Line("Name from", name["from_lookup"].get<bool>() ? "vendor lookup" : "brand string");

  const auto& signature = processor["signature"];
  out.Line("Signature", Shown(signature["text"]));
  std::string fields = Hex(signature["value"].get<std::uint32_t>()) + ", type " +
                       std::to_string(signature["processor_type"].get<std::uint32_t>()) + ", brand " +
                       std::to_string(signature["brand"].get<std::uint32_t>());
  if (signature["family_extended"].get<bool>()) fields += ", extended family";
  if (signature["model_extended"].get<bool>()) fields += ", extended model";
  out.Line("Signature value", fields);

  const auto& cpuid = processor["cpuid"];
  out.Line("CPUID leaves", LeafRange("standard", cpuid["standard"]) + ", " + LeafRange("extended", cpuid["extended"]) +
                               ", " + LeafRange("Transmeta", cpuid["transmeta"]));

  SpeedLines(out, processor["speed"], from_dump);

  const auto& serial = processor["serial"];
  // The text is printed even when no serial number is offered, with a prefix that marks it as the
  // bare leaf reading.
  out.Line("Serial number",
           (serial["available"].get<bool>() ? "" : "not offered; leaf 3 reads ") + Shown(serial["text"]));
  out.Line("Usage", std::to_string(processor["usage"].get<std::uint32_t>()));
  out.Line("FDIV flaw", YesNo(processor["errata"]["fdiv_flaw"]));
  out.Line("Flawed stepping", YesNo(processor["errata"]["flawed_stepping"]));

  out.Heading("Caches");
  out.Indent(2);
  const auto& cache = processor["cache"];
  out.Line("L1 instruction", CacheText(cache["l1_instruction"]));
  out.Line("L1 data", CacheText(cache["l1_data"]));
  out.Line("L1 unified", CacheText(cache["l1_unified"]));
  out.Line("L2", CacheText(cache["l2"]));
  out.Line("L3", CacheText(cache["l3"]));
  out.Line("Trace", CacheText(cache["trace"]));
  out.Outdent(2);

  out.Heading("Features (-NAME = defined but absent)");
  out.Indent(2);
  const auto& features = processor["features"];
  FeatureLines(out, "Leaf 1 EDX", features["standard"]);
  FeatureLines(out, "Leaf 1 ECX", features["standard_ecx"]);
  FeatureLines(out, "Leaf 80000001 EDX", features["extended"]);
  FeatureLines(out, "Leaf 80000007 EDX", features["power_management"]);
  // Undoes two indents at once, the 2 for the features and the 2 for the whole processor, so that
  // the next processor's heading starts at the margin again.
  out.Outdent(4);
}

// The count, and which processors follow when not all of them do.
std::string ProcessorsText(const Document& report) {
  const auto count = report["processor_count"]["count"].get<std::uint32_t>();
  const auto& shown = report["processors"];
  // The empty test also guards front() and back() below. With 8 counted and only processor 3
  // listed, the result is "8, 1 shown (processor 3)".
  if (shown.empty() || shown.size() >= count) return std::to_string(count);
  const std::string first = std::to_string(shown.front()["index"].get<unsigned>());
  const std::string last = std::to_string(shown.back()["index"].get<unsigned>());
  // Only the ends of the list are named, so "0 to 3" reads correctly only while the list is in
  // index order without gaps.
  std::string text = std::to_string(count) + ", " + std::to_string(shown.size()) + " shown (" +
                     (shown.size() == 1 ? "processor " + first : "processors " + first + " to " + last) + ")";
  if (count > kMostAddressableProcessors) text += "; the library numbers processors 0 to 255 only";
  return text;
}

}  // namespace

std::string RenderText(const Document& report) {
  Writer out;
  SummaryLines(out, report);
  ModernSections(out, report);
  out.Blank();
  const auto& count = report["processor_count"];
  // Any source other than "dump" is reported as this machine. The flag also picks the wording for
  // a missing core clock.
  const bool from_dump = report["source"].get<std::string>() == "dump";
  out.Line("Source", from_dump ? "recorded dump" : "this machine");
  out.Line("Processors", ProcessorsText(report));
  out.Line("Logical processors", std::to_string(count["logical_count"].get<std::uint32_t>()));
  out.Line("Multi-processor", YesNo(count["multi_processor"]));
  if (count["count"].get<std::uint32_t>() > kMostPinnableProcessors) {
    out.Line("Pinning", "processors beyond 31 cannot be chosen; their facts are read wherever the report runs");
  }
  if (!report["processors"].empty()) {
    out.Blank();
    out.Heading("Clocks");
    out.Indent(2);
    // ClockLines gets the width left beside the labels, 100 - 24 = 76 columns, since the values
    // start in the value column.
    for (const auto& [label, value] : ClockLines(report, kLineWidth - kValueColumn)) out.Line(label, value);
    out.Outdent(2);
  }
  for (const auto& processor : report["processors"]) {
    out.Blank();
    ProcessorSection(out, processor, from_dump);
  }
  // Take moves the text out of the Writer, so it has to be the last call.
  return out.Take();
}

}  // namespace korvex::report
