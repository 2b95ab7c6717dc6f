// Every recorded dump's flags and x86-64 level beside what its collectors
// recorded (collected-answers.json): each difference is decided from the
// registers and written down below with who is right; any other fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cpu/core/core_type.h"
#include "cpu/features/feature_level.h"
#include "cpu/features/linux_flags.h"
#include "platform/simulated/cpuid_dump.h"
#include "tests/support/collected_answers.h"
#include "tests/support/register_views.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::CollectedAnswer;
using korvex::test::CollectedAnswers;
using korvex::test::DumpPath;
using korvex::test::DumpsPresent;

// Replays the recorded processors through LinuxFlags and FeatureLevel and holds the results
// against what the collectors wrote down. ProcessorFor pairs a record with a processor of its
// dump, RecordedFlags turns the record's names into Linux's, and CollectorVocabulary limits the
// flag comparison to names that some record uses. The tables of differences are constant data: the
// flag test gathers its differences first and then checks them against its table in both
// directions, while the level test looks up a row by file and expects both sides exactly as that
// row gives them. Both tests skip when the dumps or the answers are absent.
constexpr auto ViewOf = korvex::test::ViewOfRecorded;

// The first processor of the dump of the record's core type.
const platform::RecordedProcessor* ProcessorFor(const platform::CpuidDump& dump, const CollectedAnswer& answer) {
  // The result points into dump.processors, so the caller must keep the dump alive and unchanged
  // while it uses the pointer.
  for (const auto& processor : dump.processors) {
    // The core type is worked out from the processor's own registers and its text must equal the
    // record's purpose exactly. The first match wins, so further processors of the same core type
    // are not compared.
    if (CoreTypeText(CoreTypeOf(ViewOf(processor))) == answer.purpose) return &processor;
  }
  // Both tests assert on this null, which ends the whole test rather than skipping one record.
  return nullptr;
}

// The collectors' names that are not Linux's: a bit Linux shows under
// another name, or one it does not show at all.
struct CollectorName {
  // Compared by content with a recorded flag, exactly and with regard to case.
  const char* collector;
  const char* linux_name;  // nullptr: Linux shows no such flag
};
// Searched from the top, and the first row that fits wins, so a collector name needs one row at
// most. A name without a row is taken to be Linux's already.
const CollectorName kCollectorNames[] = {
    // Leaf 0x80000007 EDX: bit 7 HwPstate is Linux's hw_pstate, bit 12
    // ProcPowerReporting ("power accumulator") its acc_power.
    {"hwpstate", "hw_pstate"},
    {"pa", "acc_power"},
    // Bits 0 to 6 of the same register (temperature sensor, FID, VID,
    // THERMTRIP, thermal monitor, software thermal control, 100 MHz steps)
    // have no Linux flag.
    {"ts", nullptr},
    {"ttp", nullptr},
    {"tm_amd", nullptr},
    {"stc", nullptr},
    {"100mhzsteps", nullptr},
    // Leaf 1 ECX bit 27 is the operating system's CR4.OSXSAVE, hidden by
    // Linux and reported apart here (OsEnabledStateOf).
    {"osxsave", nullptr},
};

// The record's flags in Linux's names, without those Linux does not show.
std::set<std::string> RecordedFlags(const CollectedAnswer& answer) {
  // A set, so a record that held both hwpstate and hw_pstate would still yield one hw_pstate.
  std::set<std::string> flags;
  for (const std::string& flag : answer.flags) {
    const auto renamed = std::find_if(std::begin(kCollectorNames), std::end(kCollectorNames),
                                      [&flag](const CollectorName& name) { return flag == name.collector; });
    if (renamed == std::end(kCollectorNames)) {
      // An unknown collector spelling passes through here unchanged and then shows up in the flag
      // test as a recorded flag that Korvex lacks.
      flags.insert(flag);
    } else if (renamed->linux_name != nullptr) {
      // A row with a null linux_name reaches neither insert. The name osxsave, for example,
      // vanishes from the record and so stays out of the vocabulary as well.
      flags.insert(renamed->linux_name);
    }
  }
  return flags;
}

