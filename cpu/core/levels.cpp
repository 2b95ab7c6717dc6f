/*
 * Decodes what CPUID reports about a processor's leaf ranges and its signature. TProcessorCpuid
 * builds one TCpuidInformation per request, whose constructor fetches the base leaf of its range.
 * TProcessorSignature fetches leaf 1 once and answers from it: type, family, model and stepping
 * wrap the whole EAX with a field code, and the bits are picked out later, when Value or
 * IsExtended is called. Brand starts from EBX instead and may need one more leaf.
 */
#include "cpu/core/levels.h"

#include "cpu/core/bit_field.h"
#include "cpu/core/text_format.h"
#include "platform/texts.h"
#include "cpu/core/vendor.h"

namespace divir {
namespace {

// A four-bit field that reads 15 is extended by adding (not shifting in) its
// extension field. For the model this is the library's rule on purpose, not
// a slip: model 15 with extended model 2 reads 17, not 0x2F, and a model
// below 15 ignores its extension whatever the family. The naming tables are
// keyed on these numbers.
std::uint32_t WithExtension(std::uint32_t field, std::uint32_t extension) {
  return field == 15 ? 15 + extension : field;
}

}  // namespace

TCpuidInformation::TCpuidInformation(std::uint8_t processor, std::uint8_t range)
    : processor_(processor),
      range_(range),
      base_leaf_(RunCpuid(processor, BaseLeafOf(range <= 2 ? static_cast<CpuidRange>(range) : CpuidRange::Standard))) {}

// Nothing is kept between calls: each one builds a new object and so calls RunCpuid again.
Ref<ICpuidInformation> TProcessorCpuid::Standard() const {
  return Make<TCpuidInformation>(processor_, static_cast<std::uint8_t>(CpuidRange::Standard));
}
Ref<ICpuidInformation> TProcessorCpuid::Extended() const {
  return Make<TCpuidInformation>(processor_, static_cast<std::uint8_t>(CpuidRange::Extended));
}
Ref<ICpuidInformation> TProcessorCpuid::Transmeta() const {
  return Make<TCpuidInformation>(processor_, static_cast<std::uint8_t>(CpuidRange::Transmeta));
}

TCpuSignatureInformation::TCpuSignatureInformation(std::uint32_t raw, std::uint8_t field)
    : raw_(MakeNumber(raw)), field_(field) {}

Ref<ICpuNumber> TCpuSignatureInformation::Value() const {
  const std::uint32_t v = raw_->Value();
  switch (static_cast<SignatureField>(field_)) {
    case SignatureField::ProcessorType: return MakeNumber(BitsOf(v, 12, 2));
    // With EAX 0x00100F42 the base family is 15 and its extension 1, so the family reads 16; model
    // is 4, stepping 2.
    case SignatureField::Family: return MakeNumber(WithExtension(BitsOf(v, 8, 4), BitsOf(v, 20, 8)));
    case SignatureField::Model: return MakeNumber(WithExtension(BitsOf(v, 4, 4), BitsOf(v, 16, 4)));
    case SignatureField::Stepping: return MakeNumber(BitsOf(v, 0, 4));
    case SignatureField::Raw: return MakeNumber(v);
  }
  // The field arrives as a plain byte, so a code that no enumerator names passes the switch and
  // lands here.
  return MakeNumber(0);
}

// Tests the same condition as WithExtension, a base field of 15, and not whether the extension
// adds anything: family 15 with extension 0 counts as extended though its value stays 15.
Ref<ICpuBoolean> TCpuSignatureInformation::IsExtended() const {
  const std::uint32_t v = raw_->Value();
  switch (static_cast<SignatureField>(field_)) {
    case SignatureField::Family: return MakeBoolean(BitsOf(v, 8, 4) == 15);
    case SignatureField::Model: return MakeBoolean(BitsOf(v, 4, 4) == 15);
    default: return MakeBoolean(false);
  }
}

TProcessorSignature::TProcessorSignature(std::uint8_t processor) : processor_(processor), leaf1_(RunCpuid(processor, 1)) {}

Ref<ICpuSignatureInformation> TProcessorSignature::FieldOfEax(SignatureField field) const {
  return Make<TCpuSignatureInformation>(leaf1_->Eax()->Value(), static_cast<std::uint8_t>(field));
}

Ref<ICpuSignatureInformation> TProcessorSignature::ProcessorType() const {
  return FieldOfEax(SignatureField::ProcessorType);
}
Ref<ICpuSignatureInformation> TProcessorSignature::Family() const { return FieldOfEax(SignatureField::Family); }
Ref<ICpuSignatureInformation> TProcessorSignature::Model() const { return FieldOfEax(SignatureField::Model); }
Ref<ICpuSignatureInformation> TProcessorSignature::Stepping() const { return FieldOfEax(SignatureField::Stepping); }

// Normally the brand is the lowest byte of leaf 1's EBX; when the extra leaf is read, its whole
// EBX replaces that. Raw makes Value return either one unchanged. Family is compared after the
// extension is added, so 15 means an extension of 0 and family 16 does not qualify.
Ref<ICpuSignatureInformation> TProcessorSignature::Brand() const {
  const std::uint32_t ebx = leaf1_->Ebx()->Value();
  std::uint32_t brand = leaf1_->Ebx()->LowWord()->LowByte();
  // Later AMD family-15 parts keep their brand in leaf 0x80000001 when leaf 1 has none.
  const bool amd_case = Make<TProcessorVendor>(processor_)->VendorId() == CpuVendorId::Amd &&
                        Family()->Value()->Value() == 15 && Model()->Value()->Value() > 4;
  if (amd_case && ebx == 0) brand = RunCpuid(processor_, 0x80000001U)->Ebx()->Value();
  return Make<TCpuSignatureInformation>(brand, static_cast<std::uint8_t>(SignatureField::Raw));
}

std::string TProcessorSignature::AsString() const {
  // FormatText fills directives by position, so the loaded text must name family, model and
  // stepping in this order.
  return FormatText(platform::LoadText(platform::TextId::FormatSignature),
                    {std::int64_t{Family()->Value()->Value()}, std::int64_t{Model()->Value()->Value()},
                     std::int64_t{Stepping()->Value()->Value()}});
}

}  // namespace divir
