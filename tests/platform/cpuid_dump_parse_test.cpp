// The dump reader on small texts: each format it accepts, and each fault it
// must name with file, line and problem.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/simulated/cpuid_dump.h"
#include "tests/platform/registers_printer.h"

namespace platform {
namespace {

using namespace std::string_literals;
using Leaves = std::map<std::uint32_t, CpuidRegisters>;

// Small texts go from memory straight into ParseCpuidDump under a made-up file name, and the
// result is compared with registers written out by hand. Tables of rows hold the input beside the
// expected outcome, and a loop in the matching test walks them: one table for leaves, one for
// sub-leaves above 0, one for errors. Two further tests build their text in code, one from random
// fragments and one with a line of several megabytes. Nothing is changed at namespace scope, so
// the tests can run in any order. The constants must stay above the tables that are built from
// them.
const CpuidRegisters kVendor{0x0000000D, 0x756E6547, 0x6C65746E, 0x49656E69};
const CpuidRegisters kSignature{0x000906A4, 0x00400800, 0x7FFAFBBF, 0xBFEBFBFF};
// Differs from kSignature in EBX alone, whose top byte is the initial APIC id: 00 there, 01 here.
// Two sections that hold the same leaf can so be told apart, and swapping or merging them makes a
// comparison fail.
const CpuidRegisters kSecondSignature{0x000906A4, 0x01400800, 0x7FFAFBBF, 0xBFEBFBFF};
// The two kCacheSub values differ in the last digit of EAX, 1 against 2. That one digit shows
// which of several lines for a leaf the reader kept, so the values must not be made equal.
const CpuidRegisters kCacheSub0{0x1C004121, 0x01C0003F, 0x0000003F, 0x00000000};
const CpuidRegisters kCacheSub1{0x1C004122, 0x01C0003F, 0x0000003F, 0x00000000};
// EAX alone is set, so the same value can also be written with short registers, as in "80000008 0
// 0 0".
const CpuidRegisters kExtended{0x80000008, 0x00000000, 0x00000000, 0x00000000};

// The text must spell the same numbers as kVendor, since rows pair the two. The line end is part
// of the string so that lines can be joined with +. These strings are built at run time in order
// of definition, so they have to come before the tables that add them up.
const std::string kVendorLine = "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n";
const std::string kSignatureLine = "CPUID 00000001: 000906A4-00400800-7FFAFBBF-BFEBFBFF\n";
const std::string kSecondSignatureLine = "CPUID 00000001: 000906A4-01400800-7FFAFBBF-BFEBFBFF\n";

// Text as a Windows shell saves it: a byte-order mark, then UTF-16 code units.
std::string Utf16(std::u16string_view text, bool little_endian) {
  // Both marks are the code unit U+FEFF, stored low byte first as FF FE or high byte first as FE
  // FF. The order of the mark has to match the order used for the units below.
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    // Splitting by mask and shift gives the same bytes whatever the byte order of the machine that
    // runs the test. U+00E9 gives low E9 and high 00, so it is written E9 00 in little-endian and
    // 00 E9 in big-endian.
    const auto low = static_cast<char>(unit & 0xFF);
    const auto high = static_cast<char>(unit >> 8);
    // Braces make a string of these two characters; with parentheses the first would be taken as a
    // count of the second. Appending a std::string also keeps the zero bytes that ASCII characters
    // have in UTF-16, where a C string would end at them.
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// Holds what a plain ASCII sample would miss: a letter above 0x7F, a character beyond 16 bits that
// takes the surrogate pair D83D DCBE, CRLF line ends and a last line with no line end. The first
// line is mere text and must not count as a processor, so two processors are expected.
const std::u16string kUtf16Dump =
    u"Dump of r\u00E9sum\u00E9 \U0001F4BE\r\n------[ Logical CPU #0 ]------\r\n"
    u"CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\r\n"
    u"------[ Logical CPU #1 ]------\r\nCPUID 00000001: 000906A4-00400800-7FFAFBBF-BFEBFBFF";

// Reduces a dump to the leaf maps, in the order of its processors, so that a row of kReadCases can
// state its result as a plain list. Sub-leaves above 0 are dropped here, which means a mistake in
// them passes ReadsEveryFormat and is left to kSubleafCases.
std::vector<Leaves> LeavesOf(const CpuidDump& dump) {
  std::vector<Leaves> processors;
  for (const auto& processor : dump.processors) processors.push_back(processor.leaves);
  return processors;
}

struct ReadCase {
  const char* name;
  std::string text;
  // One map for each processor expected, in order of appearance in the text. The numbers in the
  // headers do not matter: "CPU #2" followed by "CPU #1" gives the section of #2 first.
  std::vector<Leaves> processors;
  // Counts headers that had no register lines under them. The default lets rows without such
  // headers leave it out, and the test still checks that it is 0.
  std::size_t empty_sections = 0;
};

// Where a leaf has several lines, the expected map shows which one wins. In the cpuid -r row, leaf
// 4 lists sub-leaves 01, 00, 02 and keeps 00, though it comes second; leaf 0xB lists 01 and 02 and
// keeps 01, the first seen. Table indexes are decimal and count from the start of their range:
// basic_cpuid[10] is leaf 0xA, ext_cpuid[8] is leaf 0x80000008. In the row with four headers, #0
// and #2 have nothing under them, hence two processors and an empty_sections of 2.
const ReadCase kReadCases[] = {
    {"colon form", kVendorLine + kSignatureLine, {{{0, kVendor}, {1, kSignature}}}},
    {"blanks instead of the colon", "CPUID 00000000  0000000D-756E6547-6C65746E-49656E69\n", {{{0, kVendor}}}},
    {"tab instead of the colon", "CPUID\t00000000\t0000000D-756E6547-6C65746E-49656E69\n", {{{0, kVendor}}}},
    {"annotations after the registers",
     "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69 [GenuineIntel]\n"
     "CPUID 00000001: 000906A4-00400800-7FFAFBBF-BFEBFBFF [SL 00] [AVX]\n"
     "CPUID 80000008: 80000008-00000000-00000000-00000000 []\n",
     {{{0, kVendor}, {1, kSignature}, {0x80000008, kExtended}}}},
    {"annotation without a blank before it",
     "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69[GenuineIntel]\n",
     {{{0, kVendor}}}},
    {"lower-case digits and 0x", "CPUID 0x00000000: 0000000d-756e6547-6c65746e-0x49656e69\n", {{{0, kVendor}}}},
    {"the first line of a leaf is its sub-leaf 0",
     "CPUID 00000004: 1C004121-01C0003F-0000003F-00000000 [SL 00]\n"
     "CPUID 00000004: 1C004122-01C0003F-0000003F-00000000 [SL 01]\n",
     {{{4, kCacheSub0}}}},
    {"CRLF, blank lines, indentation, byte-order mark, no final line end",
     "\xEF\xBB\xBF\r\n  CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\r\n\r\n"
     "\tCPUID 00000001: 000906A4-00400800-7FFAFBBF-BFEBFBFF \r",
     {{{0, kVendor}, {1, kSignature}}}},
    {"lines of no known form are skipped",
     "CPUID dump of a test machine\nCPUID Registers\nmsr_table[0]=1c004121 01c0003f 0000003f 00000000\n"
     "Processor: GenuineIntel\n" +
         kVendorLine + "AffMask: 0x1\nCPU #0 is the boot processor\n",
     {{{0, kVendor}}}},
    {"dashed headers, words after the number",
     "------[ Logical CPU #0 ]------\n" + kSignatureLine +
         "------[ CPUID Registers / Logical CPU #1 Virtual ]------\n" + kSecondSignatureLine,
     {{{1, kSignature}}, {{1, kSecondSignature}}}},
    {"AffMask headers numbered twice the same",
     "CPU#000 AffMask: 0x0000000000000001\n" + kSignatureLine + "CPU#000 AffMask: 0x0000000000000002\n" +
         kSecondSignatureLine,
     {{{1, kSignature}}, {{1, kSecondSignature}}}},
    {"Registers (CPU #n) headers counted in order of appearance",
     "CPUID Registers (CPU #2 Virtual):\n" + kSignatureLine + "CPUID Registers (CPU #1):\n" + kSecondSignatureLine,
     {{{1, kSignature}}, {{1, kSecondSignature}}}},
    {"text before the first header",
     "Korvex test machine\n\n------[ Logical CPU #0 ]------\n" + kVendorLine,
     {{{0, kVendor}}}},
    {"register lines before the first header are a processor of their own",
     kSignatureLine + "CPU#001 AffMask: 0x0000000000000002\n" + kSecondSignatureLine,
     {{{1, kSignature}}, {{1, kSecondSignature}}}},
    {"a leaf in each section stays with its section",
     "------[ Logical CPU #0 ]------\n" + kVendorLine + "------[ Logical CPU #1 ]------\n" +
         "CPUID 00000004: 1C004122-01C0003F-0000003F-00000000\n",
     {{{0, kVendor}}, {{4, kCacheSub1}}}},
    {"indexed tables",
     "basic_cpuid[0]=0000000d 756e6547 6c65746e 49656e69\n"
     "basic_cpuid[10]=1c004121 01c0003f 0000003f 00000000\n"
     "basic_cpuid[10]=1c004122 01c0003f 0000003f 00000000\n"
     "ext_cpuid[8]=80000008 00000000 00000000 00000000\n"
     "intel_fn4[0]=1c004122 01c0003f 0000003f 00000000\n"
     "amd_fn8000001dh[0]=1c004122 01c0003f 0000003f 00000000\n",
     {{{0, kVendor}, {4, kCacheSub1}, {10, kCacheSub0}, {0x80000008, kExtended}, {0x8000001D, kCacheSub1}}}},
    {"indexed tables under underscored headers",
     "_________________ Logical CPU #0 _________________\n"
     "basic_cpuid[1]=000906a4 00400800 7ffafbbf bfebfbff\n"
     "_________________ Logical CPU #1 _________________\n"
     "basic_cpuid[1]=000906a4 01400800 7ffafbbf bfebfbff\n",
     {{{1, kSignature}}, {{1, kSecondSignature}}}},
    {"cpuid -r keeps sub-leaf 0, else the first sub-leaf",
     "CPU 0:\n"
     "   0x00000000 0x00: eax=0x0000000d ebx=0x756e6547 ecx=0x6c65746e edx=0x49656e69\n"
     "   0x00000004 0x01: eax=0x1c004122 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000\n"
     "   0x00000004 0x00: eax=0x1c004121 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000\n"
     "   0x00000004 0x02: eax=0x1c004122 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000\n"
     "   0x0000000b 0x01: eax=0x1c004122 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000\n"
     "   0x0000000b 0x02: eax=0x1c004121 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000\n"
     "CPU 1:\n"
     "   0x00000001 0x00: eax=0x000906a4 ebx=0x01400800 ecx=0x7ffafbbf edx=0xbfebfbff\n",
     {{{0, kVendor}, {4, kCacheSub0}, {0xB, kCacheSub1}}, {{1, kSecondSignature}}}},
    {"a header with no register lines under it is no processor",
     "------[ Logical CPU #0 ]------\n------[ Logical CPU #1 ]------\n" + kVendorLine +
         "------[ Logical CPU #2 ]------\n\n------[ Logical CPU #3 ]------\n" + kSignatureLine,
     {{{0, kVendor}}, {{1, kSignature}}},
     2},
    {"a header at the end",
     "CPU 0:\n   0x00000000 0x00: eax=0x0000000d ebx=0x756e6547 ecx=0x6c65746e edx=0x49656e69\nCPU 1:\n",
     {{{0, kVendor}}},
     1},
    {"UTF-16 LE with its byte-order mark", Utf16(kUtf16Dump, true), {{{0, kVendor}}, {{1, kSignature}}}},
    {"UTF-16 BE with its byte-order mark", Utf16(kUtf16Dump, false), {{{0, kVendor}}, {{1, kSignature}}}},
    {"a full report's description lines are text",
     "CPUID Manufacturer: GenuineIntel\nCPUID CPU Name    : Intel(R) Core(TM) 9 273PQE\n"
     "CPUID Revision    : 000D0670h\nCPUID Model-Name: Core-i9 [x]\n" +
         kVendorLine,
     {{{0, kVendor}}}},
    {"registers apart, a blank before the colon", "CPUID 00000000 : 0000000D 756E6547 6C65746E 49656E69\n",
     {{{0, kVendor}}}},
    {"registers apart without the colon, annotated",
     "CPUID 00000001\t000906A4 00400800\t7FFAFBBF BFEBFBFF [SL 00]\n"
     "CPUID 80000008 80000008 00000000 00000000 00000000[]\n",
     {{{1, kSignature}, {0x80000008, kExtended}}}},
    {"a leaf that starts with a letter", "CPUID c0000000 : 80000008 0 0 0\nCPUID C0000001: 80000008-0-0-0\n",
     {{{0xC0000000, kExtended}, {0xC0000001, kExtended}}}},
    {"AffMask headers of more than 64 processors",
     "CPU#00 AffMask: 0X0000000000000000:0000000000000001\n" + kSignatureLine +
         "CPU#64 AffMask: 0X0000000000000001:0000000000000000\n" + kSecondSignatureLine,
     {{{1, kSignature}}, {{1, kSecondSignature}}}},
    {"cpuid -r line without a sub-leaf",
     "0x80000000: eax=0x80000008 ebx=0x00000000 ecx=0x00000000 edx=0x00000000\n",
     {{{0x80000000, kExtended}}}},
};

TEST(CpuidDumpParse, ReadsEveryFormat) {
  for (const auto& c : kReadCases) {
    // Adds the row's name to a failure reported below, as the line number alone would be the same
    // for all rows.
    SCOPED_TRACE(c.name);
    // An error is caught inside the loop so that it fails its own row and the rows after it still
    // run.
    try {
      const CpuidDump dump = ParseCpuidDump(c.text, "dump.txt");
      // Whole maps are compared, so a leaf that should not be there fails the row just as a
      // missing one does.
      EXPECT_EQ(LeavesOf(dump), c.processors);
      EXPECT_EQ(dump.empty_sections, c.empty_sections);
    } catch (const CpuidDumpError& error) {
      ADD_FAILURE() << "unexpected error: " << error.what();
    }
  }
}

// Each format's sub-leaves: named by an annotation, a column or a table
// index, or else by the order of a leaf's lines.
struct SubleafCase {
  const char* name;
  std::string text;
  // Keyed by leaf, then sub-leaf. Sub-leaf 0 does not appear in the expected maps because the
  // reader puts it with the leaves; a row that has lines for sub-leaves 0, 2 and 9 of leaf 0xD
  // therefore expects keys {0xD, 2} and {0xD, 9}.
  std::map<LeafAndSubleaf, CpuidRegisters> subleaves;
};

// Without an annotation the position decides: the third line of leaf 4 is {4, 2}. With one, the
// number given counts and gaps stay gaps. In the table names a trailing h marks a hexadecimal leaf
// and its absence a decimal one, so intel_fn11[1] is {0xB, 1} while intel_fn12h[2] is {0x12, 2}.
// For these tables the bracketed index is the sub-leaf, unlike basic_cpuid, where it is the leaf.
const SubleafCase kSubleafCases[] = {
    {"[SL NN] annotations, out of order and with gaps",
     "CPUID 0000000D: 00000207-00000340-00000A88-00000000 [SL 00] [x87]\n"
     "CPUID 0000000D: 00000100-00000240-00000000-00000000 [SL 02] [AVX]\n"
     "CPUID 0000000D: 00000008-00000A80-00000000-00000000 [SL 09] [PKRU]\n",
     {{{0xD, 2}, {0x100, 0x240, 0, 0}}, {{0xD, 9}, {8, 0xA80, 0, 0}}}},
    {"repeated lines without annotations are the next sub-leaves",
     "CPUID 00000004: 1C004121-01C0003F-0000003F-00000000\n"
     "CPUID 00000004: 1C004122-01C0003F-0000003F-00000000\n"
     "CPUID 00000004: 1C004143-01C0003F-000001FF-00000000\n",
     {{{4, 1}, kCacheSub1}, {{4, 2}, {0x1C004143, 0x01C0003F, 0x1FF, 0}}}},
    {"cpuid -r's sub-leaf column",
     "CPU 0:\n"
     "   0x00000007 0x00: eax=0x00000001 ebx=0x239ca7eb ecx=0x984007ac edx=0xfc18c410\n"
     "   0x00000007 0x01: eax=0x00400810 ebx=0x00000000 ecx=0x00000000 edx=0x00000000\n",
     {{{7, 1}, {0x00400810, 0, 0, 0}}}},
    {"indexed sub-leaf tables",
     "basic_cpuid[4]=1c004121 01c0003f 0000003f 00000000\n"
     "intel_fn4[0]=1c004121 01c0003f 0000003f 00000000\n"
     "intel_fn4[1]=1c004122 01c0003f 0000003f 00000000\n"
     "intel_fn11[1]=00000004 00000008 00000201 00000003\n"
     "intel_fn12h[2]=1 2 3 4\nintel_fn14h[1]=5 6 7 8\n"
     "amd_fn8000001dh[3]=00004163 03c0003f 00003fff 00000001\n",
     {{{4, 1}, kCacheSub1},
      {{0xB, 1}, {4, 8, 0x201, 3}},
      {{0x12, 2}, {1, 2, 3, 4}},
      {{0x14, 1}, {5, 6, 7, 8}},
      {{0x8000001D, 3}, {0x4163, 0x03C0003F, 0x3FFF, 1}}}},
    {"a full report's registers apart, annotated or repeated",
     "CPUID Manufacturer: GenuineIntel\n"
     "CPUID 00000004 : 1C004121 01C0003F 0000003F 00000000 [SL 00]\n"
     "CPUID 00000004 : 1C004122 01C0003F 0000003F 00000000 [SL 01]\n"
     "CPUID 0000000B   00000001 00000002 00000100 00000000\n"
     "CPUID 0000000B   00000004 00000008 00000201 00000003\n",
     {{{4, 1}, kCacheSub1}, {{0xB, 1}, {4, 8, 0x201, 3}}}},
};

TEST(CpuidDumpParse, ReadsTheSubleavesOfEveryFormat) {
  for (const auto& c : kSubleafCases) {
    SCOPED_TRACE(c.name);
    // There is no catch here: an error thrown by the reader ends the test, and GoogleTest reports
    // it as a failure.
    const CpuidDump dump = ParseCpuidDump(c.text, "dump.txt");
    // Has to be an ASSERT, since processors[0] below would be out of bounds on an empty list. It
    // leaves the whole test, so the rows after a failing one are not run.
    ASSERT_EQ(dump.processors.size(), 1U);
    // Comparing the full map also catches sub-leaves the text did not give, which the look-ups
    // below would not notice.
    EXPECT_EQ(dump.processors[0].subleaves, c.subleaves);
    for (const auto& [where, registers] : c.subleaves) {
      // Asks through the look-up as well, since that is a separate path from the stored map: it
      // must find under the pair what the parser filed there.
      EXPECT_EQ(dump.processors[0].Answer(where.first, where.second), registers);
    }
    // Covers two situations, depending on the row: leaf 4 recorded without a sub-leaf 60, and no
    // leaf 4 in the text at all. Both must give four zeros and not the registers of sub-leaf 0.
    EXPECT_EQ(dump.processors[0].Answer(4, 60), CpuidRegisters{}) << "a sub-leaf never recorded reads as zeros";
  }
}

struct FaultCase {
  const char* name;
  std::string text;
  std::size_t line;  // 0: the file as a whole
  // The message without its "file:line: " prefix, which the test puts in front from the line
  // field.
  std::string problem;
};

// The limits are one step past the last good value: 4294967296 is 2^32, and ext_cpuid[2147483648]
// would be 0x80000000 + 0x80000000, again 2^32. Expected texts are raw strings, so \x00 in them is
// four visible characters, as the message shows the byte. A lone surrogate turns into U+FFFD,
// whose UTF-8 bytes EF BF BD are then shown escaped. The s suffix on the control-byte input keeps
// the text from ending at its zero byte. An annotation in brackets is not counted as a register.
const FaultCase kFaultCases[] = {
    {"bad digit in the leaf", "CPUID 0000000G: 0000000D-756E6547-6C65746E-49656E69\n", 1,
     R"(bad hexadecimal number "0000000G" for the leaf (up to 8 hex digits expected))"},
    {"bad digit in a register", kVendorLine + "CPUID 00000001: 000906A4-0040O800-7FFAFBBF-BFEBFBFF\n", 2,
     R"(bad hexadecimal number "0040O800" for EBX (up to 8 hex digits expected))"},
    {"register wider than 32 bits", "CPUID 00000000: 100000000-0-0-0\n", 1,
     R"(bad hexadecimal number "100000000" for EAX (up to 8 hex digits expected))"},
    {"empty register", "CPUID 00000000: 1-2--4\n", 1,
     R"(bad hexadecimal number "" for ECX (up to 8 hex digits expected))"},
    {"missing register", "CPUID 00000000: 0000000D-756E6547-6C65746E [GenuineIntel]\n", 1,
     "expected four registers EAX EBX ECX EDX, found 3"},
    {"no registers", "CPUID 00000000:\n", 1, "expected four registers EAX EBX ECX EDX, found 0"},
    {"one register without the colon", "CPUID 00000000 0000000D\n", 1,
     "expected four registers EAX EBX ECX EDX, found 1"},
    {"a fifth register", "CPUID 00000000: 1-2-3-4-5\n", 1, "expected four registers EAX EBX ECX EDX, found 5"},
    {"bad digit in the leaf, registers apart", "CPUID 0000000G : 0000000D 756E6547 6C65746E 49656E69\n", 1,
     R"(bad hexadecimal number "0000000G" for the leaf (up to 8 hex digits expected))"},
    {"a leaf beyond 32 bits", "CPUID 100000000 : 1 2 3 4\n", 1,
     R"(bad hexadecimal number "100000000" for the leaf (up to 8 hex digits expected))"},
    {"three registers apart", "CPUID Revision: 1\nCPUID 00000000 : 0000000D 756E6547 6C65746E [GenuineIntel]\n", 2,
     "expected four registers EAX EBX ECX EDX, found 3"},
    {"five registers apart", "CPUID 00000000: 0000000D 756E6547 6C65746E 49656E69 0\n", 1,
     "expected four registers EAX EBX ECX EDX, found 5"},
    {"bad digit in a register apart", "CPUID 00000000 : 0000000D 756E6547 6C65746E 49656E6Z\n", 1,
     R"(bad hexadecimal number "49656E6Z" for EDX (up to 8 hex digits expected))"},
    {"index that is no number", "basic_cpuid[x]=0000000d 756e6547 6c65746e 49656e69\n", 1,
     R"(bad index "x" in basic_cpuid[...] (a decimal leaf number expected))"},
    {"index beyond 32 bits", "basic_cpuid[4294967296]=0 0 0 0\n", 1,
     R"(bad index "4294967296" in basic_cpuid[...] (a decimal leaf number expected))"},
    {"extended index beyond the leaf range", "ext_cpuid[2147483648]=0 0 0 0\n", 1,
     R"(bad index "2147483648" in ext_cpuid[...] (a decimal leaf number expected))"},
    {"index without =", "basic_cpuid[1] 000906a4 00400800 7ffafbbf bfebfbff\n", 1,
     R"(expected "=" after basic_cpuid[1])"},
    {"indexed line missing a register", "ext_cpuid[0]=80000008 00000000 00000000\n", 1,
     "expected four registers EAX EBX ECX EDX, found 3"},
    {"indexed line with a bad digit", "ext_cpuid[0]=80000008 00000000 00000000 zz\n", 1,
     R"(bad hexadecimal number "zz" for EDX (up to 8 hex digits expected))"},
    {"cpuid -r bad leaf", "CPU 0:\n   0x0000000Q 0x00: eax=0x0 ebx=0x0 ecx=0x0 edx=0x0\n", 2,
     R"(bad hexadecimal number "0x0000000Q" for the leaf (up to 8 hex digits expected))"},
    {"cpuid -r bad sub-leaf", "   0x00000000 0xZZ: eax=0x0 ebx=0x0 ecx=0x0 edx=0x0\n", 1,
     R"(bad hexadecimal number "0xZZ" for the sub-leaf (up to 8 hex digits expected))"},
    {"cpuid -r registers out of order", "   0x00000000 0x00: ebx=0x0 eax=0x0 ecx=0x0 edx=0x0\n", 1,
     R"(expected "eax=" but found "ebx=0x0")"},
    {"cpuid -r register without =", "   0x00000000 0x00: eax=0x0 ebx:0x0 ecx=0x0 edx=0x0\n", 1,
     R"(expected "ebx=" but found "ebx:0x0")"},
    {"cpuid -r missing register", "   0x00000000 0x00: eax=0x0 ebx=0x0 ecx=0x0\n", 1,
     "expected four registers EAX EBX ECX EDX, found 3"},
    {"cpuid -r bad digit", "   0x00000000 0x00: eax=0xG ebx=0x0 ecx=0x0 edx=0x0\n", 1,
     R"(bad hexadecimal number "0xG" for EAX (up to 8 hex digits expected))"},
    {"a fault after good processors",
     "CPU#000 AffMask: 0x1\n" + kVendorLine + "CPU#001 AffMask: 0x2\nCPUID 00000000: 1-2-3\n", 4,
     "expected four registers EAX EBX ECX EDX, found 3"},
    {"empty file", "", 0, "no CPUID register lines found"},
    {"no line of a known form", "Korvex test machine\nmsr_table[0]=1 2 3 4\n\n", 0, "no CPUID register lines found"},
    {"a bad sub-leaf annotation", "CPUID 00000004: 1-2-3-4 [SL 0Z]\n", 1,
     R"(bad hexadecimal number "0Z" for the sub-leaf (up to 8 hex digits expected))"},
    {"a bad sub-leaf index", "intel_fn4[x]=1 2 3 4\n", 1,
     R"(bad index "x" in intel_fn4[...] (a decimal sub-leaf number expected))"},
    {"headers only", "CPU 0:\nCPU 1:\n", 0, "no CPUID register lines found"},
    {"UTF-16 keeps its line numbers", Utf16(u"\r\nCPUID 00000000: 1-2-3\r\n", true), 2,
     "expected four registers EAX EBX ECX EDX, found 3"},
    {"a lone surrogate and an odd last byte in UTF-16", Utf16(u"CPUID 0000\xD800: 1-2-3-4\n", false) + "\x41", 1,
     R"(bad hexadecimal number "0000\xEF\xBF\xBD" for the leaf (up to 8 hex digits expected))"},
    {"control bytes are shown escaped", "CPUID 00\0\x01\"00: 1-2-3-4\n"s, 1,
     R"(bad hexadecimal number "00\x00\x01\x2200" for the leaf (up to 8 hex digits expected))"},
    {"long numbers are cut short", "CPUID 00000000: " + std::string(40, 'F') + "-0-0-0\n", 1,
     R"(bad hexadecimal number "FFFFFFFFFFFFFFFFFFFFFFFF..." for EAX (up to 8 hex digits expected))"},
};

TEST(CpuidDumpParse, NamesFileLineAndProblem) {
  for (const auto& c : kFaultCases) {
    SCOPED_TRACE(c.name);
    try {
      // The result is dropped because a row here must not yield one; reaching the next statement
      // is itself the failure.
      ParseCpuidDump(c.text, "dump.txt");
      ADD_FAILURE() << "read without an error";
    } catch (const CpuidDumpError& error) {
      EXPECT_EQ(error.file(), "dump.txt");
      EXPECT_EQ(error.line(), c.line);
      const std::string where = c.line == 0 ? "dump.txt: " : "dump.txt:" + std::to_string(c.line) + ": ";
      // The full text is compared, so a change of wording in the reader has to be made in
      // kFaultCases as well.
      EXPECT_EQ(std::string(error.what()), where + c.problem);
    }
  }
}

// Whatever the bytes, the reader either reads whole processors or throws a
// one-line CpuidDumpError; it never crashes or hangs.
TEST(CpuidDumpParse, SurvivesJunk) {
  // Fragments of the real formats, because purely random bytes would hardly ever get past the
  // first word of a line. Some pieces are complete headers or register groups, so that sections
  // and full lines can come up too. The zero byte needs its s suffix: a plain "\0" would turn into
  // an empty string and test nothing.
  const std::vector<std::string> pieces = {"CPUID ",
                                           "00000000",
                                           "80000008",
                                           ":",
                                           "-",
                                           " ",
                                           "\t",
                                           "\n",
                                           "\r\n",
                                           "\0"s,
                                           "\xFF",
                                           "[SL 00]",
                                           "]",
                                           "=",
                                           "basic_cpuid[",
                                           "ext_cpuid[",
                                           "intel_fn4[",
                                           "0x",
                                           "eax=",
                                           "ebx=",
                                           "CPU ",
                                           "CPU#",
                                           "#",
                                           "1",
                                           "Z",
                                           "------[ Logical CPU #0 ]------\n",
                                           "CPUID Registers (CPU #1):\n",
                                           "99999999999999999999",
                                           "0x0000000d 0x00: ",
                                           "0000000D-756E6547-6C65746E-49656E69",
                                           " : ",
                                           "746E6543 ",
                                           "Manufacturer",
                                           "CPU#00 AffMask: 0X0000000000000000:0000000000000001\n"};
  // The fixed seed makes a failing round come back on the next run with the same standard library.
  // Adding or reordering pieces changes the texts that are drawn.
  std::mt19937 random(20240611);
  // Both bounds are inclusive, hence the size less one; the size itself would index past the end.
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  // Zero is allowed and gives an empty text, which must end in the error for a file without
  // register lines.
  std::uniform_int_distribution<int> length(0, 60);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // The length is drawn once, when n is set up, and then counted down; each pass draws one
    // piece.
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    try {
      const CpuidDump dump = ParseCpuidDump(text, "junk.txt");
      // A text without register lines has to throw, so a dump that is returned holds at least one
      // processor, and by the next check no processor is without a leaf. ASSERT stops at the first
      // bad round instead of reporting thousands.
      ASSERT_FALSE(dump.processors.empty());
      for (const auto& processor : dump.processors) ASSERT_FALSE(processor.leaves.empty());
    } catch (const CpuidDumpError& error) {
      const std::string message = error.what();
      // Text quoted from the input may hold line ends, which would split the message if they were
      // passed on as they are.
      ASSERT_EQ(message.find('\n'), std::string::npos) << message;
      // Searching backwards from position 0 can match only at the very start, so this is a test
      // for the prefix. It stops at the colon to accept messages both with and without a line
      // number.
      ASSERT_EQ(message.rfind("junk.txt:", 0), 0U) << message;
    }
  }
}

// The faulty number is quoted in the message, so without a cut the error would carry the megabytes
// of the line with it.
TEST(CpuidDumpParse, EnormousLineGivesAShortMessage) {
  const std::string text = kVendorLine + "CPUID 00000001: " + std::string(4 << 20, '7') + "-0-0-0\n";
  try {
    ParseCpuidDump(text, "dump.txt");
    ADD_FAILURE() << "read without an error";
  } catch (const CpuidDumpError& error) {
    EXPECT_EQ(error.line(), 2U);
    // The bound leaves room for the file name, the position and a shortened number, but not for
    // the digits themselves.
    EXPECT_LT(std::string(error.what()).size(), 160U);
  }
}

}  // namespace
}  // namespace platform