// Every flag the collectors name anywhere: Korvex's other flags (arat, erms,
// xsaveopt, ...) lie outside what they record and are compared with nothing.
std::set<std::string> CollectorVocabulary() {
  // One vocabulary serves all dumps. The C7-M's nx counts as a difference although its own record
  // omits it, because another record names nx; a vocabulary for each dump would hide such gaps.
  std::set<std::string> vocabulary;
  for (const auto& [file, answers] : CollectedAnswers()) {
    for (const auto& answer : answers) {
      // Taken after the renaming, so the vocabulary holds hw_pstate and not hwpstate, the spelling
      // in which LinuxFlags is looked up.
      const std::set<std::string> flags = RecordedFlags(answer);
      vocabulary.insert(flags.begin(), flags.end());
    }
  }
  return vocabulary;
}

// One accepted disagreement. File, flag and direction together form the key that the test matches;
// there is no core type in it, so a row covers every record of that dump.
struct FlagDifference {
  // The dump's path as CollectedAnswers keys it, relative to what DumpPath resolves.
  const char* file;
  const char* flag;
  // Part of the key: a row with the wrong direction fails twice, once because the real difference
  // is unexplained and once because the row's own difference was not seen.
  bool korvex_has;  // Korvex names it and the record does not, or the reverse
  // For the reader only; the test neither compares nor prints it.
  const char* why;
};

// Why Korvex and the record differ, decided from the registers.
constexpr const char* kEffectiveFrequency =
    "Korvex right: leaf 6 ECX bit 0 (APERF and MPERF) is set, which Linux shows as aperfmperf; the collector "
    "names aperfmperf from leaf 0x80000007 EDX bit 10 (AMD's read-only effective frequency), clear here";
// Applied to rows with korvex_has true, where the flag is in LinuxFlags' answer and absent from
// the record.
constexpr const char* kPrefetchw =
    "Korvex right: leaf 0x80000001 ECX bit 8 (PREFETCHW) is set, which Linux shows as 3dnowprefetch on every "
    "vendor; the collector does not name it on Intel and Zhaoxin";
constexpr const char* kSingleThreadHt =
    "Korvex right: leaf 1 EDX bit 28 is set and Linux shows ht whatever the thread count; the collector leaves "
    "it out on a single-thread processor";
constexpr const char* kK6MachineCheck =
    "Korvex right as Linux reads it: leaf 1 EDX bit 7 is set, but the K5 and K6 lack the machine-check "
    "registers and Linux clears mce below family 6 (amd.c); the collector reads the bare bit";
// Where to find the bits in a dump: leaf 1 EDX has acpi at 22, ss at 27 and tm at 29; leaf 1 ECX
// has vmx at 5, smx at 6, est at 7, tm2 at 8 and xtpr at 14; leaf 0x80000001 EDX has nx at 20.
constexpr const char* kViaUnnamed =
    "Korvex right: the bit is set in the registers; the collector names it on no Via or Zhaoxin processor";
constexpr const char* kC3ThreeDNow =
    "Korvex right: leaf 0x80000001 EDX bit 31 (3DNow!) is set, as the C3 before the Nehemiah has it (Linux "
    "centaur.c); the collector does not name it on Via";
// Worked out: C1705F8C has bits 31, 30, 22, 21, 20, 12, 9 and 3 set, among others. Read as leaf 1
// ECX they would be hypervisor, rdrand, movbe, x2apic, sse4_2, fma, ssse3 and monitor, which are
// the Samuel's rows with korvex_has false.
constexpr const char* kSamuelStaleEcx =
    "the record wrong: the Samuel defines no ECX bit in leaf 1 and leaves ECX as the caller set it (the same "
    "C1705F8C in leaves 1, 0x80000000 and 0x80000001); the collector read the stale word as features";

