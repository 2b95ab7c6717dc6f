// The x86-64 level and the 32-bit generation from the registers of real
// processors, and what the operating system had enabled kept apart.

#include "cpu/features/feature_level.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "tests/support/register_views.h"

namespace divir {
namespace {

using korvex::test::RegisterMap;
using korvex::test::ViewOfRegisters;

// Leaves 0, 1, 7, 0xD, 0x80000000 and 0x80000001 of processor 0 of each dump.
const RegisterMap kRyzen5_7600X = {
    // amd/amd-ryzen-5-7600x-6-core-processor.txt
    {{0x0, 0}, {0x00000010, 0x68747541, 0x444D4163, 0x69746E65}},
    {{0x1, 0}, {0x00A60F12, 0x000C0800, 0x7EF8320B, 0x178BFBFF}},
    {{0x7, 0}, {0x00000001, 0xF1BF97A9, 0x00405FCE, 0x10000010}},
    {{0xD, 0}, {0x000002E7, 0x00000980, 0x00000988, 0x00000000}},
    {{0x80000000, 0}, {0x80000028, 0x68747541, 0x444D4163, 0x69746E65}},
    {{0x80000001, 0}, {0x00A60F12, 0x00000000, 0x75C237FF, 0x2FD3FBFF}},
};
// Leaf 0xD EAX 0x207 has bits 0, 1, 2 and 9 set: x87, SSE, AVX and PKRU. EBX 0x340 is the 832
// bytes in use, ECX 0xA88 the 2696 needed with all of them enabled.
const RegisterMap kCoreI3_1220P = {
    // intel/12th-gen-intel-core-i3-1220p.txt
    {{0x0, 0}, {0x00000020, 0x756E6547, 0x6C65746E, 0x49656E69}},
    {{0x1, 0}, {0x000906A4, 0x00400800, 0x7FFAFBBF, 0xBFEBFBFF}},
    {{0x7, 0}, {0x00000001, 0x239CA7EB, 0x984007AC, 0xFC18C410}},
    {{0xD, 0}, {0x00000207, 0x00000340, 0x00000A88, 0x00000000}},
    {{0x80000000, 0}, {0x80000008, 0x00000000, 0x00000000, 0x00000000}},
    {{0x80000001, 0}, {0x00000000, 0x00000000, 0x00000121, 0x2C100000}},
};
// Leaf 0xD gives 0x340, 832 bytes, both as the size in use and as the largest, which makes this
// the case with everything enabled. Two tests below change one leaf of it through With.
const RegisterMap kCoreI3_4130 = {
    // intel/intel-core-i3-4130-cpu.txt
    {{0x0, 0}, {0x0000000D, 0x756E6547, 0x6C65746E, 0x49656E69}},
    {{0x1, 0}, {0x000306C3, 0x01100800, 0x7FDAFBBF, 0xBFEBFBFF}},
    {{0x7, 0}, {0x00000000, 0x000027AB, 0x00000000, 0x00000000}},
    {{0xD, 0}, {0x00000007, 0x00000340, 0x00000340, 0x00000000}},
    {{0x80000000, 0}, {0x80000008, 0x00000000, 0x00000000, 0x00000000}},
    {{0x80000001, 0}, {0x00000000, 0x00000000, 0x00000021, 0x2C100800}},
};
// The basic leaves end at 3 and no extended leaf is given, so this map holds no leaf 7, 0xD or
// 0x80000001. CMOV is leaf 1 EDX bit 15, set in 0x0387F9FF.
const RegisterMap kPentiumIII = {
    // intel/intel-pentium-iii-katmai.txt
    {{0x0, 0}, {0x00000003, 0x756E6547, 0x6C65746E, 0x49656E69}},
    {{0x1, 0}, {0x00000673, 0x00000000, 0x00000000, 0x0387F9FF}},
};

// Works on its own copy, so the shared map stays as recorded. The whole answer of that leaf and
// subleaf is replaced, so a caller changing one register has to repeat the other three.
RegisterMap With(RegisterMap registers, std::pair<std::uint32_t, std::uint32_t> where,
                 platform::CpuidRegisters changed) {
  registers[where] = changed;
  return registers;
}

struct LevelCase {
  const char* name;
  RegisterMap registers;
  const char* expected;
};

// Ordered from the highest level down, with neighbours that differ in a deciding bit. The G1610's
// leaf 1 ECX 0x0D9AE3BF has bit 28 (AVX) clear, which keeps it at v2. The Celeron 420's 0x0000E31D
// lacks bits 19, 20 and 23 (SSE4.1, SSE4.2, POPCNT), which leaves v1. The Pentium D has long mode,
// bit 29 of 0x20100000, but not bit 11, so SYSCALL must not be demanded. The maps copied here have
// to be defined above, because objects in one file are initialised in order.
const LevelCase kLevelCases[] = {
    {"Ryzen 5 7600X: AVX-512 F, BW, CD, DQ and VL", kRyzen5_7600X, "x86-64-v4"},
    {"Core i3-1220P: AVX2 and the rest of v3, no AVX-512", kCoreI3_1220P, "x86-64-v3"},
    {"Core i3-4130 (Haswell)", kCoreI3_4130, "x86-64-v3"},
    {"Core i3-4130 with its highest leaf cut to 0xA: no XSAVE without leaf 0xD",
     With(kCoreI3_4130, {0, 0}, {0x0000000A, 0x756E6547, 0x6C65746E, 0x49656E69}), "x86-64-v2"},
    {"Celeron G1610, intel/intel-celeron-cpu-g1610.txt: Ivy Bridge without AVX",
     {{{0x0, 0}, {0x0000000D, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{0x1, 0}, {0x000306A9, 0x00100800, 0x0D9AE3BF, 0xBFEBFBFF}},
      {{0x7, 0}, {0x00000000, 0x00000281, 0x00000000, 0x00000000}},
      {{0x80000000, 0}, {0x80000008, 0x00000000, 0x00000000, 0x00000000}},
      {{0x80000001, 0}, {0x00000000, 0x00000000, 0x00000001, 0x28100000}}},
     "x86-64-v2"},
    {"Celeron 420, intel/intel-celeron-cpu-420.txt: no SSE4.1, SSE4.2, POPCNT",
     {{{0x0, 0}, {0x0000000A, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{0x1, 0}, {0x00010661, 0x00010800, 0x0000E31D, 0xAFEBFBFF}},
      {{0x80000000, 0}, {0x80000008, 0x00000000, 0x00000000, 0x00000000}},
      {{0x80000001, 0}, {0x00000000, 0x00000000, 0x00000001, 0x20100000}}},
     "x86-64-v1"},
    {"Pentium D 820, intel/intel-pentium-d-820.txt: long mode, SYSCALL's bit clear outside 64-bit mode",
     {{{0x0, 0}, {0x00000005, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{0x1, 0}, {0x00000F44, 0x00020800, 0x0000641D, 0xBFEBFBFF}},
      {{0x80000000, 0}, {0x80000008, 0x00000000, 0x00000000, 0x00000000}},
      {{0x80000001, 0}, {0x00000000, 0x00000000, 0x00000000, 0x20100000}}},
     "x86-64-v1"},
    {"Pentium III (Katmai): CMOV, no long mode", kPentiumIII, "i686"},
    {"Via C3 Samuel, via/via-samuel.txt: family 6 without CMOV",
     {{{0x0, 0}, {0x00000001, 0x746E6543, 0x736C7561, 0x48727561}},
      {{0x1, 0}, {0x00000660, 0xC1704000, 0xC1705F8C, 0x008031B5}},
      {{0x80000000, 0}, {0x80000005, 0xC1704000, 0xC1705F8C, 0x00000010}},
      {{0x80000001, 0}, {0x00000660, 0xC1704000, 0xC1705F8C, 0x808031B5}}},
     "i586"},
    {"AMD K6-2, amd/amd-k6-2-chomper.txt: TSC and CMPXCHG8B, no CMOV",
     {{{0x0, 0}, {0x00000001, 0x68747541, 0x444D4163, 0x69746E65}},
      {{0x1, 0}, {0x00000580, 0x00000000, 0x00000000, 0x008001BF}}},
     "i586"},
    {"an i486DX4 (hand-made: its signature 0x480 and FPU and VME)",
     {{{0x0, 0}, {0x00000001, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {{0x1, 0}, {0x00000480, 0x00000000, 0x00000000, 0x00000003}}},
     "i486"},
    {"a processor without CPUID: every answer zero", {}, "i386"},
};

TEST(FeatureLevel, ThePsAbiLevelOrThe32BitGenerationOfRealProcessors) {
  for (const LevelCase& c : kLevelCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FeatureLevel(ViewOfRegisters(c.registers)), c.expected);
  }
}

// Only leaf 1 ECX bit 27 differs from the recorded answer: 0x7FDAFBBF becomes 0x77DAFBBF. The
// level must not move with it, while the enabled state must.
TEST(FeatureLevel, IsWhatTheProcessorOffersWhateverTheSystemEnabled) {
  // The i3-4130 with OSXSAVE clear: AVX unusable on that system, offered all
  // the same.
  const RegisterMap registers = With(kCoreI3_4130, {1, 0}, {0x000306C3, 0x01100800, 0x77DAFBBF, 0xBFEBFBFF});
  EXPECT_EQ(FeatureLevel(ViewOfRegisters(registers)), "x86-64-v3");
  const std::optional<OsEnabledState> state = OsEnabledStateOf(ViewOfRegisters(registers));
  // Stops here when there is no state, since the next lines dereference it.
  ASSERT_TRUE(state.has_value());
  EXPECT_FALSE(state->osxsave);
  // Leaf 0xD is unchanged and still gives 832 of 832 bytes, so comparing the two sizes alone would
  // wrongly answer true.
  EXPECT_FALSE(state->AllSupportedEnabled()) << "the area's size says nothing while OSXSAVE is off";
}

struct OsStateCase {
  const char* name;
  RegisterMap registers;
  const char* expected;
};

// The component names come from leaf 0xD EAX and the two sizes from EBX and ECX. For the Ryzen,
// EAX 0x2E7 sets bits 0 to 2, 5 to 7 and 9, and 0x980 of 0x988 is 2432 of 2440 bytes, the 8
// missing being PKRU's. The hand-made case sets bit 4 of leaf 7 ECX, 0x00405FCE to 0x00405FDE, and
// the text gains OSPKE while the sizes stay as they were.
const OsStateCase kOsStateCases[] = {
    {"Core i3-1220P: PKRU and AVX supported, only x87, SSE and AVX's 832 bytes in use", kCoreI3_1220P,
     "OSXSAVE on, XSAVE area in use 832 of 2696 bytes, supports x87 sse avx pkru; XCR0 not recorded"},
    {"Core i3-4130: everything it supports enabled", kCoreI3_4130,
     "OSXSAVE on, XSAVE area in use 832 of 832 bytes (every supported component enabled), supports x87 sse avx; "
     "XCR0 not recorded"},
    {"Ryzen 5 7600X: AVX-512's state enabled, PKRU's 8 bytes not", kRyzen5_7600X,
     "OSXSAVE on, XSAVE area in use 2432 of 2440 bytes, supports x87 sse avx opmask zmm_hi256 hi16_zmm pkru; "
     "XCR0 not recorded"},
    {"the Ryzen with OSPKE set (hand-made)",
     With(kRyzen5_7600X, {7, 0}, {0x00000001, 0xF1BF97A9, 0x00405FDE, 0x10000010}),
     "OSXSAVE on, XSAVE area in use 2432 of 2440 bytes, supports x87 sse avx opmask zmm_hi256 hi16_zmm pkru, "
     "OSPKE on; XCR0 not recorded"},
    {"Pentium III: neither XSAVE nor protection keys", kPentiumIII, "nothing to enable"},
};

TEST(OsEnabledState, KeptApartAndSaidInOneLine) {
  for (const OsStateCase& c : kOsStateCases) {
    SCOPED_TRACE(c.name);
    // The optional state is passed on unopened, so the text has to cover a processor with nothing
    // to report as well.
    EXPECT_EQ(OsEnabledText(OsEnabledStateOf(ViewOfRegisters(c.registers))), c.expected);
  }
}

TEST(OsEnabledState, NamesEveryComponentBit) {
  // 0x607FF is bits 0 to 10 plus 17 and 18, thirteen names in rising bit order; the clear bits 11
  // to 16 between them leave no gap in the text.
  EXPECT_EQ(XsaveComponentNames(0x607FF),
            "x87 sse avx bndregs bndcsr opmask zmm_hi256 hi16_zmm pt pkru pasid "
            "xtilecfg xtiledata");
  // Bit 19 has a name and bit 40 does not, so the second is shown by its number instead of being
  // dropped. The ULL is needed because a shift by 40 does not fit a 32-bit int.
  EXPECT_EQ(XsaveComponentNames(1ULL << 19 | 1ULL << 40), "apx bit40");
  EXPECT_EQ(XsaveComponentNames(0), "");
}

}  // namespace
}  // namespace divir
