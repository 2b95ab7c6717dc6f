// How long each kind of request takes the store at a given table size, with
// no HTTP around it: seeds the store with N machines (through Import, timed)
// when it is empty, then times page 1, a deep page, the vendor filter, two
// searches, the chart, the vendor list, a processor's page, a comparison, a
// result and a submission. With --tied N the first N machines share the
// fastest speed and one name (a crowd of equal scores at the top), and a
// table view after a submission is timed too.
//   store_requests --database sqlite:/tmp/s.db --machines 1000000 [--tied 100000]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/stats.h"
#include "site/core/public_id.h"
#include "site/store/open_store.h"

namespace {

using korvex::site::NewScore;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A processor mix like the world's: mostly the two big vendors, thousands of
// names, a few small vendors; one in a hundred names holds "ryzen 7".
NewScore Machine(std::int64_t i, std::int64_t tied) {
  static const char* const kFamilies[] = {"Intel(R) Core(TM) i5-", "Intel(R) Core(TM) i7-", "Intel(R) Xeon(R) E5-",
                                          "Intel(R) Pentium(R) G", "AMD Ryzen 5 ",          "AMD Athlon(tm) II X2 ",
                                          "AMD FX(tm)-",           "AMD Ryzen 7 ",          "VIA Nano U",
                                          "Hygon C86 "};
  const std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
  std::size_t family = (h >> 20) % 100 < 50 ? (h >> 8) % 4 : (h >> 20) % 100 < 97 ? 4 + (h >> 8) % 3 : 8 + (h >> 8) % 2;
  if ((h >> 40) % 100 == 0) family = 7;
  NewScore s;
  char hash[65];
  std::snprintf(hash, sizeof hash, "%016llx%016llx%016llx%016llx", static_cast<unsigned long long>(h),
                static_cast<unsigned long long>(i), static_cast<unsigned long long>(h ^ 0xabcdef),
                static_cast<unsigned long long>(i * 7));
  s.machine_hash = hash;
  s.speed = 600 + static_cast<int>((h >> 13) % 4400);
  s.cpu_name = kFamilies[family] + std::to_string(1000 + (h >> 30) % 900);
  s.vendor = family < 4 ? "GenuineIntel Corporation" : family < 8 ? "Advanced Micro Devices" : family == 8 ? "VIA" : "Hygon";
  s.speed_published = std::to_string(s.speed / 100 / 10.0).substr(0, 3) + " Ghz";
  s.signature = "x86 Family 6 Model " + std::to_string((h >> 5) % 200) + " Stepping 1";
  s.version = "2.7";
  s.submitted_at = 1700000000 + i;
  if (i < tied) {
    s.speed = 5000;  // plausible for the name, and above every other machine
    s.cpu_name = "Intel(R) Core(TM) i9-9900K CPU @ 3.60GHz";
    s.vendor = "GenuineIntel Corporation";
  }
  return s;
}

// Needs at least one run, as the percentile is taken from a sample. There is no warm-up, so the
// first call counts like the rest.
void Time(const char* what, int runs, const std::function<void()>& request) {
  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    request();
    ms.push_back(Ms(Clock::now() - start));
  }
  std::sort(ms.begin(), ms.end());
  // The index is rounded down: 50 runs give 48, the second slowest.
  const double p99 = ms[static_cast<std::size_t>(static_cast<double>(ms.size() - 1) * 0.99)];
  std::printf("%-28s median %8.2f ms   p99 %8.2f ms\n", what, korvex::bench::Summarise(ms).median, p99);
}

}  // namespace

int main(int argc, char** argv) {
  std::string database;
  std::int64_t machines = 10000;
  int runs = 50;
  std::int64_t tied = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--database") database = argv[i + 1];
    if (key == "--machines") machines = std::atoll(argv[i + 1]);
    if (key == "--runs") runs = std::atoi(argv[i + 1]);
    if (key == "--tied") tied = std::atoll(argv[i + 1]);
  }
  if (database.empty()) {
    std::fprintf(stderr, "usage: store_requests --database DB [--machines N] [--runs N] [--tied N]\n");
    return 2;
  }
  auto store = korvex::site::OpenStore(database, 2);
  if (store->SubmissionCount() == 0) {
    std::int64_t next = 0;
    const auto start = Clock::now();
    store->Import([&](NewScore& s) {
      if (next == machines) return false;
      s = Machine(next++, tied);
      return true;
    });
    std::printf("import of %lld machines: %.1f s\n", static_cast<long long>(machines), Ms(Clock::now() - start) / 1000);
  }
  const std::int64_t rows = store->Table({}).total;
  std::printf("table rows: %lld\n", static_cast<long long>(rows));
  const int deep = static_cast<int>(std::min<std::int64_t>(10000, (rows + 49) / 50));
  Time("page 1", runs, [&] { store->Table({}); });
  Time(("page " + std::to_string(deep)).c_str(), runs, [&] { store->Table({"", "", deep}); });
  Time("vendor filter", runs, [&] { store->Table({"Advanced Micro Devices", "", 1}); });
  Time("vendor filter, page 100", runs, [&] { store->Table({"Advanced Micro Devices", "", 100}); });
  Time("search 'ryzen 7' (~1%)", runs, [&] { store->Table({"", "ryzen 7", 1}); });
  Time("search 'intel' (~half)", runs, [&] { store->Table({"", "intel", 1}); });
  Time("search 'i7-1234' (rare)", runs, [&] { store->Table({"", "i7-1234", 1}); });
  Time("chart", runs, [&] { store->SpeedSpread(); });
  Time("vendor list", runs, [&] { store->Vendors(); });
  const std::string processor = korvex::site::ProcessorId(Machine(0, 0).cpu_name);
  const std::string other = korvex::site::ProcessorId(Machine(1, 0).cpu_name);
  Time("processor page", runs, [&] {
    store->Processor(processor);
    store->ProcessorTable(processor, 1);
  });
  Time("processor page 2", runs, [&] { store->ProcessorTable(processor, 2); });
  Time("comparison", runs, [&] {
    store->Processor(processor);
    store->Processor(other);
  });
  Time("processors named 'ryzen 7'", runs, [&] { store->FindProcessors("ryzen 7", 20); });
  const std::string result = store->Table({}).rows.front().result_id;
  Time("result", runs, [&] { store->Result(result); });
  std::int64_t extra = machines;
  Time("submission", runs, [&] { store->Add(Machine(extra++, 0)); });
  // What the site does for the first table view after a submission: the
  // chart, the vendor list and the page, made anew.
  Time("submission, then a view", runs, [&] {
    store->Add(Machine(extra++, 0));
    store->SpeedSpread();
    store->Vendors();
    store->Table({});
  });
  return 0;
}
