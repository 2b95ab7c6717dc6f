// What a full identification costs: korvex-report's facts of every processor
// without the clock tests, on this machine and on a replayed multi-processor
// dump. Counts the CPUID executions, affinity changes and yields the library
// asks of its machine, and the floor: every (processor, leaf) it needed, read
// once. Times the report program beside `cpuid -r` (Debian package cpuid),
// interleaved in one run, and the floor read on this machine.
//   identification_cost KORVEX_REPORT [DUMP] [RUNS]
#include <cpuid.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/stats.h"
#include "cpu/diVir40.h"
#include "platform/simulated/cpuid_dump.h"
#include "platform/simulated/simulated_machine.h"
#include "tools/report_facts.h"

extern char** environ;

namespace {

using korvex::bench::Summarise;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A machine that passes every call on and counts what the library asks.
class CountingMachine final : public platform::Machine {
 public:
  explicit CountingMachine(platform::Machine& inner) : inner_(inner) {}

  std::uint64_t cpuid = 0, affinity_sets = 0, yields = 0;
  // Processor (or -1 unpinned) -> leaves it was asked.
  std::map<int, std::set<std::uint32_t>> leaves;

  platform::CpuidRegisters Cpuid(std::uint32_t leaf, std::int32_t count) override {
    if (count > 0) cpuid += static_cast<std::uint64_t>(count);
    leaves[Pinned()].insert(leaf);
    return inner_.Cpuid(leaf, count);
  }
  platform::CpuidRegisters CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) override {
    ++cpuid;
    leaves[Pinned()].insert(leaf);
    return inner_.CpuidSubleaf(leaf, subleaf);
  }
  std::uint32_t ProcessorCount() override { return inner_.ProcessorCount(); }
  bool CanSetAffinity() override { return inner_.CanSetAffinity(); }
  platform::ProcessorSet SaveAffinity() override { return inner_.SaveAffinity(); }
  void RestoreAffinity(const platform::ProcessorSet& saved) override {
    ++affinity_sets;
    masks_[std::this_thread::get_id()] = saved.Count() == 1 ? saved.Mask32() : 0;
    inner_.RestoreAffinity(saved);
  }
  void SetAffinityMask(std::uint32_t mask) override {
    ++affinity_sets;
    masks_[std::this_thread::get_id()] = mask;
    inner_.SetAffinityMask(mask);
  }
  void YieldTimeSlice() override {
    ++yields;
    inner_.YieldTimeSlice();
  }
  bool CanTimeCode() override { return inner_.CanTimeCode(); }
  std::uint64_t TimeStampCounter() override { return inner_.TimeStampCounter(); }
  std::int64_t PerformanceCounter() override { return inner_.PerformanceCounter(); }
  std::int64_t PerformanceFrequency() override { return inner_.PerformanceFrequency(); }
  std::uint32_t TickCountMs() override { return inner_.TickCountMs(); }
  void SleepMs(std::uint32_t milliseconds) override { inner_.SleepMs(milliseconds); }
  platform::PriorityClass ProcessPriorityClass() override { return inner_.ProcessPriorityClass(); }
  void SetProcessPriorityClass(platform::PriorityClass priority) override { inner_.SetProcessPriorityClass(priority); }
  platform::ThreadPriority CurrentThreadPriority() override { return inner_.CurrentThreadPriority(); }
  void SetCurrentThreadPriority(platform::ThreadPriority priority) override {
    inner_.SetCurrentThreadPriority(priority);
  }
  void RunAtTimeCriticalPriority(const std::function<void()>& body) override { inner_.RunAtTimeCriticalPriority(body); }
  void RunPinnedTogether(const std::vector<std::uint32_t>& processors,
                         const std::function<void(std::size_t)>& body) override {
    inner_.RunPinnedTogether(processors, body);
  }
  platform::CycleCounterOpening OpenThreadCycleCounter() override { return inner_.OpenThreadCycleCounter(); }
  platform::ActivityReading ReadActivityCounters(std::uint32_t processor) override {
    return inner_.ReadActivityCounters(processor);
  }
  platform::StatedRate OperatingSystemTscRate() override { return inner_.OperatingSystemTscRate(); }
  std::optional<platform::Uuid> CreateTimeBasedUuid() override { return inner_.CreateTimeBasedUuid(); }

  std::size_t Floor() const {
    std::size_t floor = 0;
    for (const auto& [processor, asked] : leaves) floor += asked.size();
    return floor;
  }

 private:
  int Pinned() const {
    const auto found = masks_.find(std::this_thread::get_id());
    if (found == masks_.end() || std::popcount(found->second) != 1) return -1;
    return std::countr_zero(found->second);
  }
  platform::Machine& inner_;
  std::map<std::thread::id, std::uint32_t> masks_;
};

