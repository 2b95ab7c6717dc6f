#include "tools/modern_text.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "cpu/core/hypervisor.h"
#include "tools/text_encoding.h"

namespace korvex::report {
namespace {

std::string Shown(const Document& text) { return ShowControls(text.get_ref<const std::string&>()); }

std::string Plural(std::uint32_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "0-3, 8, 10-11".
std::string Ranges(const std::vector<std::uint32_t>& indices) {
  std::string text;
  for (std::size_t i = 0; i < indices.size();) {
    std::size_t last = i;
    while (last + 1 < indices.size() && indices[last + 1] == indices[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(indices[i]);
    if (last > i) text += "-" + std::to_string(indices[last]);
    i = last + 1;
  }
  return text;
}

std::string ProcessorsText(const std::vector<std::uint32_t>& indices) {
  return (indices.size() == 1 ? "processor " : "processors ") + Ranges(indices);
}

// Words joined by blanks, wrapped so that each line stays within kLineWidth.
void WrappedLines(Writer& out, std::string_view label, const std::string& first, const Document& words) {
  std::vector<std::string> lines{first};
  for (const auto& word : words) {
    const std::string text = Shown(word);
    if (kValueColumn + lines.back().size() + 1 + text.size() > kLineWidth) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + text;
  }
  out.Line(label, lines.front());
  for (std::size_t i = 1; i < lines.size(); ++i) out.Line("", lines[i]);
}

std::string SizeText(std::uint32_t kb) {
  if (kb < 1024) return std::to_string(kb) + " KiB";
  char text[32];
  if (kb % 1024 == 0)
    std::snprintf(text, sizeof text, "%u MiB", kb / 1024);
  else
    std::snprintf(text, sizeof text, "%.1f MiB", kb / 1024.0);
  return text;
}

std::string CacheLabel(const Document& cache) {
  const std::string level = "L" + std::to_string(cache["level"].get<unsigned>());
  const std::string kind = cache["kind"].get<std::string>();
  return level + (kind == "data" ? "d" : kind == "instruction" ? "i" : "") + " cache";
}

// The sizes of every cache instance of the processors shown, by level and
// kind: the processors whose ids differ only in the bits a cache's sharing
// covers are on one instance of it.
void CacheTotals(Writer& out, const Document& processors) {
  using Kind = std::pair<unsigned, std::string>;  // level, kind
  std::map<Kind, std::string> labels;
  std::map<Kind, std::map<std::tuple<unsigned, unsigned>, std::uint32_t>> instances;
  for (const auto& processor : processors) {
    const auto& topology = processor["topology"];
    for (const auto& cache : processor["cache_levels"]) {
      const Kind kind{cache["level"].get<unsigned>(), cache["kind"].get<std::string>()};
      const auto shared_by = cache["shared_by"].get<std::uint32_t>();
      const unsigned width = shared_by <= 1 ? 0 : static_cast<unsigned>(std::bit_width(shared_by - 1));
      labels[kind] = CacheLabel(cache);
      instances[kind].emplace(
          std::tuple{topology["package"].get<unsigned>(), topology["apic_id"].get<unsigned>() >> width},
          cache["size_kb"].get<std::uint32_t>());
    }
  }
  for (const auto& [kind, found] : instances) {
    std::uint32_t total = 0;
    for (const auto& [instance, size_kb] : found) total += size_kb;
    const auto count = static_cast<std::uint32_t>(found.size());
    out.Line(labels[kind], SizeText(total) + " (" + Plural(count, "instance", "instances") + ")");
  }
}

std::string MicroarchitectureText(const Document& found) {
  if (found.is_null()) return "not in the table";
  std::string text = Shown(found["name"]);
  if (!found["codename"].is_null()) text += ", codename " + Shown(found["codename"]);
  if (!found["process"].is_null()) text += ", " + Shown(found["process"]);
  return text;
}

std::string HypervisorText(const Document& hypervisor) {
  if (hypervisor.is_null()) return "none: the processors say they run on the machine itself";
  const std::string vendor = hypervisor["vendor"].get<std::string>();
  if (vendor.empty()) return "present, unnamed: leaf 0x40000000 gives no vendor string";
  std::string text = ShowControls(divir::HypervisorName(vendor)) + " (\"" + ShowControls(vendor) + "\")";
  if (!hypervisor["tsc_khz"].is_null()) {
    text += ", time-stamp counter " + std::to_string(hypervisor["tsc_khz"].get<std::uint32_t>()) + " kHz";
  }
  if (!hypervisor["bus_khz"].is_null())
    text += ", bus " + std::to_string(hypervisor["bus_khz"].get<std::uint32_t>()) + " kHz";
  return text;
}

std::string CoreTypeLabel(const std::string& type) {
  if (type == "general") return "Cores";
  std::string label = type + " cores";
  label[0] = static_cast<char>(label[0] - 'a' + 'A');
  return label;
}

std::string CacheLevelText(const Document& cache) {
  std::string text = std::to_string(cache["size_kb"].get<std::uint32_t>()) + " KB, ";
  if (cache["fully_associative"].get<bool>())
    text += "fully associative";
  else
    text += cache["ways"].is_null() ? "ways unknown" : std::to_string(cache["ways"].get<std::uint32_t>()) + "-way";
  text += ", " + std::to_string(cache["line_size"].get<std::uint32_t>()) + "-byte lines";
  if (!cache["sets"].is_null()) text += ", " + Plural(cache["sets"].get<std::uint32_t>(), "set", "sets");
  const auto shared_by = cache["shared_by"].get<std::uint32_t>();
  return text + (shared_by == 1 ? ", one logical processor's own"
                                : ", shared by up to " + std::to_string(shared_by) + " logical processors");
}

std::string CacheLevelLabel(const Document& cache) {
  const std::string kind = cache["kind"].get<std::string>();
  return "L" + std::to_string(cache["level"].get<unsigned>()) + " " + kind;
}

// Whether two processors share everything a section shows but their places.
bool Agree(const Document& one, const Document& other) {
  return one["topology"]["core_type"] == other["topology"]["core_type"] &&
         one["cache_levels"] == other["cache_levels"] && one["flags"] == other["flags"] &&
         one["feature_level"] == other["feature_level"] && one["microarchitecture"] == other["microarchitecture"];
}

void ModernSection(Writer& out, const std::vector<const Document*>& processors) {
  std::vector<std::uint32_t> indices;
  for (const Document* processor : processors) indices.push_back((*processor)["index"].get<std::uint32_t>());
  const Document& first = *processors.front();
  std::string heading = ProcessorsText(indices);
  heading[0] = 'P';
  out.Heading(heading + ", today's facts");
  out.Indent(2);
  out.Line("Core type", first["topology"]["core_type"].get<std::string>());
  out.Line("Microarchitecture", MicroarchitectureText(first["microarchitecture"]));
  out.Line("Feature level", first["feature_level"].get<std::string>());
  if (first["cache_levels"].empty()) out.Line("Cache levels", "none described");
  for (const auto& cache : first["cache_levels"]) out.Line(CacheLevelLabel(cache), CacheLevelText(cache));
  WrappedLines(out, "Flags", std::to_string(first["flags"].size()) + (first["flags"].empty() ? "" : ":"),
               first["flags"]);
  bool first_place = true;
  for (const Document* processor : processors) {
    const auto& topology = (*processor)["topology"];
    out.Line(first_place ? "Places" : "", "processor " + std::to_string((*processor)["index"].get<unsigned>()) +
                                              " in package " + std::to_string(topology["package"].get<unsigned>()) +
                                              ", core " + std::to_string(topology["core"].get<unsigned>()) +
                                              ", thread " + std::to_string(topology["thread"].get<unsigned>()) +
                                              ", APIC id " + std::to_string(topology["apic_id"].get<unsigned>()));
    first_place = false;
  }
  out.Outdent(2);
}

}  // namespace

void SummaryLines(Writer& out, const Document& report) {
  const auto& processors = report["processors"];
  const auto& machine = report["machine"];
  out.Heading("Summary");
  out.Indent(2);
  if (!processors.empty()) {
    const Document& first = processors.front();
    out.Line("Model name", Shown(first["name"]["text"]));
    out.Line("Microarchitecture", MicroarchitectureText(first["microarchitecture"]));
  }
  out.Line("Packages", machine["packages"].is_null() ? "not known: the processors do not fill their packages"
                                                     : std::to_string(machine["packages"].get<std::uint32_t>()));
  for (const auto& group : machine["core_types"]) {
    const auto cores = group["cores_per_package"].get<std::uint32_t>();
    const auto logical = group["logical_per_package"].get<std::uint32_t>();
    std::vector<std::uint32_t> indices = group["processors"].get<std::vector<std::uint32_t>>();
    out.Line(CoreTypeLabel(group["type"].get<std::string>()),
             Plural(cores, "core", "cores") + " and " + Plural(logical, "logical processor", "logical processors") +
                 " per package (" + ProcessorsText(indices) + ")");
  }
  CacheTotals(out, processors);
  if (!processors.empty()) {
    const Document& first = processors.front();
    out.Line("Feature level", first["feature_level"].get<std::string>());
    WrappedLines(out, "Flags", "", first["flags"]);
  }
  out.Line("Hypervisor", HypervisorText(machine["hypervisor"]));
  out.Outdent(2);
}

void ModernSections(Writer& out, const Document& report) {
  // Sections in the order of their first processor.
  std::vector<std::vector<const Document*>> sections;
  for (const auto& processor : report["processors"]) {
    const auto agrees = [&processor](const std::vector<const Document*>& section) {
      return Agree(*section.front(), processor);
    };
    const auto found = std::find_if(sections.begin(), sections.end(), agrees);
    if (found == sections.end()) {
      sections.push_back({&processor});
    } else {
      found->push_back(&processor);
    }
  }
  for (const auto& section : sections) {
    out.Blank();
    ModernSection(out, section);
  }
}

}  // namespace korvex::report
