#include "cpu/features/linux_flags.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "cpu/core/bit_field.h"

namespace divir {
namespace {

enum class Register : std::uint8_t { Eax, Ebx, Ecx, Edx };

// Who a row applies to, where Linux reads a bit one way for some vendors
// only; every other row applies to all.
enum class Vendors : std::uint8_t {
  All,
  AmdOrHygon,  // set only by amd.c and hygon.c
  NotAmdHygonCyrixCentaur,
  Cyrix,
};

struct FlagBit {
  std::uint32_t leaf;
  std::uint32_t subleaf;
  Register reg;
  std::uint8_t bit;
  std::string_view name;
  Vendors vendors = Vendors::All;
};

// The names are those Linux prints in /proc/cpuinfo: the quoted name of
// each X86_FEATURE_* in arch/x86/include/asm/cpufeatures.h (the kernels of
// 2024-2025), which marks a flag shown; a bit it defines without a quoted
// name, or does not define, is not shown and has no row. The bits
// themselves: Intel SDM Vol. 2A, CPUID (order no. 325383), and the AMD64
// APM Vol. 3, Appendix E (no. 24594).
constexpr std::array kFlags = std::to_array<FlagBit>({
    // Leaf 1 EDX, Linux's word 0 (SDM: "Feature Information Returned in the
    // EDX Register"; APM: Fn0000_0001_EDX). Bit 31 is PBE on Intel; AMD, Hygon, Cyrix
    // and Centaur used it for their own 3DNow! signal, and Linux clears it
    // there (amd.c, hygon.c, cyrix.c, and centaur.c on 32-bit systems: "Bit
    // 31 in normal CPUID used for nonstandard 3DNow ID").
    {1, 0, Register::Edx, 0, "fpu"},
    {1, 0, Register::Edx, 1, "vme"},
    {1, 0, Register::Edx, 2, "de"},
    {1, 0, Register::Edx, 3, "pse"},
    {1, 0, Register::Edx, 4, "tsc"},
    {1, 0, Register::Edx, 5, "msr"},
    {1, 0, Register::Edx, 6, "pae"},
    {1, 0, Register::Edx, 7, "mce"},
    {1, 0, Register::Edx, 8, "cx8"},
    {1, 0, Register::Edx, 9, "apic"},
    {1, 0, Register::Edx, 11, "sep"},
    {1, 0, Register::Edx, 12, "mtrr"},
    {1, 0, Register::Edx, 13, "pge"},
    {1, 0, Register::Edx, 14, "mca"},
    {1, 0, Register::Edx, 15, "cmov"},
    {1, 0, Register::Edx, 16, "pat"},
    {1, 0, Register::Edx, 17, "pse36"},
    {1, 0, Register::Edx, 18, "pn"},
    {1, 0, Register::Edx, 19, "clflush"},
    {1, 0, Register::Edx, 21, "dts"},
    {1, 0, Register::Edx, 22, "acpi"},
    {1, 0, Register::Edx, 23, "mmx"},
    {1, 0, Register::Edx, 24, "fxsr"},
    {1, 0, Register::Edx, 25, "sse"},
    {1, 0, Register::Edx, 26, "sse2"},
    {1, 0, Register::Edx, 27, "ss"},
    {1, 0, Register::Edx, 28, "ht"},
    {1, 0, Register::Edx, 29, "tm"},
    {1, 0, Register::Edx, 30, "ia64"},
    {1, 0, Register::Edx, 31, "pbe", Vendors::NotAmdHygonCyrixCentaur},
    // Leaf 1 ECX, word 4 (SDM: "Feature Information Returned in the ECX
    // Register"; APM: Fn0000_0001_ECX). Bit 27 (OSXSAVE) is the operating system's
    // CR4.OSXSAVE, which Linux does not show: see OsEnabledStateOf.
    {1, 0, Register::Ecx, 0, "pni"},
    {1, 0, Register::Ecx, 1, "pclmulqdq"},
    {1, 0, Register::Ecx, 2, "dtes64"},
    {1, 0, Register::Ecx, 3, "monitor"},
    {1, 0, Register::Ecx, 4, "ds_cpl"},
    {1, 0, Register::Ecx, 5, "vmx"},
    {1, 0, Register::Ecx, 6, "smx"},
    {1, 0, Register::Ecx, 7, "est"},
    {1, 0, Register::Ecx, 8, "tm2"},
    {1, 0, Register::Ecx, 9, "ssse3"},
    {1, 0, Register::Ecx, 10, "cid"},
    {1, 0, Register::Ecx, 11, "sdbg"},
    {1, 0, Register::Ecx, 12, "fma"},
    {1, 0, Register::Ecx, 13, "cx16"},
    {1, 0, Register::Ecx, 14, "xtpr"},
    {1, 0, Register::Ecx, 15, "pdcm"},
    {1, 0, Register::Ecx, 17, "pcid"},
    {1, 0, Register::Ecx, 18, "dca"},
    {1, 0, Register::Ecx, 19, "sse4_1"},
    {1, 0, Register::Ecx, 20, "sse4_2"},
    {1, 0, Register::Ecx, 21, "x2apic"},
    {1, 0, Register::Ecx, 22, "movbe"},
    {1, 0, Register::Ecx, 23, "popcnt"},
    {1, 0, Register::Ecx, 24, "tsc_deadline_timer"},
    {1, 0, Register::Ecx, 25, "aes"},
    {1, 0, Register::Ecx, 26, "xsave"},
    {1, 0, Register::Ecx, 28, "avx"},
    {1, 0, Register::Ecx, 29, "f16c"},
    {1, 0, Register::Ecx, 30, "rdrand"},
    {1, 0, Register::Ecx, 31, "hypervisor"},
    // Leaf 6 EAX, word 14 (SDM: leaf 06H, "Thermal and Power Management");
    // ECX bits 0 and 3 through Linux's scattered
    // table (arch/x86/kernel/cpu/scattered.c).
    {6, 0, Register::Eax, 0, "dtherm"},
    {6, 0, Register::Eax, 1, "ida"},
    {6, 0, Register::Eax, 2, "arat"},
    {6, 0, Register::Eax, 4, "pln"},
    {6, 0, Register::Eax, 6, "pts"},
    {6, 0, Register::Eax, 7, "hwp"},
    {6, 0, Register::Eax, 8, "hwp_notify"},
    {6, 0, Register::Eax, 9, "hwp_act_window"},
    {6, 0, Register::Eax, 10, "hwp_epp"},
    {6, 0, Register::Eax, 11, "hwp_pkg_req"},
    {6, 0, Register::Eax, 19, "hfi"},
    {6, 0, Register::Ecx, 0, "aperfmperf"},
    {6, 0, Register::Ecx, 3, "epb"},
    // Leaf 7 sub-leaf 0 EBX, word 9 (SDM: leaf 07H, "Structured Extended
    // Feature Flags"; APM: Fn0000_0007_EBX_x0).
    {7, 0, Register::Ebx, 0, "fsgsbase"},
    {7, 0, Register::Ebx, 1, "tsc_adjust"},
    {7, 0, Register::Ebx, 2, "sgx"},
    {7, 0, Register::Ebx, 3, "bmi1"},
    {7, 0, Register::Ebx, 4, "hle"},
    {7, 0, Register::Ebx, 5, "avx2"},
    {7, 0, Register::Ebx, 7, "smep"},
    {7, 0, Register::Ebx, 8, "bmi2"},
    {7, 0, Register::Ebx, 9, "erms"},
    {7, 0, Register::Ebx, 10, "invpcid"},
    {7, 0, Register::Ebx, 11, "rtm"},
    {7, 0, Register::Ebx, 12, "cqm"},
    {7, 0, Register::Ebx, 14, "mpx"},
    {7, 0, Register::Ebx, 15, "rdt_a"},
    {7, 0, Register::Ebx, 16, "avx512f"},
    {7, 0, Register::Ebx, 17, "avx512dq"},
    {7, 0, Register::Ebx, 18, "rdseed"},
    {7, 0, Register::Ebx, 19, "adx"},
    {7, 0, Register::Ebx, 20, "smap"},
    {7, 0, Register::Ebx, 21, "avx512ifma"},
    {7, 0, Register::Ebx, 23, "clflushopt"},
    {7, 0, Register::Ebx, 24, "clwb"},
    {7, 0, Register::Ebx, 25, "intel_pt"},
    {7, 0, Register::Ebx, 26, "avx512pf"},
    {7, 0, Register::Ebx, 27, "avx512er"},
    {7, 0, Register::Ebx, 28, "avx512cd"},
    {7, 0, Register::Ebx, 29, "sha_ni"},
    {7, 0, Register::Ebx, 30, "avx512bw"},
    {7, 0, Register::Ebx, 31, "avx512vl"},
    // Leaf 7 sub-leaf 0 ECX, word 16. Bit 4 (OSPKE) is the operating
    // system's CR4.PKE: see OsEnabledStateOf.
    {7, 0, Register::Ecx, 1, "avx512vbmi"},
    {7, 0, Register::Ecx, 2, "umip"},
    {7, 0, Register::Ecx, 3, "pku"},
    {7, 0, Register::Ecx, 5, "waitpkg"},
    {7, 0, Register::Ecx, 6, "avx512_vbmi2"},
    {7, 0, Register::Ecx, 8, "gfni"},
    {7, 0, Register::Ecx, 9, "vaes"},
    {7, 0, Register::Ecx, 10, "vpclmulqdq"},
    {7, 0, Register::Ecx, 11, "avx512_vnni"},
    {7, 0, Register::Ecx, 12, "avx512_bitalg"},
    {7, 0, Register::Ecx, 13, "tme"},
    {7, 0, Register::Ecx, 14, "avx512_vpopcntdq"},
    {7, 0, Register::Ecx, 16, "la57"},
    {7, 0, Register::Ecx, 22, "rdpid"},
    {7, 0, Register::Ecx, 24, "bus_lock_detect"},
    {7, 0, Register::Ecx, 25, "cldemote"},
    {7, 0, Register::Ecx, 27, "movdiri"},
    {7, 0, Register::Ecx, 28, "movdir64b"},
    {7, 0, Register::Ecx, 29, "enqcmd"},
    {7, 0, Register::Ecx, 30, "sgx_lc"},
    // Leaf 7 sub-leaf 0 EDX, word 18. Bits 26, 27 and 31 are shown under the
    // names Linux gives the controls they announce (init_speculation_control
    // in arch/x86/kernel/cpu/common.c): IBRS and IBPB, STIBP, SSBD.
    {7, 0, Register::Edx, 2, "avx512_4vnniw"},
    {7, 0, Register::Edx, 3, "avx512_4fmaps"},
    {7, 0, Register::Edx, 4, "fsrm"},
    {7, 0, Register::Edx, 8, "avx512_vp2intersect"},
    {7, 0, Register::Edx, 10, "md_clear"},
    {7, 0, Register::Edx, 14, "serialize"},
    {7, 0, Register::Edx, 16, "tsxldtrk"},
    {7, 0, Register::Edx, 18, "pconfig"},
    {7, 0, Register::Edx, 19, "arch_lbr"},
    {7, 0, Register::Edx, 20, "ibt"},
    {7, 0, Register::Edx, 22, "amx_bf16"},
    {7, 0, Register::Edx, 23, "avx512_fp16"},
    {7, 0, Register::Edx, 24, "amx_tile"},
    {7, 0, Register::Edx, 25, "amx_int8"},
    {7, 0, Register::Edx, 26, "ibrs"},
    {7, 0, Register::Edx, 26, "ibpb"},
    {7, 0, Register::Edx, 27, "stibp"},
    {7, 0, Register::Edx, 28, "flush_l1d"},
    {7, 0, Register::Edx, 29, "arch_capabilities"},
    {7, 0, Register::Edx, 31, "ssbd"},
    // Leaf 7 sub-leaf 1 EAX, word 12, and EBX bit 0 (scattered.c). Linux
    // shows no bit of sub-leaf 1 EDX or of sub-leaf 2 (AVX-VNNI-INT8,
    // AVX10, ... are known to KVM only).
    {7, 1, Register::Eax, 4, "avx_vnni"},
    {7, 1, Register::Eax, 5, "avx512_bf16"},
    {7, 1, Register::Eax, 17, "fred"},
    {7, 1, Register::Eax, 26, "lam"},
    {7, 1, Register::Ebx, 0, "intel_ppin"},
    // Leaf 0xD sub-leaf 1 EAX, word 10 (SDM: leaf 0DH, ECX = 1).
    {0xD, 1, Register::Eax, 0, "xsaveopt"},
    {0xD, 1, Register::Eax, 1, "xsavec"},
    {0xD, 1, Register::Eax, 2, "xgetbv1"},
    {0xD, 1, Register::Eax, 3, "xsaves"},
    // Leaves 0x14 (SDM: processor trace), 0x19 (SDM: Key Locker) and 0x24
    // (Intel AVX10 Architecture Specification): Linux shows none of their
    // bits, so they add no row.
    //
    // Leaf 0x80000001 EDX, word 1 (APM: Fn8000_0001_EDX; SDM: leaf
    // 80000001H): only the bits that do not repeat leaf 1
    // (AMD and its followers mirror leaf 1 in the rest). Cyrix put its MMX
    // extensions in bit 24, FXSR elsewhere, and Linux names it so (cyrix.c).
    {0x80000001, 0, Register::Edx, 11, "syscall"},
    {0x80000001, 0, Register::Edx, 19, "mp"},
    {0x80000001, 0, Register::Edx, 20, "nx"},
    {0x80000001, 0, Register::Edx, 22, "mmxext"},
    {0x80000001, 0, Register::Edx, 24, "cxmmx", Vendors::Cyrix},
    {0x80000001, 0, Register::Edx, 25, "fxsr_opt"},
    {0x80000001, 0, Register::Edx, 26, "pdpe1gb"},
    {0x80000001, 0, Register::Edx, 27, "rdtscp"},
    {0x80000001, 0, Register::Edx, 29, "lm"},
    {0x80000001, 0, Register::Edx, 30, "3dnowext"},
    {0x80000001, 0, Register::Edx, 31, "3dnow"},
    // Leaf 0x80000001 ECX, word 6 (APM: Fn8000_0001_ECX).
    {0x80000001, 0, Register::Ecx, 0, "lahf_lm"},
    {0x80000001, 0, Register::Ecx, 1, "cmp_legacy"},
    {0x80000001, 0, Register::Ecx, 2, "svm"},
    {0x80000001, 0, Register::Ecx, 3, "extapic"},
    {0x80000001, 0, Register::Ecx, 4, "cr8_legacy"},
    {0x80000001, 0, Register::Ecx, 5, "abm"},
    {0x80000001, 0, Register::Ecx, 6, "sse4a"},
    {0x80000001, 0, Register::Ecx, 7, "misalignsse"},
    {0x80000001, 0, Register::Ecx, 8, "3dnowprefetch"},
    {0x80000001, 0, Register::Ecx, 9, "osvw"},
    {0x80000001, 0, Register::Ecx, 10, "ibs"},
    {0x80000001, 0, Register::Ecx, 11, "xop"},
    {0x80000001, 0, Register::Ecx, 12, "skinit"},
    {0x80000001, 0, Register::Ecx, 13, "wdt"},
    {0x80000001, 0, Register::Ecx, 15, "lwp"},
    {0x80000001, 0, Register::Ecx, 16, "fma4"},
    {0x80000001, 0, Register::Ecx, 17, "tce"},
    {0x80000001, 0, Register::Ecx, 19, "nodeid_msr"},
    {0x80000001, 0, Register::Ecx, 21, "tbm"},
    {0x80000001, 0, Register::Ecx, 22, "topoext"},
    {0x80000001, 0, Register::Ecx, 23, "perfctr_core"},
    {0x80000001, 0, Register::Ecx, 24, "perfctr_nb"},
    {0x80000001, 0, Register::Ecx, 26, "bpext"},
    {0x80000001, 0, Register::Ecx, 27, "ptsc"},
    {0x80000001, 0, Register::Ecx, 28, "perfctr_llc"},
    {0x80000001, 0, Register::Ecx, 29, "mwaitx"},
    // Leaf 0x80000007 EBX, word 17 (APM: Fn8000_0007, "Processor Power
    // Management and RAS Capabilities"; SDM: 80000007H EDX bit 8,
    // "Invariant TSC"); EDX through scattered.c (7, 9, 11) and
    // the vendors' early set-up: the invariant counter of bit 8 as
    // constant_tsc and nonstop_tsc (intel.c, amd.c, hygon.c, centaur.c,
    // zhaoxin.c; the constant_tsc Linux also grants some Intel and Centaur
    // models by family and model is no CPUID bit and not named here), bits
    // 12 and 14 on AMD and Hygon only (amd.c, hygon.c).
    {0x80000007, 0, Register::Ebx, 0, "overflow_recov"},
    {0x80000007, 0, Register::Ebx, 1, "succor"},
    {0x80000007, 0, Register::Ebx, 3, "smca"},
    {0x80000007, 0, Register::Edx, 7, "hw_pstate"},
    {0x80000007, 0, Register::Edx, 8, "constant_tsc"},
    {0x80000007, 0, Register::Edx, 8, "nonstop_tsc"},
    {0x80000007, 0, Register::Edx, 9, "cpb"},
    {0x80000007, 0, Register::Edx, 11, "proc_feedback"},
    {0x80000007, 0, Register::Edx, 12, "acc_power", Vendors::AmdOrHygon},
    {0x80000007, 0, Register::Edx, 14, "rapl", Vendors::AmdOrHygon},
    // Leaf 0x80000008 EBX, word 13 (APM: Fn8000_0008_EBX); bit 6 through scattered.c, and the
    // speculation controls of bits 12, 14, 15, 24 and 25 under the names
    // init_speculation_control gives them, as for leaf 7 EDX.
    {0x80000008, 0, Register::Ebx, 0, "clzero"},
    {0x80000008, 0, Register::Ebx, 1, "irperf"},
    {0x80000008, 0, Register::Ebx, 2, "xsaveerptr"},
    {0x80000008, 0, Register::Ebx, 4, "rdpru"},
    {0x80000008, 0, Register::Ebx, 6, "mba"},
    {0x80000008, 0, Register::Ebx, 9, "wbnoinvd"},
    {0x80000008, 0, Register::Ebx, 12, "ibpb"},
    {0x80000008, 0, Register::Ebx, 14, "ibrs"},
    {0x80000008, 0, Register::Ebx, 15, "stibp"},
    {0x80000008, 0, Register::Ebx, 23, "amd_ppin"},
    {0x80000008, 0, Register::Ebx, 24, "ssbd"},
    {0x80000008, 0, Register::Ebx, 25, "ssbd"},
    {0x80000008, 0, Register::Ebx, 25, "virt_ssbd"},
    {0x80000008, 0, Register::Ebx, 27, "cppc"},
    {0x80000008, 0, Register::Ebx, 31, "brs"},
    // Leaf 0x8000001F EAX, word 19 (APM: Fn8000_001F_EAX, "Encrypted Memory
    // Capabilities").
    {0x8000001F, 0, Register::Eax, 0, "sme"},
    {0x8000001F, 0, Register::Eax, 1, "sev"},
    {0x8000001F, 0, Register::Eax, 3, "sev_es"},
    {0x8000001F, 0, Register::Eax, 4, "sev_snp"},
    {0x8000001F, 0, Register::Eax, 14, "debug_swap"},
    // Leaf 0x80000021 EAX, word 20 (APM: Fn8000_0021_EAX): Linux shows none
    // of its bits.
});

constexpr std::uint32_t kStructuredLeaf = 7;

std::uint32_t RegisterOf(const platform::CpuidRegisters& registers, Register reg) {
  switch (reg) {
    case Register::Eax:
      return registers.eax;
    case Register::Ebx:
      return registers.ebx;
    case Register::Ecx:
      return registers.ecx;
    case Register::Edx:
      return registers.edx;
  }
  return 0;
}

bool AmdOrHygon(const std::string& vendor) { return vendor == "AuthenticAMD" || vendor == "HygonGenuine"; }

// Compares the vendor only for the rows that name one: most rows are for all.
bool AppliesTo(Vendors vendors, const std::string& vendor) {
  switch (vendors) {
    case Vendors::All:
      return true;
    case Vendors::AmdOrHygon:
      return AmdOrHygon(vendor);
    case Vendors::NotAmdHygonCyrixCentaur:
      return !AmdOrHygon(vendor) && vendor != "CyrixInstead" && vendor != "CentaurHauls";
    case Vendors::Cyrix:
      return vendor == "CyrixInstead";
  }
  return false;
}

// Whether the processor answers the row's leaf and sub-leaf: the leaf within
// its range, and a sub-leaf of leaf 7 no higher than the highest that leaf 7
// sub-leaf 0 EAX names.
bool Answers(const RegisterView& cpuid, const FlagBit& flag) {
  if (!Offers(cpuid, flag.leaf)) return false;
  return flag.leaf != kStructuredLeaf || flag.subleaf == 0 || flag.subleaf <= cpuid(kStructuredLeaf, 0).eax;
}

// Bits Linux reads otherwise than as they stand (each with its source).
struct Adjustment {
  std::string_view name;
  bool present;
};

std::vector<Adjustment> LinuxReadings(const RegisterView& cpuid, const std::string& vendor) {
  std::vector<Adjustment> adjustments;
  const DisplaySignature signature = DisplaySignatureOf(cpuid);
  const std::uint32_t highest = HighestLeafOf(cpuid, 0);
  // A feature whose leaf the processor does not reach is not used
  // (filter_cpuid_features in arch/x86/kernel/cpu/common.c): MONITOR
  // without leaf 5, DCA without leaf 9, XSAVE without leaf 0xD.
  if (highest < 5) adjustments.push_back({"monitor", false});
  if (highest < 9) adjustments.push_back({"dca", false});
  if (highest < 0xD) adjustments.push_back({"xsave", false});
  // SEP is set without SYSENTER below signature 0x633, the first Pentium II
  // (Linux intel.c; Intel SDM Vol. 2B, SYSENTER, gives the check).
  if (vendor == "GenuineIntel" && signature.family == 6 && (signature.model << 4 | signature.stepping) < 0x33) {
    adjustments.push_back({"sep", false});
  }
  // Where AMD's own store-bypass control is there (0x80000008 EBX bit 24),
  // Linux uses it and drops the virtualized one (init_speculation_control).
  if (Offers(cpuid, 0x80000008) && BitsOf(cpuid(0x80000008, 0).ebx, 24, 1) != 0) {
    adjustments.push_back({"virt_ssbd", false});
  }
  // K5 and K6 set MCE without the machine-check registers (Linux amd.c).
  if (vendor == "AuthenticAMD" && signature.family < 6) adjustments.push_back({"mce", false});
  // The Cyrix III and C3 of family 6, models 6 to 13, have CMPXCHG8B with
  // its bit cleared until the system enables it, which Linux does; those
  // before the Nehemiah (models 6 to 8) have 3DNow! (centaur.c, init_c3).
  if (vendor == "CentaurHauls" && signature.family == 6 && signature.model >= 6 && signature.model <= 13) {
    adjustments.push_back({"cx8", true});
    if (signature.model <= 8) adjustments.push_back({"3dnow", true});
  }
  return adjustments;
}

// The Centaur processors before the C3 "Nehemiah" (the WinChips of family 5,
// the Cyrix III and C3 of family 6 below model 9) define no ECX bit in
// leaves 1 and 0x80000001 (VIA C3 Processor Datasheet, CPUID), and the
// first of them leaves ECX as the caller set it: a recorded Samuel answers
// there with the same stale word in every leaf. Linux, which calls CPUID
// with ECX clear, sees no bit there.
bool EcxReserved(const RegisterView& cpuid, const std::string& vendor) {
  const DisplaySignature signature = DisplaySignatureOf(cpuid);
  return vendor == "CentaurHauls" && (signature.family < 6 || (signature.family == 6 && signature.model < 9));
}

// The table's rows in the order of their names, rows of one name together:
// the table is fixed, so the order is made once.
const std::array<std::size_t, kFlags.size()>& RowsByName() {
  static const auto rows = [] {
    std::array<std::size_t, kFlags.size()> order{};
    for (std::size_t row = 0; row < order.size(); ++row) order[row] = row;
    std::stable_sort(order.begin(), order.end(),
                     [](std::size_t a, std::size_t b) { return kFlags[a].name < kFlags[b].name; });
    return order;
  }();
  return rows;
}

}  // namespace

std::vector<std::string> LinuxFlags(const RegisterView& cpuid) {
  const std::string vendor = VendorStringOf(cpuid);
  const bool ecx_reserved = EcxReserved(cpuid, vendor);
  // The rows whose flags are set, by their place in the table; named once
  // the adjustments are made, in the order of the names.
  std::bitset<kFlags.size()> set_rows;
  // The rows of one leaf and sub-leaf stand together: a run of them asks
  // the view once whether the processor answers it and once for its
  // registers, when its first row needs each.
  const FlagBit* run = nullptr;
  bool run_answered = false;
  std::optional<platform::CpuidRegisters> run_registers;
  for (std::size_t row = 0; row < kFlags.size(); ++row) {
    const FlagBit& flag = kFlags[row];
    if (!AppliesTo(flag.vendors, vendor)) continue;
    if (run == nullptr || run->leaf != flag.leaf || run->subleaf != flag.subleaf) {
      run = &flag;
      run_answered = Answers(cpuid, flag);
      run_registers.reset();
    }
    if (!run_answered) continue;
    if (ecx_reserved && flag.reg == Register::Ecx && (flag.leaf == 1 || flag.leaf == 0x80000001)) continue;
    if (!run_registers) run_registers = cpuid(flag.leaf, flag.subleaf);
    if (BitsOf(RegisterOf(*run_registers, flag.reg), flag.bit, 1) != 0) set_rows.set(row);
  }
  for (const Adjustment& adjustment : LinuxReadings(cpuid, vendor)) {
    std::optional<std::size_t> first;
    for (std::size_t row = 0; row < kFlags.size(); ++row) {
      if (kFlags[row].name != adjustment.name) continue;
      set_rows.reset(row);
      if (!first) first = row;
    }
    // Every name an adjustment gives is a row's.
    if (!first) throw std::logic_error("a Linux reading names no flag of the table");
    if (adjustment.present) set_rows.set(*first);
  }
  std::vector<std::string> flags;
  for (const std::size_t row : RowsByName()) {
    if (set_rows.test(row) && (flags.empty() || flags.back() != kFlags[row].name)) flags.emplace_back(kFlags[row].name);
  }
  return flags;
}

}  // namespace divir