// The order of rows does not matter, since the test copies them into a set. A row must match a
// difference that really occurs, so remove it when the difference goes away.
const FlagDifference kFlagDifferences[] = {
    {"amd/amd-a8-6410-apu-with-amd-radeon-r5-graphics.txt", "aperfmperf", true, kEffectiveFrequency},
    {"amd/amd-c-50-processor.txt", "aperfmperf", true, kEffectiveFrequency},
    {"amd/amd-fx-8150-eight-core-processor.txt", "aperfmperf", true, kEffectiveFrequency},
    {"amd/amd-k5-pr133.txt", "mce", false, kK6MachineCheck},
    {"amd/amd-k5-pr75.txt", "mce", false, kK6MachineCheck},
    {"amd/amd-k6-2-chomper.txt", "mce", false, kK6MachineCheck},
    {"amd/amd-k6-iii-sharptooth.txt", "mce", false, kK6MachineCheck},
    {"amd/amd-k6.txt", "mce", false, kK6MachineCheck},
    {"intel/12th-gen-intel-core-i3-1220p.txt", "3dnowprefetch", true, kPrefetchw},
    {"intel/12th-gen-intel-core-i3-1220p.txt", "aperfmperf", true, kEffectiveFrequency},
    {"intel/genuine-intel-cpu-4000.txt", "3dnowprefetch", true, kPrefetchw},
    {"intel/genuine-intel-cpu-4000.txt", "aperfmperf", true, kEffectiveFrequency},
    {"intel/intel-atom-cpu-230.txt", "aperfmperf", true, kEffectiveFrequency},
    {"intel/intel-cc150-cpu.txt", "3dnowprefetch", true, kPrefetchw},
    {"intel/intel-cc150-cpu.txt", "aperfmperf", true, kEffectiveFrequency},
    {"intel/intel-celeron-cpu-1.70ghz.txt", "ht", true, kSingleThreadHt},
    {"intel/intel-celeron-cpu-420.txt", "aperfmperf", true, kEffectiveFrequency},
    {"intel/intel-celeron-cpu-g1610.txt", "aperfmperf", true, kEffectiveFrequency},
    {"intel/intel-core-cpu-q-820.txt", "aperfmperf", true, kEffectiveFrequency},
    {"intel/intel-core-i3-4130-cpu.txt", "aperfmperf", true, kEffectiveFrequency},
    {"intel/intel-pentium-4-cpu-1.60ghz.txt", "ht", true, kSingleThreadHt},
    {"via/via-c7-m-processor-1200mhz.txt", "acpi", true, kViaUnnamed},
    {"via/via-c7-m-processor-1200mhz.txt", "est", true, kViaUnnamed},
    {"via/via-c7-m-processor-1200mhz.txt", "nx", true, kViaUnnamed},
    {"via/via-c7-m-processor-1200mhz.txt", "tm", true, kViaUnnamed},
    {"via/via-c7-m-processor-1200mhz.txt", "tm2", true, kViaUnnamed},
    {"via/via-c7-m-processor-1200mhz.txt", "xtpr", true, kViaUnnamed},
    {"via/via-ezra.txt", "3dnow", true, kC3ThreeDNow},
    {"via/via-nano-processor.txt", "acpi", true, kViaUnnamed},
    {"via/via-nano-processor.txt", "est", true, kViaUnnamed},
    {"via/via-nano-processor.txt", "nx", true, kViaUnnamed},
    {"via/via-nano-processor.txt", "ss", true, kViaUnnamed},
    {"via/via-nano-processor.txt", "tm", true, kViaUnnamed},
    {"via/via-nano-processor.txt", "tm2", true, kViaUnnamed},
    {"via/via-nano-processor.txt", "vmx", true, kViaUnnamed},
    {"via/via-nano-processor.txt", "xtpr", true, kViaUnnamed},
    {"via/via-samuel.txt", "3dnow", true, kC3ThreeDNow},
    {"via/via-samuel.txt", "fma", false, kSamuelStaleEcx},
    {"via/via-samuel.txt", "hypervisor", false, kSamuelStaleEcx},
    {"via/via-samuel.txt", "monitor", false, kSamuelStaleEcx},
    {"via/via-samuel.txt", "movbe", false, kSamuelStaleEcx},
    {"via/via-samuel.txt", "rdrand", false, kSamuelStaleEcx},
    {"via/via-samuel.txt", "sse4_2", false, kSamuelStaleEcx},
    {"via/via-samuel.txt", "ssse3", false, kSamuelStaleEcx},
    {"via/via-samuel.txt", "x2apic", false, kSamuelStaleEcx},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "3dnowprefetch", true, kPrefetchw},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "acpi", true, kViaUnnamed},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "aperfmperf", true, kEffectiveFrequency},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "est", true, kViaUnnamed},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "nx", true, kViaUnnamed},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "smx", true, kViaUnnamed},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "ss", true, kViaUnnamed},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "tm", true, kViaUnnamed},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "tm2", true, kViaUnnamed},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "vmx", true, kViaUnnamed},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "xtpr", true, kViaUnnamed},
};

