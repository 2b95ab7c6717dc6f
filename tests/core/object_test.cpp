/*
 * Checks the reference-counted object model: which interfaces an object answers to, when it is
 * freed, and how identifiers are parsed. LiveObjectCount covers the whole process, so the tests
 * that use it take a baseline first and compare differences, never absolute numbers. Objects are
 * made and dropped through Ref inside inner blocks or on joined threads, and the count is read
 * again only once those have ended or stand at a barrier. The last test runs the same check
 * through the processor objects of a simulated machine.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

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

  // Starts as a non-null value, so that finding nullptr afterwards proves the failed query wrote
  // to it.
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_FALSE(number->QueryInterface(ICpuWord::kIid, &object));
  EXPECT_EQ(object, nullptr) << "nothing is handed out for a foreign interface";
  EXPECT_FALSE(QueryAs<ICpuBoolean>(number));
}

TEST(ObjectModel, ReferencesAreCountedAndTheLastReleaseFrees) {
  const auto before = LiveObjectCount();
  {
    Ref<ICpuNumber> first = MakeNumber(1);
    // Copying a Ref adds a reference, not an object, so the count below rises by one and not by
    // two.
    Ref<ICpuNumber> copy = first;
    EXPECT_EQ(LiveObjectCount(), before + 1);
    first = nullptr;
    EXPECT_EQ(LiveObjectCount(), before + 1) << "the copy still holds it";
    EXPECT_EQ(copy->Value(), 1U);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

// Threads make objects, release one another's, and end while holding some:
// the count stays exact at every pause, through slots that went negative and
// slots folded in when their thread ended.
TEST(ObjectModel, TheLiveCountStaysExactAcrossThreads) {
  constexpr std::size_t kThreads = 4;
  constexpr std::uint32_t kEach = 1000;
  constexpr std::uint32_t kLeftBehind = 100;
  const auto before = LiveObjectCount();
  std::vector<std::vector<Ref<ICpuNumber>>> made(kThreads);
  std::vector<std::vector<Ref<ICpuNumber>>> left_behind(kThreads);
  // The extra place is for the main thread, which counts while the workers stand still. Workers
  // and main thread must each arrive four times; a pause added on one side only would hang the
  // test.
  std::barrier pause(kThreads + 1);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::uint32_t i = 0; i < kEach; ++i) made[t].push_back(MakeNumber(i));
      pause.arrive_and_wait();  // all made
      pause.arrive_and_wait();  // counted
      // Each worker empties its neighbour's vector, and worker 3 wraps round to vector 0. No two
      // workers touch the same vector, so no lock is needed.
      made[(t + 1) % kThreads].clear();
      pause.arrive_and_wait();  // all released on a thread that did not make them
      pause.arrive_and_wait();  // counted
      for (std::uint32_t i = 0; i < kLeftBehind; ++i) left_behind[t].push_back(MakeNumber(i));
    });
  }
  pause.arrive_and_wait();
  // 4 x 1000 objects are alive here. EXPECT is used because an ASSERT would leave the function
  // with the threads still joinable, and destroying them then ends the program.
  EXPECT_EQ(LiveObjectCount(), before + static_cast<std::int64_t>(kThreads * kEach));
  pause.arrive_and_wait();
  pause.arrive_and_wait();
  EXPECT_EQ(LiveObjectCount(), before);
  pause.arrive_and_wait();
  // The last objects are made after the final pause, so only the join guarantees that all 4 x 100
  // exist and that their makers have ended.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(LiveObjectCount(), before + static_cast<std::int64_t>(kThreads * kLeftBehind))
      << "the objects of threads that ended still count";
  left_behind.clear();
  EXPECT_EQ(LiveObjectCount(), before);
}

// Holders on several threads use one object and drop it at once: exactly one
// release frees it, after every other holder's use (the thread sanitizer
// sees a use after free or a race otherwise).
TEST(ObjectModel, HoldersOnManyThreadsReleaseTogether) {
  constexpr std::size_t kThreads = 4;
  constexpr std::uint32_t kRounds = 200;
  const auto before = LiveObjectCount();
  for (std::uint32_t round = 0; round < kRounds; ++round) {
    // The four elements are copies of one Ref to a single object. The temporary is gone after this
    // line, so the holders own the only references and one of them makes the last release.
    std::vector<Ref<ICpuNumber>> copies(kThreads, MakeNumber(round));
    // Lines the holders up so that their releases overlap as closely as possible; without it the
    // first could finish before the last has started.
    std::barrier start(kThreads);
    std::vector<std::thread> holders;
    for (std::size_t t = 0; t < kThreads; ++t) {
      holders.emplace_back([&, t] {
        start.arrive_and_wait();
        EXPECT_EQ(copies[t]->Value(), round);
        copies[t] = nullptr;
      });
    }
    for (std::thread& holder : holders) holder.join();
    EXPECT_EQ(LiveObjectCount(), before);
  }
}

class IRefusing : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{6B0E2F4A-93C1-4D8E-A5B7-0C2D4E6F8A1B}");
};

class TRefusing final : public RefCounted<IRefusing> {
 public:
  // The RefCounted base is already complete when this throws, so unwinding runs the base's
  // destructor but not one of TRefusing.
  TRefusing() { throw std::runtime_error("refused"); }
};

TEST(ObjectModel, AConstructorThatThrowsLeavesTheCountAsItWas) {
  const auto before = LiveObjectCount();
  EXPECT_THROW(Make<TRefusing>(), std::runtime_error);
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST(ObjectModel, IdentifiersParseAsWritten) {
  // constexpr makes the compiler do this parse, while the malformed texts below are parsed at run
  // time, where the exception can be caught. One is a digit short and the other ends in letters
  // that are not hexadecimal.
  constexpr Guid guid = ParseGuid("{D34AD555-2CF5-4E92-B386-686008F03F41}");
  EXPECT_EQ(guid.data1, 0xD34AD555U);
  EXPECT_EQ(guid.data2, 0x2CF5);
  EXPECT_EQ(guid.data3, 0x4E92);
  EXPECT_EQ(guid.data4[0], 0xB3);
  EXPECT_EQ(guid.data4[7], 0x41);
  EXPECT_THROW(ParseGuid("{D34AD555-2CF5-4E92-B386-686008F03F4}"), std::invalid_argument);
  EXPECT_THROW(ParseGuid("{D34AD555-2CF5-4E92-B386-686008F03FGG}"), std::invalid_argument);
}

TEST(ObjectModel, AWholeRoundOfQueriesFreesEverythingItMade) {
  korvex::test::SimulatedMachineScope scope(korvex::test::DumpOf(
      {{{0, korvex::test::VendorLeaf("GenuineIntel", 1)}, {1, {0x673, 0, 0, 0}}}}));
  const auto before = LiveObjectCount();
  {
    const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(0);
    (void)cpu->Vendor()->Name();
    (void)cpu->Signature()->AsString();
    (void)cpu->Signature()->Brand()->Value()->AsHex();
    (void)cpu->Cpuid()->Extended()->HighestLeaf()->Value();
    (void)GlobalCpu().ProcessorCount()->LogicalCount()->Value();
    // cpu still holds its object here, so the count has to be above the baseline; this shows that
    // the equality after the block is not met merely because nothing was counted.
    EXPECT_GT(LiveObjectCount(), before);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace divir
