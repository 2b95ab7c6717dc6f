/*
 * Holds the library's global entry and builds the objects reached through it. Start-up loads the
 * table texts, sets up the machine state and drops the old entry, and the next GlobalCpu() call
 * makes a new one from that state. Per-processor objects carry just an index and are made anew on
 * each request, while the counts and the machine topology are gathered by walking the processors.
 */
#include "cpu/library/library.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "cpu/core/boolean_words.h"
#include "cpu/core/cpuid.h"
#include "cpu/features/feature_catalogue.h"
#include "cpu/features/feature_descriptions.h"
#include "cpu/naming/rating_texts.h"

namespace divir {
namespace {

std::optional<TcxCpu>& GlobalInstance() {
  // A local static is made on the first call, so StartLibrary can reach it while other globals are
  // still being initialized. The optional lets the entry be destroyed and made again in place.
  static std::optional<TcxCpu> instance;
  return instance;
}

bool HasHyperThreading(std::uint8_t k) {
  return GlobalCpu().Processors(k)->Features()->Standard()->FeatureByBit(kHyperThreadingBit)->Available()->Value();
}

std::uint8_t LogicalPerPackage(std::uint8_t k) {
  // Without the feature bit the EBX field is not consulted and the processor counts as one.
  if (!HasHyperThreading(k)) return 1;
  // Bits 16 to 23 of leaf 1 EBX: 0x00100800 has the high word 0x0010, whose low byte gives 16.
  return RunCpuid(k, 1)->Ebx()->HighWord()->LowByte();
}

// The texts of the library's tables, each kept by its topic.
void LoadLibraryTexts() {
  LoadBooleanWords();
  LoadFeatureDescriptions();
  LoadModelRatingTexts();
}

void ReleaseLibraryTexts() {
  ReleaseBooleanWords();
  ReleaseFeatureDescriptions();
  ReleaseModelRatingTexts();
}

// The library starts with the program and ends with it.
struct LibraryLifetime {
  LibraryLifetime() { StartLibrary(); }
  ~LibraryLifetime() { FinalizeLibrary(); }
  LibraryLifetime(const LibraryLifetime&) = delete;
  LibraryLifetime& operator=(const LibraryLifetime&) = delete;
} library_lifetime;

}  // namespace

Ref<ICpuNumber> TProcessorCount::Count() const { return MakeNumber(ReportedProcessorCount()); }

Ref<ICpuNumber> TProcessorCount::LogicalCount() const {
  const auto n = static_cast<std::uint8_t>(Count()->Value() & 0xFFU);
  std::uint32_t sum = 0;
  // Indexes 1 to n: index n lies beyond the last processor and is pinned to
  // processor 0, so every processor is asked once.
  for (unsigned k = 1; k <= n; ++k) sum += LogicalPerPackage(static_cast<std::uint8_t>(k));
  return MakeNumber(sum);
}

Ref<IProcessorCache> TProcessorInformation::Cache() const { return Make<TProcessorCache>(processor_); }
Ref<IProcessorCpuid> TProcessorInformation::Cpuid() const { return Make<TProcessorCpuid>(processor_); }
Ref<IProcessorErrata> TProcessorInformation::Errata() const { return Make<TProcessorErrata>(processor_); }
Ref<IProcessorFeatures> TProcessorInformation::Features() const { return Make<TProcessorFeatures>(processor_); }
Ref<IProcessorName> TProcessorInformation::Name() const { return Make<TProcessorName>(processor_); }
Ref<IProcessorSerial> TProcessorInformation::Serial() const { return Make<TProcessorSerial>(processor_); }
Ref<IProcessorSignature> TProcessorInformation::Signature() const { return Make<TProcessorSignature>(processor_); }
Ref<IProcessorSpeedInformation> TProcessorInformation::Speed() const {
  return Make<TProcessorSpeedInformation>(processor_);
}
Ref<IProcessorUsage> TProcessorInformation::Usage() const { return Make<TProcessorUsage>(processor_); }
Ref<IProcessorVendor> TProcessorInformation::Vendor() const { return Make<TProcessorVendor>(processor_); }

// Copies the flag from the machine state, so StartMachineState must have run for the chosen
// machine before the entry is made.
TcxCpu::TcxCpu() : multi_processor_(CurrentMachineState().MultiProcessor()) {}

Ref<IProcessorInformation> TcxCpu::Processors(std::uint8_t index) const { return Make<TProcessorInformation>(index); }

Ref<IProcessorCount> TcxCpu::ProcessorCount() const { return Make<TProcessorCount>(); }

Ref<IProcessorModern> TcxCpu::Modern(std::uint8_t index) const { return Make<TProcessorModern>(index); }

Ref<IMachineTopology> TcxCpu::Topology() const {
  // The cap keeps each index within a byte: 256 processors give indexes 0 to 255, and a larger one
  // would wrap round in the casts below.
  const std::uint32_t count = std::min<std::uint32_t>(ProcessorCount()->Count()->Value(), 256);
  std::vector<PlacedProcessor> processors;
  for (std::uint32_t index = 0; index < count; ++index) {
    // One pin around each processor's reads: the pin of each read inside it costs nothing.
    const Ref<ICpuAffinity> pin = Make<TCpuAffinity>(static_cast<std::uint8_t>(index));
    const Ref<IProcessorTopology> topology = Modern(static_cast<std::uint8_t>(index))->Topology();
    // Pushed in index order, because TMachineTopology reports positions in this list as processor
    // indexes.
    processors.push_back({topology->Place(), topology->Type()});
  }
  return Make<TMachineTopology>(processors);
}

TcxCpu& GlobalCpu() {
  auto& instance = GlobalInstance();
  if (!instance) instance.emplace();
  return *instance;
}

void StartLibrary() {
  LoadLibraryTexts();
  StartMachineState();
  // Ends the life of the current TcxCpu, so a reference taken earlier must not be used; call
  // GlobalCpu() again after a restart.
  GlobalInstance().reset();
}

void FinalizeLibrary() { ReleaseLibraryTexts(); }

// The machine in use is recorded in the initializer, before UseMachine replaces it. Nested scopes
// therefore unwind correctly when destroyed in reverse order.
ScopedMachine::ScopedMachine(platform::Machine& machine) : previous_(platform::CurrentMachine()) {
  platform::UseMachine(machine);
  StartLibrary();
}

ScopedMachine::~ScopedMachine() {
  // The machine must be switched back before the restart, since StartLibrary reads its state from
  // the current one.
  platform::UseMachine(previous_);
  StartLibrary();
}

}  // namespace divir
