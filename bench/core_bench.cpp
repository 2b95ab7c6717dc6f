// Wall time of the core queries on this machine.
#include <benchmark/benchmark.h>

#include "cpu/diVir40.h"

namespace {

// One processor's vendor, signature and CPUID ranges, as the result window asks them.
void BM_VendorSignatureAndRanges(benchmark::State& state) {
  for (auto _ : state) {
    const auto cpu = divir::GlobalCpu().Processors(0);
    benchmark::DoNotOptimize(cpu->Vendor()->VendorId());
    benchmark::DoNotOptimize(cpu->Signature()->AsString());
    const auto ranges = cpu->Cpuid();
    benchmark::DoNotOptimize(ranges->Standard()->HighestLeaf()->Value());
    benchmark::DoNotOptimize(ranges->Extended()->HighestLeaf()->Value());
    benchmark::DoNotOptimize(ranges->Transmeta()->HighestLeaf()->Value());
  }
}
BENCHMARK(BM_VendorSignatureAndRanges)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_OneCpuidLeaf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(divir::RunCpuid(0, 0)->Eax()->Value());
}
BENCHMARK(BM_OneCpuidLeaf)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
