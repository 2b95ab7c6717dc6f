/*
 * Measures the processors' clocks and writes them into the report. MeasureClocks fills one
 * MeasuredClocks, first with the Speed results and the counter's rate, then with the core clocks.
 * ProcessorClockFacts and MachineClockFacts read it afterwards and set beside it the rates that
 * the processor, the hypervisor and the operating system state. Its vectors follow the order of
 * the processor list, so the writers must be given the same list and positions. How much is
 * measured depends on whether the current machine can time code.
 */
#include "tools/clock_facts.h"

#include <cmath>
#include <string>
#include <string_view>
#include <thread>

namespace korvex::report {
namespace {

// Rounds to three decimals: 2894.56789 becomes 2894.568.
double Thousandths(double value) { return std::round(value * 1000.0) / 1000.0; }

// Every processor's Speed and the counter's unrounded rate, all at once where
// the machine's clocks are real: each of them sleeps through its 200 ms. A
// replayed machine's virtual time is one for all threads, so there they run
// one after another; so they do on Windows, where threads that each start a
// time-critical worker at the same moment were seen to wait for ever on the
// system's loader lock (Wine 8).
#ifdef _WIN32
constexpr bool kSpeedsTogether = false;
#else
constexpr bool kSpeedsTogether = true;
#endif

void MeasureCounterRates(const std::vector<std::uint8_t>& processors, MeasuredClocks& measured) {
  platform::Machine& machine = platform::CurrentMachine();
  std::vector<divir::Ref<divir::IProcessorInformation>> informations;
  for (const std::uint8_t index : processors) informations.push_back(divir::GlobalCpu().Processors(index));
  // Given its full size before a thread starts: each thread then writes only its own element,
  // which needs no lock as long as nothing resizes the vector meanwhile.
  measured.speeds.resize(processors.size());
  const auto measure_speed = [&](std::size_t i) { measured.speeds[i] = informations[i]->Speed(); };
  // Without timed code the speeds are taken in turn and tsc_mhz stays empty.
  if (!machine.CanTimeCode()) {
    for (std::size_t i = 0; i < processors.size(); ++i) measure_speed(i);
    return;
  }
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < processors.size(); ++i) {
    if (kSpeedsTogether) {
      threads.emplace_back(measure_speed, i);
    } else {
      measure_speed(i);
    }
  }
  double tsc_mhz = 0;
  // Runs while the Speed threads, if there are any, may still be at work; where speeds are taken
  // in turn, they are finished by now.
  machine.RunAtTimeCriticalPriority([&] { tsc_mhz = divir::MeasureClockMhz(machine); });
  // The threads use this function's locals by reference, so it must not return before they end.
  for (std::thread& thread : threads) thread.join();
  // Zero or less counts as no rate, and tsc_mhz stays empty.
  if (tsc_mhz > 0) measured.tsc_mhz = Thousandths(tsc_mhz);
}

// `done` is a position in `processors`, shown counting from 1: with processors 0, 2 and 4, done 1
// and total 3 give "processor 2" and "(2 of 3)". Once done reaches total there is no element to
// look up, and the text speaks of all processors instead.
std::string ProgressText(const std::string_view step, std::size_t done, std::size_t total,
                         const std::vector<std::uint8_t>& processors) {
  if (done >= total) return "measuring clocks: all " + std::to_string(total) + " processors at once";
  return "measuring clocks: processor " + std::to_string(processors[done]) + " " + std::string(step) + " (" +
         std::to_string(done + 1) + " of " + std::to_string(total) + ")";
}

// The --no-speed case is tested first, because it holds for a dump as well as for a real machine.
std::string NotMeasured(const MeasuredClocks& measured, bool from_dump) {
  if (!measured.measured) return "not measured (--no-speed)";
  if (from_dump) return "not measured: a replayed processor runs no code";
  return "not measured: this machine cannot time code";
}

}  // namespace

MeasuredClocks MeasureClocks(const std::vector<std::uint8_t>& processors, const FactsRequest& request) {
  MeasuredClocks measured;
  if (!request.measure_speed) return measured;
  // Set even where only Speed can be taken and `clocks` stays empty; NotMeasured relies on this to
  // tell such a machine from --no-speed.
  measured.measured = true;
  const auto tell = [&request](const std::string& text) {
    if (request.progress) request.progress(text);
  };
  tell("measuring the time-stamp counter's rate");
  MeasureCounterRates(processors, measured);
  platform::Machine& machine = platform::CurrentMachine();
  if (machine.CanTimeCode()) {
    measured.all_core = !request.processor.has_value();
    // The same indexes in the same order, only wider, so that clocks[i] belongs to processors[i].
    const std::vector<std::uint32_t> numbers(processors.begin(), processors.end());
    measured.clocks = divir::MeasureProcessorClocks(
        machine, numbers, divir::RunAdditionChain, measured.all_core,
        [&](std::string_view step, std::size_t done, std::size_t total) {
          tell(ProgressText(step, done, total, processors));
        });
  }
  // The last text is empty: no step is under way any more.
  tell("");
  return measured;
}

