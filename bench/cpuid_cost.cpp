// Prints how many CPUID executions and affinity changes the library's queries
// cost on a simulated machine of two identical processors.
//   cpuid_cost
#include <cstdio>
#include <functional>

#include "cpu/diVir40.h"
#include "platform/simulated/simulated_machine.h"

namespace {

// Gives both simulated processors the same register values, each entry in the order EAX, EBX, ECX,
// EDX.
platform::RecordedProcessor OneProcessor() {
  platform::RecordedProcessor processor;
  // EAX 2 makes leaf 2 the highest standard leaf. The vendor text reads in the order EBX, EDX,
  // ECX: "Genu", "ineI", "ntel".
  processor.leaves[0] = {2, 0x756E6547, 0x6C65746E, 0x49656E69};  // GenuineIntel
  // Signature 0x673 is family 6, model 7, stepping 3. Bit 18 of EDX is clear, so no serial number
  // is announced.
  processor.leaves[1] = {0x673, 0, 0, 0x0383F9FF};
  processor.leaves[2] = {0x03020101, 0, 0, 0x0C040843};
  // Announces extended leaves up to 0x80000004, the last of the three that hold a brand string,
  // though none of the three is recorded here.
  processor.leaves[0x80000000] = {0x80000004, 0, 0, 0};
  return processor;
}

void Report(platform::SimulatedMachine& machine, const char* what, const std::function<void()>& query) {
  // Clearing first limits the counts to this one query, so the rows do not add up.
  machine.ClearLogs();
  query();
  std::printf("%-48s %6llu CPUID executions %6llu affinity changes\n", what,
              static_cast<unsigned long long>(machine.CpuidExecutions()),
              static_cast<unsigned long long>(machine.AffinityChanges()));
}

// Every one of the ten getters of one processor, and everything they hand out:
// every feature of every word, every cache.
void FullRound(std::uint8_t index) {
  // Each object is fetched once and held in a local, while the values read are thrown away: only
  // the machine's logs matter.
  const auto cpu = divir::GlobalCpu().Processors(index);
  const auto cache = cpu->Cache();
  const auto level1 = cache->Level1();
  for (const auto& detect : {level1->Instruction(), level1->Data(), level1->Unified(), cache->Level2(),
                             cache->Level3(), cache->Trace()}) {
    (void)detect->Size()->AsSize();
    (void)detect->LineSize()->Value();
    (void)detect->Available()->Value();
    (void)detect->Associativity()->AsString();
  }
  const auto ranges = cpu->Cpuid();
  for (const auto& range : {ranges->Standard(), ranges->Extended(), ranges->Transmeta()}) {
    (void)range->Supported()->Value();
    (void)range->HighestLeaf()->Value();
  }
  const auto errata = cpu->Errata();
  (void)errata->FdivFlaw()->Value();
  (void)errata->FlawedStepping()->Value();
  const auto features = cpu->Features();
  for (const auto& word : {features->Standard(), features->StandardEcx(), features->Extended(),
                           features->PowerManagement()}) {
    (void)word->Available()->Value();
    (void)word->Count()->Value();
    // Asks for all 32 bits of each of the four words, 128 features in all, whether or not the word
    // is available.
    for (std::uint8_t bit = 0; bit < 32; ++bit) {
      const auto feature = word->FeatureByBit(bit);
      (void)feature->ShortName();
      (void)feature->Available()->Value();
    }
  }
  const auto name = cpu->Name();
  (void)name->AsString();
  (void)name->FromLookup()->Value();
  const auto serial = cpu->Serial();
  (void)serial->Available()->Value();
  (void)serial->AsString();
  const auto signature = cpu->Signature();
  (void)signature->AsString();
  (void)signature->Brand()->Value()->Value();
  (void)signature->ProcessorType()->Value()->Value();
  const auto speed = cpu->Speed();
  (void)speed->Nominal()->AsSpeed();
  (void)speed->ModelRating();
  (void)cpu->Usage()->Current()->Value();
  const auto vendor = cpu->Vendor();
  (void)vendor->Name();
}

}  // namespace

int main() {
  platform::SimulatedMachine machine(platform::CpuidDump{{OneProcessor(), OneProcessor()}});
  // Declared after the machine, so it is destroyed first, while the machine it refers to still
  // exists.
  const divir::ScopedMachine chosen(machine);

  // Processor indexes start at 0, so 1 is the second of the two. The queries grow from a single
  // leaf to the full round.
  Report(machine, "one TCpuid (processor 1, leaf 0)", [] { (void)divir::RunCpuid(1, 0); });
  Report(machine, "vendor of processor 1", [] { (void)divir::GlobalCpu().Processors(1)->Vendor(); });
  Report(machine, "signature text of processor 1",
         [] { (void)divir::GlobalCpu().Processors(1)->Signature()->AsString(); });
  Report(machine, "full round of all ten getters of processor 1", [] { FullRound(1); });
  return 0;
}
