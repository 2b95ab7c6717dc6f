// Every recorded processor replays to the vendor, signature text and processor
// count read off its dump by hand.
#include <gtest/gtest.h>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir {
namespace {

struct Recorded {
  const char* file;
  std::uint32_t processors;
  CpuVendorId vendor;
  const char* signature;
};

constexpr CpuVendorId kAmd = CpuVendorId::Amd;
constexpr CpuVendorId kIntel = CpuVendorId::Intel;
constexpr CpuVendorId kVia = CpuVendorId::Centaur;

const Recorded kRecorded[] = {
    {"amd/amd-4700s-8-core-processor-desktop-kit.txt", 16, kAmd, "x86 Family 23 Model 7 Stepping 0"},
    {"amd/amd-a10-4600m-apu-with-radeon-hd-graphics.txt", 4, kAmd, "x86 Family 21 Model 0 Stepping 1"},
    {"amd/amd-a8-6410-apu-with-amd-radeon-r5-graphics.txt", 4, kAmd, "x86 Family 22 Model 0 Stepping 1"},
    {"amd/amd-athlon-processor.txt", 1, kAmd, "x86 Family 6 Model 2 Stepping 2"},
    {"amd/amd-athlon-xp-2200+.txt", 1, kAmd, "x86 Family 6 Model 8 Stepping 0"},
    {"amd/amd-c-50-processor.txt", 2, kAmd, "x86 Family 20 Model 1 Stepping 0"},
    {"amd/amd-duron-spitfire.txt", 1, kAmd, "x86 Family 6 Model 3 Stepping 0"},
    {"amd/amd-fx-8150-eight-core-processor.txt", 8, kAmd, "x86 Family 21 Model 1 Stepping 2"},
    {"amd/amd-k5-pr133.txt", 1, kAmd, "x86 Family 5 Model 1 Stepping 1"},
    {"amd/amd-k5-pr75.txt", 1, kAmd, "x86 Family 5 Model 0 Stepping 0"},
    {"amd/amd-k6-2-chomper.txt", 1, kAmd, "x86 Family 5 Model 8 Stepping 0"},
    {"amd/amd-k6-iii-sharptooth.txt", 1, kAmd, "x86 Family 5 Model 9 Stepping 1"},
    {"amd/amd-k6.txt", 1, kAmd, "x86 Family 5 Model 6 Stepping 2"},
    {"amd/amd-opteron-processor-240-he-dual.txt", 2, kAmd, "x86 Family 15 Model 5 Stepping 1"},
    {"amd/amd-phenom-9500-quad-core-processor.txt", 4, kAmd, "x86 Family 16 Model 2 Stepping 2"},
    {"amd/amd-ryzen-5-7600x-6-core-processor.txt", 12, kAmd, "x86 Family 25 Model 1 Stepping 2"},
    {"hygon/hygon-c86-7185-32-core-processor.txt", 1, CpuVendorId::Unknown, "x86 Family 24 Model 0 Stepping 1"},
    // Model field 10 with extended model 9: the extension is added only to a field of 15.
    {"intel/12th-gen-intel-core-i3-1220p.txt", 12, kIntel, "x86 Family 6 Model 10 Stepping 4"},
    {"intel/genuine-intel-cpu-4000.txt", 1, kIntel, "x86 Family 6 Model 10 Stepping 0"},
    {"intel/intel-atom-cpu-230.txt", 2, kIntel, "x86 Family 6 Model 12 Stepping 2"},
    {"intel/intel-cc150-cpu.txt", 16, kIntel, "x86 Family 6 Model 14 Stepping 13"},
    {"intel/intel-celeron-coppermine.txt", 1, kIntel, "x86 Family 6 Model 8 Stepping 10"},
    {"intel/intel-celeron-cpu-1.70ghz.txt", 1, kIntel, "x86 Family 15 Model 1 Stepping 3"},
    {"intel/intel-celeron-cpu-420.txt", 1, kIntel, "x86 Family 6 Model 6 Stepping 1"},
    {"intel/intel-celeron-cpu-g1610.txt", 2, kIntel, "x86 Family 6 Model 10 Stepping 9"},
    {"intel/intel-core-cpu-q-820.txt", 8, kIntel, "x86 Family 6 Model 14 Stepping 5"},
    {"intel/intel-core-i3-4130-cpu.txt", 1, kIntel, "x86 Family 6 Model 12 Stepping 3"},
    {"intel/intel-pentium-4-cpu-1.60ghz.txt", 1, kIntel, "x86 Family 15 Model 2 Stepping 4"},
    {"intel/intel-pentium-d-820.txt", 2, kIntel, "x86 Family 15 Model 4 Stepping 4"},
    {"intel/intel-pentium-ii-dixon.txt", 1, kIntel, "x86 Family 6 Model 6 Stepping 10"},
    {"intel/intel-pentium-iii-katmai-dual.txt", 2, kIntel, "x86 Family 6 Model 7 Stepping 3"},
    {"intel/intel-pentium-iii-katmai.txt", 1, kIntel, "x86 Family 6 Model 7 Stepping 3"},
    {"intel/intel-pentium-m-processor-1.60ghz.txt", 1, kIntel, "x86 Family 6 Model 13 Stepping 6"},
    {"intel/intel-xeon-cpu-2.40ghz.txt", 1, kIntel, "x86 Family 15 Model 2 Stepping 5"},
    {"intel/qemu-virtual-cpu-version.txt", 1, kIntel, "x86 Family 6 Model 13 Stepping 3"},
    {"via/via-c7-m-processor-1200mhz.txt", 1, kVia, "x86 Family 6 Model 13 Stepping 0"},
    {"via/via-ezra.txt", 1, kVia, "x86 Family 6 Model 7 Stepping 8"},
    {"via/via-nano-processor.txt", 2, kVia, "x86 Family 6 Model 15 Stepping 10"},
    {"via/via-nehemiah.txt", 1, kVia, "x86 Family 6 Model 9 Stepping 3"},
    {"via/via-samuel.txt", 1, kVia, "x86 Family 6 Model 6 Stepping 0"},
    {"zhaoxin/zhaoxin-kaixian-kx-6000g.txt", 4, kVia, "x86 Family 7 Model 11 Stepping 2"},
};

TEST(RecordedProcessors, VendorSignatureAndCountOfEveryDump) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded dumps at " << korvex::test::DumpsFolder();
  EXPECT_EQ(korvex::test::AllDumpFiles().size(), std::size(kRecorded)) << "a dump without expectations";
  for (const auto& r : kRecorded) {
    SCOPED_TRACE(r.file);
    korvex::test::SimulatedMachineScope scope(korvex::test::DumpPath(r.file));
    EXPECT_EQ(GlobalCpu().ProcessorCount()->Count()->Value(), r.processors);
    EXPECT_EQ(GlobalCpu().MultiProcessor(), r.processors > 1);
    const std::uint8_t last = static_cast<std::uint8_t>(r.processors - 1);
    for (const std::uint8_t index : {std::uint8_t{0}, last}) {
      const Ref<IProcessorInformation> cpu = GlobalCpu().Processors(index);
      EXPECT_EQ(cpu->Vendor()->VendorId(), r.vendor) << "processor " << int{index};
      EXPECT_EQ(cpu->Signature()->AsString(), r.signature) << "processor " << int{index};
    }
  }
}

}  // namespace
}  // namespace divir
