#include "tests/support/recorded_dumps.h"

namespace korvex::test {

namespace {

using enum divir::CacheKind;
using namespace std::string_view_literals;

constexpr divir::CpuVendorId kAmd = divir::CpuVendorId::Amd;
constexpr divir::CpuVendorId kIntel = divir::CpuVendorId::Intel;
constexpr divir::CpuVendorId kVia = divir::CpuVendorId::Centaur;
constexpr divir::CpuVendorId kUnknown = divir::CpuVendorId::Unknown;

std::vector<RecordedCache> With(std::vector<RecordedCache> caches, RecordedCache more) {
  caches.push_back(more);
  return caches;
}

// Level 2 comes from 0x80000006 ECX on AMD and Via (Via's size in bits
// 24-31), from the leaf-2 descriptors on Intel, and from the bytes of
// 0x80000006 read as descriptors on an unknown vendor (Hygon: 0x40, none).
std::vector<RecordedDump> MakeRecordedDumps() {
  const std::vector<RecordedCache> katmai_caches = {
      {Level1Instruction, 16384, 32, "4-Way"}, {Level1Data, 16384, 32, "4-Way"}, {Level2, 524288, 32, "4-Way"}};
  const std::vector<RecordedCache> k6_caches = {{Level1Instruction, 32768, 32, "2-Way"},
                                                {Level1Data, 32768, 32, "2-Way"}};
  const std::vector<RecordedCache> k7_level1 = {{Level1Instruction, 65536, 64, "2-Way"},
                                                {Level1Data, 65536, 64, "2-Way"}};
  const std::vector<RecordedCache> via_level1 = {{Level1Instruction, 65536, 32, "4-Way"},
                                                 {Level1Data, 65536, 32, "4-Way"}};
  const char* const katmai_standard =
      "FPU VME DE PSE TSC MSR PAE MCE CX8 SEP MTRR PGE MCA CMOV PAT PSE36 PSN MMX FXSR SSE";
  return {
      {.file = "amd/amd-4700s-8-core-processor-desktop-kit.txt",
       .processors = 16, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {23, 7, 0},
       .highest_extended_leaf = 0x80000020,
       .name = "AMD 4700S 8-Core Processor Desktop Kit",
       .level2_size = 524288},
      // AffMask headers.
      {.file = "amd/amd-a10-4600m-apu-with-radeon-hd-graphics.txt",
       .processors = 4, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {21, 0, 1},
       .highest_extended_leaf = 0x8000001E,
       .name = "AMD A10-4600M APU with Radeon(tm) HD Graphics",
       .level2_size = 2097152},
      {.file = "amd/amd-a8-6410-apu-with-amd-radeon-r5-graphics.txt",
       .processors = 4, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {22, 0, 1},
       .highest_extended_leaf = 0x8000001E,
       .name = "AMD A8-6410 APU with AMD Radeon R5 Graphics",
       .level2_size = 2097152},
      // Family 6: the fast system call is looked for at bit 10, which no row
      // defines; level 2 is 16-Way.
      {.file = "amd/amd-athlon-processor.txt",
       .processors = 1, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {6, 2, 2},
       .highest_extended_leaf = 0x80000006,
       .name = "AMD Athlon(tm) Processor", .name_without_brand_string = "AMD x86 Family 6 Model 2 Stepping 2",
       .level2_size = 524288, .caches = With(k7_level1, {Level2, 524288, 64, "16-Way"}),
       .features = {"FPU VME DE PSE TSC MSR PAE MCE CX8 SEP MTRR PGE MCA CMOV PAT PSE36 MMX FXSR", "",
                    "FPU VME DE PSE TSC MSR PAE MCE CX8 SEP MTRR PGE MCA CMOV PAT MMX+ MMX FXSR 3DNOW+ 3DNOW", "-"}},
      // 256 KB of level 2 at a nominal 1800 MHz: rating table A. 0x80000007
      // EDX = 1: the temperature sensor, and nothing else of the six.
      {.file = "amd/amd-athlon-xp-2200+.txt",
       .processors = 1, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {6, 8, 0},
       .highest_extended_leaf = 0x80000008,
       .name = "AMD Athlon(tm) XP 2200+", .rating = RecordedRating{1800, "2200+"},
       .level2_size = 262144, .caches = With(k7_level1, {Level2, 262144, 64, "16-Way"}),
       .features = {nullptr, nullptr, nullptr, "TS"}},
      // Numbered from #1.
      {.file = "amd/amd-c-50-processor.txt",
       .processors = 2, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {20, 1, 0},
       .highest_extended_leaf = 0x8000001B,
       .name = "AMD C-50 Processor",
       .level2_size = 524288},
      // Family 6 model 3 stepping 0, whose 0x80000006 reports 1 KB of level
      // 2: taken as it stands.
      {.file = "amd/amd-duron-spitfire.txt",
       .processors = 1, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {6, 3, 0},
       .highest_extended_leaf = 0x80000006,
       .name = "AMD Duron(tm) processor", .name_without_brand_string = "AMD x86 Family 6 Model 3 Stepping 0",
       .level2_size = 1024, .caches = With(k7_level1, {Level2, 1024, 64, "16-Way"}),
       .flawed_stepping = true},
      {.file = "amd/amd-fx-8150-eight-core-processor.txt",
       .processors = 8, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {21, 1, 2},
       .highest_extended_leaf = 0x8000001E,
       .name = "AMD FX(tm)-8150 Eight-Core Processor",
       .level2_size = 2097152},
      // Its extended range reaches 0x80000005: a brand string, level 1 only.
      {.file = "amd/amd-k5-pr133.txt",
       .processors = 1, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {5, 1, 1},
       .highest_extended_leaf = 0x80000005,
       .name = "AMD-K5(tm) Processor", .name_without_brand_string = "AMD K5",
       .caches = std::vector<RecordedCache>{{Level1Instruction, 16384, 32, "4-Way"}, {Level1Data, 8192, 32, "4-Way"}},
       .features = {"FPU VME DE PSE TSC MSR MCE CX8 PGE", "", "FPU VME DE PSE TSC MSR MCE CX8 PGE", "-"}},
      // The first K5 (family 5 model 0) has no extended leaves, and reports
      // global pages at bit 9.
      {.file = "amd/amd-k5-pr75.txt",
       .processors = 1, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {5, 0, 0},
       .highest_extended_leaf = 0,
       .name = "AMD K5", .name_from_lookup = true,
       .caches = std::vector<RecordedCache>{},
       .features = {"FPU VME DE PSE TSC MSR MCE CX8 APIC", "", "-", "-"}},
      // The highest extended leaf is 0x80000005: no level 2.
      {.file = "amd/amd-k6-2-chomper.txt",
       .processors = 1, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {5, 8, 0},
       .highest_extended_leaf = 0x80000005,
       .name = "AMD-K6(tm) 3D processor", .name_without_brand_string = "AMD K6 2",
       .caches = k6_caches,
       .features = {"FPU VME DE PSE TSC MSR MCE CX8 MMX", "", "FPU VME DE PSE TSC MSR MCE CX8 SEP MMX 3DNOW", "-"}},
      // Family 5: the level-2 code comes from bits 16-23, which hold 0.
      {.file = "amd/amd-k6-iii-sharptooth.txt",
       .processors = 1, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {5, 9, 1},
       .highest_extended_leaf = 0x80000006,
       .name = "AMD-K6(tm) 3D+ Processor", .name_without_brand_string = "AMD K6 III",
       .level2_size = 262144, .caches = With(k6_caches, {Level2, 262144, 32, "None"})},
      // The highest extended leaf is 0x80000005: no level 2. Extended bit 10
      // (the K6's system call) has no row in the AMD-style word.
      {.file = "amd/amd-k6.txt",
       .processors = 1, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {5, 6, 2},
       .highest_extended_leaf = 0x80000005,
       .name = "AMD-K6tm w/ multimedia extensions", .name_without_brand_string = "AMD K6",
       .caches = k6_caches,
       .features = {"FPU VME DE PSE TSC MSR MCE CX8 MMX", "", "FPU VME DE PSE TSC MSR MCE CX8 MMX", "-"}},
      {.file = "amd/amd-opteron-processor-240-he-dual.txt",
       .processors = 2, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {15, 5, 1},
       .highest_extended_leaf = 0x80000018,
       .name = "AMD Opteron(tm) Processor 240 HE", .name_without_brand_string = "AMD x86 Family 15 Model 5 Stepping 1",
       .level2_size = 1048576, .caches_of_processor = 1, .caches = With(k7_level1, {Level2, 1048576, 64, "None"})},
      {.file = "amd/amd-phenom-9500-quad-core-processor.txt",
       .processors = 4, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {16, 2, 2},
       .highest_extended_leaf = 0x8000001A,
       .name = "AMD Phenom(tm) 9500 Quad-Core Processor",
       .level2_size = 524288},
      // "CPUID Registers" and "Logical CPU" headers. Code 8 in the level-1
      // bytes reads as "16-Way".
      {.file = "amd/amd-ryzen-5-7600x-6-core-processor.txt",
       .processors = 12, .vendor_string = "AuthenticAMD", .vendor = kAmd, .signature = {25, 1, 2},
       .highest_extended_leaf = 0x80000028,
       .name = "AMD Ryzen 5 7600X 6-Core Processor",
       .level2_size = 1048576,
       .caches = std::vector<RecordedCache>{{Level1Instruction, 32768, 64, "16-Way"},
                                            {Level1Data, 32768, 64, "16-Way"},
                                            {Level2, 1048576, 64, "None"}}},
      // Indexed leaves, no header. "HygonGenuine" is no known vendor: the
      // descriptor table reads the extended leaves, where only the byte 0x08
      // matches a row.
      {.file = "hygon/hygon-c86-7185-32-core-processor.txt",
       .processors = 1, .vendor_string = "HygonGenuine", .vendor = kUnknown, .signature = {24, 0, 1},
       .highest_extended_leaf = 0x8000001F,
       .name = "Hygon C86 7185 32-core Processor",
       .name_without_brand_string = "Unknown x86 Family 24 Model 0 Stepping 1",
       .caches = std::vector<RecordedCache>{{Level1Instruction, 16384, 32, "4-Way"}}},
      // Model field 10 with extended model 9: the extension is added only to
      // a field of 15. Descriptor 0xFF: the caches are in leaf 4, which the
      // table does not read.
      {.file = "intel/12th-gen-intel-core-i3-1220p.txt",
       .processors = 12, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 10, 4},
       .highest_extended_leaf = 0x80000008,
       .name = "12th Gen Intel(R) Core(TM) i3-1220P",
       .caches = std::vector<RecordedCache>{}},
      {.file = "intel/genuine-intel-cpu-4000.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 10, 0},
       .highest_extended_leaf = 0x80000008,
       .name = "Genuine Intel(R) CPU   4000  @ 1.00GHz"},
      {.file = "intel/intel-atom-cpu-230.txt",
       .processors = 2, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 12, 2},
       .highest_extended_leaf = 0x80000008,
       .name = "Intel(R) Atom(TM) CPU  230   @ 1.60GHz"},
      {.file = "intel/intel-cc150-cpu.txt",
       .processors = 16, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 14, 13},
       .highest_extended_leaf = 0x80000008,
       .name = "Intel(R) CC150 CPU @ 3.50GHz"},
      // Brand index 1.
      {.file = "intel/intel-celeron-coppermine.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 8, 10},
       .highest_extended_leaf = 0,
       .name = "Intel Celeron", .name_from_lookup = true,
       .level2_size = 131072,
       .caches = std::vector<RecordedCache>{{Level1Instruction, 16384, 32, "4-Way"},
                                            {Level1Data, 16384, 32, "4-Way"},
                                            {Level2, 131072, 32, "4-Way"}}},
      // Brand index 10. Descriptor 0x40 with 0x39, listed before it: level 2
      // goes.
      {.file = "intel/intel-celeron-cpu-1.70ghz.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {15, 1, 3},
       .highest_extended_leaf = 0x80000004,
       .name = "Intel(R) Celeron(R) CPU 1.70GHz", .name_without_brand_string = "Intel Celeron",
       .caches = std::vector<RecordedCache>{{Level1Data, 8192, 64, "4-Way"}, {Trace, 12288, 0, "8-Way"}}},
      {.file = "intel/intel-celeron-cpu-420.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 6, 1},
       .highest_extended_leaf = 0x80000008,
       .name = "Intel(R) Celeron(R) CPU          420  @ 1.60GHz"},
      // The header "CPU#000" twice, with other affinity masks.
      {.file = "intel/intel-celeron-cpu-g1610.txt",
       .processors = 2, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 10, 9},
       .highest_extended_leaf = 0x80000008,
       .name = "Intel(R) Celeron(R) CPU G1610 @ 2.60GHz"},
      {.file = "intel/intel-core-cpu-q-820.txt",
       .processors = 8, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 14, 5},
       .highest_extended_leaf = 0x80000008,
       .name = "Intel(R) Core(TM) CPU          Q 820  @ 1.73GHz"},
      // Descriptor 0xFF: the caches are in leaf 4, which the table does not read.
      {.file = "intel/intel-core-i3-4130-cpu.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 12, 3},
       .highest_extended_leaf = 0x80000008,
       .name = "Intel(R) Core(TM) i3-4130 CPU @ 3.40GHz",
       .caches = std::vector<RecordedCache>{}},
      // Brand index 9 at 0xF24 (not below 0xF13). Descriptor 0x40 with 0x7B,
      // listed after it: level 2 stays.
      {.file = "intel/intel-pentium-4-cpu-1.60ghz.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {15, 2, 4},
       .highest_extended_leaf = 0x80000004,
       .name = "Intel(R) Pentium(R) 4 CPU 1.60GHz", .name_without_brand_string = "Intel Geniune Processor",
       .level2_size = 524288,
       .caches = std::vector<RecordedCache>{{Level1Data, 8192, 64, "4-Way"},
                                            {Level2, 524288, 64, "8-Way"},
                                            {Trace, 12288, 0, "8-Way"}},
       .features = {"FPU VME DE PSE TSC MSR PAE MCE CX8 APIC SEP MTRR PGE MCA CMOV PAT PSE36 CLFSH DTES ACPI MMX FXSR "
                    "SSE SSE2 SS HTT TM",
                    "", "", "-"}},
      // Leaf 1 EBX bits 16-23 report 2 logical processors on each of the
      // two. Descriptor 0x60 is not in the table.
      {.file = "intel/intel-pentium-d-820.txt",
       .processors = 2, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {15, 4, 4},
       .highest_extended_leaf = 0x80000008, .logical_processors = 4,
       .name = "Intel(R) Pentium(R) D CPU 2.80GHz", .name_without_brand_string = "Intel x86 Family 15 Model 4 Stepping 4",
       .level2_size = 1048576,
       .caches = std::vector<RecordedCache>{{Level2, 1048576, 64, "8-Way"}, {Trace, 12288, 0, "8-Way"}}},
      // Family 6 model 6 with 256 KB of level 2, brand index 0.
      {.file = "intel/intel-pentium-ii-dixon.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 6, 10},
       .highest_extended_leaf = 0,
       .name = "Intel Mobile Pentium II", .name_from_lookup = true,
       .level2_size = 262144,
       .caches = std::vector<RecordedCache>{{Level1Instruction, 16384, 32, "4-Way"},
                                            {Level1Data, 16384, 32, "4-Way"},
                                            {Level2, 262144, 32, "4-Way"}},
       .features = {"FPU VME DE PSE TSC MSR PAE MCE CX8 SEP MTRR PGE MCA CMOV PAT PSE36 MMX FXSR", "", "-", "-"}},
      // Dashed headers. Family 6 model 7 with 512 KB of level 2, brand index
      // 0; leaf 2: 0x08, 0x0C and 0x43. Each processor has a serial number of
      // its own.
      {.file = "intel/intel-pentium-iii-katmai-dual.txt",
       .processors = 2, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 7, 3},
       .highest_extended_leaf = 0,
       .name = "Intel Pentium III", .name_from_lookup = true,
       .level2_size = 524288, .caches_of_processor = 1, .caches = katmai_caches,
       .serial = "0000-0000-0000-6778-4CEC-C782"},
      // Leaf 3: EAX 0, ECX 8EF18AEE, EDX 0000D043; leaf 1 EDX bit 18 set.
      {.file = "intel/intel-pentium-iii-katmai.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 7, 3},
       .highest_extended_leaf = 0,
       .name = "Intel Pentium III", .name_from_lookup = true,
       .level2_size = 524288, .caches = katmai_caches,
       .features = {katmai_standard, "", "-", "-"},
       .serial = "0000-0000-0000-D043-8EF1-8AEE", .flawed_stepping = false},
      // Brand index 22 names nothing, and the family table has no model 13.
      // Descriptor 0x7D is not in the table.
      {.file = "intel/intel-pentium-m-processor-1.60ghz.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 13, 6},
       .highest_extended_leaf = 0x80000004,
       .name = "Intel(R) Pentium(R) M processor 1.60GHz",
       .name_without_brand_string = "Intel x86 Family 6 Model 13 Stepping 6",
       .caches = std::vector<RecordedCache>{{Level1Instruction, 32768, 64, "8-Way"}, {Level1Data, 32768, 64, "8-Way"}}},
      // Brand index 11 at 0xF25.
      {.file = "intel/intel-xeon-cpu-2.40ghz.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {15, 2, 5},
       .highest_extended_leaf = 0x80000004,
       .name = "Intel(R) Xeon(TM) CPU 2.40GHz", .name_without_brand_string = "Intel Xeon",
       .level2_size = 524288},
      {.file = "intel/qemu-virtual-cpu-version.txt",
       .processors = 1, .vendor_string = "GenuineIntel", .vendor = kIntel, .signature = {6, 13, 3},
       .highest_extended_leaf = 0x8000000A,
       .name = "QEMU Virtual CPU version (cpu64-rhel6)"},
      {.file = "via/via-c7-m-processor-1200mhz.txt",
       .processors = 1, .vendor_string = "CentaurHauls", .vendor = kVia, .signature = {6, 13, 0},
       .highest_extended_leaf = 0x80000006,
       .name = "VIA C7-M Processor 1200MHz",
       .caches = std::vector<RecordedCache>{{Level1Instruction, 65536, 64, "4-Way"}, {Level1Data, 65536, 64, "4-Way"}}},
      {.file = "via/via-ezra.txt",
       .processors = 1, .vendor_string = "CentaurHauls", .vendor = kVia, .signature = {6, 7, 8},
       .highest_extended_leaf = 0x80000006,
       .name = "VIA Ezra", .name_without_brand_string = "Via x86 Family 6 Model 7 Stepping 8",
       .level2_size = 65536, .caches = With(via_level1, {Level2, 65536, 32, "4-Way"})},
      {.file = "via/via-nano-processor.txt",
       .processors = 2, .vendor_string = "CentaurHauls", .vendor = kVia, .signature = {6, 15, 10},
       .highest_extended_leaf = 0x80000008,
       .name = "VIA Nano processor      @1800MHz",
       .level2_size = 4096,
       .caches = std::vector<RecordedCache>{{Level1Instruction, 65536, 64, "None"},
                                            {Level1Data, 65536, 64, "None"},
                                            {Level2, 4096, 64, "None"}}},
      // Level 2 is read from bits 24-31, which hold 0 here.
      {.file = "via/via-nehemiah.txt",
       .processors = 1, .vendor_string = "CentaurHauls", .vendor = kVia, .signature = {6, 9, 3},
       .highest_extended_leaf = 0x80000006,
       .name = "VIA Nehemiah", .name_without_brand_string = "Via x86 Family 6 Model 9 Stepping 3",
       .caches = via_level1},
      // Lower-case hexadecimal digits. The processor leaves a stray "M" after
      // two NULs; NULs inside the name stay. Centaur has no vendor feature
      // rows: its 3DNow! bit (extended bit 31) stays unnamed. Leaf-1 ECX
      // (0xC1705F8C) holds stray bits, three of which have rows.
      {.file = "via/via-samuel.txt",
       .processors = 1, .vendor_string = "CentaurHauls", .vendor = kVia, .signature = {6, 6, 0},
       .highest_extended_leaf = 0x80000005,
       .name = "VIA Samuel\0\0M"sv, .name_without_brand_string = "Via x86 Family 6 Model 6 Stepping 0",
       .caches = via_level1,
       .features = {"FPU DE TSC MSR MCE CX8 MTRR PGE MMX", "EST TM2 CID", "FPU DE TSC MSR MCE CX8 MTRR PGE MMX", "-"}},
      {.file = "zhaoxin/zhaoxin-kaixian-kx-6000g.txt",
       .processors = 4, .vendor_string = "CentaurHauls", .vendor = kVia, .signature = {7, 11, 2},
       .highest_extended_leaf = 0x80000008,
       .name = "ZHAOXIN KaiXian KX-6000G/4@2.6GHz",
       .level2_size = 16384,
       .caches = std::vector<RecordedCache>{{Level1Instruction, 32768, 64, "16-Way"},
                                            {Level1Data, 32768, 64, "16-Way"},
                                            {Level2, 16384, 64, "None"}}},
  };
}

}  // namespace

const std::vector<RecordedDump>& RecordedDumps() {
  static const std::vector<RecordedDump> dumps = MakeRecordedDumps();
  return dumps;
}

}  // namespace korvex::test
