/*
 * Holds the constant table that ties feature bits to short names, vendor styles and feature words,
 * and the upper-casing used by name searches. TFeatureSetDefinition copies the matching rows into
 * slots by bit, and features then refer back to a row by its index. Row positions thus serve as
 * identifiers shared with the description texts, and compile-time checks hold the table to the
 * constants that depend on it.
 */
#include "cpu/features/feature_catalogue.h"

#include <string_view>

#include "cpu/features/feature_descriptions.h"

namespace divir {
namespace {

using platform::TextId;

// The numbers are FeatureSetKind values, so these sets are 1 << 1 = 2, then 4, 8 and 16; bit 0
// stays clear and kind 0 matches no row.
constexpr FeatureKinds kStd = KindsOf({1});
constexpr FeatureKinds kEcx = KindsOf({2});
constexpr FeatureKinds kExt = KindsOf({3});
constexpr FeatureKinds kPower = KindsOf({4});
// Bits 1 and 3 give 2 + 8 = 10: one row serves both leaf 1 EDX and leaf 0x80000001 EDX at the same
// bit number.
constexpr FeatureKinds kStdExt = KindsOf({1, 3});

// Vendor styles of the rows (the vendor table's FeatureStyle column).
constexpr VendorFeatureStyle kAll = VendorFeatureStyle::None;
// The vendor table gives this style to AMD and Transmeta, so both receive these rows.
constexpr VendorFeatureStyle kAmd = VendorFeatureStyle::AmdStyle;
constexpr VendorFeatureStyle kCyrix = VendorFeatureStyle::CyrixStyle;

// Each row names its own description text, so that a row inserted or moved
// takes its text along.
constexpr std::array<TFeatureDetail, kFeatureRowCount> kCatalogue = {{
    {0, "FPU", kAll, kStdExt, TextId::FeatureFpu},
    {0, "TS", kAmd, kPower, TextId::FeatureTs},
    {1, "VME", kAll, kStdExt, TextId::FeatureVme},
    {1, "FID", kAmd, kPower, TextId::FeatureFid},
    {2, "DE", kAll, kStdExt, TextId::FeatureDe},
    {2, "VID", kAmd, kPower, TextId::FeatureVid},
    {3, "PSE", kAll, kStdExt, TextId::FeaturePse},
    {3, "TPP", kAmd, kPower, TextId::FeatureTpp},
    {4, "TSC", kAll, kStdExt, TextId::FeatureTsc},
    {4, "TM", kAmd, kPower, TextId::FeatureTmPower},
    {5, "MSR", kAll, kStdExt, TextId::FeatureMsr},
    {5, "STC", kAmd, kPower, TextId::FeatureStc},
    {6, "PAE", kAll, kStdExt, TextId::FeaturePae},
    {7, "MCE", kAll, kStdExt, TextId::FeatureMce},
    {7, "EST", kAll, kEcx, TextId::FeatureEst},
    {8, "CX8", kAll, kStdExt, TextId::FeatureCx8},
    {8, "TM2", kAll, kEcx, TextId::FeatureTm2},
    {9, "APIC", kAll, kStdExt, TextId::FeatureApic},
    {10, "CID", kAll, kEcx, TextId::FeatureCid},
    {11, "SEP", kAll, kStdExt, TextId::FeatureSep},
    {12, "MTRR", kAll, kStdExt, TextId::FeatureMtrr},
    {13, "PGE", kAll, kStdExt, TextId::FeaturePge},
    {14, "MCA", kAll, kStdExt, TextId::FeatureMca},
    {15, "CMOV", kAll, kStdExt, TextId::FeatureCmov},
    {16, "PAT", kAll, kStdExt, TextId::FeaturePat},
    {17, "PSE36", kAll, kStd, TextId::FeaturePse36},
    {18, "PSN", kAll, kStd, TextId::FeaturePsn},
    {19, "CLFSH", kAll, kStdExt, TextId::FeatureClfsh},
    {19, "MP", kAmd, kExt, TextId::FeatureMp},
    {20, "NX", kAmd, kExt, TextId::FeatureNxAmd},
    {20, "NX", kCyrix, kExt, TextId::FeatureNxCyrix},
    {21, "DTES", kAll, kStd, TextId::FeatureDtes},
    {22, "ACPI", kAll, kStd, TextId::FeatureAcpi},
    {22, "MMX+", kAmd, kExt, TextId::FeatureMmxPlusAmd},
    {23, "MMX", kAll, kStdExt, TextId::FeatureMmx},
    {24, "FXSR", kAll, kStdExt, TextId::FeatureFxsr},
    {24, "MMX+", kCyrix, kExt, TextId::FeatureMmxPlusCyrix},
    {25, "SSE", kAll, kStd, TextId::FeatureSse},
    {26, "SSE2", kAll, kStd, TextId::FeatureSse2},
    {27, "SS", kAll, kStd, TextId::FeatureSs},
    {28, "HTT", kAll, kStd, TextId::FeatureHtt},
    {29, "TM", kAll, kStd, TextId::FeatureTmStandard},
    {29, "LM", kAmd, kExt, TextId::FeatureLmAmd},
    {29, "LM", kCyrix, kExt, TextId::FeatureLmCyrix},
    {30, "IA-64", kAll, kStd, TextId::FeatureIa64},
    {30, "3DNOW+", kAmd, kExt, TextId::Feature3dnowPlus},
    {31, "SBF", kAll, kStd, TextId::FeatureSbf},
    {31, "3DNOW", kAmd, kExt, TextId::Feature3dnow},
}};

// Descriptions are loaded and read by row index; a larger text count would make the loader read
// past the catalogue, a smaller one would leave the last rows without text.
static_assert(kFeatureRowCount == kFeatureDescriptionCount, "every catalogue row has one description text");

// Taking a string_view makes the comparison below one of characters; two plain char pointers would
// compare addresses.
constexpr bool StandardRowNamed(std::uint8_t bit, std::string_view short_name) {
  for (const TFeatureDetail& row : kCatalogue) {
    if (row.Bit == bit && HasKind(row.Kinds, FeatureSetKind::Standard) && row.ShortName == short_name) return true;
  }
  return false;
}
// TProcessorSerial finds its flag by kSerialNumberBit alone, so moving the PSN row to another bit
// stops the build here.
static_assert(StandardRowNamed(kSerialNumberBit, "PSN") && StandardRowNamed(kHyperThreadingBit, "HTT"),
              "the named bits are the catalogue's");

}  // namespace

const std::array<TFeatureDetail, kFeatureRowCount>& FeatureCatalogue() { return kCatalogue; }

// The catalogue's short names hold no lower-case letters, so raising only the wanted name gives a
// match in any letter case.
std::string UpperCaseAscii(std::string text) {
  for (char& c : text) {
    // Plain arithmetic keeps the result independent of the locale: 'n' is 110 - 97 + 65 = 78,
    // which is 'N'.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace divir