// `index` is the processor's own number, which selects its registers; `i` is its place in the
// measured list, which selects its clock. If only processor 5 was measured, index is 5 and i is 0.
void ProcessorClockFacts(FactSink& sink, std::uint8_t index, const MeasuredClocks& measured, std::size_t i,
                         bool from_dump) {
  const std::optional<divir::RatedClock> rated = divir::RatedClockOf(divir::ProcessorRegisters(index));
  // Null when there is no clock for this place; the measured figures then stay empty and
  // NotMeasured's reason is written as the method.
  const divir::ProcessorClock* clock = i < measured.clocks.size() ? &measured.clocks[i] : nullptr;
  std::optional<double> core_mhz;
  std::optional<double> spread;
  std::optional<double> all_core_mhz;
  std::optional<double> all_core_spread;
  std::optional<double> counter_mhz;
  if (clock != nullptr && clock->alone) {
    core_mhz = clock->alone->mhz;
    spread = clock->alone->spread_pct;
    counter_mhz = clock->alone->counter_mhz;
  }
  if (clock != nullptr && clock->all_core) {
    all_core_mhz = clock->all_core->mhz;
    all_core_spread = clock->all_core->spread_pct;
  }
  std::optional<double> rated_pct;
  // Needs both the measured and the rated clock; with either missing the percentage stays empty.
  if (core_mhz && rated) rated_pct = divir::PercentOfRated(*core_mhz, rated->mhz);
  sink.BeginObject();
  sink.Key("core_mhz").Value(core_mhz);
  sink.Key("core_spread_pct").Value(spread);
  sink.Key("all_core_mhz").Value(all_core_mhz);
  sink.Key("all_core_spread_pct").Value(all_core_spread);
  sink.Key("method").Value(clock != nullptr ? clock->method : NotMeasured(measured, from_dump));
  sink.Key("cycles_counter_mhz").Value(counter_mhz);
  sink.Key("rated_mhz").Value(rated ? std::optional<double>(rated->mhz) : std::nullopt);
  sink.Key("rated_source");
  if (rated) {
    sink.Utf8(rated->source);
  } else {
    sink.Null();
  }
  sink.Key("rated_pct").Value(rated_pct);
  sink.EndObject();
}

// The caller's object must be open already, and stays open. Both members are written even when
// nothing was measured, core_type_clocks then as an empty array, so ClockLines can walk it without
// a check.
void MachineClockFacts(FactSink& sink, const std::vector<std::uint8_t>& processors, const MeasuredClocks& measured) {
  // The stated rates are the first processor's: one machine states one.
  const divir::RegisterView first = divir::ProcessorRegisters(processors.empty() ? 0 : processors.front());
  const std::optional<divir::Hypervisor> hypervisor = divir::HypervisorOf(first);
  platform::Machine& machine = platform::CurrentMachine();
  // A replayed dump has no operating system of its own to ask.
  const platform::StatedRate os = machine.CanTimeCode() ? machine.OperatingSystemTscRate() : platform::StatedRate{};
  sink.Key("clock_sources").BeginObject();
  sink.Key("tsc_measured_mhz").Value(measured.tsc_mhz);
  sink.Key("tsc_cpuid_15h_mhz").Value(divir::Leaf15TscMhz(first));
  sink.Key("base_cpuid_16h_mhz").Value(divir::Leaf16BaseMhz(first));
  sink.Key("max_cpuid_16h_mhz").Value(divir::Leaf16MaxMhz(first));
  sink.Key("hypervisor_tsc_mhz").Value(divir::HypervisorTscMhz(first));
  sink.Key("os_tsc_mhz").Value(os.mhz ? std::optional<double>(Thousandths(*os.mhz)) : std::nullopt);
  sink.Key("os_tsc_source");
  // Written whether or not there is a rate: CounterRateText shows a source without a rate by
  // itself.
  if (os.source.empty()) {
    sink.Null();
  } else {
    sink.Utf8(os.source);
  }
  sink.Key("virtual_machine");
  if (hypervisor) {
    // The vendor's bytes themselves for a hypervisor the library does not know.
    sink.Latin1(hypervisor->name);
  } else {
    sink.Null();
  }
  sink.EndObject();

  sink.Key("core_type_clocks").BeginArray();
  if (!measured.clocks.empty()) {
    std::vector<divir::CoreType> types;
    // Follows the order of `processors`, as measured.clocks does, so types[i] and clocks[i]
    // describe the same processor.
    for (const std::uint8_t index : processors) types.push_back(divir::CoreTypeOf(divir::ProcessorRegisters(index)));
    for (const divir::CoreTypeClocks& group : divir::ClocksByCoreType(measured.clocks, types)) {
      sink.BeginObject();
      sink.Key("core_type").Utf8(divir::CoreTypeText(group.type));
      sink.Key("processors").Value(group.processors);
      sink.Key("core_mhz").Value(group.alone_mhz);
      sink.Key("all_core_mhz").Value(group.all_core_mhz);
      sink.EndObject();
    }
  }
  sink.EndArray();
}

}  // namespace korvex::report
