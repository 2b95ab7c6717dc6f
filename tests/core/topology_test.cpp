// A processor's place from the registers of real processors, one way of
// stating it per case, and the machine's packages and core types from the
// places of its processors.

#include "cpu/core/topology.h"

#include <gtest/gtest.h>

#include "cpu/library/machine_topology.h"
#include "tests/support/register_views.h"

namespace divir {
namespace {

using korvex::test::RegisterMap;
constexpr auto ViewOf = korvex::test::ViewOfRegisters;

const platform::CpuidRegisters kAmdVendor{0x1C, 0x68747541, 0x444D4163, 0x69746E65};
const platform::CpuidRegisters kIntelVendor{0x20, 0x756E6547, 0x6C65746E, 0x49656E69};

struct PlaceCase {
  const char* name;
  RegisterMap registers;
  ProcessorPlace expected;  // apic id, package, core, thread, cores and logical per package
};

const PlaceCase kPlaceCases[] = {
    {"EPYC under KVM (this project's build machine), processor 1: leaf 0BH, one thread a core",
     {{{0, 0}, kAmdVendor},
      {{1, 0}, {0x00B00F21, 0x01100800, 0xFFFA3203, 0x178BFBFD}},
      {{0xB, 0}, {0x0, 0x1, 0x100, 0x1}},
      {{0xB, 1}, {0x5, 0xF, 0x201, 0x1}}},
     {1, 0, 1, 0, 15, 15}},
    {"Core i3-1220P, processor 1: leaf 1FH, the second thread of the first performance core",
     {{{0, 0}, kIntelVendor},
      {{1, 0}, {0x000906A4, 0x01400800, 0x7FFAFBBF, 0xBFEBFBFF}},
      {{0xB, 0}, {0x1, 0x2, 0x100, 0x1}},
      {{0xB, 1}, {0x6, 0xC, 0x201, 0x1}},
      {{0x1F, 0}, {0x1, 0x2, 0x100, 0x1}},
      {{0x1F, 1}, {0x6, 0xC, 0x201, 0x1}}},
     // 12 logical over the 2 threads of this core's kind: a hybrid states no
     // count per kind, which the machine's topology counts instead.
     {1, 0, 0, 1, 6, 12}},
    {"Ryzen 5 7600X, processor 1: leaf 0BH on AMD, two threads a core",
     {{{0, 0}, {0x10, 0x68747541, 0x444D4163, 0x69746E65}},
      {{1, 0}, {0x00A60F12, 0x010C0800, 0x7EF8320B, 0x178BFBFF}},
      {{0xB, 0}, {0x1, 0x2, 0x100, 0x1}},
      {{0xB, 1}, {0x4, 0xC, 0x201, 0x1}}},
     {1, 0, 0, 1, 6, 12}},
    {"FX-8150, processor 1: 0x80000008 and 0x8000001E, a compute unit's two cores counted as cores",
     {{{0, 0}, {0xD, 0x68747541, 0x444D4163, 0x69746E65}},
      {{1, 0}, {0x00600F12, 0x01080800, 0x1E98220B, 0x178BFBFF}},
      {{0x80000000, 0}, {0x8000001E, 0x68747541, 0x444D4163, 0x69746E65}},
      {{0x80000001, 0}, {0x00600F12, 0x10000000, 0x01C9BFFF, 0x2FD3FBFF}},
      {{0x80000008, 0}, {0x00003030, 0, 0x00004007, 0}},
      {{0x8000001E, 0}, {0x11, 0x100, 0, 0}}},
     // The firmware numbers this package's ids from 10H: package 1 by the shift of 4.
     {0x11, 1, 1, 0, 8, 8}},
    {"Pentium D 820, processor 1: leaf 1's logical count and leaf 4's cores",
     {{{0, 0}, {0x5, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{1, 0}, {0x00000F44, 0x01020800, 0x0000641D, 0xBFEBFBFF}},
      {{4, 0}, {0x04000121, 0x01C0003F, 0x0000001F, 0}}},
     {1, 0, 1, 0, 2, 2}},
    {"Athlon XP: no HTT, no count, one processor a package",
     {{{0, 0}, {0x1, 0x68747541, 0x444D4163, 0x69746E65}}, {{1, 0}, {0x00000680, 0, 0, 0x0383FBFF}}},
     {0, 0, 0, 0, 1, 1}},
    {"VIA Nano, processor 1: HTT clear, so leaf 1's count of 2 does not hold",
     {{{0, 0}, {0xA, 0x746E6543, 0x736C7561, 0x48727561}}, {{1, 0}, {0x000006FA, 0x02020800, 0x008863A9, 0xAFC9FBFF}}},
     {2, 2, 0, 0, 1, 1}},
};

TEST(Topology, PlacesFromEveryWayOfStatingThem) {
  for (const auto& c : kPlaceCases) {
    SCOPED_TRACE(c.name);
    const ProcessorPlace place = PlaceOf(ViewOf(c.registers));
    EXPECT_EQ(place.apic_id, c.expected.apic_id);
    EXPECT_EQ(place.package, c.expected.package);
    EXPECT_EQ(place.core, c.expected.core);
    EXPECT_EQ(place.thread, c.expected.thread);
    EXPECT_EQ(place.cores_per_package, c.expected.cores_per_package);
    EXPECT_EQ(place.logical_per_package, c.expected.logical_per_package);
  }
}

PlacedProcessor Placed(std::uint32_t apic_id, std::uint32_t package, std::uint32_t core, std::uint32_t logical,
                       CoreType type = CoreType::General) {
  PlacedProcessor placed;
  placed.place = {apic_id, package, core, 0, 1, logical};
  placed.type = type;
  return placed;
}

TEST(MachineTopology, CountsEachKindOfCoreAmongWholePackages) {
  // The Core i3-1220P: two performance cores of two threads, eight efficiency cores.
  std::vector<PlacedProcessor> hybrid;
  for (std::uint32_t i = 0; i < 4; ++i) hybrid.push_back(Placed(i, 0, i / 2, 12, CoreType::Performance));
  for (std::uint32_t i = 0; i < 8; ++i) hybrid.push_back(Placed(8 + i, 0, 4 + i, 12, CoreType::Efficiency));
  const auto machine = Make<TMachineTopology>(hybrid);
  EXPECT_EQ(machine->Packages(), 1U);
  const std::vector<CoreTypeGroup> expected = {{CoreType::Performance, 2, 4, {0, 1, 2, 3}},
                                               {CoreType::Efficiency, 8, 8, {4, 5, 6, 7, 8, 9, 10, 11}}};
  EXPECT_EQ(machine->CoreTypes(), expected);

  // Two single-processor packages (a dual Opteron).
  const auto dual = Make<TMachineTopology>(std::vector{Placed(0, 0, 0, 1), Placed(1, 1, 0, 1)});
  EXPECT_EQ(dual->Packages(), 2U);
  EXPECT_EQ(dual->CoreTypes(), (std::vector<CoreTypeGroup>{{CoreType::General, 1, 1, {0, 1}}}));
}

TEST(MachineTopology, APackageOnlyPartlyPresentKeepsWhatItsProcessorsState) {
  // One recorded processor of a four-core package: the packages cannot be counted.
  PlacedProcessor one = Placed(0, 0, 0, 8);
  one.place.cores_per_package = 4;
  const auto machine = Make<TMachineTopology>(std::vector{one});
  EXPECT_EQ(machine->Packages(), std::nullopt);
  EXPECT_EQ(machine->CoreTypes(), (std::vector<CoreTypeGroup>{{CoreType::General, 4, 8, {0}}}));
  EXPECT_TRUE(Make<TMachineTopology>(std::vector<PlacedProcessor>{})->CoreTypes().empty());
}

}  // namespace
}  // namespace divir
