// What a full identification costs: korvex-report's facts of every processor
// without the clock tests, on this machine and on a replayed multi-processor
// dump. Counts the CPUID executions, affinity changes and yields the library
// asks of its machine, those that reach the real machine in a whole report,
// and the floor: every (processor, leaf) it needed, read once. Times the
// desktop program's GatherFacts on this machine. Times the report program
// beside `cpuid -r` (Debian package cpuid), alternating in one run, on this
// machine, and beside `cpuid -f` on the same registers: DUMP's, and those of
// a 256-processor machine made from DUMP's processors (both written in
// cpuid -r's form into a temporary folder, removed afterwards).
//   identification_cost KORVEX_REPORT [DUMP] [RUNS]
//   identification_cost --gather-facts [RUNS]   (only GatherFacts, for strace -c)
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
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/behaviour/score_submission.h"
#include "bench/stats.h"
#include "cpu/diVir40.h"
#include "platform/simulated/cpuid_dump.h"
#include "platform/simulated/simulated_machine.h"
#include "tools/json_writer.h"
#include "tools/report_facts.h"
#include "tools/report_main.h"

extern char** environ;

namespace {

using korvex::bench::Summarise;

// Seconds on the raw monotonic clock, which clock adjustment does not slew; only differences
// between two readings mean anything.
double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A machine that passes every call on and counts what the library asks.
class CountingMachine final : public platform::Machine {
 public:
  explicit CountingMachine(platform::Machine& inner) : inner_(inner) {}

  // The callers zero these three before each run, so they end up holding the last run's counts.
  // The leaves below are not cleared and gather the union over the runs.
  std::uint64_t cpuid = 0, affinity_sets = 0, yields = 0;
  // Processor (or -1 unpinned) -> leaves it was asked.
  std::map<int, std::set<std::uint32_t>> leaves;

  // `count` is added as that many executions, but the leaf goes into the set once: a call with
  // count 3 adds 3 to cpuid and at most 1 to the floor. A count of zero or less adds no execution.
  platform::CpuidRegisters Cpuid(std::uint32_t leaf, std::int32_t count) override {
    if (count > 0) cpuid += static_cast<std::uint64_t>(count);
    leaves[Pinned()].insert(leaf);
    return inner_.Cpuid(leaf, count);
  }
  // The subleaf is passed on but not recorded, so leaf 4 asked for subleaves 0 to 3 is four
  // executions and a single entry in the floor.
  platform::CpuidRegisters CpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) override {
    ++cpuid;
    leaves[Pinned()].insert(leaf);
    return inner_.CpuidSubleaf(leaf, subleaf);
  }
  std::uint32_t ProcessorCount() override { return inner_.ProcessorCount(); }
  bool CanSetAffinity() override { return inner_.CanSetAffinity(); }
  platform::ProcessorSet SaveAffinity() override { return inner_.SaveAffinity(); }
  // Counted like a set, since it changes the affinity too. A saved set of one processor leaves the
  // thread pinned; a wider one is stored as mask 0, which Pinned() reads as unpinned.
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

  // Sums the sizes of the leaf sets: three leaves on processor 0 and two asked unpinned (-1) make
  // 5.
  std::size_t Floor() const {
    std::size_t floor = 0;
    for (const auto& [processor, asked] : leaves) floor += asked.size();
    return floor;
  }

