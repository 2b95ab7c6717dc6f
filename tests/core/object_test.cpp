/*
 * Checks the object model: interface queries, reference counting, identifier parsing and the
 * release of everything a round of queries creates. The lifetime tests compare LiveObjectCount
 * with a baseline taken beforehand, not with zero, once an inner block has dropped its references.
 */
#include <gtest/gtest.h>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

TEST(ObjectModel, QueryInterfaceAnswersOwnInterfaceAndBaseOnly) {
  const Ref<ICpuNumber> number = MakeNumber(7);

  const Ref<ICpuNumber> same = QueryAs<ICpuNumber>(number);
  ASSERT_TRUE(same);
  EXPECT_EQ(same.get(), number.get());
  EXPECT_TRUE(QueryAs<IInterface>(number));

  // Starts as a non-null dummy, so the check below proves that a failed query writes null.
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_FALSE(number->QueryInterface(ICpuWord::kIid, &object));
  EXPECT_EQ(object, nullptr) << "nothing is handed out for a foreign interface";
  EXPECT_FALSE(QueryAs<ICpuBoolean>(number));
}

TEST(ObjectModel, ReferencesAreCountedAndTheLastReleaseFrees) {
  const auto before = LiveObjectCount();
  {
    Ref<ICpuNumber> first = MakeNumber(1);
    Ref<ICpuNumber> copy = first;
    EXPECT_EQ(LiveObjectCount(), before + 1);
    first = nullptr;
    EXPECT_EQ(LiveObjectCount(), before + 1) << "the copy still holds it";
    EXPECT_EQ(copy->Value(), 1U);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST(ObjectModel, IdentifiersParseAsWritten) {
  constexpr Guid guid = ParseGuid("{D34AD555-2CF5-4E92-B386-686008F03F41}");
  EXPECT_EQ(guid.data1, 0xD34AD555U);
  EXPECT_EQ(guid.data2, 0x2CF5);
  EXPECT_EQ(guid.data3, 0x4E92);
  EXPECT_EQ(guid.data4[0], 0xB3);
  EXPECT_EQ(guid.data4[7], 0x41);
  // The last group has 11 digits instead of 12; the next string has the right length but ends in
  // G, which is no hex digit.
  EXPECT_THROW(ParseGuid("{D34AD555-2CF5-4E92-B386-686008F03F4}"), std::invalid_argument);
  EXPECT_THROW(ParseGuid("{D34AD555-2CF5-4E92-B386-686008F03FGG}"), std::invalid_argument);
}

TEST(ObjectModel, AWholeRoundOfQueriesFreesEverythingItMade) {
  korvex::test::SimulatedMachineScope scope(korvex::test::DumpOf(
      {{{0, korvex::test::VendorLeaf("GenuineIntel", 1)}, {1, {0x673, 0, 0, 0}}}}));
  // Taken after the scope is set up, so whatever the scope itself keeps alive is part of the
  // baseline.
  const auto before = LiveObjectCount();
  {
    const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(0);
    (void)cpu->Vendor()->Name();
    (void)cpu->Signature()->AsString();
    (void)cpu->Signature()->Brand()->Value()->AsHex();
    (void)cpu->Cpuid()->Extended()->HighestLeaf()->Value();
    (void)GlobalCpu().ProcessorCount()->LogicalCount()->Value();
    // cpu is still held, which keeps the count above the baseline until the block ends.
    EXPECT_GT(LiveObjectCount(), before);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace divir