// Both levels are written out, so a listed dump is still checked on each side and not merely
// excused.
struct LevelDifference {
  const char* file;
  // What FeatureLevel must return for each record of the dump.
  const char* korvex;
  // What the record must still say; a corrected record fails until the row is changed.
  const char* recorded;
  const char* why;
};

// Each a record above what the registers allow (the psABI's sets, checked
// feature by feature); Korvex is right in every one.
const LevelDifference kLevelDifferences[] = {
    {"amd/amd-a10-4600m-apu-with-radeon-hd-graphics.txt", "x86-64-v2", "x86-64-v3",
     "Piledriver: no AVX2, BMI1, BMI2 or MOVBE (leaf 7 EBX bits 5, 3, 8; leaf 1 ECX bit 22)"},
    {"amd/amd-a8-6410-apu-with-amd-radeon-r5-graphics.txt", "x86-64-v2", "x86-64-v3",
     "Puma: no AVX2, BMI2 or FMA (leaf 7 EBX bits 5, 8; leaf 1 ECX bit 12)"},
    {"amd/amd-c-50-processor.txt", "x86-64-v1", "x86-64-v2", "Bobcat: no SSE4.1 or SSE4.2 (leaf 1 ECX bits 19, 20)"},
    {"amd/amd-fx-8150-eight-core-processor.txt", "x86-64-v2", "x86-64-v3",
     "Bulldozer: FMA4 but no FMA, no AVX2, BMI1, BMI2, F16C or MOVBE"},
    {"intel/intel-atom-cpu-230.txt", "x86-64-v1", "x86-64-v2",
     "Bonnell: no POPCNT, SSE4.1 or SSE4.2 (leaf 1 ECX bits 23, 19, 20)"},
    {"intel/intel-celeron-cpu-420.txt", "x86-64-v1", "x86-64-v2",
     "Conroe-L: no POPCNT, SSE4.1 or SSE4.2 (leaf 1 ECX bits 23, 19, 20)"},
    {"intel/intel-celeron-cpu-g1610.txt", "x86-64-v2", "x86-64-v3",
     "a Celeron of Ivy Bridge: no AVX (leaf 1 ECX bit 28), nor AVX2, BMI1, BMI2, FMA, LZCNT or MOVBE"},
    {"via/via-ezra.txt", "i586", "i686", "the C3 Ezra has no CMOV (leaf 1 EDX bit 15), though of family 6"},
    {"via/via-nano-processor.txt", "x86-64-v1", "x86-64-v2", "the Nano of model 0xF: no SSE4.2 (leaf 1 ECX bit 20)"},
    {"via/via-samuel.txt", "i586", "i686", "the C3 Samuel has no CMOV (leaf 1 EDX bit 15), though of family 6"},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", "x86-64-v2", "x86-64-v3",
     "no AVX2 or FMA (leaf 7 EBX bit 5 and leaf 1 ECX bit 12 clear)"},
};

