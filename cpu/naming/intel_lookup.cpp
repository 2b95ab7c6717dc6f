/*
 * Names an Intel processor in up to three steps: by brand index, then by family and model, then by
 * the fallback name. The brand index table may also compare the whole signature, and the family
 * table may also ask about processor type, level-2 size or the serial-number feature. AsString
 * gathers these facts and passes the feature test as a callback, so the feature is read only if a
 * row needs it. Both tables yield text numbers, and the text is loaded once a row has been chosen.
 */
#include "cpu/naming/intel_lookup.h"

#include <optional>

#include "cpu/naming/fallback_name.h"
#include "cpu/library/library.h"
#include "cpu/features/feature_catalogue.h"
#include "platform/texts.h"

namespace divir {
namespace {

using platform::TextId;

// Some brand indexes name two products, told apart by the whole signature.
enum class SignatureSplit { None, EqualTo, Below };

// For brand index 3, signature 0x6B1 gives the row's name, NameIntelCeleron, and any other
// signature gives NameIntelPentiumIIIXeon.
struct BrandIndexName {
  std::uint32_t brand_index;
  TextId name;  // when there is no split, or the split's test holds
  SignatureSplit split = SignatureSplit::None;
  std::uint32_t signature = 0;
  TextId otherwise = TextId::NameIntelCeleron;  // when the split's test fails; unused without a split
};

// Brand indexes 0, 5, 13 and 16 upward name nothing.
constexpr BrandIndexName kBrandIndexNames[] = {
    {1, TextId::NameIntelCeleron},
    {2, TextId::NameIntelPentiumIII},
    {3, TextId::NameIntelCeleron, SignatureSplit::EqualTo, 0x6B1, TextId::NameIntelPentiumIIIXeon},
    {4, TextId::NameIntelPentiumIII},
    {6, TextId::NameIntelMobilePentiumIII},
    {7, TextId::NameIntelMobileCeleron},
    {8, TextId::NameIntelPentium4, SignatureSplit::Below, 0xF13, TextId::NameIntelGeniuneProcessor},
    {9, TextId::NameIntelPentium4, SignatureSplit::Below, 0xF13, TextId::NameIntelGeniuneProcessor},
    {10, TextId::NameIntelCeleron},
    {11, TextId::NameIntelXeonMP, SignatureSplit::Below, 0xF13, TextId::NameIntelXeon},
    {12, TextId::NameIntelXeonMP},
    {14, TextId::NameIntelXeon, SignatureSplit::Below, 0xF13, TextId::NameIntelMobilePentium4},
    {15, TextId::NameIntelMobileCeleron},
};

// Below is a strict test: with brand index 8, signature 0xF12 gives NameIntelPentium4, while 0xF13
// already gives the row's other name. An index without a row gives no name, which sends the caller
// on to the family table.
std::optional<TextId> NameByBrandIndex(std::uint32_t brand_index, std::uint32_t signature) {
  for (const BrandIndexName& row : kBrandIndexNames) {
    if (row.brand_index != brand_index) continue;
    switch (row.split) {
      case SignatureSplit::None: return row.name;
      case SignatureSplit::EqualTo: return signature == row.signature ? row.name : row.otherwise;
      case SignatureSplit::Below: return signature < row.signature ? row.name : row.otherwise;
    }
  }
  return std::nullopt;
}

// These limits are in bytes, like level2_size: 0x20000 is 128 * 1024.
constexpr std::uint32_t k128Kb = 0x20000;
constexpr std::uint32_t k1Mb = 0x100000;

// What else a family/model row asks of the processor.
enum class Condition {
  Always,
  OverdriveType,  // processor type 1
  Level2Below128Kb,
  Level2Below1Mb,
  Level2From128Kb,
  SerialNumber,  // the "PSN" feature
};

// A row applies when family and model are equal and its condition holds. A row with
// Condition::Always must come after the conditional rows of the same model, or it would hide them.
struct FamilyModelName {
  std::uint32_t family;
  std::uint32_t model;
  Condition condition;
  TextId name;
};

// The first row that matches wins, so a row for a model reads as "otherwise"
// after the rows before it. A family-6 model-6 processor reaches the
// serial-number row only with less than 128 KB of level-2 cache: the feature
// is read on that path alone.
constexpr FamilyModelName kFamilyModelNames[] = {
    {4, 4, Condition::Always, TextId::NameIntel80486SX},
    {4, 7, Condition::Always, TextId::NameIntel80486DX2},
    {4, 8, Condition::Always, TextId::NameIntel80486DX4},
    {5, 0, Condition::Always, TextId::NameIntelPentium},
    {5, 1, Condition::Always, TextId::NameIntelPentium},
    {5, 2, Condition::Always, TextId::NameIntelPentium},
    {5, 7, Condition::Always, TextId::NameIntelPentium},
    {5, 3, Condition::Always, TextId::NameIntelPentiumOverdrive},
    {5, 4, Condition::Always, TextId::NameIntelPentiumMMX},
    {6, 0, Condition::Always, TextId::NameIntelPentiumPro},
    {6, 1, Condition::Always, TextId::NameIntelPentiumPro},
    {6, 3, Condition::OverdriveType, TextId::NameIntelPentiumIIOverdrive},
    {6, 3, Condition::Always, TextId::NameIntelPentiumII},
    {6, 5, Condition::Level2Below128Kb, TextId::NameIntelCeleron},
    {6, 5, Condition::Level2Below1Mb, TextId::NameIntelPentiumII},
    {6, 5, Condition::Always, TextId::NameIntelPentiumIIXeon},
    {6, 6, Condition::Level2From128Kb, TextId::NameIntelMobilePentiumII},
    {6, 6, Condition::SerialNumber, TextId::NameIntelMobileCeleron},
    {6, 6, Condition::Always, TextId::NameIntelCeleron},
    {6, 7, Condition::Level2Below1Mb, TextId::NameIntelPentiumIII},
    {6, 7, Condition::Always, TextId::NameIntelPentiumIIIXeon},
};

// The callback runs only in the SerialNumber case; the other conditions need just the gathered
// facts.
bool Holds(Condition condition, const IntelFamilyFacts& facts, const std::function<bool()>& has_serial_number) {
  switch (condition) {
    case Condition::Always: return true;
    case Condition::OverdriveType: return facts.processor_type == 1;
    case Condition::Level2Below128Kb: return facts.level2_size < k128Kb;
    case Condition::Level2Below1Mb: return facts.level2_size < k1Mb;
    case Condition::Level2From128Kb: return facts.level2_size >= k128Kb;
    case Condition::SerialNumber: return has_serial_number();
  }
  // Each enumerator returns inside the switch, so only a value outside the enumeration gets here,
  // and it matches no row.
  return false;
}

}  // namespace

// For family 6 model 5, a level-2 size of 512 KB fails the 128 KB row and passes the 1 MB row,
// giving NameIntelPentiumII. Exactly 1 MB fails both and reaches the last row for that model,
// NameIntelPentiumIIXeon.
std::optional<TextId> IntelNameByFamily(const IntelFamilyFacts& facts, const std::function<bool()>& has_serial_number) {
  for (const FamilyModelName& row : kFamilyModelNames) {
    // Family and model are compared before Holds is called; this order keeps the callback from
    // running for other processors.
    if (row.family == facts.family && row.model == facts.model && Holds(row.condition, facts, has_serial_number)) {
      return row.name;
    }
  }
  return std::nullopt;
}

std::string TIntelProcessorLookup::AsString() const {
  const Ref<IProcessorInformation> info = GlobalCpu().Processors(processor_);
  const Ref<IProcessorSignature> signature = info->Signature();
  // A brand index with a row settles the name here, before the cache or the feature flags are
  // read.
  if (const auto name = NameByBrandIndex(signature->Brand()->Value()->Value(), signature->Value()->Value())) {
    return platform::LoadText(*name);
  }
  // The level-2 size stays 0 outside family 6, which changes nothing there because no row of
  // another family tests it.
  IntelFamilyFacts facts;
  facts.family = signature->Family()->Value()->Value();
  facts.model = signature->Model()->Value()->Value();
  facts.processor_type = signature->ProcessorType()->Value()->Value();
  // Family 6 reads the level-2 size for every model.
  if (facts.family == 6) facts.level2_size = info->Cache()->Level2()->Size()->Value();
  // Captures info by reference, so it must not outlive this call; IntelNameByFamily uses it only
  // while it runs.
  const auto has_serial_number = [&info] {
    return info->Features()->Standard()->FeatureByBit(kSerialNumberBit)->Available()->Value();
  };
  if (const auto name = IntelNameByFamily(facts, has_serial_number)) return platform::LoadText(*name);
  return FallbackName(CpuVendorId::Intel, *signature);
}

}  // namespace divir