 private:
  // The calling thread's processor, from the last mask it set through this object: mask 0b1000 has
  // one bit, at position 3, so processor 3. A thread that set no mask, mask 0, or a mask of
  // several bits gives -1.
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
  // The counter is put in front of the machine before the library is started, so the library's
  // start already goes through it.
  CountingMachine counting(machine);
  platform::UseMachine(counting);
  divir::StartLibrary();
  korvex::report::FactsRequest request;
  request.from_dump = from_dump;
  request.measure_speed = false;
  std::vector<double> times;
  std::size_t bytes = 0;
  for (int run = 0; run < runs; ++run) {
    // Zeroed inside the loop so that the printed counts belong to a single run, however many are
    // timed.
    counting.cpuid = counting.affinity_sets = counting.yields = 0;
    const double start = Now();
    std::ostringstream json;
    {
      // The sink lives in a scope of its own, so it is destroyed before the text is measured and
      // anything written at its end is in both the size and the time.
      korvex::report::JsonSink sink(json);
      korvex::report::GatherReport(request, sink);
    }
    bytes = json.str().size();
    times.push_back((Now() - start) * 1e3);
  }
  // The last figure is executions divided by floor: 3000 executions over a floor of 600 print as
  // 5.0 times over.
  std::printf("%s: %u processors, in-process median %.2f ms; CPUID executions %llu, affinity sets %llu, yields %llu; "
              "floor %zu CPUID executions (every leaf once per processor), %.1f times over; %zu bytes of JSON\n",
              what, counting.ProcessorCount(), Summarise(times).median, static_cast<unsigned long long>(counting.cpuid),
              static_cast<unsigned long long>(counting.affinity_sets), static_cast<unsigned long long>(counting.yields),
              counting.Floor(), static_cast<double>(counting.cpuid) / static_cast<double>(counting.Floor()), bytes);
  // Done for this machine alone: a replay's processor numbers belong to the recorded machine, and
  // pinning to them here would mean nothing.
  if (!from_dump) {
    // The floor read for real: one pin per processor, each leaf once.
    std::vector<double> floor_times;
    cpu_set_t all;
    // The starting affinity is saved first, because the loop below narrows it to one processor
    // after another.
    sched_getaffinity(0, sizeof all, &all);
    for (int run = 0; run < runs; ++run) {
      const double start = Now();
      // The map is ordered, so the unpinned entry (-1) comes first and its leaves are read before
      // the thread is pinned anywhere.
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
          // The empty asm takes the four registers as inputs, so the compiler must treat the
          // results as used and cannot drop the read.
          asm volatile("" : : "r"(a), "r"(b), "r"(c), "r"(d));
        }
      }
      // Inside the timed stretch on purpose or not, the restoring call is part of the floor's
      // time, and it lets the next run begin unpinned again.
      sched_setaffinity(0, sizeof all, &all);
      floor_times.push_back((Now() - start) * 1e3);
    }
    std::printf("  floor read on this machine: median %.3f ms\n", Summarise(floor_times).median);
  }
  // `counting` is a local of this function, so the library is moved back to the real machine and
  // started afresh before the counter is destroyed.
  platform::UseMachine(platform::RealMachine());
  divir::StartLibrary();
}

double MsOf(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// Both times stay at -1 when the program could not be started or failed, which Alternate()
// recognises by a negative minimum.
struct Spent {
  double wall_ms = -1;
  double cpu_ms = -1;  // user and system time of the process: what contention does not change
};

// Runs the command, found through PATH, with its output sent to /dev/null, and waits for it. A
// failed start, a death by signal or a nonzero exit code gives the default Spent rather than a
// time.
Spent SpawnMs(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  // posix_spawnp wants char* entries; the pointers stay valid because `command` outlives the call.
  // The null added after the loop ends the list.
  for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Started before the spawn, so the wall time includes creating the process and loading the
  // program, for both programs alike.
  const double start = Now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return {};
  }
  int status = 0;
  rusage usage{};
  // wait4 hands back the usage of this one child, so earlier children do not add to its processor
  // time.
  wait4(pid, &status, 0, &usage);
  const double ms = (Now() - start) * 1e3;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {ms, MsOf(usage.ru_utime) + MsOf(usage.ru_stime)};
}


// User and system time of this whole process, summed over its threads, in milliseconds; callers
// subtract two readings.
double ProcessMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return MsOf(usage.ru_utime) + MsOf(usage.ru_stime);
}

// Whole reports in-process, as the program makes them on this machine, its
// choice of machine included: what reaches the real machine, and how long.
void CountWholeReport(int runs) {
  // The counter wraps the real machine and is declared before the scope object that refers to it,
  // so it is destroyed after it.
  CountingMachine counting(platform::RealMachine());
  const divir::ScopedMachine chosen(counting);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    counting.cpuid = counting.affinity_sets = counting.yields = 0;
    std::ostringstream out, err;
    const double start = Now();
    // RunReport makes its own choice of machine from the arguments, so the counters see what still
    // arrives at the real machine after that choice. The output goes to string streams, which
    // keeps the terminal out of the timing.
    korvex::report::RunReport({"--json", "--no-speed"}, out, err);
    times.push_back((Now() - start) * 1e3);
  }
  std::printf("whole report in-process (this machine): median %.2f ms; what reaches the machine: CPUID executions %llu, "
              "affinity sets %llu, yields %llu\n",
              Summarise(times).median, static_cast<unsigned long long>(counting.cpuid),
              static_cast<unsigned long long>(counting.affinity_sets), static_cast<unsigned long long>(counting.yields));
}

