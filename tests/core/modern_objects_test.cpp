// Today's facts as objects of the library: each of its own interface and
// identifier, reached beside the classic ones, made anew for each question
// and freed with their last reference.

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

using korvex::test::DumpOf;
using korvex::test::SimulatedMachineScope;
using korvex::test::VendorLeaf;

// The two processors of a two-core package, as leaf 1 (two logical
// processors, APIC ids 0 and 1) and leaf 4 (two cores) state it.
SimulatedMachineScope TwoCores() {
  // The top six bits of EAX hold the number of core ids in the package less one: 0x04000121 >> 26
  // is 1, hence two cores.
  const platform::CpuidRegisters cores{0x04000121, 0x01C0003F, 0x3F, 0};
  // Leaf 1 EBX holds the APIC id in its top byte (0x00, then 0x01) and the logical processor
  // count, 2, in the byte below. The scope is returned as a temporary and becomes the caller's
  // variable, so the simulated machine lasts as long as that variable.
  return SimulatedMachineScope(DumpOf({
      {{0, VendorLeaf("GenuineIntel", 4)}, {1, {0xF44, 0x00020800, 0, 0x10000000}}, {4, cores}},
      {{0, VendorLeaf("GenuineIntel", 4)}, {1, {0xF44, 0x01020800, 0, 0x10000000}}, {4, cores}},
  }));
}

TEST(ModernObjects, EachAnswersItsOwnIdentifierAndTheBaseOnly) {
  const std::vector<Guid> identifiers = {
      IProcessorModern::kIid,      IProcessorTopology::kIid,          IProcessorCacheLevels::kIid,
      IProcessorFlags::kIid,       IProcessorMicroarchitecture::kIid, IProcessorHypervisor::kIid,
      IMachineTopology::kIid,      IProcessorInformation::kIid,       IProcessorCount::kIid,
      IProcessorCache::kIid,       IProcessorFeatures::kIid,          IInterface::kIid};
  // The key leaves out data4, so two identifiers that differ only in their last eight bytes would
  // also fail here.
  std::set<std::tuple<std::uint32_t, std::uint16_t, std::uint16_t>> distinct;
  for (const Guid& id : identifiers) distinct.insert({id.data1, id.data2, id.data3});
  EXPECT_EQ(distinct.size(), identifiers.size()) << "every interface has an identifier of its own";

  SimulatedMachineScope machine = TwoCores();
  const Ref<IProcessorModern> modern = GlobalCpu().Modern(0);
  EXPECT_TRUE(QueryAs<IProcessorModern>(modern));
  EXPECT_TRUE(QueryAs<IInterface>(modern));
  EXPECT_FALSE(QueryAs<IProcessorInformation>(modern)) << "the classic entry is a different object";
  EXPECT_FALSE(QueryAs<IProcessorFlags>(modern->Topology()));
  EXPECT_FALSE(QueryAs<IProcessorTopology>(modern->CacheLevels()));
  EXPECT_FALSE(QueryAs<IProcessorHypervisor>(modern->Flags()));
  EXPECT_FALSE(QueryAs<IProcessorModern>(modern->Microarchitecture()));
  EXPECT_FALSE(QueryAs<IMachineTopology>(modern->Hypervisor()));
  EXPECT_FALSE(QueryAs<IProcessorModern>(GlobalCpu().Topology()));
}

TEST(ModernObjects, EveryProcessorReadsItsOwnAndAnIndexBeyondTheLastReadsProcessorZero) {
  SimulatedMachineScope machine = TwoCores();
  EXPECT_EQ(GlobalCpu().Modern(0)->Topology()->Place().apic_id, 0U);
  EXPECT_EQ(GlobalCpu().Modern(1)->Topology()->Place().apic_id, 1U);
  EXPECT_EQ(GlobalCpu().Modern(1)->Topology()->Place().core, 1U);
  // The machine has processors 0 and 1 only; index 7 gets processor 0's answer, not a null
  // reference or an error.
  EXPECT_EQ(GlobalCpu().Modern(7)->Topology()->Place().apic_id, 0U);
  const Ref<IMachineTopology> topology = GlobalCpu().Topology();
  EXPECT_EQ(topology->Packages(), 1U);
  // No hybrid leaf is given, so both processors fall into one General group. Two logical
  // processors over two cores leave one thread per core, hence 2 and 2.
  EXPECT_EQ(topology->CoreTypes(), (std::vector<CoreTypeGroup>{{CoreType::General, 2, 2, {0, 1}}}));
}

TEST(ModernObjects, AWholeRoundOfQueriesFreesEverythingItMade) {
  SimulatedMachineScope machine = TwoCores();
  // Taken after the machine is set up, so that objects made by the setup belong to the baseline.
  const auto before = LiveObjectCount();
  {
    // Only this reference outlives its statement. The temporaries of the chained calls below go at
    // each semicolon, so the block must close before the final count.
    const Ref<IProcessorModern> modern = GlobalCpu().Modern(1);
    (void)modern->Topology()->Type();
    (void)modern->CacheLevels()->Levels();
    (void)modern->Flags()->Names();
    (void)modern->Microarchitecture()->Value();
    (void)modern->Hypervisor()->Value();
    (void)GlobalCpu().Topology()->CoreTypes();
    EXPECT_GT(LiveObjectCount(), before);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace divir
