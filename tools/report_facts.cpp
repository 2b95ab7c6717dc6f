#include "tools/report_facts.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cpu/diVir40.h"
#include "tools/clock_facts.h"
#include "tools/document_object.h"
#include "tools/modern_facts.h"
#include "tools/text_encoding.h"

namespace korvex::report {
namespace {

using json = Document;

json Text(const std::string& bytes) { return Latin1ToUtf8(bytes); }

json CpuidRangeFacts(const divir::Ref<divir::ICpuidInformation>& range) {
  return Object({{"supported", range->Supported()->Value()}, {"highest_leaf", range->HighestLeaf()->Value()}});
}

json SignatureFacts(const divir::Ref<divir::IProcessorSignature>& signature) {
  const auto family = signature->Family();
  const auto model = signature->Model();
  return Object({{"value", signature->Value()->Value()},
                 {"processor_type", signature->ProcessorType()->Value()->Value()},
                 {"family", family->Value()->Value()},
                 {"family_extended", family->IsExtended()->Value()},
                 {"model", model->Value()->Value()},
                 {"model_extended", model->IsExtended()->Value()},
                 {"stepping", signature->Stepping()->Value()->Value()},
                 {"brand", signature->Brand()->Value()->Value()},
                 {"text", Text(signature->AsString())}});
}

json FeatureSetFacts(const divir::Ref<divir::ICpuFeatureSet>& set) {
  json features = json::array();
  for (std::uint8_t bit = 0; bit < 32; ++bit) {
    const auto feature = set->FeatureByBit(bit);
    // A bit without a definition comes back as the unknown feature.
    if (feature->Bit() != bit) continue;
    features.push_back(Object({{"bit", feature->Bit()},
                               {"short_name", Text(feature->ShortName())},
                               {"description", Text(feature->Description())},
                               {"available", feature->Available()->Value()}}));
  }
  return Object({{"available", set->Available()->Value()},
                 {"count", set->Count()->Value()},
                 {"features", std::move(features)}});
}

json CacheFacts(const divir::Ref<divir::ICacheDetect>& cache) {
  const auto size = cache->Size();
  const auto associativity = cache->Associativity();
  return Object({{"available", cache->Available()->Value()},
                 {"size", size->Value()},
                 {"size_text", Text(size->AsSize())},
                 {"line_size", cache->LineSize()->Value()},
                 {"associativity", Text(associativity->AsString())},
                 {"associativity_code", associativity->Code()->Value()}});
}

// The time-stamp rate and the core clock alone, measured unless skipped, and
// whether the counter runs at a fixed rate (known in any case: it costs one leaf).
json SpeedFacts(const MeasuredClocks& clocks, std::size_t i, bool invariant_tsc) {
  json speed = json::object();
  std::optional<double> core_clock;
  if (clocks.measured) {
    const auto& measured = clocks.speeds[i];
    const auto nominal = measured->Nominal();
    speed = Object({{"measured", measured->Measured()->Value()},
                    {"nominal", nominal->Value()},
                    {"nominal_text", Text(nominal->AsSpeed())},
                    {"model_rating", Text(measured->ModelRating())}});
    if (i < clocks.clocks.size() && clocks.clocks[i].alone) core_clock = clocks.clocks[i].alone->mhz;
  }
  json parts[] = {std::move(speed), Object({{"core_clock", core_clock ? json(*core_clock) : json(nullptr)},
                                           {"invariant_tsc", invariant_tsc}})};
  return Joined(parts);
}

// The twelve bytes of leaf 0 as the processor returned them, which the
// vendor table's row may not be (every unknown vendor matches row 1).
std::string VendorStringOf(std::uint8_t index) {
  const auto leaf0 = divir::RunCpuid(index, 0);
  return leaf0->Ebx()->AsChars() + leaf0->Edx()->AsChars() + leaf0->Ecx()->AsChars();
}

// Everything but the clocks.
json IdentityFacts(std::uint8_t index, const divir::Ref<divir::IProcessorInformation>& processor) {
  const auto vendor = processor->Vendor();
  const auto cpuid = processor->Cpuid();
  const auto name = processor->Name();
  const auto features = processor->Features();
  const auto cache = processor->Cache();
  const auto level1 = cache->Level1();
  const auto serial = processor->Serial();
  const auto errata = processor->Errata();

  return Object({
      {"index", index},
      {"vendor",
       Object({{"vendor_id", static_cast<unsigned>(vendor->VendorId())},
               {"vendor_string", Text(VendorStringOf(index))},
               {"signature", Text(vendor->Signature())},
               {"name", Text(vendor->Name())},
               // The naming reads the vendor table's short name directly; it has no operation.
               {"short_name", Text(divir::VendorInfo(vendor->VendorId()).ShortName)},
               {"feature_style", static_cast<unsigned>(vendor->FeatureStyle())},
               {"cache_style", static_cast<unsigned>(vendor->CacheStyle())}})},
      {"cpuid",
       Object({{"standard", CpuidRangeFacts(cpuid->Standard())},
               {"extended", CpuidRangeFacts(cpuid->Extended())},
               {"transmeta", CpuidRangeFacts(cpuid->Transmeta())}})},
      {"signature", SignatureFacts(processor->Signature())},
      {"name", Object({{"text", Text(name->AsString())}, {"from_lookup", name->FromLookup()->Value()}})},
      {"features",
       Object({{"standard", FeatureSetFacts(features->Standard())},
               {"standard_ecx", FeatureSetFacts(features->StandardEcx())},
               {"extended", FeatureSetFacts(features->Extended())},
               {"power_management", FeatureSetFacts(features->PowerManagement())}})},
      {"cache",
       Object({{"l1_instruction", CacheFacts(level1->Instruction())},
               {"l1_data", CacheFacts(level1->Data())},
               {"l1_unified", CacheFacts(level1->Unified())},
               {"l2", CacheFacts(cache->Level2())},
               {"l3", CacheFacts(cache->Level3())},
               {"trace", CacheFacts(cache->Trace())}})},
      {"serial",
       Object({{"available", serial->Available()->Value()},
               {"text", Text(serial->AsString())},
               {"digits", Text(serial->AsDigits())}})},
      {"usage", processor->Usage()->Current()->Value()},
      {"errata",
       Object({{"fdiv_flaw", errata->FdivFlaw()->Value()}, {"flawed_stepping", errata->FlawedStepping()->Value()}})},
  });
}

json ProcessorFacts(std::uint8_t index, const MeasuredClocks& clocks, std::size_t i, bool from_dump) {
  const auto processor = divir::GlobalCpu().Processors(index);
  json identity = IdentityFacts(index, processor);
  json modern = ModernFacts(index);
  json speed = SpeedFacts(clocks, i, divir::InvariantTimeStampCounter(index));
  json parts[] = {std::move(identity), std::move(modern),
                  Object({{"speed", std::move(speed)}, {"clocks", ProcessorClockFacts(index, clocks, i, from_dump)}})};
  return Joined(parts);
}

}  // namespace

std::uint32_t AddressableProcessors() {
  return std::min(divir::GlobalCpu().ProcessorCount()->Count()->Value(), kMostAddressableProcessors);
}

ReportFacts::ReportFacts(const FactsRequest& request) : request_(request) {
  if (request.processor) {
    indices_.push_back(*request.processor);
  } else {
    for (std::uint32_t index = 0; index < AddressableProcessors(); ++index) {
      indices_.push_back(static_cast<std::uint8_t>(index));
    }
  }
  clocks_ = std::make_unique<const MeasuredClocks>(MeasureClocks(indices_, request));
  const auto count = divir::GlobalCpu().ProcessorCount();
  json machine[] = {MachineFacts(), MachineClockFacts(indices_, *clocks_)};
  head_ = Object({{"korvex_report", 1},
                  {"source", request.from_dump ? "dump" : "machine"},
                  {"processor_count",
                   Object({{"count", count->Count()->Value()},
                           {"logical_count", count->LogicalCount()->Value()},
                           {"multi_processor", divir::GlobalCpu().MultiProcessor()}})},
                  {"machine", Joined(machine)},
                  // Fewer than the count with --processor, or above 256 processors.
                  {"processors_shown", indices_.size()}});
}

ReportFacts::~ReportFacts() = default;

Document ReportFacts::TakeHead() { return std::move(head_); }

Document ReportFacts::Processor(std::size_t i) const {
  return ProcessorFacts(indices_[i], *clocks_, i, request_.from_dump);
}

Document CollectReport(const FactsRequest& request) {
  ReportFacts facts(request);
  json processors = json::array();
  processors.get_ref<json::array_t&>().reserve(facts.ProcessorsShown());
  for (std::size_t i = 0; i < facts.ProcessorsShown(); ++i) processors.push_back(facts.Processor(i));
  json parts[] = {facts.TakeHead(), Object({{kProcessorsKey, std::move(processors)}})};
  return Joined(parts);
}

}  // namespace korvex::report
