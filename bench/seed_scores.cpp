// Writes a score file (the format of `korvex-site import`) of N machines with
// a processor mix like the real world's: thousands of names from Intel's and
// AMD's families and the small vendors', each with its own speed range, a
// fifth of the machines submitting more than once. The same N and seed give
// the same file on any machine.
//   seed_scores MACHINES [SEED] > scores.csv
// On standard error: rows, names, and the share of machines whose name holds
// each of the texts the load program searches for (bench/search_terms.h).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bench/search_terms.h"
#include "site/core/score_csv.h"
#include "site/core/store.h"
#include "text/hex.h"

namespace {

// splitmix64: small, fast and the same everywhere, unlike std's distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  int Below(int n) { return static_cast<int>(Unit() * n); }

 private:
  std::uint64_t state_;
};

// A processor family: its names are prefix + number + one of the suffixes,
// its nominal speeds rise from the first number to the last.
struct Family {
  const char* vendor;
  const char* prefix;
  int first, last, step;
  std::vector<const char*> suffixes;
  int slow_mhz, fast_mhz;
  double share;  // of all machines
  int cpu_family, first_model, models;
};

const std::vector<Family>& Families() {
  static const std::vector<Family> families{
      // Intel: about 60 % of machines, the Core i names about half.
      {"Intel Corporation", "Intel(R) Core(TM) i3-", 2100, 14100, 100, {"", "T", "U"}, 2400, 4300, 0.08, 6, 42, 80},
      {"Intel Corporation", "Intel(R) Core(TM) i5-", 2300, 14600, 50, {"", "K", "U", "H", "T"}, 2500, 5100, 0.20, 6, 42, 80},
      {"Intel Corporation", "Intel(R) Core(TM) i7-", 2600, 14700, 50, {"", "K", "U", "H", "HQ"}, 2600, 5500, 0.18, 6, 42, 80},
      {"Intel Corporation", "Intel(R) Core(TM) i9-", 9900, 14900, 100, {"", "K", "H"}, 3000, 6000, 0.04, 6, 158, 30},
      {"Intel Corporation", "Intel(R) Core(TM)2 Duo CPU E", 4300, 8600, 100, {""}, 1800, 3300, 0.03, 6, 15, 9},
      {"Intel Corporation", "Intel(R) Pentium(R) 4 CPU ", 1300, 3800, 100, {" MHz"}, 1300, 3800, 0.02, 15, 0, 6},
      {"Intel Corporation", "Intel(R) Celeron(R) CPU G", 440, 6900, 10, {""}, 1600, 3600, 0.03, 6, 23, 60},
      {"Intel Corporation", "Intel(R) Xeon(R) CPU E5-", 2603, 2699, 1, {" v2", " v3", " v4"}, 1700, 3500, 0.015, 6, 45, 35},
      {"Intel Corporation", "Intel(R) Pentium(R) III processor ", 450, 1400, 50, {""}, 450, 1400, 0.005, 6, 7, 5},
      // AMD: about 37 %.
      {"Advanced Micro Devices", "AMD Ryzen 3 ", 1200, 7300, 100, {" Quad-Core Processor", "G Quad-Core Processor"}, 3100, 4500, 0.03, 23, 1, 120},
      {"Advanced Micro Devices", "AMD Ryzen 5 ", 1400, 7600, 100, {" 6-Core Processor", "X 6-Core Processor", "G 6-Core Processor"}, 3200, 5300, 0.09, 23, 1, 120},
      {"Advanced Micro Devices", "AMD Ryzen 7 ", 1700, 7800, 100, {" 8-Core Processor", "X 8-Core Processor", "X3D 8-Core Processor"}, 3000, 5400, 0.08, 23, 1, 120},
      {"Advanced Micro Devices", "AMD Ryzen 9 ", 3900, 7950, 50, {"X 12-Core Processor", "X 16-Core Processor", "X3D 16-Core Processor"}, 3500, 5700, 0.03, 25, 33, 100},
      {"Advanced Micro Devices", "AMD Athlon(tm) 64 X2 Dual Core Processor ", 3600, 6400, 200, {""}, 1900, 3200, 0.03, 15, 35, 60},
      {"Advanced Micro Devices", "AMD Phenom(tm) II X4 ", 805, 980, 5, {"", " Black Edition"}, 2500, 3700, 0.01, 16, 4, 6},
      {"Advanced Micro Devices", "AMD FX(tm)-", 4100, 9590, 10, {"", " Eight-Core Processor"}, 3100, 4700, 0.04, 21, 1, 2},
      {"Advanced Micro Devices", "AMD Athlon(tm) XP ", 1500, 3200, 100, {"+"}, 1300, 2300, 0.02, 6, 6, 5},
      {"Advanced Micro Devices", "AMD EPYC ", 7251, 7763, 1, {" Processor"}, 2000, 3700, 0.01, 23, 1, 50},
      // The small vendors: about 3 %.
      {"Via Technologies Inc", "VIA Nano X2 U", 4025, 4300, 25, {""}, 1200, 1600, 0.005, 6, 15, 1},
      {"Via Technologies Inc", "VIA C7 Processor ", 1000, 2000, 100, {" MHz"}, 1000, 2000, 0.005, 6, 10, 4},
      {"Via Technologies Inc", "Cyrix 6x86MX PR", 166, 333, 33, {""}, 133, 266, 0.002, 6, 0, 2},
      {"Transmeta", "Transmeta(tm) Crusoe(tm) Processor TM", 5400, 5900, 100, {""}, 600, 1000, 0.002, 5, 4, 3},
      {"Unknown Vendor", "ZHAOXIN KaiXian KX-U", 6580, 6780, 20, {"@2.7GHz"}, 2400, 2900, 0.008, 7, 59, 2},
      {"Unknown Vendor", "Hygon C86 ", 3185, 7385, 100, {" 16-core Processor", " 32-core Processor"}, 2000, 3200, 0.006, 24, 0, 3},
      {"Rise Technology", "Rise mP6 ", 166, 266, 33, {""}, 166, 266, 0.001, 5, 0, 2},
      {"NexGen Inc", "NexGen Nx586 P", 90, 133, 10, {""}, 90, 133, 0.001, 5, 0, 1},
  };
  return families;
}

