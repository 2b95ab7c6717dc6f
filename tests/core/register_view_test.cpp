// What every decoder of today's facts reads first: the vendor string and the
// signature as the manuals combine it.

#include "cpu/core/register_view.h"

#include <gtest/gtest.h>

#include "tests/support/register_views.h"

namespace divir {
namespace {

using korvex::test::ViewOfRegisters;

struct SignatureCase {
  const char* name;
  std::uint32_t leaf1_eax;
  std::uint32_t family, model, stepping;
};

// Leaf 1 EAX of processor 0 of the recorded dumps (and this project's build
// machine): the extended family only above 0xF, the extended model from
// family 6 up.
const SignatureCase kSignatures[] = {
    {"Core i3-1220P", 0x000906A4, 6, 0x9A, 4},
    {"Ryzen 5 7600X", 0x00A60F12, 0x19, 0x61, 2},
    {"EPYC of family 26", 0x00B00F21, 0x1A, 0x02, 1},
    {"Pentium D 820", 0x00000F44, 0xF, 4, 4},
    {"AMD K6-2", 0x00000580, 5, 8, 0},
    {"Via C3 Samuel", 0x00000660, 6, 6, 0},
};

TEST(RegisterView, CombinesTheSignatureAsTheManualsDo) {
  for (const SignatureCase& c : kSignatures) {
    SCOPED_TRACE(c.name);
    const DisplaySignature signature = DisplaySignatureOf(
        ViewOfRegisters({{{0, 0}, {0x1, 0x68747541, 0x444D4163, 0x69746E65}}, {{1, 0}, {c.leaf1_eax, 0, 0, 0}}}));
    EXPECT_EQ(signature.family, c.family);
    EXPECT_EQ(signature.model, c.model);
    EXPECT_EQ(signature.stepping, c.stepping);
  }
}

TEST(RegisterView, ReadsTheVendorStringInEbxEdxEcxOrder) {
  EXPECT_EQ(VendorStringOf(ViewOfRegisters({{{0, 0}, {0x20, 0x756E6547, 0x6C65746E, 0x49656E69}}})), "GenuineIntel");
  EXPECT_EQ(VendorStringOf(ViewOfRegisters({{{0, 0}, {0xD, 0x6F677948, 0x656E6975, 0x6E65476E}}})), "HygonGenuine");
}

}  // namespace
}  // namespace divir
