#include "tools/clock_facts.h"

#include <cmath>
#include <string>
#include <string_view>
#include <thread>

namespace korvex::report {
namespace {

using json = Document;

json Number(const std::optional<double>& value) { return value ? json(*value) : json(nullptr); }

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
  measured.speeds.resize(processors.size());
  const auto measure_speed = [&](std::size_t i) { measured.speeds[i] = informations[i]->Speed(); };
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
  machine.RunAtTimeCriticalPriority([&] { tsc_mhz = divir::MeasureClockMhz(machine); });
  for (std::thread& thread : threads) thread.join();
  if (tsc_mhz > 0) measured.tsc_mhz = Thousandths(tsc_mhz);
}

std::string ProgressText(const std::string_view step, std::size_t done, std::size_t total,
                         const std::vector<std::uint8_t>& processors) {
  if (done >= total) return "measuring clocks: all " + std::to_string(total) + " processors at once";
  return "measuring clocks: processor " + std::to_string(processors[done]) + " " + std::string(step) + " (" +
         std::to_string(done + 1) + " of " + std::to_string(total) + ")";
}

std::string NotMeasured(const MeasuredClocks& measured, bool from_dump) {
  if (!measured.measured) return "not measured (--no-speed)";
  if (from_dump) return "not measured: a replayed processor runs no code";
  return "not measured: this machine cannot time code";
}

}  // namespace

MeasuredClocks MeasureClocks(const std::vector<std::uint8_t>& processors, const FactsRequest& request) {
  MeasuredClocks measured;
  if (!request.measure_speed) return measured;
  measured.measured = true;
  const auto tell = [&request](const std::string& text) {
    if (request.progress) request.progress(text);
  };
  tell("measuring the time-stamp counter's rate");
  MeasureCounterRates(processors, measured);
  platform::Machine& machine = platform::CurrentMachine();
  if (machine.CanTimeCode()) {
    measured.all_core = !request.processor.has_value();
    const std::vector<std::uint32_t> numbers(processors.begin(), processors.end());
    measured.clocks = divir::MeasureProcessorClocks(
        machine, numbers, divir::RunAdditionChain, measured.all_core,
        [&](std::string_view step, std::size_t done, std::size_t total) {
          tell(ProgressText(step, done, total, processors));
        });
  }
  tell("");
  return measured;
}

Document ProcessorClockFacts(std::uint8_t index, const MeasuredClocks& measured, std::size_t i, bool from_dump) {
  const std::optional<divir::RatedClock> rated = divir::RatedClockOf(divir::ProcessorRegisters(index));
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
  if (core_mhz && rated) rated_pct = divir::PercentOfRated(*core_mhz, rated->mhz);
  return {{"core_mhz", Number(core_mhz)},
          {"core_spread_pct", Number(spread)},
          {"all_core_mhz", Number(all_core_mhz)},
          {"all_core_spread_pct", Number(all_core_spread)},
          {"method", clock != nullptr ? clock->method : NotMeasured(measured, from_dump)},
          {"cycles_counter_mhz", Number(counter_mhz)},
          {"rated_mhz", rated ? json(rated->mhz) : json(nullptr)},
          {"rated_source", rated ? json(rated->source) : json(nullptr)},
          {"rated_pct", Number(rated_pct)}};
}

Document MachineClockFacts(const std::vector<std::uint8_t>& processors, const MeasuredClocks& measured) {
  // The stated rates are the first processor's: one machine states one.
  const divir::RegisterView first = divir::ProcessorRegisters(processors.empty() ? 0 : processors.front());
  const std::optional<divir::Hypervisor> hypervisor = divir::HypervisorOf(first);
  platform::Machine& machine = platform::CurrentMachine();
  // A replayed dump has no operating system of its own to ask.
  const platform::StatedRate os = machine.CanTimeCode() ? machine.OperatingSystemTscRate() : platform::StatedRate{};
  json sources = {
      {"tsc_measured_mhz", Number(measured.tsc_mhz)},
      {"tsc_cpuid_15h_mhz", Number(divir::Leaf15TscMhz(first))},
      {"base_cpuid_16h_mhz", Number(divir::Leaf16BaseMhz(first))},
      {"max_cpuid_16h_mhz", Number(divir::Leaf16MaxMhz(first))},
      {"hypervisor_tsc_mhz", Number(divir::HypervisorTscMhz(first))},
      {"os_tsc_mhz", Number(os.mhz ? std::optional<double>(Thousandths(*os.mhz)) : std::nullopt)},
      {"os_tsc_source", os.source.empty() ? json(nullptr) : json(os.source)},
      {"virtual_machine", hypervisor ? json(hypervisor->name) : json(nullptr)},
  };

  json by_type = json::array();
  if (!measured.clocks.empty()) {
    std::vector<divir::CoreType> types;
    for (const std::uint8_t index : processors) types.push_back(divir::CoreTypeOf(divir::ProcessorRegisters(index)));
    for (const divir::CoreTypeClocks& group : divir::ClocksByCoreType(measured.clocks, types)) {
      by_type.push_back({{"core_type", std::string(divir::CoreTypeText(group.type))},
                         {"processors", group.processors},
                         {"core_mhz", Number(group.alone_mhz)},
                         {"all_core_mhz", Number(group.all_core_mhz)}});
    }
  }
  return {{"clock_sources", sources}, {"core_type_clocks", by_type}};
}

}  // namespace korvex::report