struct Name {
  std::string text;
  int nominal_mhz;
};

std::vector<Name> NamesOf(const Family& f) {
  std::vector<Name> names;
  const int count = (f.last - f.first) / f.step + 1;
  for (int i = 0; i < count; ++i) {
    const int number = f.first + i * f.step;
    const int mhz = f.slow_mhz + (count > 1 ? (f.fast_mhz - f.slow_mhz) * i / (count - 1) : 0);
    for (const char* suffix : f.suffixes) names.push_back({f.prefix + std::to_string(number) + suffix, mhz});
  }
  return names;
}

std::string PublishedSpeed(int mhz) {
  char text[32];
  if (mhz < 1000) {
    std::snprintf(text, sizeof text, "%d Mhz", mhz);
  } else {
    std::snprintf(text, sizeof text, "%.1f Ghz", mhz / 1000.0);
  }
  return text;
}

std::string MachineHash(Random& random) {
  std::string hash;
  for (int word = 0; word < 4; ++word)
    for (std::uint64_t bits = random.Next(), k = 0; k < 16; ++k, bits >>= 4)
      hash += korvex::text::HexDigit(static_cast<unsigned>(bits & 0xF), korvex::text::HexCase::kLower);
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  const long machines = argc > 1 ? std::atol(argv[1]) : 0;
  if (machines <= 0) {
    std::fprintf(stderr, "usage: seed_scores MACHINES [SEED] > scores.csv\n");
    return 2;
  }
  Random random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261216);
  const auto& families = Families();
  std::vector<std::vector<Name>> names;
  double total_share = 0;
  std::size_t name_count = 0;
  for (const auto& f : families) {
    names.push_back(NamesOf(f));
    total_share += f.share;
    name_count += names.back().size();
  }

  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const std::string header = korvex::site::ScoreCsvHeaderLine();
  std::fwrite(header.data(), 1, header.size(), stdout);
  std::int64_t at = 1577836800;  // 2020-01-01, then onwards
  long rows = 0;
  const auto& terms = korvex::bench::kSearchTerms;
  std::vector<long> matching(terms.size(), 0);
  std::set<std::string> used;
  for (long m = 0; m < machines; ++m) {
    double pick = random.Unit() * total_share;
    std::size_t f = 0;
    while (f + 1 < families.size() && pick >= families[f].share) pick -= families[f++].share;
    const Family& family = families[f];
    // The earlier models of a family are the commoner ones.
    const double skew = random.Unit();
    const Name& name = names[f][static_cast<std::size_t>(skew * skew * static_cast<double>(names[f].size()))];
    if (used.size() < 100000) used.insert(name.text);
    korvex::site::NewScore score;
    // One machine in twenty sends no identifier; it is a row of its own.
    if (random.Below(20) != 0) score.machine_hash = MachineHash(random);
    score.cpu_name = name.text;
    score.vendor = family.vendor;
    score.speed_published = PublishedSpeed(name.nominal_mhz);
    score.signature = "x86 Family " + std::to_string(family.cpu_family) + " Model " +
                      std::to_string(family.first_model + random.Below(family.models)) + " Stepping " +
                      std::to_string(random.Below(10));
    score.version = "2.7";
    const double repeats = random.Unit();
    const int submissions = !score.machine_hash ? 1 : repeats < 0.8 ? 1 : repeats < 0.95 ? 2 : 3 + random.Below(2);
    for (int s = 0; s < submissions; ++s) {
      // A measured speed falls around the nominal one: throttled, turbo, overclocked.
      score.speed = std::clamp(static_cast<int>(name.nominal_mhz * (0.85 + 0.3 * random.Unit())), 1, 100000);
      at += 1 + random.Below(120);
      score.submitted_at = at;
      const std::string row = korvex::site::ScoreCsvRow(score);
      std::fwrite(row.data(), 1, row.size(), stdout);
      ++rows;
    }
    std::string folded = name.text;
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    for (std::size_t k = 0; k < terms.size(); ++k)
      if (folded.find(terms[k]) != std::string::npos) ++matching[k];
  }
  if (std::fflush(stdout) != 0) return 1;
  std::fprintf(stderr, "seed_scores: %ld machines, %ld submissions, %zu names in the catalogue, %zu used\n", machines,
               rows, name_count, used.size());
  for (std::size_t k = 0; k < terms.size(); ++k)
    std::fprintf(stderr, "seed_scores: \"%.*s\" matches %.1f %% of machines\n", static_cast<int>(terms[k].size()), terms[k].data(),
                 100.0 * static_cast<double>(matching[k]) / static_cast<double>(machines));
  return 0;
}