// The desktop program's facts of a result window, on this machine; the
// counts are those of one call.
void TimeGatherFacts(int runs) {
  CountingMachine counting(platform::RealMachine());
  const divir::ScopedMachine chosen(counting);
  std::vector<double> wall, processor;
  for (int run = 0; run < runs; ++run) {
    counting.cpuid = counting.affinity_sets = counting.yields = 0;
    // Processor time is read outside the pair of wall readings, so the getrusage calls do not
    // lengthen the wall time. A processor time far below the wall time means the call mostly
    // waited.
    const double start_cpu = ProcessMs();
    const double start = Now();
    const korvex::app::ScoreFacts facts = korvex::app::GatherFacts();
    wall.push_back((Now() - start) * 1e3);
    processor.push_back(ProcessMs() - start_cpu);
    if (facts.cpu_desc.empty()) std::printf("  (GatherFacts gave no processor name)\n");
  }
  const auto w = Summarise(wall), c = Summarise(processor);
  std::printf("GatherFacts (this machine, %d calls): wall median %.2f ms (%.2f to %.2f), processor time median %.3f ms "
              "(%.3f to %.3f); a call asks CPUID %llu times, sets the affinity %llu times, yields %llu times\n",
              runs, w.median, w.min, w.max, c.median, c.min, c.max, static_cast<unsigned long long>(counting.cpuid),
              static_cast<unsigned long long>(counting.affinity_sets), static_cast<unsigned long long>(counting.yields));
}

// A dump in cpuid -r's form, which both cpuid -f and the report read.
void WriteRawDump(const std::string& path, const platform::CpuidDump& dump) {
  // Writes a "CPU n:" heading for each processor, then one line per leaf and subleaf. Subleaves
  // are reached through their leaf, so those of a leaf that has no entry in `leaves` are not
  // written.
  std::ofstream out(path);
  char line[128];
  const auto write = [&](std::uint32_t leaf, std::uint32_t subleaf, const platform::CpuidRegisters& r) {
    // The longest line possible, with an eight-digit subleaf, is 86 characters, so it fits the
    // buffer with its terminator.
    std::snprintf(line, sizeof line, "   0x%08x 0x%02x: eax=0x%08x ebx=0x%08x ecx=0x%08x edx=0x%08x\n", leaf, subleaf,
                  r.eax, r.ebx, r.ecx, r.edx);
    out << line;
  };
  for (std::size_t p = 0; p < dump.processors.size(); ++p) {
    out << "CPU " << p << ":\n";
    const platform::RecordedProcessor& processor = dump.processors[p];
    for (const auto& [leaf, registers] : processor.leaves) {
      write(leaf, 0, registers);
      // Subleaf 0 has just been written from `leaves`, so the walk starts at (leaf, 1). Keys are
      // ordered by leaf and then subleaf: for leaf 4 it visits (4,1), (4,2), (4,3) and stops at
      // the first key of another leaf.
      for (auto sub = processor.subleaves.lower_bound({leaf, 1});
           sub != processor.subleaves.end() && sub->first.first == leaf; ++sub) {
        write(leaf, sub->first.second, sub->second);
      }
    }
  }
}

// `count` processors made from the dump's, taken in turn, each with its own
// initial APIC identifier (leaf 1 EBX 31:24) and x2APIC identifier (EDX of
// leaves 0xB and 0x1F).
platform::CpuidDump Widened(const platform::CpuidDump& dump, std::size_t count) {
  platform::CpuidDump wide;
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, so the identifiers can be changed without touching the source dump. With 8 recorded
    // processors, number 13 is made from processor 13 % 8 = 5.
    platform::RecordedProcessor processor = dump.processors.at(i % dump.processors.size());
    const auto id = static_cast<std::uint32_t>(i);
    if (auto one = processor.leaves.find(1); one != processor.leaves.end()) {
      // The low 24 bits are kept and the top byte replaced: processor 200 (0xC8) turns 0x00100800
      // into 0xC8100800. The field holds 8 bits, so the identifiers are distinct up to 256
      // processors, the count main asks for.
      one->second.ebx = (one->second.ebx & 0x00FFFFFFU) | (id & 0xFFU) << 24;
    }
    // The identifier is set in both maps because WriteRawDump takes subleaf 0 from `leaves` and
    // the others from `subleaves`; changing one alone would give a processor two different
    // identifiers. A topology leaf the dump lacks is not added.
    for (const std::uint32_t topology : {0xBU, 0x1FU}) {
      if (auto found = processor.leaves.find(topology); found != processor.leaves.end()) found->second.edx = id;
      for (auto& [key, registers] : processor.subleaves) {
        if (key.first == topology) registers.edx = id;
      }
    }
    wide.processors.push_back(std::move(processor));
  }
  return wide;
}

std::string Joined(const std::vector<std::string>& command) {
  std::string text;
  for (const auto& arg : command) text += (text.empty() ? "" : " ") + arg;
  return text;
}

