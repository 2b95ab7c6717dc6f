#pragma once
// What the collectors of the recorded dumps wrote down beside their
// registers (collected-answers.json in the dumps folder): another program's
// reading, mostly right, that the tests of today's facts compare with and
// whose every difference they explain.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvex::test {

// One cache level as recorded; nothing where the record has -1.
struct CollectedCache {
  std::optional<int> size_kb;
  std::optional<int> ways;
  std::optional<int> line_size;
};

// One record: a core type of one package.
struct CollectedAnswer {
  std::string purpose;  // "general", "performance", "efficiency", "low-power efficiency"
  int family = 0, model = 0, stepping = 0, extfamily = 0, extmodel = 0;
  int cores = 0, logical = 0;
  CollectedCache l1d, l1i, l2, l3;
  std::string feature_level;
  std::string codename;
  std::string technology;
  // Linux's names: the record's own spellings (pclmul, fma3, xd, ...) are
  // turned into them as the folder's README lists.
  std::vector<std::string> flags;
};

// Every dump's records by its path under the dumps folder
// ("intel/intel-core-i3-4130-cpu.txt"); empty when the folder or the file is
// absent.
const std::map<std::string, std::vector<CollectedAnswer>>& CollectedAnswers();

}  // namespace korvex::test
