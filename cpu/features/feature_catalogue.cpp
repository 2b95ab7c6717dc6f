#include "cpu/features/feature_catalogue.h"

#include "cpu/core/library_texts.h"

namespace divir {
namespace {

constexpr FeatureKinds kStd = KindsOf({1});
constexpr FeatureKinds kEcx = KindsOf({2});
constexpr FeatureKinds kExt = KindsOf({3});
constexpr FeatureKinds kPower = KindsOf({4});
constexpr FeatureKinds kStdExt = KindsOf({1, 3});

// Vendor styles of the rows (the vendor table's FeatureStyle column).
constexpr std::uint8_t kAll = 0;
constexpr std::uint8_t kAmd = 2;
constexpr std::uint8_t kCyrix = 3;

constexpr std::array<TFeatureDetail, kFeatureRowCount> kCatalogue = {{
    {0, "FPU", kAll, kStdExt},
    {0, "TS", kAmd, kPower},
    {1, "VME", kAll, kStdExt},
    {1, "FID", kAmd, kPower},
    {2, "DE", kAll, kStdExt},
    {2, "VID", kAmd, kPower},
    {3, "PSE", kAll, kStdExt},
    {3, "TPP", kAmd, kPower},
    {4, "TSC", kAll, kStdExt},
    {4, "TM", kAmd, kPower},
    {5, "MSR", kAll, kStdExt},
    {5, "STC", kAmd, kPower},
    {6, "PAE", kAll, kStdExt},
    {7, "MCE", kAll, kStdExt},
    {7, "EST", kAll, kEcx},
    {8, "CX8", kAll, kStdExt},
    {8, "TM2", kAll, kEcx},
    {9, "APIC", kAll, kStdExt},
    {10, "CID", kAll, kEcx},
    {11, "SEP", kAll, kStdExt},
    {12, "MTRR", kAll, kStdExt},
    {13, "PGE", kAll, kStdExt},
    {14, "MCA", kAll, kStdExt},
    {15, "CMOV", kAll, kStdExt},
    {16, "PAT", kAll, kStdExt},
    {17, "PSE36", kAll, kStd},
    {18, "PSN", kAll, kStd},
    {19, "CLFSH", kAll, kStdExt},
    {19, "MP", kAmd, kExt},
    {20, "NX", kAmd, kExt},
    {20, "NX", kCyrix, kExt},
    {21, "DTES", kAll, kStd},
    {22, "ACPI", kAll, kStd},
    {22, "MMX+", kAmd, kExt},
    {23, "MMX", kAll, kStdExt},
    {24, "FXSR", kAll, kStdExt},
    {24, "MMX+", kCyrix, kExt},
    {25, "SSE", kAll, kStd},
    {26, "SSE2", kAll, kStd},
    {27, "SS", kAll, kStd},
    {28, "HTT", kAll, kStd},
    {29, "TM", kAll, kStd},
    {29, "LM", kAmd, kExt},
    {29, "LM", kCyrix, kExt},
    {30, "IA-64", kAll, kStd},
    {30, "3DNOW+", kAmd, kExt},
    {31, "SBF", kAll, kStd},
    {31, "3DNOW", kAmd, kExt},
}};

static_assert(kFeatureRowCount == kFeatureDescriptionCount, "every catalogue row has one description text");

}  // namespace

const std::array<TFeatureDetail, kFeatureRowCount>& FeatureCatalogue() { return kCatalogue; }

std::string UpperCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace divir