// Two programs, alternating, `runs` pairs: wall and processor time of each.
void Alternate(const std::string& what, const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
               int runs) {
  // The programs take turns within each pair, so a slow change of the machine, such as warming up,
  // falls on both rather than on the one that runs second.
  std::vector<double> ours_wall, ours_cpu, theirs_wall, theirs_cpu;
  for (int run = 0; run < runs; ++run) {
    const Spent a = SpawnMs(ours);
    const Spent b = SpawnMs(theirs);
    // A failed run enters the lists as -1; the minimum then turns negative, which the last line of
    // this function tests.
    ours_wall.push_back(a.wall_ms);
    ours_cpu.push_back(a.cpu_ms);
    theirs_wall.push_back(b.wall_ms);
    theirs_cpu.push_back(b.cpu_ms);
  }
  const auto ow = Summarise(ours_wall), oc = Summarise(ours_cpu);
  const auto tw = Summarise(theirs_wall), tc = Summarise(theirs_cpu);
  std::printf("%s, %d pairs alternating:\n", what.c_str(), runs);
  std::printf("  %s: wall median %.2f ms (%.2f to %.2f), processor time median %.2f ms (%.2f to %.2f)\n",
              Joined(ours).c_str(), ow.median, ow.min, ow.max, oc.median, oc.min, oc.max);
  std::printf("  %s: wall median %.2f ms (%.2f to %.2f), processor time median %.2f ms (%.2f to %.2f)\n",
              Joined(theirs).c_str(), tw.median, tw.min, tw.max, tc.median, tc.min, tc.max);
  // Below 1 means the first program was quicker: 6 ms against 12 ms prints 0.50. The guard prints
  // 0 instead of dividing by a median that is zero or the -1 of failed runs.
  std::printf("  ratio of the medians: wall %.2f, processor time %.2f\n", tw.median > 0 ? ow.median / tw.median : 0.0,
              tc.median > 0 ? oc.median / tc.median : 0.0);
  if (ow.min < 0 || tw.min < 0) std::printf("  (a run failed: is the Debian package cpuid installed?)\n");
}

// The report on a replay of these registers beside cpuid -f of the same file.
void AlternateOnDump(const std::string& what, const std::string& report, const platform::CpuidDump& dump,
                     const std::filesystem::path& folder, int runs) {
  // The same name serves each call, and opening it for writing empties it, so the second dump
  // replaces the first.
  const std::string file = (folder / "registers.txt").string();
  WriteRawDump(file, dump);
  Alternate(what + " (" + std::to_string(dump.processors.size()) + " processors)",
            {report, "--json", "--no-speed", "--cpuid-dump", file}, {"cpuid", "-f", file}, runs);
}

}  // namespace

// Counts in-process first, then compares whole processes. The order of the arguments is fixed:
// RUNS can be given only after DUMP.
int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: identification_cost KORVEX_REPORT [DUMP] [RUNS]\n"
                         "       identification_cost --gather-facts [RUNS]\n");
    return 2;
  }
  const std::string report = argv[1];
  if (report == "--gather-facts") {
    TimeGatherFacts(argc > 2 ? std::atoi(argv[2]) : 5);
    return 0;
  }
  // The default path is relative, so it is found only from a working directory beside `shared`.
  const std::string dump_file = argc > 2 ? argv[2] : "../shared/cpuid-dumps/intel/intel-cc150-cpu.txt";
  const int runs = argc > 3 ? std::atoi(argv[3]) : 20;

  CountAndTime("this machine", platform::RealMachine(), runs, false);
  CountWholeReport(runs);
  // Stays empty when loading throws. The message is then printed, the measurements of this machine
  // still run, and the program ends with 0 before the comparisons that need a dump.
  std::optional<platform::CpuidDump> dump;
  try {
    dump = platform::LoadCpuidDump(dump_file);
    platform::SimulatedMachine replay(*dump);
    CountAndTime(("replay of " + dump_file).c_str(), replay, runs, true);
  } catch (const std::exception& error) {
    std::printf("replay of %s: %s\n", dump_file.c_str(), error.what());
  }
  TimeGatherFacts(std::min(runs, 10));

  Alternate("this machine", {report, "--json", "--no-speed"}, {"cpuid", "-r"}, runs);
  if (!dump) return 0;
  // A writable array, because mkdtemp puts the chosen name in place of the X's.
  char folder_template[] = "/tmp/identification_cost-XXXXXX";
  if (mkdtemp(folder_template) == nullptr) return 1;
  const std::filesystem::path folder = folder_template;
  AlternateOnDump("replay of " + dump_file, report, *dump, folder, runs);
  AlternateOnDump("replay of a machine made from it", report, Widened(*dump, 256), folder, runs);
  // Removed after both comparisons, since the spawned programs read registers.txt from it on each
  // run.
  std::filesystem::remove_all(folder);
  return 0;
}
