#include "cpu/features/processor_serial.h"

#include "cpu/library/library.h"
#include "cpu/core/text_format.h"
#include "cpu/features/feature_catalogue.h"
#include "platform/texts.h"

namespace divir {
namespace {

// Eight upper-case hexadecimal digits.
std::string WordText(std::uint32_t word) {
  return FormatText(platform::LoadText(platform::TextId::FormatSerialWord), {std::int64_t{word}});
}

std::string GroupedWordText(std::uint32_t word) {
  const std::string digits = WordText(word);
  return digits.substr(0, 4) + "-" + digits.substr(4);
}

}  // namespace

TProcessorSerial::TProcessorSerial(std::uint8_t processor)
    : processor_(processor), first_(RunCpuid(processor, 3)), second_(RunCpuid(processor, 3)) {}

Ref<ICpuBoolean> TProcessorSerial::Available() const {
  return GlobalCpu().Processors(processor_)->Features()->Standard()->FeatureByBit(kSerialNumberBit)->Available();
}

std::vector<std::uint32_t> TProcessorSerial::Words() const {
  // Transmeta reports its serial number in leaf 3 EBX alone. Elsewhere the
  // top word is leaf 3's EAX (not leaf 1's), then EDX and ECX.
  if (GlobalCpu().Processors(processor_)->Vendor()->VendorId() == CpuVendorId::Transmeta) {
    return {first_->Ebx()->Value()};
  }
  return {first_->Eax()->Value(), second_->Edx()->Value(), second_->Ecx()->Value()};
}

std::string TProcessorSerial::AsString() const {
  std::string text;
  for (std::uint32_t word : Words()) text += (text.empty() ? "" : "-") + GroupedWordText(word);
  return text;
}

std::string TProcessorSerial::AsDigits() const {
  std::string text;
  for (std::uint32_t word : Words()) text += WordText(word);
  return text;
}

}  // namespace divir
