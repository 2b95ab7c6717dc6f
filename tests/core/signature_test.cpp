/*
 * Checks how CPUID register values become signature fields, brand values and vendor data. The
 * field tests build TCpuSignatureInformation straight from a raw number and need no machine. The
 * others put leaves into a simulated machine, then ask GlobalCpu for processor 0 and follow its
 * Signature or Vendor object. Leaf 0 matters in those, since it supplies both the vendor string
 * and the highest standard leaf, which decides whether leaf 1 is used.
 */
#include <gtest/gtest.h>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;
using korvex::test::VendorLeaf;

// The field number is passed as a plain byte, which lets a value outside the enumeration, such as
// 9, reach the decoder.
std::uint32_t Field(std::uint32_t raw, SignatureField field) {
  return Make<TCpuSignatureInformation>(raw, static_cast<std::uint8_t>(field))->Value()->Value();
}
bool Extended(std::uint32_t raw, SignatureField field) {
  return Make<TCpuSignatureInformation>(raw, static_cast<std::uint8_t>(field))->IsExtended()->Value();
}

// A base family or model of 15 turns on its extension, which is added to 15: 0x00100F00 gives
// family 15 + 1 = 16. The extended flag follows the base value alone, so family 15 in 0x00000F48
// counts as extended although its extension is 0. A smaller base value leaves the extension
// unused, and an unknown field reads as 0.
TEST(SignatureFields, DecodeWithExtensionsAddedNotShifted) {
  struct Case {
    std::uint32_t raw;
    SignatureField field;
    std::uint32_t value;
    bool extended;
  };
  const Case cases[] = {
      {0x00000F48, SignatureField::Family, 15, true},
      {0x00000F48, SignatureField::Model, 4, false},
      {0x00000F48, SignatureField::Stepping, 8, false},
      {0x00100F00, SignatureField::Family, 16, true},   // extended family 1
      {0x000006FD, SignatureField::Model, 15, true},
      {0x000106F0, SignatureField::Model, 16, true},    // 15 + 1, not 0x1F
      {0x00010676, SignatureField::Model, 7, false},    // model below 15 ignores its extension
      {0x000206F0, SignatureField::Model, 17, true},    // 15 + 2, not 0x2F
      {0x00001632, SignatureField::ProcessorType, 1, false},
      {0x00003000, SignatureField::ProcessorType, 3, false},
      {0xFFFFFFFF, SignatureField::Raw, 0xFFFFFFFF, false},
      {0xFFFFFFFF, static_cast<SignatureField>(9), 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Field(c.raw, c.field), c.value) << std::hex << c.raw << " field " << int(c.field);
    EXPECT_EQ(Extended(c.raw, c.field), c.extended) << std::hex << c.raw << " field " << int(c.field);
  }
}

TEST(ProcessorSignature, TextFromLeafOne) {
  struct Case {
    std::uint32_t highest_leaf;
    std::uint32_t eax;
    const char* text;
  };
  const Case cases[] = {
      {1, 0x00000F29, "x86 Family 15 Model 2 Stepping 9"},
      {1, 0x000006FB, "x86 Family 6 Model 15 Stepping 11"},
      {0, 0x000006FB, "x86 Family 0 Model 0 Stepping 0"},  // leaf 1 not offered
  };
  for (const auto& c : cases) {
    // Leaf 1 is in the dump for each row, so the row with highest leaf 0 proves that the limit is
    // obeyed even when there is data to read.
    SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf("GenuineIntel", c.highest_leaf)}, {1, {c.eax, 0, 0, 0}}}}));
    const Ref<IProcessorSignature> signature = GlobalCpu().Processors(0)->Signature();
    EXPECT_EQ(signature->AsString(), c.text);
    EXPECT_EQ(signature->Value()->Value(), c.highest_leaf >= 1 ? c.eax : 0U);
  }
}

