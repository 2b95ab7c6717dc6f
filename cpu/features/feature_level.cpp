#include "cpu/features/feature_level.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/features/linux_flags.h"

namespace divir {
namespace {

using Flags = std::vector<std::string>;

bool HasAll(const Flags& flags, std::initializer_list<std::string_view> wanted) {
  return std::all_of(wanted.begin(), wanted.end(), [&flags](std::string_view name) {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
  });
}

// The levels of the x86-64 psABI ("System V Application Binary Interface,
// AMD64 Architecture Processor Supplement", 3.1.1 "Processor Architecture",
// table "Micro-Architecture Levels"), in Linux's flag names; each level holds
// the one below. Two of its features are the operating system's, not the
// processor's: OSFXSR (v1) is read as FXSR and OSXSAVE (v3) as XSAVE, what
// the processor offers; OsEnabledStateOf tells whether the system enabled
// them. SCE (SYSCALL) is part of long mode itself (AMD64 APM Vol. 2, 6.1.1),
// and Intel reports its bit only to CPUID run in 64-bit mode (Intel SDM
// Vol. 2A, CPUID 80000001H EDX bit 11), so a dump taken on a 32-bit system
// shows it clear: long mode stands for it.
bool LevelOne(const Flags& f) { return HasAll(f, {"lm", "cmov", "cx8", "fpu", "fxsr", "mmx", "sse", "sse2"}); }
bool LevelTwo(const Flags& f) { return HasAll(f, {"cx16", "lahf_lm", "popcnt", "pni", "sse4_1", "sse4_2", "ssse3"}); }
bool LevelThree(const Flags& f) {
  return HasAll(f, {"avx", "avx2", "bmi1", "bmi2", "f16c", "fma", "abm", "movbe", "xsave"});
}
bool LevelFour(const Flags& f) { return HasAll(f, {"avx512f", "avx512bw", "avx512cd", "avx512dq", "avx512vl"}); }

// Without long mode, the generation of the 32-bit instruction set by what
// each added, as the compilers' -march=i486 ... i686 assume it (GCC manual,
// "x86 Options"): the P6's CMOV (Intel SDM Vol. 2A, CMOVcc: "CPUID.01H:EDX.
// CMOV[bit 15]"), the Pentium's RDTSC and CMPXCHG8B (TSC and CX8 bits). Any
// processor that answers CPUID is a 486 at least (CPUID came with the later
// 486s: Intel AP-485); one that answers nothing has no CPUID, a 386 or an
// early 486, and is named for the first.
std::string ThirtyTwoBitLevel(const RegisterView& cpuid, const Flags& flags) {
  if (HasAll(flags, {"cmov", "tsc", "cx8", "fpu"})) return "i686";
  if (HasAll(flags, {"tsc", "cx8"})) return "i586";
  const platform::CpuidRegisters leaf0 = cpuid(0, 0);
  return leaf0 == platform::CpuidRegisters{} ? "i386" : "i486";
}

constexpr std::uint32_t kXsave = 1U << 26;    // leaf 1 ECX
constexpr std::uint32_t kOsxsave = 1U << 27;  // leaf 1 ECX
constexpr std::uint32_t kPku = 1U << 3;       // leaf 7 ECX
constexpr std::uint32_t kOspke = 1U << 4;     // leaf 7 ECX
constexpr std::uint32_t kXsaveLeaf = 0xD;

// Intel SDM Vol. 1, 13.1; bit 19 from the Intel Advanced Performance
// Extensions (APX) Architecture Specification.
constexpr std::array<std::string_view, 20> kComponents = {
    "x87",   "sse",   "avx",   "bndregs", "bndcsr", "opmask", "zmm_hi256", "hi16_zmm", "pt",        "pkru",
    "pasid", "cet_u", "cet_s", "hdc",     "uintr",  "lbr",    "hwp",       "xtilecfg", "xtiledata", "apx"};

}  // namespace

std::string FeatureLevel(const RegisterView& cpuid) { return FeatureLevelOfFlags(cpuid, LinuxFlags(cpuid)); }

std::string FeatureLevelOfFlags(const RegisterView& cpuid, const Flags& flags) {
  if (!LevelOne(flags)) return ThirtyTwoBitLevel(cpuid, flags);
  if (!LevelTwo(flags)) return "x86-64-v1";
  if (!LevelThree(flags)) return "x86-64-v2";
  if (!LevelFour(flags)) return "x86-64-v3";
  return "x86-64-v4";
}

bool OsEnabledState::AllSupportedEnabled() const {
  return osxsave && supported_area_bytes != 0 && enabled_area_bytes == supported_area_bytes;
}

std::optional<OsEnabledState> OsEnabledStateOf(const RegisterView& cpuid) {
  if (!Offers(cpuid, 1)) return std::nullopt;
  const std::uint32_t features = cpuid(1, 0).ecx;
  const std::uint32_t structured = Offers(cpuid, 7) ? cpuid(7, 0).ecx : 0;
  if ((features & kXsave) == 0 && (structured & kPku) == 0) return std::nullopt;
  OsEnabledState state;
  state.osxsave = (features & kOsxsave) != 0;
  state.ospke = (structured & kOspke) != 0;
  if ((features & kXsave) != 0 && Offers(cpuid, kXsaveLeaf)) {
    const platform::CpuidRegisters xsave = cpuid(kXsaveLeaf, 0);
    state.supported_components = std::uint64_t{xsave.edx} << 32 | xsave.eax;
    state.enabled_area_bytes = xsave.ebx;
    state.supported_area_bytes = xsave.ecx;
  }
  return state;
}

std::string XsaveComponentNames(std::uint64_t components) {
  std::string names;
  for (unsigned bit = 0; bit < 64; ++bit) {
    if ((components >> bit & 1U) == 0) continue;
    if (!names.empty()) names += ' ';
    names += bit < kComponents.size() ? std::string(kComponents[bit]) : "bit" + std::to_string(bit);
  }
  return names;
}

std::string OsEnabledText(const std::optional<OsEnabledState>& state) {
  if (!state) return "nothing to enable";
  std::string text = std::string("OSXSAVE ") + (state->osxsave ? "on" : "off");
  if (state->supported_area_bytes != 0) {
    text += ", XSAVE area in use " + std::to_string(state->enabled_area_bytes) + " of " +
            std::to_string(state->supported_area_bytes) + " bytes";
    if (state->AllSupportedEnabled()) text += " (every supported component enabled)";
    text += ", supports " + XsaveComponentNames(state->supported_components);
  }
  if (state->ospke) text += ", OSPKE on";
  return text + "; XCR0 not recorded";
}

}  // namespace divir
