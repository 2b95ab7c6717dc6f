// Linux's flag names from the registers of real processors (the recorded
// dumps' registers, written here so that the table runs without them), and
// the vendors' bits that Linux reads its own way.

#include "cpu/features/linux_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/register_views.h"

namespace divir {
namespace {

using korvex::test::RegisterMap;
using korvex::test::ViewOfRegisters;

// Compares LinuxFlags' answers for fixed register values first with complete lists and then, after
// small edits, flag by flag. The table test wraps a RegisterMap with ViewOfRegisters and joins the
// names into one string, so a missing, extra or misplaced name fails alike. The later tests copy a
// real processor's map, change the highest leaf, the vendor or a single bit, and ask Has about the
// flags that should go or stay. The shared maps are const and edits are made on local copies, so
// the tests do not depend on the order in which they run.
std::string Joined(const std::vector<std::string>& flags) {
  std::ostringstream out;
  // The first name is recognised by its address, so the loop variable must stay a reference: a
  // copy would have another address and put a space before the first name too. An empty list gives
  // an empty string.
  for (const auto& flag : flags) out << (&flag == flags.data() ? "" : " ") << flag;
  return out.str();
}

// intel/12th-gen-intel-core-i3-1220p.txt, processor 0 (a performance core).
const RegisterMap kCoreI3_1220P = {
    {{0x0, 0}, {0x00000020, 0x756E6547, 0x6C65746E, 0x49656E69}},
    {{0x1, 0}, {0x000906A4, 0x00400800, 0x7FFAFBBF, 0xBFEBFBFF}},
    {{0x6, 0}, {0x00DF8FF7, 0x00000002, 0x00000409, 0x00000003}},
    {{0x7, 0}, {0x00000001, 0x239CA7EB, 0x984007AC, 0xFC18C410}},
    {{0x7, 1}, {0x00400810, 0x00000000, 0x00000000, 0x00000000}},
    {{0xD, 0}, {0x00000207, 0x00000340, 0x00000A88, 0x00000000}},
    {{0xD, 1}, {0x0000000F, 0x000003D0, 0x00019900, 0x00000000}},
    {{0x80000000, 0}, {0x80000008, 0x00000000, 0x00000000, 0x00000000}},
    {{0x80000001, 0}, {0x00000000, 0x00000000, 0x00000121, 0x2C100000}},
    {{0x80000007, 0}, {0x00000000, 0x00000000, 0x00000000, 0x00000100}},
    {{0x80000008, 0}, {0x00003027, 0x00000000, 0x00000000, 0x00000000}},
};

// amd/amd-ryzen-5-7600x-6-core-processor.txt, processor 0.
const RegisterMap kRyzen5_7600X = {
    {{0x0, 0}, {0x00000010, 0x68747541, 0x444D4163, 0x69746E65}},
    {{0x1, 0}, {0x00A60F12, 0x000C0800, 0x7EF8320B, 0x178BFBFF}},
    {{0x6, 0}, {0x00000004, 0x00000000, 0x00000001, 0x00000000}},
    {{0x7, 0}, {0x00000001, 0xF1BF97A9, 0x00405FCE, 0x10000010}},
    {{0x7, 1}, {0x00000020, 0x00000000, 0x00000000, 0x00000000}},
    {{0xD, 0}, {0x000002E7, 0x00000980, 0x00000988, 0x00000000}},
    {{0xD, 1}, {0x0000000F, 0x00000990, 0x00001800, 0x00000000}},
    {{0x80000000, 0}, {0x80000028, 0x68747541, 0x444D4163, 0x69746E65}},
    {{0x80000001, 0}, {0x00A60F12, 0x00000000, 0x75C237FF, 0x2FD3FBFF}},
    {{0x80000007, 0}, {0x00000000, 0x0000003B, 0x00000000, 0x00006799}},
    {{0x80000008, 0}, {0x00003030, 0x191EF257, 0x0000400B, 0x00010000}},
    {{0x8000001F, 0}, {0x00000001, 0x000000B3, 0x00000000, 0x00000000}},
    {{0x80000021, 0}, {0x00062FCF, 0x0000015C, 0x00000000, 0x00000000}},
};

// hygon/hygon-c86-7185-32-core-processor.txt, processor 0: its dump records
// no sub-leaf of leaf 0xD, so no XSAVEOPT and kin.
const RegisterMap kHygonC86_7185 = {
    {{0x0, 0}, {0x0000000D, 0x6F677948, 0x656E6975, 0x6E65476E}},
    {{0x1, 0}, {0x00900F01, 0x3E400800, 0x7CD83209, 0x178BFBFF}},
    {{0x6, 0}, {0x00000004, 0x00000000, 0x00000001, 0x00000000}},
    {{0x7, 0}, {0x00000000, 0x009C01A9, 0x00000000, 0x00000000}},
    {{0x80000000, 0}, {0x8000001F, 0x6F677948, 0x656E6975, 0x6E65476E}},
    {{0x80000001, 0}, {0x00900F01, 0x40000000, 0x35C233FF, 0x2FD3FBFF}},
    {{0x80000007, 0}, {0x00000000, 0x0000001B, 0x00000000, 0x00006599}},
    {{0x80000008, 0}, {0x00003030, 0x00001007, 0x0000603F, 0x00000000}},
};

// The EPYC of family 26 (Zen 5) this project is built on, under KVM, read
// by korvex-report --record. Its Linux 7.3 shows the same flags but for
// those it makes up itself (cpuid, nopl, rep_good, xtopology, ...) and
// rdseed, which it drops on Zen 5 by microcode revision, no CPUID bit.
const RegisterMap kEpycUnderKvm = {
    {{0x0, 0}, {0x0000001C, 0x68747541, 0x444D4163, 0x69746E65}},
    {{0x1, 0}, {0x00B00F21, 0x00100800, 0xFFFA3203, 0x178BFBFD}},
    {{0x6, 0}, {0x00000004, 0x00000000, 0x00000000, 0x00000000}},
    {{0x7, 0}, {0x00000001, 0xF1BF07AB, 0x00405FC6, 0x8C000110}},
    {{0x7, 1}, {0x00000030, 0x00000000, 0x00000000, 0x00000000}},
    {{0xD, 0}, {0x000000E7, 0x00000980, 0x00000980, 0x00000000}},
    {{0xD, 1}, {0x0000000F, 0x000009A8, 0x00001800, 0x00000000}},
    {{0x80000000, 0}, {0x80000021, 0x68747541, 0x444D4163, 0x69746E65}},
    {{0x80000001, 0}, {0x00B00F21, 0x40000000, 0x004003F3, 0x2FD3FBFD}},
    {{0x80000007, 0}, {0x00000000, 0x00000000, 0x00000000, 0x00000100}},
    {{0x80000008, 0}, {0x00303030, 0x5312D005, 0x0000700E, 0x00000000}},
    {{0x8000001F, 0}, {0x00000000, 0x00000000, 0x00000000, 0x00000000}},
    {{0x80000021, 0}, {0x00020204, 0x00000000, 0x00000000, 0x00000000}},
};

// One processor's registers and the whole list expected from them. A register error in either
// direction shows, because nothing outside the list is tolerated.
struct FlagsCase {
  // Only used to label a failure; it takes no part in the comparison.
  const char* name;
  // Held by value: the named maps above are copied into the table.
  RegisterMap registers;
  // Single spaces between names and none at the end, as Joined writes them. The order is by
  // character code: digits come before the underscore and the underscore before small letters, so
  // avx512_vpopcntdq precedes avx512bw and sse4_2 precedes sse4a. Where the text runs over several
  // literals, each but the last needs its closing space, or two names would merge.
  const char* expected;
};

// The Dixon row shows why the highest leaf matters. Its leaf 0x80000001 EDX reads 0C040842, whose
// bits 11, 26 and 27 would mean syscall, pdpe1gb and rdtscp, yet none is expected: leaf 0x80000000
// answers 03020101, which is below 0x80000000 and so names no extended range. In the Samuel 2 row
// the rule runs the other way: EDX 00803035 has bits 8 and 31 clear, and cx8 and 3dnow are
// expected all the same.
const FlagsCase kFlagsCases[] = {
    {"Core i3-1220P: leaves 1, 6, 7.0, 7.1, 0xD.1 and the extended ones; OSPKE clear, OSXSAVE never a flag",
     kCoreI3_1220P,
     "3dnowprefetch abm acpi adx aes aperfmperf apic arat arch_capabilities arch_lbr avx avx2 avx_vnni bmi1 bmi2 "
     "clflush clflushopt clwb cmov constant_tsc cx16 cx8 de ds_cpl dtes64 dtherm dts epb erms est f16c flush_l1d "
     "fma fpu fsgsbase fsrm fxsr gfni hfi ht hwp hwp_act_window hwp_epp hwp_notify hwp_pkg_req ibpb ibrs ibt ida "
     "intel_pt invpcid lahf_lm lm mca mce md_clear mmx monitor movbe movdir64b movdiri msr mtrr nonstop_tsc nx "
     "pae pat pbe pcid pclmulqdq pdcm pdpe1gb pge pku pln pni popcnt pse pse36 pts rdpid rdrand rdseed rdt_a "
     "rdtscp sdbg sep serialize sha_ni smap smep ss ssbd sse sse2 sse4_1 sse4_2 ssse3 stibp tm tm2 tsc tsc_adjust "
     "tsc_deadline_timer umip vaes vme vmx vpclmulqdq waitpkg x2apic xgetbv1 xsave xsavec xsaveopt xsaves xtpr"},
    {"Ryzen 5 7600X: AVX-512, 0x80000008's speculation controls, 0x8000001F's SME, AMD's RAPL", kRyzen5_7600X,
     "3dnowprefetch abm adx aes aperfmperf apic arat avx avx2 avx512_bf16 avx512_bitalg avx512_vbmi2 avx512_vnni "
     "avx512_vpopcntdq avx512bw avx512cd avx512dq avx512f avx512ifma avx512vbmi avx512vl bmi1 bmi2 bpext clflush "
     "clflushopt clwb clzero cmov cmp_legacy constant_tsc cpb cppc cqm cr8_legacy cx16 cx8 de erms extapic f16c "
     "flush_l1d fma fpu fsgsbase fsrm fxsr fxsr_opt gfni ht hw_pstate ibpb ibrs ibs invpcid irperf lahf_lm lm mba "
     "mca mce misalignsse mmx mmxext monitor movbe msr mtrr mwaitx nonstop_tsc nx osvw overflow_recov pae pat "
     "pclmulqdq pdpe1gb perfctr_core perfctr_llc perfctr_nb pge pku pni popcnt pse pse36 rapl rdpid rdpru rdrand "
     "rdseed rdt_a rdtscp sep sha_ni skinit smap smca sme smep ssbd sse sse2 sse4_1 sse4_2 sse4a ssse3 stibp "
     "succor svm syscall tce topoext tsc umip vaes vme vpclmulqdq wbnoinvd wdt x2apic xgetbv1 xsave xsavec "
     "xsaveerptr xsaveopt xsaves"},
    {"EPYC of family 26 under KVM: hypervisor; AMD's SSBD, so no virt_ssbd beside it", kEpycUnderKvm,
     "3dnowprefetch abm adx aes apic arat avx avx2 avx512_bf16 avx512_bitalg avx512_vbmi2 avx512_vnni "
     "avx512_vp2intersect avx512_vpopcntdq avx512bw avx512cd avx512dq avx512f avx512ifma avx512vbmi avx512vl "
     "avx_vnni bmi1 bmi2 clflush clflushopt clwb clzero cmov cmp_legacy constant_tsc cr8_legacy cx16 cx8 de erms "
     "f16c fma fpu fsgsbase fsrm fxsr fxsr_opt gfni ht hypervisor ibpb ibrs invpcid lahf_lm lm mca mce "
     "misalignsse mmx mmxext movbe msr mtrr nonstop_tsc nx osvw pae pat pcid pclmulqdq pdpe1gb pge pni popcnt pse "
     "pse36 rdpid rdrand rdseed rdtscp sep sha_ni smap smep ssbd sse sse2 sse4_1 sse4_2 sse4a ssse3 stibp syscall "
     "topoext tsc tsc_adjust tsc_deadline_timer umip vaes vpclmulqdq x2apic xgetbv1 xsave xsavec xsaveerptr "
     "xsaveopt xsaves"},
    {"Hygon C86 7185: AMD's reading for Hygon too (RAPL, leaf 1 bit 31 cleared)", kHygonC86_7185,
     "3dnowprefetch abm adx aperfmperf apic arat avx avx2 bmi1 bmi2 bpext clflush clflushopt clzero cmov "
     "cmp_legacy constant_tsc cr8_legacy cx16 cx8 de extapic f16c fma fpu fsgsbase fxsr fxsr_opt ht hw_pstate "
     "ibpb irperf lahf_lm lm mca mce misalignsse mmx mmxext monitor movbe msr mtrr mwaitx nonstop_tsc nx osvw "
     "overflow_recov pae pat pdpe1gb perfctr_core perfctr_llc perfctr_nb pge pni popcnt pse pse36 rapl rdrand "
     "rdseed rdtscp sep skinit smap smca smep sse sse2 sse4_1 sse4_2 sse4a ssse3 succor svm syscall tce topoext "
     "tsc vme wdt xsave xsaveerptr"},
    {"Pentium II (Dixon), intel/intel-pentium-ii-dixon.txt: leaves 7 and up answer with leaf 2's registers, "
     "which lie above the highest leaf and are not read",
     {{{0x0, 0}, {0x00000002, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{0x1, 0}, {0x0000066A, 0x00000000, 0x00000000, 0x0183F9FF}},
      {{0x7, 0}, {0x03020101, 0x00000000, 0x00000000, 0x0C040842}},
      {{0xD, 1}, {0x03020101, 0x00000000, 0x00000000, 0x0C040842}},
      {{0x80000000, 0}, {0x03020101, 0x00000000, 0x00000000, 0x0C040842}},
      {{0x80000001, 0}, {0x03020101, 0x00000000, 0x00000000, 0x0C040842}}},
     "cmov cx8 de fpu fxsr mca mce mmx msr mtrr pae pat pge pse pse36 sep tsc vme"},
    {"Pentium Pro 0x612 (a hand-made leaf 1 of the signature): SEP set without SYSENTER",
     {{{0x0, 0}, {0x00000002, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{0x1, 0}, {0x00000612, 0x00000000, 0x00000000, 0x0000FBFF}}},
     "apic cmov cx8 de fpu mca mce msr mtrr pae pge pse tsc vme"},
    {"the same bits at 0x633, the first Pentium II, where SEP holds",
     {{{0x0, 0}, {0x00000002, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{0x1, 0}, {0x00000633, 0x00000000, 0x00000000, 0x0000FBFF}}},
     "apic cmov cx8 de fpu mca mce msr mtrr pae pge pse sep tsc vme"},
    {"AMD K6-2 (Chomper), amd/amd-k6-2-chomper.txt: MCE cleared below family 6, SYSCALL in 0x80000001",
     {{{0x0, 0}, {0x00000001, 0x68747541, 0x444D4163, 0x69746E65}},
      {{0x1, 0}, {0x00000580, 0x00000000, 0x00000000, 0x008001BF}},
      {{0x80000000, 0}, {0x80000005, 0x00000000, 0x00000000, 0x00000000}},
      {{0x80000001, 0}, {0x00000680, 0x00000000, 0x00000000, 0x808009BF}}},
     "3dnow cx8 de fpu mmx msr pse syscall tsc vme"},
    {"Via C3 Samuel, via/via-samuel.txt: ECX stale in leaves 1 and 0x80000001, read as no bit",
     {{{0x0, 0}, {0x00000001, 0x746E6543, 0x736C7561, 0x48727561}},
      {{0x1, 0}, {0x00000660, 0xC1704000, 0xC1705F8C, 0x008031B5}},
      {{0x80000000, 0}, {0x80000005, 0xC1704000, 0xC1705F8C, 0x00000010}},
      {{0x80000001, 0}, {0x00000660, 0xC1704000, 0xC1705F8C, 0x808031B5}}},
     "3dnow cx8 de fpu mce mmx msr mtrr pge tsc"},
    {"a C3 Samuel 2 (hand-made, model 7) with CX8 and 3DNow! clear, as before the system enables them",
     {{{0x0, 0}, {0x00000001, 0x746E6543, 0x736C7561, 0x48727561}},
      {{0x1, 0}, {0x00000673, 0x00000000, 0x00000000, 0x00803035}},
      {{0x80000000, 0}, {0x80000006, 0x00000000, 0x00000000, 0x00000000}},
      {{0x80000001, 0}, {0x00000673, 0x00000000, 0x00000000, 0x00803035}}},
     "3dnow cx8 de fpu mmx msr mtrr pge tsc"},
    {"a Cyrix (hand-made): leaf 1 bit 31 not PBE, 0x80000001 bit 24 its MMX extensions",
     {{{0x0, 0}, {0x00000001, 0x69727943, 0x64616574, 0x736E4978}},
      {{0x1, 0}, {0x00000601, 0x00000000, 0x00000000, 0x8080A135}},
      {{0x80000000, 0}, {0x80000005, 0x00000000, 0x00000000, 0x00000000}},
      {{0x80000001, 0}, {0x00000601, 0x00000000, 0x00000000, 0x0180A135}}},
     "cmov cx8 cxmmx de fpu mmx msr pge tsc"},
};

// Two rows differ only in the signature: 0x612 and 0x633 both have leaf 1 EDX FBFF, with bit 11
// (SEP) set, but sep is expected for 0x633 alone. In the K6-2 row bit 7 (MCE) is set in 008001BF
// and mce is still absent from the list.
TEST(LinuxFlags, NamedAsLinuxShowsThemFromTheRegistersOfRealProcessors) {
  for (const FlagsCase& c : kFlagsCases) {
    SCOPED_TRACE(c.name);
    // An EXPECT, so one wrong row does not keep the later ones from being checked.
    EXPECT_EQ(Joined(LinuxFlags(ViewOfRegisters(c.registers))), c.expected);
  }
}

// The table test relies on this order when it compares joined text.
TEST(LinuxFlags, ComeSortedAndOnceEach) {
  const std::vector<std::string> flags = LinuxFlags(ViewOfRegisters(kRyzen5_7600X));
  // is_sorted accepts equal neighbours, so it does not rule out a repeated name; the next check
  // does.
  EXPECT_TRUE(std::is_sorted(flags.begin(), flags.end()));
  // adjacent_find sees only neighbouring duplicates, which is enough once the list is known to be
  // sorted.
  EXPECT_EQ(std::adjacent_find(flags.begin(), flags.end()), flags.end()) << "ssbd is set by two bits here";
}

// Calls LinuxFlags afresh each time, so an edit to the map between two calls takes effect. The
// whole name must match: avx is not found through avx2.
bool Has(const RegisterMap& registers, const std::string& flag) {
  const std::vector<std::string> flags = LinuxFlags(ViewOfRegisters(registers));
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// Leaf 7 sub-leaf 0 gives its highest sub-leaf in EAX. The i3-1220P has 1 there, and sub-leaf 1
// EAX 00400810 has bit 4 (AVX-VNNI) set.
TEST(LinuxFlags, ReadNoSubLeafOfLeaf7AboveTheHighestItNames) {
  RegisterMap registers = kCoreI3_1220P;
  // Makes sure the flag is there before the edit; otherwise its absence afterwards would prove
  // nothing.
  ASSERT_TRUE(Has(registers, "avx_vnni"));
  // Sub-leaf 1 stays in the map with its bit set. Only the limit changes, so LinuxFlags must heed
  // the limit and not the mere presence of an answer.
  registers[{7, 0}].eax = 0;
  EXPECT_FALSE(Has(registers, "avx_vnni"));
  // avx2 comes from sub-leaf 0 (EBX bit 5), which remains readable when the highest sub-leaf is 0.
  EXPECT_TRUE(Has(registers, "avx2"));
}

// Standard and extended leaves each have their own highest leaf, in leaf 0 EAX and leaf 0x80000000
// EAX. The test lowers one and then the other while the registers above the limits stay in the
// map.
TEST(LinuxFlags, ReadNoLeafAboveItsRangesHighest) {
  RegisterMap registers = kRyzen5_7600X;
  // Lowered from 0x80000028, which puts leaves 0x80000008, 0x8000001F and 0x80000021 out of range.
  registers[{0x80000000, 0}].eax = 0x80000007;
  // Bit 0 of EBX 191EF257 is still set in the map.
  EXPECT_FALSE(Has(registers, "clzero")) << "leaf 0x80000008";
  EXPECT_FALSE(Has(registers, "sme")) << "leaf 0x8000001F";
  // The limit is inclusive: leaf 0x80000007 is the highest itself, and bit 9 of its EDX 00006799
  // must still count.
  EXPECT_TRUE(Has(registers, "cpb")) << "leaf 0x80000007";
  // Comes on top of the first edit. Lowered from 0x10, it leaves leaf 6 as the highest standard
  // leaf.
  registers[{0, 0}].eax = 6;
  EXPECT_FALSE(Has(registers, "avx2")) << "leaf 7";
  EXPECT_FALSE(Has(registers, "xsaveopt")) << "leaf 0xD";
  // Leaf 1 is still in range and its ECX 7EF8320B has bit 26 (XSAVE) set, so the flag goes only
  // because of the highest leaf. It is the limit that decides and not a recorded answer: the Hygon
  // row has no entry for leaf 0xD, but its highest leaf is 0xD, and it keeps xsave.
  EXPECT_FALSE(Has(registers, "xsave")) << "XSAVE is not used without leaf 0xD";
  // The standard limit is inclusive as well: leaf 6 EAX is 4, so bit 2 (ARAT) is set.
  EXPECT_TRUE(Has(registers, "arat")) << "leaf 6";
}

TEST(LinuxFlags, KeepAmdsPowerBitsToAmdAndHygon) {
  // The Ryzen's leaf 0x80000007 EDX with bit 12 (accumulated power) set, on
  // its own and beside an Intel vendor string.
  RegisterMap registers = kRyzen5_7600X;
  // The recorded EDX 00006799 has bit 12 clear; the edit makes it 00007799 and leaves the other
  // bits alone.
  registers[{0x80000007, 0}].edx |= 1U << 12;
  // Checked under the AMD vendor first, so that the later absence can be put down to the vendor
  // and not to the bit.
  EXPECT_TRUE(Has(registers, "acc_power"));
  // Replaces all four registers of leaf 0, so the highest standard leaf becomes 0x20 along with
  // the Intel vendor string. The leaf 1 signature and leaf 0x80000007 remain the Ryzen's.
  registers[{0, 0}] = kCoreI3_1220P.at({0, 0});
  EXPECT_FALSE(Has(registers, "acc_power"));
  // Bit 14 of the same EDX, set in the recorded value; the Ryzen's and the Hygon's lists both have
  // rapl.
  EXPECT_FALSE(Has(registers, "rapl"));
  // Bit 8 of the same register counts for Intel too, which shows that the leaf is still read and
  // that only the bits above are held back by vendor.
  EXPECT_TRUE(Has(registers, "constant_tsc"));
}

}  // namespace
}  // namespace divir