// The low byte of leaf 1 EBX is the brand, so 0x00010203 gives 3. When that byte is 0, an
// AuthenticAMD processor of family 15 model 5 takes EBX of leaf 0x80000001 instead; the rows that
// expect 0 each break at least one of those conditions.
TEST(ProcessorSignature, BrandValueRule) {
  struct Case {
    const char* vendor;
    std::uint32_t eax;
    std::uint32_t ebx;
    std::uint32_t brand;
  };
  constexpr std::uint32_t kExtendedBrand = 0x12345678;  // EBX of leaf 0x80000001
  const Case cases[] = {
      {"AuthenticAMD", 0xF50, 0, kExtendedBrand},  // family 15, model 5, no leaf-1 brand
      {"AuthenticAMD", 0xF50, 0x00000104, 4},
      {"AuthenticAMD", 0xF40, 0, 0},               // model 4: not the extended case
      {"AuthenticAMD", 0x6A0, 0, 0},
      {"GenuineIntel", 0xF50, 0, 0},
      {"GenuineIntel", 0x6B1, 0x00010203, 3},
  };
  for (const auto& c : cases) {
    // Each row offers the extended leaf, so an answer of 0 comes from the rule and not from a
    // missing leaf.
    SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf(c.vendor, 1)},
                                         {1, {c.eax, c.ebx, 0, 0}},
                                         {0x80000000, {0x80000001, 0, 0, 0}},
                                         {0x80000001, {0, kExtendedBrand, 0, 0}}}}));
    const Ref<ICpuSignatureInformation> brand = GlobalCpu().Processors(0)->Signature()->Brand();
    EXPECT_EQ(brand->Value()->Value(), c.brand) << c.vendor << " " << std::hex << c.eax;
    EXPECT_FALSE(brand->IsExtended()->Value());
  }
}

// All 12 characters count, including case and trailing blanks.
TEST(Vendor, RecognisedOnlyByTheExactVendorString) {
  struct Case {
    const char* vendor_string;
    CpuVendorId id;
  };
  const Case cases[] = {
      {"GenuineIntel", CpuVendorId::Intel},   {"AuthenticAMD", CpuVendorId::Amd},
      {"CyrixInstead", CpuVendorId::Cyrix},   {"CentaurHauls", CpuVendorId::Centaur},
      {"NexGenDriven", CpuVendorId::NexGen},  {"UMC UMC UMC ", CpuVendorId::Umc},
      {"RiseRiseRise", CpuVendorId::Rise},    {"GenuineTMx86", CpuVendorId::Transmeta},
      {"UMC UMC UMC", CpuVendorId::Unknown},  // without its final blank
      {"genuineintel", CpuVendorId::Unknown}, {"HygonGenuine", CpuVendorId::Unknown},
      {"BadCpuVendor", CpuVendorId::Unknown},
  };
  for (const auto& c : cases) {
    SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf(c.vendor_string, 1)}}}));
    EXPECT_EQ(GlobalCpu().Processors(0)->Vendor()->VendorId(), c.id) << c.vendor_string;
  }
}

// The strings come from the matched table row, not from the processor: "VIA VIA VIA " is not
// recognised, so Signature answers "BadCpuVendor". An unknown vendor has no feature style but
// still gets the descriptor cache style.
TEST(Vendor, ReportsItsTableRow) {
  struct Case {
    const char* vendor_string;
    const char* signature;
    const char* name;
    VendorFeatureStyle feature_style;
    VendorCacheStyle cache_style;
  };
  const Case cases[] = {
      {"GenuineIntel", "GenuineIntel", "Intel Corporation", VendorFeatureStyle::Intel, VendorCacheStyle::Descriptors},
      {"GenuineTMx86", "GenuineTMx86", "Transmeta", VendorFeatureStyle::AmdStyle, VendorCacheStyle::ExtendedLeaves},
      {"CyrixInstead", "CyrixInstead", "Via Technologies Inc", VendorFeatureStyle::CyrixStyle,
       VendorCacheStyle::CyrixDescriptors},
      {"VIA VIA VIA ", "BadCpuVendor", "Unknown Vendor", VendorFeatureStyle::None, VendorCacheStyle::Descriptors},
  };
  for (const auto& c : cases) {
    SimulatedMachineScope scope(DumpOf({{{0, VendorLeaf(c.vendor_string, 1)}}}));
    const Ref<IProcessorVendor> vendor = GlobalCpu().Processors(0)->Vendor();
    EXPECT_EQ(vendor->Signature(), c.signature);
    EXPECT_EQ(vendor->Name(), c.name);
    EXPECT_EQ(vendor->FeatureStyle(), c.feature_style);
    EXPECT_EQ(vendor->CacheStyle(), c.cache_style);
  }
  // The short name ends in a blank, and EXPECT_STREQ compares the characters, not the pointers.
  EXPECT_STREQ(VendorInfo(CpuVendorId::Umc).ShortName, "UMC ");
  EXPECT_STREQ(VendorInfo(static_cast<CpuVendorId>(0)).Name, "Unknown Vendor");
  EXPECT_STREQ(VendorInfo(static_cast<CpuVendorId>(10)).Name, "Unknown Vendor");
}

}  // namespace
}  // namespace divir
