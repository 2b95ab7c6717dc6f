// Every recorded dump replayed through the microarchitecture table, beside
// what its collectors wrote down (collected-answers.json): the codename part
// of their "codename" (the text in brackets, after the marketing family) and
// their "technology". Each difference is decided from the registers below;
// any other difference fails.

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "cpu/naming/microarchitecture.h"
#include "cpu/naming/signature_facts.h"
#include "platform/simulated/cpuid_dump.h"
#include "tests/support/collected_answers.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

struct Difference {
  std::optional<std::string> ours;
  std::string why;
};

// Codenames where the table and the collectors differ, by dump.
const std::map<std::string, Difference> kCodenameDifferences = {
    {"intel/genuine-intel-cpu-4000.txt",
     {"Moorefield",
      "leaf 1 EAX 000506A0 is family 6, model 0x5A (extended model 5): Intel's Silvermont Atom Z3500 "
      "(Moorefield), INTEL_ATOM_SILVERMONT_MID2 in Linux's intel-family.h; the collectors read the model "
      "field 0xA alone and took it for a Pentium III (Coppermine)"}},
    {"amd/amd-phenom-9500-quad-core-processor.txt",
     {"Agena",
      "family 0x10 model 2 is Agena, a quad-core Phenom; the collectors add the L2 size per core "
      "(\"Agena/512K\"), which is no codename"}},
    {"intel/intel-pentium-d-820.txt",
     {"Smithfield", "the same codename, spelt \"SmithField\" by the collectors; Intel writes Smithfield"}},
    {"amd/amd-4700s-8-core-processor-desktop-kit.txt",
     {std::nullopt,
      "family 0x17 model 0x47 is a Zen 2 part (the collectors' own bracket says \"Zen 2\", the "
      "microarchitecture, which the table gives as its name); no public source names its die"}},
};

// Processes where the table and the collectors differ, by dump.
const std::map<std::string, Difference> kProcessDifferences = {
    {"intel/genuine-intel-cpu-4000.txt",
     {"22 nm", "a Silvermont Atom (see its codename), made at 22 nm, not a 180 nm Pentium III"}},
    {"intel/intel-cc150-cpu.txt",
     {"14 nm++", "the same process, spelt \"14++ nm\" by the collectors; Intel names it 14nm++"}},
    {"amd/amd-4700s-8-core-processor-desktop-kit.txt",
     {"TSMC N7", "the same process; TSMC names it N7, the collectors \"N7FF\""}},
    {"amd/amd-k5-pr75.txt",
     {"350 nm", "the SSA/5 K5 (family 5, model 0) was made at 350 nm as the 5k86 was (Wikipedia \"AMD K5\"); "
                "the collectors give none"}},
};

// The codename inside the last brackets of the collectors' text, if any.
std::optional<std::string> CodenamePart(const std::string& recorded) {
  const std::size_t open = recorded.rfind('(');
  if (open == std::string::npos || recorded.back() != ')') return std::nullopt;
  return recorded.substr(open + 1, recorded.size() - open - 2);
}

// The collectors' process in the table's spelling: micrometres as
// nanometres, "unknown" as none.
std::optional<std::string> ProcessPart(const std::string& recorded) {
  if (recorded == "unknown" || recorded.empty()) return std::nullopt;
  const std::string micro = " µm";
  if (recorded.starts_with("0.") && recorded.ends_with(micro)) {
    std::string digits = recorded.substr(2, recorded.size() - 2 - micro.size());
    while (digits.size() < 3) digits += '0';
    return std::to_string(std::stoi(digits)) + " nm";
  }
  return recorded;
}

void ExpectAgreement(const std::string& dump, const std::optional<std::string>& ours,
                     const std::optional<std::string>& theirs, const std::map<std::string, Difference>& known,
                     int& agreed) {
  const auto difference = known.find(dump);
  if (difference == known.end()) {
    EXPECT_EQ(ours, theirs) << "a difference not in the table";
    agreed += ours == theirs;
  } else {
    EXPECT_NE(ours, theirs) << "listed as a difference, yet agrees: " << difference->second.why;
    EXPECT_EQ(ours, difference->second.ours) << difference->second.why;
  }
}

TEST(MicroarchitectureAgreement, EveryDumpBesideTheCollectorsAnswers) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  int codenames = 0, processes = 0;
  for (const auto& [dump, records] : korvex::test::CollectedAnswers()) {
    SCOPED_TRACE(dump);
    const platform::CpuidDump registers = platform::LoadCpuidDump(korvex::test::DumpPath(dump));
    const platform::RecordedProcessor& first = registers.processors.front();
    const auto m = MicroarchitectureOf(SignatureFactsOf(
        [&](std::uint32_t leaf, std::uint32_t subleaf) { return first.Answer(leaf, subleaf); }));
    ASSERT_TRUE(m) << "no row for this dump";
    // A hybrid's records share the codename and process of their package.
    const korvex::test::CollectedAnswer& record = records.front();
    ExpectAgreement(dump, m->codename, CodenamePart(record.codename), kCodenameDifferences, codenames);
    ExpectAgreement(dump, m->process, ProcessPart(record.technology), kProcessDifferences, processes);
  }
  RecordProperty("codenames_agreeing", codenames);
  RecordProperty("processes_agreeing", processes);
  std::cout << "agree with the collectors on " << codenames << " codenames and " << processes << " processes of "
            << korvex::test::CollectedAnswers().size() << " dumps\n";
}

}  // namespace
}  // namespace divir