TEST(FlagsAgreement, EveryDumpAgreesWithItsRecordOrTheDifferenceIsExplained) {
  // Without this skip, an empty set of answers would leave nothing seen and make every explained
  // row fail as gone.
  if (!DumpsPresent() || CollectedAnswers().empty()) GTEST_SKIP() << "no collected answers beside the dumps";
  // Built before the loop because it needs the records of all dumps, not just those already
  // visited.
  const std::set<std::string> vocabulary = CollectorVocabulary();
  // The tuple holds std::string rather than const char*, so entries compare by their text and not
  // by address.
  std::set<std::tuple<std::string, std::string, bool>> explained;
  for (const auto& d : kFlagDifferences) explained.insert({d.file, d.flag, d.korvex_has});
  // Filled over all records and judged only at the end. When two core types of one dump show the
  // same difference, it is stored once.
  std::set<std::tuple<std::string, std::string, bool>> seen;
  for (const auto& [file, answers] : CollectedAnswers()) {
    const platform::CpuidDump dump = platform::LoadCpuidDump(DumpPath(file));
    for (const CollectedAnswer& answer : answers) {
      // This trace ends with the loop body, so the checks after the loop have to name the file in
      // their own messages.
      SCOPED_TRACE(file + " (" + answer.purpose + ")");
      const platform::RecordedProcessor* processor = ProcessorFor(dump, answer);
      ASSERT_NE(processor, nullptr);
      const std::vector<std::string> flags = LinuxFlags(ViewOf(*processor));
      std::set<std::string> ours;
      for (const auto& flag : flags) {
        // Drops names such as arat that no record uses; otherwise each would count as a difference
        // on every dump that has it. The recorded side needs no such filter, as its names make up
        // the vocabulary.
        if (vocabulary.count(flag) != 0) ours.insert(flag);
      }
      const std::set<std::string> recorded = RecordedFlags(answer);
      for (const auto& flag : ours) {
        // For example the Celeron 1.70GHz's ht: LinuxFlags names it, the record does not, and the
        // entry gets true.
        if (recorded.count(flag) == 0) seen.insert({file, flag, true});
      }
      for (const auto& flag : recorded) {
        // The reverse: the K6's mce is in the record but not in LinuxFlags' answer, so the entry
        // gets false.
        if (ours.count(flag) == 0) seen.insert({file, flag, false});
      }
    }
  }
  // New differences fail here, printed in the shape of a table row without its reason.
  for (const auto& difference : seen) {
    EXPECT_TRUE(explained.count(difference) != 0)
        << "unexplained: {\"" << std::get<0>(difference) << "\", \"" << std::get<1>(difference) << "\", "
        << (std::get<2>(difference) ? "true" : "false") << "}";
  }
  // The other direction keeps the table exact: a row whose difference no longer occurs fails too,
  // so old explanations cannot linger and cover a later change.
  for (const auto& difference : explained) {
    EXPECT_TRUE(seen.count(difference) != 0)
        << "explained but gone: " << std::get<0>(difference) << " " << std::get<1>(difference);
  }
}

// Unlike the flag test, this one judges each record inside the loop, where the trace names the
// file and core type.
TEST(FeatureLevelAgreement, EveryDumpAgreesWithItsRecordOrTheDifferenceIsExplained) {
  if (!DumpsPresent() || CollectedAnswers().empty()) GTEST_SKIP() << "no collected answers beside the dumps";
  for (const auto& [file, answers] : CollectedAnswers()) {
    const platform::CpuidDump dump = platform::LoadCpuidDump(DumpPath(file));
    for (const CollectedAnswer& answer : answers) {
      SCOPED_TRACE(file + " (" + answer.purpose + ")");
      const platform::RecordedProcessor* processor = ProcessorFor(dump, answer);
      ASSERT_NE(processor, nullptr);
      const std::string level = FeatureLevel(ViewOf(*processor));
      // Looked up by file alone, so all records of a listed dump must show the same pair of
      // levels.
      const auto known = std::find_if(std::begin(kLevelDifferences), std::end(kLevelDifferences),
                                      [&file](const LevelDifference& d) { return file == d.file; });
      if (known == std::end(kLevelDifferences)) {
        // Without a row the two texts must be equal, with no ranking of levels.
        EXPECT_EQ(level, answer.feature_level);
      } else {
        // For the Ezra this demands i586 from FeatureLevel and i686 from the record; a change on
        // either side fails, even one that makes them agree.
        EXPECT_EQ(level, known->korvex);
        EXPECT_EQ(answer.feature_level, known->recorded);
      }
    }
  }
}

}  // namespace
}  // namespace divir
