// Cores, logical processors and caches of every recorded dump against what
// its collectors recorded. Where the two differ, the registers decide, and
// the table below says which reading is right and why; a difference the
// table does not explain fails, and so does a row that no longer differs.

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "cpu/diVir40.h"
#include "tests/support/collected_answers.h"
#include "tests/support/test_support.h"

namespace {

using korvex::test::CollectedAnswer;
using korvex::test::CollectedCache;

// The first three fields are the key a difference is looked up by, and the next two pin both of
// its values, so a row also fails when either side changes to another value. The last is for the
// reader; the test does not print it.
struct Disagreement {
  const char* file;
  const char* purpose;
  const char* fact;
  // Text as Compare is given it: a decimal number, none where our side has no such cache, or full
  // for the ways of a fully associative one.
  const char* ours;
  const char* recorded;
  const char* why;
};

// Every difference, decided from the registers.
const Disagreement kDisagreements[] = {
    {"amd/amd-opteron-processor-240-he-dual.txt", "general", "logical", "1", "2",
     "Korvex: two single-core packages (leaf 1 EDX HTT clear, APIC ids 0 and 1 in packages of one); the record counts "
     "the file's two sections, both packages"},
    {"intel/genuine-intel-cpu-4000.txt", "general", "cores", "4", "1",
     "Korvex: leaf 0BH level 1 (core) counts 4 logical processors, level 0 (SMT) 1 per core: a four-core Silvermont; "
     "the record counts the file's one section"},
    {"intel/genuine-intel-cpu-4000.txt", "general", "logical", "4", "1",
     "Korvex: leaf 0BH states 4 logical processors in the package; the record counts the file's one section"},
    {"intel/intel-celeron-cpu-1.70ghz.txt", "general", "l1i size", "none", "12",
     "Korvex: descriptor 70H is a trace cache of 12 K micro-operations, not a 12 KB instruction cache; the record "
     "takes one for the other"},
    {"intel/intel-celeron-cpu-1.70ghz.txt", "general", "l1i ways", "none", "8",
     "Korvex: the 8 ways are the trace cache's (descriptor 70H), which holds no instruction bytes"},
    {"intel/intel-celeron-cpu-g1610.txt", "general", "cores", "2", "1",
     "Korvex: leaf 0BH level 1 counts 2 logical processors at 1 per core, and the file has both; the record says 1"},
    {"intel/intel-celeron-cpu-g1610.txt", "general", "logical", "2", "1",
     "Korvex: leaf 0BH states 2 logical processors and the file records two sections (APIC ids 0 and 2)"},
    {"intel/intel-core-cpu-q-820.txt", "general", "cores", "4", "8",
     "Korvex: leaf 0BH counts 2 threads per core and 8 logical processors: 4 cores; the record counts the threads"},
    {"intel/intel-pentium-4-cpu-1.60ghz.txt", "general", "l1i size", "none", "12",
     "Korvex: descriptor 70H is a trace cache of 12 K micro-operations, not a 12 KB instruction cache"},
    {"intel/intel-pentium-4-cpu-1.60ghz.txt", "general", "l1i ways", "none", "8",
     "Korvex: the 8 ways are the trace cache's (descriptor 70H)"},
    {"intel/intel-pentium-iii-katmai-dual.txt", "general", "logical", "1", "2",
     "Korvex: one logical processor per package (leaf 1 EDX HTT clear); the record counts the file's two sections, "
     "two packages, which no APIC id in CPUID tells apart before the Pentium 4"},
    {"intel/intel-xeon-cpu-2.40ghz.txt", "general", "l1i size", "none", "12",
     "Korvex: descriptor 70H is a trace cache of 12 K micro-operations, not a 12 KB instruction cache"},
    {"intel/intel-xeon-cpu-2.40ghz.txt", "general", "l1i ways", "none", "8",
     "Korvex: the 8 ways are the trace cache's (descriptor 70H)"},
    {"via/via-nano-processor.txt", "general", "cores", "1", "2",
     "Undecided, Korvex follows the manual: leaf 1 EDX HTT is clear, so the logical count in EBX bits 23:16 (2) is "
     "not valid and each processor is a package of one; APIC ids 0 and 2 fit either reading, and the record takes "
     "the field as valid"},
    {"via/via-nano-processor.txt", "general", "logical", "1", "2",
     "Undecided, as for its cores: HTT clear makes each processor a package of one"},
};

std::string Shown(std::optional<std::uint32_t> value) { return value ? std::to_string(*value) : "none"; }

// The record's value of a cache fact, or nothing where it was not recorded.
// A size of 0 is a cache the record says is absent.
std::optional<std::string> Recorded(std::optional<int> value, bool is_size) {
  // A fact nobody recorded is kept apart from a recorded absence: Compare skips the first, while
  // none is a value that has to match.
  if (!value) return std::nullopt;
  // A recorded size of 0 becomes the same none that CompareCaches writes for a cache it did not
  // find, so the two agree. A 0 in ways or line size stays 0.
  if (is_size && *value == 0) return "none";
  return std::to_string(*value);
}

using Key = std::tuple<std::string, std::string, std::string>;  // file, purpose, fact
using Found = std::map<Key, std::pair<std::string, std::string>>;

// Facts compared and facts agreeing, by kind ("cores", "cache sizes", ...),
// for the figures of docs/benchmarks.md.
using Tally = std::map<std::string, std::pair<int, int>>;

// Folds a fact into its tally heading by its ending, so l1d size and l3 size are counted together,
// while cores and logical match no ending and keep counts of their own.
std::string KindOf(const std::string& fact) {
  if (fact.ends_with(" size")) return "cache sizes";
  if (fact.ends_with(" ways")) return "cache ways";
  if (fact.ends_with(" line")) return "cache lines";
  return fact;
}

void Compare(Found& found, Tally& tally, const Key& key, const std::string& ours,
             const std::optional<std::string>& recorded) {
  // Leaves before the tally is touched, so the totals count recorded facts only.
  if (!recorded) return;
  // The first fact of a kind creates its pair at 0 and 0, as a map's operator[] does, and both
  // names refer to the pair inside the map.
  auto& [compared, agreeing] = tally[KindOf(std::get<2>(key))];
  ++compared;
  if (ours == *recorded) {
    ++agreeing;
  } else {
    // Differences are only gathered here; whether the table explains them is settled at the end of
    // the test, once the files have been read.
    found[key] = {ours, *recorded};
  }
}

// Pairs the four recorded caches with the processor's own and compares size, ways and line size.
// The Celeron 1.70GHz shows the missing case: no instruction cache is found, so none stands
// against the recorded 12 for size and 8 for ways, and both differences need a row.
void CompareCaches(Found& found, Tally& tally, const std::string& file, const CollectedAnswer& answer,
                   const std::vector<divir::CacheLevel>& caches) {
  const std::pair<const char*, const CollectedCache*> recorded[] = {
      {"l1d", &answer.l1d}, {"l1i", &answer.l1i}, {"l2", &answer.l2}, {"l3", &answer.l3}};
  for (const auto& [name, cache] : recorded) {
    const std::string label = name;
    const divir::CacheLevel* ours = nullptr;
    for (const divir::CacheLevel& level : caches) {
      // Level 1 needs the kind to tell data from instructions; levels 2 and 3 are matched by
      // number alone, whatever kind the entry has.
      const bool fits = label == "l1d"   ? level.level == 1 && level.kind == divir::CacheLevelKind::Data
                        : label == "l1i" ? level.level == 1 && level.kind == divir::CacheLevelKind::Instruction
                                         : level.level == (label == "l2" ? 2U : 3U);
      // The first fit is kept, so a later entry of the same level does not replace it.
      if (fits && ours == nullptr) ours = &level;
    }
    const auto fact = [&](const char* what) { return Key{file, answer.purpose, label + " " + what}; };
    // Compared even when our side lacks the cache, since this is the fact that shows one missing
    // on either side.
    Compare(found, tally, fact("size"), ours ? std::to_string(ours->size_kb) : "none", Recorded(cache->size_kb, true));
    // With the cache recorded as absent and ours present, the size already shows the difference,
    // and ways and line would only add rows for the same cause. An unrecorded size does not equal
    // 0 and goes on.
    if (ours != nullptr && cache->size_kb == 0) continue;
    Compare(found, tally, fact("ways"), ours ? (ours->fully_associative ? "full" : Shown(ours->ways)) : "none",
            Recorded(cache->ways, false));
    Compare(found, tally, fact("line"), ours ? std::to_string(ours->line_size) : "none",
            Recorded(cache->line_size, false));
  }
}

TEST(TopologyAndCacheAgreement, EveryDifferenceFromTheCollectedAnswersIsExplained) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  const auto& answers = korvex::test::CollectedAnswers();
  // Without answers nothing would be compared, and the table's rows would all be reported as no
  // longer differing, which would hide the real cause.
  ASSERT_FALSE(answers.empty()) << "no collected answers beside the dumps";
  Found found;
  Tally tally;
  for (const auto& [file, records] : answers) {
    SCOPED_TRACE(file);
    // Has to stand before the GlobalCpu calls below, which are meant to read this dump, and lasts
    // until this file's turn ends.
    korvex::test::SimulatedMachineScope machine(korvex::test::DumpPath(file));
    const auto groups = divir::GlobalCpu().Topology()->CoreTypes();
    for (const CollectedAnswer& answer : records) {
      const divir::CoreTypeGroup* group = nullptr;
      for (const auto& candidate : groups) {
        if (divir::CoreTypeText(candidate.type) == answer.purpose) group = &candidate;
      }
      // Without a group there are no counts to read, so this goes straight into the differences,
      // outside the tally, and fails unless a row accounts for it.
      if (group == nullptr) {
        found[{file, answer.purpose, "core type"}] = {"absent", "present"};
        continue;
      }
      Compare(found, tally, {file, answer.purpose, "cores"}, std::to_string(group->cores_per_package),
              std::to_string(answer.cores));
      Compare(found, tally, {file, answer.purpose, "logical"}, std::to_string(group->logical_per_package),
              std::to_string(answer.logical));
      // The group's first processor stands for its whole type; caches can differ between the core
      // types of a hybrid, so processor 0 would not do for both.
      const auto first = static_cast<std::uint8_t>(group->processors.front());
      CompareCaches(found, tally, file, answer, divir::GlobalCpu().Modern(first)->CacheLevels()->Levels());
    }
  }
  // The explained differences are still in these figures, as facts that do not agree.
  for (const auto& [kind, counts] : tally) {
    std::cout << kind << ": " << counts.second << " of " << counts.first << " recorded agree\n";
  }
  for (const Disagreement& row : kDisagreements) {
    const auto where = found.find({row.file, row.purpose, row.fact});
    if (where == found.end()) {
      ADD_FAILURE() << row.file << " " << row.purpose << " " << row.fact << ": no longer differs; drop its row";
      continue;
    }
    EXPECT_EQ(where->second.first, row.ours) << row.file << " " << row.fact;
    EXPECT_EQ(where->second.second, row.recorded) << row.file << " " << row.fact;
    // Using up the explained difference leaves only unexplained ones for the last loop. It also
    // makes a row listed twice fail, as its second lookup finds nothing.
    found.erase(where);
  }
  for (const auto& [key, values] : found) {
    ADD_FAILURE() << std::get<0>(key) << " " << std::get<1>(key) << " " << std::get<2>(key) << ": Korvex "
                  << values.first << ", recorded " << values.second << " (unexplained)";
  }
}

}  // namespace
