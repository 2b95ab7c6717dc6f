#include "tools/report_facts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cpu/diVir40.h"
#include "tools/clock_facts.h"
#include "tools/document_sink.h"
#include "tools/fact_sink.h"
#include "tools/modern_facts.h"

namespace korvex::report {
namespace {

void CpuidRangeFacts(FactSink& sink, const divir::Ref<divir::ICpuidInformation>& range) {
  sink.BeginObject();
  sink.Key("supported").Value(range->Supported()->Value());
  sink.Key("highest_leaf").Value(range->HighestLeaf()->Value());
  sink.EndObject();
}

void SignatureFacts(FactSink& sink, const divir::Ref<divir::IProcessorSignature>& signature) {
  const auto family = signature->Family();
  const auto model = signature->Model();
  sink.BeginObject();
  sink.Key("value").Value(signature->Value()->Value());
  sink.Key("processor_type").Value(signature->ProcessorType()->Value()->Value());
  sink.Key("family").Value(family->Value()->Value());
  sink.Key("family_extended").Value(family->IsExtended()->Value());
  sink.Key("model").Value(model->Value()->Value());
  sink.Key("model_extended").Value(model->IsExtended()->Value());
  sink.Key("stepping").Value(signature->Stepping()->Value()->Value());
  sink.Key("brand").Value(signature->Brand()->Value()->Value());
  sink.Key("text").Latin1(signature->AsString());
  sink.EndObject();
}

void FeatureSetFacts(FactSink& sink, const divir::Ref<divir::ICpuFeatureSet>& set) {
  sink.BeginObject();
  sink.Key("available").Value(set->Available()->Value());
  sink.Key("count").Value(set->Count()->Value());
  sink.Key("features").BeginArray();
  for (std::uint8_t bit = 0; bit < 32; ++bit) {
    const auto feature = set->FeatureByBit(bit);
    // A bit without a definition comes back as the unknown feature.
    if (feature->Bit() != bit) continue;
    sink.BeginObject();
    sink.Key("bit").Value(feature->Bit());
    sink.Key("short_name").Latin1(feature->ShortName());
    sink.Key("description").Latin1(feature->Description());
    sink.Key("available").Value(feature->Available()->Value());
    sink.EndObject();
  }
  sink.EndArray();
  sink.EndObject();
}

void CacheFacts(FactSink& sink, const divir::Ref<divir::ICacheDetect>& cache) {
  const auto size = cache->Size();
  const auto associativity = cache->Associativity();
  sink.BeginObject();
  sink.Key("available").Value(cache->Available()->Value());
  sink.Key("size").Value(size->Value());
  sink.Key("size_text").Latin1(size->AsSize());
  sink.Key("line_size").Value(cache->LineSize()->Value());
  sink.Key("associativity").Latin1(associativity->AsString());
  sink.Key("associativity_code").Value(associativity->Code()->Value());
  sink.EndObject();
}

// The time-stamp rate and the core clock alone, measured unless skipped, and
// whether the counter runs at a fixed rate (known in any case: it costs one leaf).
void SpeedFacts(FactSink& sink, const MeasuredClocks& clocks, std::size_t i, bool invariant_tsc) {
  std::optional<double> core_clock;
  sink.BeginObject();
  if (clocks.measured) {
    const auto& measured = clocks.speeds[i];
    const auto nominal = measured->Nominal();
    sink.Key("measured").Value(measured->Measured()->Value());
    sink.Key("nominal").Value(nominal->Value());
    sink.Key("nominal_text").Latin1(nominal->AsSpeed());
    sink.Key("model_rating").Latin1(measured->ModelRating());
    if (i < clocks.clocks.size() && clocks.clocks[i].alone) core_clock = clocks.clocks[i].alone->mhz;
  }
  sink.Key("core_clock").Value(core_clock);
  sink.Key("invariant_tsc").Value(invariant_tsc);
  sink.EndObject();
}

// Everything but the clocks, as members of the processor's object.
void IdentityFacts(FactSink& sink, std::uint8_t index, const divir::Ref<divir::IProcessorInformation>& processor) {
  const auto vendor = processor->Vendor();
  const auto cpuid = processor->Cpuid();
  const auto name = processor->Name();
  const auto features = processor->Features();
  const auto cache = processor->Cache();
  const auto level1 = cache->Level1();
  const auto serial = processor->Serial();
  const auto errata = processor->Errata();

  sink.Key("index").Value(index);
  sink.Key("vendor").BeginObject();
  sink.Key("vendor_id").Value(static_cast<unsigned>(vendor->VendorId()));
  // The twelve bytes of leaf 0 as the processor returned them, which the
  // vendor table's row may not be (every unknown vendor matches row 1).
  sink.Key("vendor_string").Latin1(divir::VendorStringOf(divir::PinnedCpuid(index, 0)));
  sink.Key("signature").Latin1(vendor->Signature());
  sink.Key("name").Latin1(vendor->Name());
  // The naming reads the vendor table's short name directly; it has no operation.
  sink.Key("short_name").Latin1(divir::VendorInfo(vendor->VendorId()).ShortName);
  sink.Key("feature_style").Value(static_cast<unsigned>(vendor->FeatureStyle()));
  sink.Key("cache_style").Value(static_cast<unsigned>(vendor->CacheStyle()));
  sink.EndObject();

  sink.Key("cpuid").BeginObject();
  CpuidRangeFacts(sink.Key("standard"), cpuid->Standard());
  CpuidRangeFacts(sink.Key("extended"), cpuid->Extended());
  CpuidRangeFacts(sink.Key("transmeta"), cpuid->Transmeta());
  sink.EndObject();

  SignatureFacts(sink.Key("signature"), processor->Signature());

  sink.Key("name").BeginObject();
  sink.Key("text").Latin1(name->AsString());
  sink.Key("from_lookup").Value(name->FromLookup()->Value());
  sink.EndObject();

  sink.Key("features").BeginObject();
  FeatureSetFacts(sink.Key("standard"), features->Standard());
  FeatureSetFacts(sink.Key("standard_ecx"), features->StandardEcx());
  FeatureSetFacts(sink.Key("extended"), features->Extended());
  FeatureSetFacts(sink.Key("power_management"), features->PowerManagement());
  sink.EndObject();

  sink.Key("cache").BeginObject();
  CacheFacts(sink.Key("l1_instruction"), level1->Instruction());
  CacheFacts(sink.Key("l1_data"), level1->Data());
  CacheFacts(sink.Key("l1_unified"), level1->Unified());
  CacheFacts(sink.Key("l2"), cache->Level2());
  CacheFacts(sink.Key("l3"), cache->Level3());
  CacheFacts(sink.Key("trace"), cache->Trace());
  sink.EndObject();

  sink.Key("serial").BeginObject();
  sink.Key("available").Value(serial->Available()->Value());
  sink.Key("text").Latin1(serial->AsString());
  sink.Key("digits").Latin1(serial->AsDigits());
  sink.EndObject();

  sink.Key("usage").Value(processor->Usage()->Current()->Value());

  sink.Key("errata").BeginObject();
  sink.Key("fdiv_flaw").Value(errata->FdivFlaw()->Value());
  sink.Key("flawed_stepping").Value(errata->FlawedStepping()->Value());
  sink.EndObject();
}

void ProcessorFacts(FactSink& sink, std::uint8_t index, const MeasuredClocks& clocks, std::size_t i,
                    bool from_dump) {
  const auto processor = divir::GlobalCpu().Processors(index);
  sink.BeginObject();
  IdentityFacts(sink, index, processor);
  ModernFacts(sink, index);
  SpeedFacts(sink.Key("speed"), clocks, i, divir::InvariantTimeStampCounter(index));
  ProcessorClockFacts(sink.Key("clocks"), index, clocks, i, from_dump);
  sink.EndObject();
}

// The processors shown: every one, or the one asked for.
std::vector<std::uint8_t> ShownProcessors(const FactsRequest& request) {
  if (request.processor) return {*request.processor};
  std::vector<std::uint8_t> indices;
  for (std::uint32_t index = 0; index < AddressableProcessors(); ++index) {
    indices.push_back(static_cast<std::uint8_t>(index));
  }
  return indices;
}

}  // namespace

// A count of 300 gives 256, so each index below the result fits the library's 8-bit numbering.
std::uint32_t AddressableProcessors() {
  return std::min(divir::GlobalCpu().ProcessorCount()->Count()->Value(), kMostAddressableProcessors);
}

void GatherReport(const FactsRequest& request, FactSink& sink) {
  const std::vector<std::uint8_t> indices = ShownProcessors(request);
  const MeasuredClocks clocks = MeasureClocks(indices, request);
  const auto count = divir::GlobalCpu().ProcessorCount();
  sink.BeginObject();
  sink.Key("korvex_report").Value(1);
  sink.Key("source").Value(request.from_dump ? "dump" : "machine");
  sink.Key("processor_count").BeginObject();
  sink.Key("count").Value(count->Count()->Value());
  sink.Key("logical_count").Value(count->LogicalCount()->Value());
  sink.Key("multi_processor").Value(divir::GlobalCpu().MultiProcessor());
  sink.EndObject();
  sink.Key("machine").BeginObject();
  MachineFacts(sink);
  MachineClockFacts(sink, indices, clocks);
  sink.EndObject();
  // Fewer than the count with --processor, or above 256 processors.
  sink.Key("processors_shown").Value(indices.size());
  // Each processor's facts are gathered as they are written: the whole of
  // 256 processors at once touched thousands of fresh pages.
  sink.Key("processors").BeginArray();
  for (std::size_t i = 0; i < indices.size(); ++i) ProcessorFacts(sink, indices[i], clocks, i, request.from_dump);
  sink.EndArray();
  sink.EndObject();
}

Document CollectReport(const FactsRequest& request) {
  DocumentSink document;
  GatherReport(request, document);
  return document.Take();
}

}  // namespace korvex::report