// The report's facts as the program gathers and prints them, `runs` times;
// the counts are those of one run.
void CountAndTime(const char* what, platform::Machine& machine, int runs, bool from_dump) {
  CountingMachine counting(machine);
  platform::UseMachine(counting);
  divir::StartLibrary();
  korvex::report::FactsRequest request;
  request.from_dump = from_dump;
  request.measure_speed = false;
  std::vector<double> times;
  std::size_t bytes = 0;
  for (int run = 0; run < runs; ++run) {
    counting.cpuid = counting.affinity_sets = counting.yields = 0;
    const double start = Now();
    bytes = korvex::report::CollectReport(request).dump(2).size();
    times.push_back((Now() - start) * 1e3);
  }
  std::printf("%s: %u processors, in-process median %.2f ms; CPUID executions %llu, affinity sets %llu, yields %llu; "
              "floor %zu CPUID executions (every leaf once per processor), %.1f times over; %zu bytes of JSON\n",
              what, counting.ProcessorCount(), Summarise(times).median, static_cast<unsigned long long>(counting.cpuid),
              static_cast<unsigned long long>(counting.affinity_sets), static_cast<unsigned long long>(counting.yields),
              counting.Floor(), static_cast<double>(counting.cpuid) / static_cast<double>(counting.Floor()), bytes);
  if (!from_dump) {
    // The floor read for real: one pin per processor, each leaf once.
    std::vector<double> floor_times;
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    for (int run = 0; run < runs; ++run) {
      const double start = Now();
      for (const auto& [processor, asked] : counting.leaves) {
        if (processor >= 0) {
          cpu_set_t one;
          CPU_ZERO(&one);
          CPU_SET(static_cast<unsigned>(processor), &one);
          sched_setaffinity(0, sizeof one, &one);
        }
        for (const std::uint32_t leaf : asked) {
          unsigned a, b, c, d;
          __cpuid_count(leaf, 0, a, b, c, d);
          asm volatile("" : : "r"(a), "r"(b), "r"(c), "r"(d));
        }
      }
      sched_setaffinity(0, sizeof all, &all);
      floor_times.push_back((Now() - start) * 1e3);
    }
    std::printf("  floor read on this machine: median %.3f ms\n", Summarise(floor_times).median);
  }
  platform::UseMachine(platform::RealMachine());
  divir::StartLibrary();
}

struct Spent {
  double wall_ms = -1;
  double cpu_ms = -1;  // user and system time of the process: what contention does not change
};

Spent SpawnMs(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const double start = Now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return {};
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double ms = (Now() - start) * 1e3;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  const auto to_ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return {ms, to_ms(usage.ru_utime) + to_ms(usage.ru_stime)};
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: identification_cost KORVEX_REPORT [DUMP] [RUNS]\n");
    return 2;
  }
  const std::string report = argv[1];
  const std::string dump = argc > 2 ? argv[2] : "../shared/cpuid-dumps/intel/intel-cc150-cpu.txt";
  const int runs = argc > 3 ? std::atoi(argv[3]) : 20;

  CountAndTime("this machine", platform::RealMachine(), runs, false);
  try {
    platform::SimulatedMachine replay(platform::LoadCpuidDump(dump));
    CountAndTime(("replay of " + dump).c_str(), replay, runs, true);
  } catch (const std::exception& error) {
    std::printf("replay of %s: %s\n", dump.c_str(), error.what());
  }

  std::vector<double> report_ms, cpuid_ms, replay_ms, report_cpu, cpuid_cpu;
  for (int run = 0; run < runs; ++run) {
    const Spent r = SpawnMs({report, "--json", "--no-speed"});
    const Spent c = SpawnMs({"cpuid", "-r"});
    report_ms.push_back(r.wall_ms);
    report_cpu.push_back(r.cpu_ms);
    cpuid_ms.push_back(c.wall_ms);
    cpuid_cpu.push_back(c.cpu_ms);
    replay_ms.push_back(SpawnMs({report, "--json", "--no-speed", "--cpuid-dump", dump}).wall_ms);
  }
  const double r = Summarise(report_ms).median, c = Summarise(cpuid_ms).median;
  const double rc = Summarise(report_cpu).median, cc = Summarise(cpuid_cpu).median;
  std::printf("programs, %d runs interleaved, median wall time: korvex-report --json --no-speed %.2f ms, "
              "cpuid -r %.2f ms (ratio %.2f); korvex-report of the replayed dump %.2f ms\n",
              runs, r, c, c > 0 ? r / c : 0.0, Summarise(replay_ms).median);
  std::printf("  median processor time (user + system): korvex-report %.2f ms, cpuid -r %.2f ms (ratio %.2f)\n", rc,
              cc, cc > 0 ? rc / cc : 0.0);
  if (Summarise(cpuid_ms).min < 0) std::printf("  (cpuid -r failed: is the Debian package cpuid installed?)\n");
  return 0;
}
