/*
 * Reads the collectors' JSON file once and keeps it as a map from each dump's path to its records.
 * The first call loads the file, and each record is converted with its cache levels and its flags,
 * renamed and sorted. A missing file gives an empty map, while malformed JSON throws.
 */
#include "tests/support/collected_answers.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/test_support.h"

namespace korvex::test {
namespace {

using nlohmann::json;

// A missing key counts as -1, and any negative value becomes nothing; a recorded 0 is kept.
std::optional<int> Recorded(const json& record, const std::string& key) {
  const int value = record.value(key, -1);
  return value < 0 ? std::nullopt : std::optional<int>(value);
}

// The level is the key's prefix: "l1d" reads "l1d-cache", "l1d-assoc" and "l1d-cacheline".
CollectedCache CacheOf(const json& record, const std::string& level) {
  return {Recorded(record, level + "-cache"), Recorded(record, level + "-assoc"), Recorded(record, level + "-cacheline")};
}

// The collector's spellings where they are not Linux's (the dumps' README).
std::string LinuxName(const std::string& flag) {
  static const std::map<std::string, std::string> kRenamed = {
      {"pclmul", "pclmulqdq"}, {"fma3", "fma"},        {"xd", "nx"},
      {"dts64", "dtes64"},     {"avx512vnni", "avx512_vnni"}, {"avx512vbmi2", "avx512_vbmi2"}};
  const auto found = kRenamed.find(flag);
  return found == kRenamed.end() ? flag : found->second;
}

CollectedAnswer AnswerOf(const json& record) {
  CollectedAnswer answer;
  answer.purpose = record.value("purpose", "");
  answer.family = record.value("family", 0);
  answer.model = record.value("model", 0);
  answer.stepping = record.value("stepping", 0);
  answer.extfamily = record.value("extfamily", 0);
  answer.extmodel = record.value("extmodel", 0);
  answer.cores = record.value("cores", 0);
  answer.logical = record.value("logical", 0);
  answer.l1d = CacheOf(record, "l1d");
  answer.l1i = CacheOf(record, "l1i");
  answer.l2 = CacheOf(record, "l2");
  answer.l3 = CacheOf(record, "l3");
  answer.feature_level = record.value("feature-level", "");
  answer.codename = record.value("codename", "");
  answer.technology = record.value("technology", "");
  for (const auto& flag : record.value("flags", json::array())) answer.flags.push_back(LinuxName(flag.get<std::string>()));
  // Sorted after the renaming, which can change the order: "xd" becomes "nx".
  std::sort(answer.flags.begin(), answer.flags.end());
  return answer;
}

std::map<std::string, std::vector<CollectedAnswer>> Load() {
  std::map<std::string, std::vector<CollectedAnswer>> answers;
  std::ifstream in(DumpsFolder() + "/collected-answers.json");
  if (!in) return answers;
  const json document = json::parse(in);
  for (const auto& [file, records] : document.items()) {
    // The entry is made with its first record, so a dump with an empty list has none.
    for (const auto& record : records) answers[file].push_back(AnswerOf(record));
  }
  return answers;
}

}  // namespace

const std::map<std::string, std::vector<CollectedAnswer>>& CollectedAnswers() {
  // Loaded on the first call, also when threads race for it; the reference stays valid until the
  // program ends.
  static const auto answers = Load();
  return answers;
}

}  // namespace korvex::test
