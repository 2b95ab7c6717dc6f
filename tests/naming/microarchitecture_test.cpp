// Microarchitecture, codename and process of real processors: their
// signatures as the dumps beside the project and public references (the
// vendors' manuals, InstLatX64's CPUID listings) give them.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "cpu/naming/microarchitecture.h"
#include "cpu/naming/signature_facts.h"
#include "cpu/core/vendor.h"

namespace divir {

// Checks how processor facts turn into a microarchitecture, codename and process, with no CPUID
// instruction run. SignatureFacts are the meeting point: the tests build them by hand, parse them
// from a submission's text with SubmittedSignature or read them from register values with
// SignatureFactsOf, and MicroarchitectureOf turns the first two kinds into an answer or
// std::nullopt. Two tables hold the expected answers, and a sweep over families and models
// compares the answers for vendor strings with those for vendor names. PrintTo makes a failed
// comparison readable; GoogleTest finds it by argument-dependent lookup, so it has to stay in
// divir, outside the unnamed namespace.
void PrintTo(const Microarchitecture& m, std::ostream* out) {
  *out << m.name << " / " << m.codename.value_or("-") << " / " << m.process.value_or("-");
}

namespace {

struct Case {
  // Goes into the failure trace, so it has to tell this row from its neighbours.
  const char* why;
  SignatureFacts facts;
  // Empty where the lookup has to give no answer at all.
  std::optional<Microarchitecture> expected;
};

// A null codename or process leaves that optional empty, which does not compare equal to an empty
// string. Rows use this to demand that the lookup leaves the field unset, as for the K6 with no
// codename.
Microarchitecture M(const char* name, const char* codename, const char* process) {
  Microarchitecture m{name, std::nullopt, std::nullopt};
  if (codename) m.codename = codename;
  if (process) m.process = process;
  return m;
}

// Facts of a full signature: the model comes with its extended part already in the high digit, so
// 906A4 is passed as family 6, model 0x9A, stepping 4. Without a brand the row has to be settled
// by vendor, family, model and stepping alone.
SignatureFacts Whole(const char* vendor, unsigned family, unsigned model, unsigned stepping, const char* brand = "") {
  return {vendor, family, model, true, stepping, brand};
}

// The hex number in a row's text is leaf 1's EAX. From 830F10 come stepping 0, model 0x31
// (extended 3, field 1) and family 23 (field 15 plus extended 8). Rows that share a signature are
// there on purpose: at 50657 the brand separates Cascade Lake-SP from Cascade Lake-X, while 50654
// differs from 50657 by stepping alone and is Skylake. Vendor strings are the full 12 characters
// of leaf 0, so the blanks in "  Shanghai  " and "UMC UMC UMC " are part of the key.
const Case kCases[] = {
    // Every vendor of the dumps, by its leaf-0 string.
    {"Core i3-4130, 306C3", Whole("GenuineIntel", 6, 0x3C, 3, "Intel(R) Core(TM) i3-4130 CPU @ 3.40GHz"),
     M("Haswell", "Haswell", "22 nm")},
    {"Core i3-1220P, 906A4: one die sold as P, U and H; the brand says P",
     Whole("GenuineIntel", 6, 0x9A, 4, "12th Gen Intel(R) Core(TM) i3-1220P"),
     M("Golden Cove / Gracemont", "Alder Lake-P", "Intel 7")},
    {"Core i5-1235U, 906A4: the same die as a U part", Whole("GenuineIntel", 6, 0x9A, 4, "12th Gen Intel(R) Core(TM) i5-1235U"),
     M("Golden Cove / Gracemont", "Alder Lake-U", "Intel 7")},
    {"Pentium D 820, F44: Prescott's signature, two dies in one package",
     Whole("GenuineIntel", 15, 0x04, 4, "Intel(R) Pentium(R) D CPU 2.80GHz"), M("NetBurst", "Smithfield", "90 nm")},
    {"Pentium 4 at 3 GHz on the same signature", Whole("GenuineIntel", 15, 0x04, 1, "Intel(R) Pentium(R) 4 CPU 3.00GHz"),
     M("NetBurst", "Prescott", "90 nm")},
    {"Xeon at 2.4 GHz, F25", Whole("GenuineIntel", 15, 0x02, 5, "Intel(R) Xeon(TM) CPU 2.40GHz"),
     M("NetBurst", "Prestonia", "130 nm")},
    {"Pentium II PE, 66A: a stepping of its own", Whole("GenuineIntel", 6, 0x06, 0xA), M("P6", "Dixon", "250 nm")},
    {"Celeron 300A, 665", Whole("GenuineIntel", 6, 0x06, 5), M("P6", "Mendocino", "250 nm")},
    {"Core i7 Q 820, 106E5", Whole("GenuineIntel", 6, 0x1E, 5, "Intel(R) Core(TM) i7 CPU       Q 820  @ 1.73GHz"),
     M("Nehalem", "Clarksfield", "45 nm")},
    {"Core i7-870, 106E5", Whole("GenuineIntel", 6, 0x1E, 5, "Intel(R) Core(TM) i7 CPU         870  @ 2.93GHz"),
     M("Nehalem", "Lynnfield", "45 nm")},
    {"Xeon Gold 6248, 50657", Whole("GenuineIntel", 6, 0x55, 7, "Intel(R) Xeon(R) Gold 6248 CPU @ 2.50GHz"),
     M("Cascade Lake", "Cascade Lake-SP", "14 nm++")},
    {"Xeon Gold 6148, 50654", Whole("GenuineIntel", 6, 0x55, 4, "Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz"),
     M("Skylake", "Skylake-SP", "14 nm")},
    {"Core i9-10980XE, 50657", Whole("GenuineIntel", 6, 0x55, 7, "Intel(R) Core(TM) i9-10980XE CPU @ 3.00GHz"),
     M("Cascade Lake", "Cascade Lake-X", "14 nm++")},
    {"Core 2 Duo E6600, 6F6: its brand leaves out the E",
     Whole("GenuineIntel", 6, 0x0F, 6, "Intel(R) Core(TM)2 CPU          6600  @ 2.40GHz"),
     M("Core", "Conroe", "65 nm")},
    {"Core 2 Duo T7200, 6F6", Whole("GenuineIntel", 6, 0x0F, 6, "Intel(R) Core(TM)2 CPU         T7200  @ 2.00GHz"),
     M("Core", "Merom", "65 nm")},
    {"Core i7-7700K, 906E9", Whole("GenuineIntel", 6, 0x9E, 9), M("Kaby Lake", "Kaby Lake", "14 nm+")},
    {"Core i5-10210U, 806EC", Whole("GenuineIntel", 6, 0x8E, 12, "Intel(R) Core(TM) i5-10210U CPU @ 1.60GHz"),
     M("Comet Lake", "Comet Lake-U", "14 nm++")},
    {"Core i7-8565U, 806EC", Whole("GenuineIntel", 6, 0x8E, 12, "Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz"),
     M("Coffee Lake", "Whiskey Lake", "14 nm++")},
    {"Core Ultra 7 155H, A06A4", Whole("GenuineIntel", 6, 0xAA, 4), M("Redwood Cove / Crestmont", "Meteor Lake", "Intel 4")},
    {"Core Ultra 9 285K, B0654", Whole("GenuineIntel", 6, 0xC6, 2), M("Lion Cove / Skymont", "Arrow Lake", "TSMC N3B")},
    {"Core Ultra 7 258V, B06D1", Whole("GenuineIntel", 6, 0xBD, 1), M("Lion Cove / Skymont", "Lunar Lake", "TSMC N3B")},
    {"Xeon 6980P, A06D1", Whole("GenuineIntel", 6, 0xAD, 1), M("Redwood Cove", "Granite Rapids", "Intel 3")},
    {"Xeon 6780E, A06F3", Whole("GenuineIntel", 6, 0xAF, 3), M("Crestmont", "Sierra Forest", "Intel 3")},
    {"Atom 230, 106C2", Whole("GenuineIntel", 6, 0x1C, 2, "Intel(R) Atom(TM) CPU  230   @ 1.60GHz"),
     M("Bonnell", "Diamondville", "45 nm")},
    {"Atom Z3580, 506A0: Silvermont, not a Pentium III", Whole("GenuineIntel", 6, 0x5A, 0),
     M("Silvermont", "Moorefield", "22 nm")},
    {"Ryzen 5 7600X, A60F12", Whole("AuthenticAMD", 25, 0x61, 2, "AMD Ryzen 5 7600X 6-Core Processor"),
     M("Zen 4", "Raphael", "TSMC N5")},
    {"Ryzen 9 7945HX, A60F12: Raphael's die in a notebook",
     Whole("AuthenticAMD", 25, 0x61, 2, "AMD Ryzen 9 7945HX with Radeon Graphics"), M("Zen 4", "Dragon Range", "TSMC N5")},
    {"EPYC 7742, 830F10", Whole("AuthenticAMD", 23, 0x31, 0, "AMD EPYC 7742 64-Core Processor"),
     M("Zen 2", "Rome", "TSMC N7")},
    {"Threadripper 3970X, 830F10", Whole("AuthenticAMD", 23, 0x31, 0, "AMD Ryzen Threadripper 3970X 32-Core Processor"),
     M("Zen 2", "Castle Peak", "TSMC N7")},
    {"EPYC under KVM, this project's build machine, B00F21: no brand beyond the name",
     Whole("AuthenticAMD", 26, 0x02, 1, "AMD EPYC"), M("Zen 5", "Turin", "TSMC N4P")},
    {"Ryzen 9 9950X, B40F40", Whole("AuthenticAMD", 26, 0x44, 0, "AMD Ryzen 9 9950X 16-Core Processor"),
     M("Zen 5", "Granite Ridge", "TSMC N4P")},
    {"FX-8150, 600F12", Whole("AuthenticAMD", 21, 0x01, 2, "AMD FX(tm)-8150 Eight-Core Processor"),
     M("Bulldozer", "Zambezi", "GF 32SHP")},
    {"Phenom 9500, 100F22", Whole("AuthenticAMD", 16, 0x02, 2, "AMD Phenom(tm) 9500 Quad-Core Processor"),
     M("K10", "Agena", "65 nm")},
    {"Opteron 240 HE, F51", Whole("AuthenticAMD", 15, 0x05, 1, "AMD Opteron(tm) Processor 240 HE"),
     M("K8", "SledgeHammer", "130 nm")},
    {"K6 at 166 MHz, 562: a K6 with no codename", Whole("AuthenticAMD", 5, 0x6, 2), M("K6", nullptr, "350 nm")},
    {"K6-2 (CXT core), 58C", Whole("AuthenticAMD", 5, 0x8, 0xC), M("K6", "Chomper Extended", "250 nm")},
    {"Hygon C86 7185, 900F01", Whole("HygonGenuine", 24, 0x00, 1), M("Zen", "Dhyana", nullptr)},
    {"KaiXian KX-6000G, 307B2, Zhaoxin under Centaur's vendor string", Whole("CentaurHauls", 7, 0x3B, 2),
     M("LuJiaZui", "LuJiaZui", "16 nm")},
    {"KaiXian KX-U6780A under Zhaoxin's own string", Whole("  Shanghai  ", 7, 0x3B, 2), M("LuJiaZui", "LuJiaZui", "16 nm")},
    {"Via C3 (Ezra), 678", Whole("CentaurHauls", 6, 0x7, 8), M("C5C", "Ezra", "130 nm")},
    {"Via C3 (Samuel 2), 673", Whole("CentaurHauls", 6, 0x7, 3), M("C5B", "Samuel 2", "150 nm")},
    {"Via Nano, 6FA", Whole("CentaurHauls", 6, 0xF, 0xA), M("CN", "Isaiah", "65 nm")},
    {"IDT WinChip C6, 541", Whole("CentaurHauls", 5, 0x4, 1), M("WinChip", "C6", "350 nm")},
    {"Cyrix MediaGX MMX, 544: the WinChip's signature, told apart by the vendor", Whole("CyrixInstead", 5, 0x4, 4),
     M("MediaGX", "GXm", "350 nm")},
    {"Cyrix 6x86MX, 600", Whole("CyrixInstead", 6, 0x0, 0), M("6x86MX", "M2", nullptr)},
    {"NexGen Nx586, 500", Whole("NexGenDriven", 5, 0x0, 0), M("Nx586", nullptr, nullptr)},
    {"Rise mP6, 502", Whole("RiseRiseRise", 5, 0x2, 2), M("mP6", "Lynx", "180 nm")},
    {"Transmeta Crusoe TM5800, 543", Whole("GenuineTMx86", 5, 0x4, 3), M("Crusoe", nullptr, nullptr)},
    {"Transmeta Efficeon TM8600, F24", Whole("GenuineTMx86", 15, 0x2, 4), M("Efficeon", nullptr, "130 nm")},
    {"UMC U5S, 423", Whole("UMC UMC UMC ", 4, 0x2, 3), M("Green CPU", "U5S", nullptr)},
    {"SiS 550, 500", Whole("SiS SiS SiS ", 5, 0x0, 0), M("mP6", "SiS 550", nullptr)},
    {"Geode GX1, 544", Whole("Geode by NSC", 5, 0x4, 4), M("Geode", "GX1", "180 nm")},
    {"Vortex86DX, 522", Whole("Vortex86 SoC", 5, 0x2, 2), M("Vortex86", "Vortex86DX", nullptr)},
    // Nothing rather than a guess.
    {"a signature no row holds", Whole("GenuineIntel", 6, 0xFE, 0), std::nullopt},
    {"a vendor no row holds", Whole("Bochs Bochs ", 6, 0x3C, 3), std::nullopt},
    {"Xeon Gold at 50657 with no brand: Cascade Lake's first row holds",
     Whole("GenuineIntel", 6, 0x55, 7), M("Cascade Lake", "Cascade Lake-SP", "14 nm++")},
};

TEST(Microarchitecture, RealSignatures) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    // Compares two optionals, so the rows that expect no answer need no branch of their own.
    // EXPECT lets the remaining rows run after a mismatch.
    EXPECT_EQ(MicroarchitectureOf(c.facts), c.expected);
  }
}

// What a score submission carries: the vendor's name, the signature text
// with the model as the library displays it, and the processor's name.
struct SubmittedCase {
  // The display name, such as "Intel Corporation", not the 12-character string of leaf 0 that
  // kCases uses.
  const char* vendor;
  // Its model is the model field alone, unless that field is 15. 0x3C is written as 12, and so
  // would 0x9C be, which is why the name is needed as well.
  const char* signature;
  // May be empty; then a signature shared by several makers has to stay without an answer.
  const char* name;
  std::optional<Microarchitecture> expected;
};

// Model 18 stands for 0x3F: field 15 plus extended 3. Below 15 the extended part is lost, so
// Ryzen's 0x61 and EPYC's 0x31 both arrive as Model 1, and here family and name settle the answer.
// The plain "AMD EPYC" of family 26 gets an answer in kCases, where the model is whole, but none
// here.
const SubmittedCase kSubmittedCases[] = {
    // The model field alone (12 of 0x3C): the name's generation picks Haswell
    // among the family's models ending in C.
    {"Intel Corporation", "x86 Family 6 Model 12 Stepping 3", "Intel(R) Core(TM) i3-4130 CPU @ 3.40GHz",
     M("Haswell", "Haswell", "22 nm")},
    {"Intel Corporation", "x86 Family 6 Model 12 Stepping 3", "Intel(R) Pentium(R) CPU G3220 @ 3.00GHz",
     M("Haswell", "Haswell", "22 nm")},
    // A name that tells no generation: the page says nothing.
    {"Intel Corporation", "x86 Family 6 Model 12 Stepping 3", "Intel(R) Xeon(R) CPU @ 2.20GHz", std::nullopt},
    {"Advanced Micro Devices", "x86 Family 25 Model 1 Stepping 2", "AMD Ryzen 5 7600X 6-Core Processor",
     M("Zen 4", "Raphael", "TSMC N5")},
    {"Advanced Micro Devices", "x86 Family 23 Model 1 Stepping 0", "AMD EPYC 7742 64-Core Processor",
     M("Zen 2", "Rome", "TSMC N7")},
    {"Advanced Micro Devices", "x86 Family 26 Model 2 Stepping 1", "AMD EPYC", std::nullopt},
    // A model field of 15 keeps the extended model: 0x3F is Haswell-EP.
    {"Intel Corporation", "x86 Family 6 Model 18 Stepping 2", "Intel(R) Xeon(R) CPU E5-2680 v3 @ 2.50GHz",
     M("Haswell", "Haswell-EP", "22 nm")},
    // Families before 6 have no extended model: the signature is whole.
    {"Advanced Micro Devices", "x86 Family 5 Model 8 Stepping 0", "AMD K6-2", M("K6", "Chomper", "250 nm")},
    // AMD's K7 keeps its models below 16, so the model field tells them apart.
    {"Advanced Micro Devices", "x86 Family 6 Model 8 Stepping 0", "AMD Athlon(tm) XP 2200+", M("K7", "Thoroughbred", "130 nm")},
    // One vendor name for Cyrix, Via and Zhaoxin: the family and model decide.
    {"Via Technologies Inc", "x86 Family 6 Model 13 Stepping 0", "VIA C7-M Processor 1200MHz", M("C5J", "Esther", "90 nm")},
    {"Via Technologies Inc", "x86 Family 6 Model 0 Stepping 0", "Cyrix 6x86MX", M("6x86MX", "M2", nullptr)},
    // Cyrix's GXm and IDT's WinChip share 544 and the vendor name: the name decides.
    {"Via Technologies Inc", "x86 Family 5 Model 4 Stepping 4", "Cyrix GXm", M("MediaGX", "GXm", "350 nm")},
    {"Via Technologies Inc", "x86 Family 5 Model 4 Stepping 1", "IDT WinChip", M("WinChip", "C6", "350 nm")},
    {"Via Technologies Inc", "x86 Family 5 Model 4 Stepping 1", "", std::nullopt},
    // Hygon's parts are an unknown vendor to the library; family 24 is Hygon's alone.
    {"Unknown Vendor", "x86 Family 24 Model 0 Stepping 1", "Hygon C86 7185 32-core Processor", M("Zen", "Dhyana", nullptr)},
};

// Runs both steps a submission goes through: its text is parsed into facts, then the facts are
// looked up. Afterwards it feeds the parser texts that it has to refuse.
TEST(Microarchitecture, WhatASubmissionCarries) {
  for (const SubmittedCase& c : kSubmittedCases) {
    SCOPED_TRACE(std::string(c.signature) + " " + c.name);
    const auto facts = SubmittedSignature(c.vendor, c.signature, c.name);
    // Has to come before the dereference below, because an empty optional has no facts to read. A
    // failure here ends the test, later rows included.
    ASSERT_TRUE(facts);
    EXPECT_EQ(MicroarchitectureOf(*facts), c.expected);
  }
  // Each text breaks the form in one way: empty, cut off after the family, no stepping number, a
  // trailing blank, a negative family, no "x86" in front. The parser therefore has to match the
  // text from its first character to its last.
  for (const char* text : {"", "x86 Family 6", "x86 Family 6 Model 7 Stepping", "x86 Family 6 Model 7 Stepping 3 ",
                           "x86 Family -6 Model 7 Stepping 3", "Family 6 Model 7 Stepping 3"}) {
    SCOPED_TRACE(text);
    // Vendor and name are ordinary Intel ones, so a refusal can be put down to the text alone.
    EXPECT_FALSE(SubmittedSignature("Intel Corporation", text, "Intel Pentium III"));
  }
}

// The vendor names a submission carries are the library's own: under each,
// where the vendor string gives an answer, the name gives the same one, or
// nothing where it stands for several makers that the signature does not
// tell apart.
TEST(Microarchitecture, SubmittedVendorNamesAreTheLibrarysOwn) {
  // Eight vendor ids, each swept over 10 families and 256 models: 2560 signatures per vendor. An
  // id added after 9 is not covered until this bound moves.
  for (int id = 2; id <= 9; ++id) {
    const TCpuVendorInfo& info = VendorInfo(static_cast<CpuVendorId>(id));
    SCOPED_TRACE(info.Name);
    // Counts the signatures that the vendor string answers, so that a vendor with no answers
    // cannot pass the loop unnoticed.
    int answered = 0;
    for (const unsigned family : {4U, 5U, 6U, 7U, 15U, 16U, 21U, 23U, 25U, 26U})
      for (unsigned model = 0; model < 256; ++model) {
        // Stepping 0 and an empty brand on both sides leave the vendor text as the one difference
        // between the two lookups.
        const auto by_string = MicroarchitectureOf(Whole(info.Signature, family, model, 0));
        const auto by_name = MicroarchitectureOf(Whole(info.Name, family, model, 0));
        // A missing answer on either side is passed over: a name shared by several makers may give
        // nothing where the vendor string gives a result. What may not happen is two different
        // answers.
        if (by_name && by_string) {
          EXPECT_EQ(by_name, by_string) << family << " " << model;
        }
        // has_value() adds 1 or 0.
        answered += by_string.has_value();
      }
    // Without this the sweep would also pass if MicroarchitectureOf did not know the vendor string
    // at all, since nothing would have been compared.
    EXPECT_GT(answered, 0);
  }
}

using Registers = std::map<std::uint32_t, platform::CpuidRegisters>;

// Turns a map of recorded leaves into the view SignatureFactsOf reads from. The map is moved into
// the lambda, so the view owns its data and may outlive the braces it was built from.
RegisterView ViewOf(Registers registers) {
  // The sub-leaf is ignored, so a test can give just one set of registers per leaf.
  return [registers = std::move(registers)](std::uint32_t leaf, std::uint32_t) {
    const auto found = registers.find(leaf);
    // A leaf that was not listed reads as zeros instead of failing. The EPYC case below depends on
    // it for its extended range.
    return found == registers.end() ? platform::CpuidRegisters{} : found->second;
  };
}

// Register lists are in the order EAX, EBX, ECX, EDX. Each processor stands for one way of
// building the model and family from leaf 1.
TEST(Microarchitecture, FactsFromRegisters) {
  // The i3-1220P of the dumps: extended model 9 beside model field 0xA.
  const SignatureFacts alder = SignatureFactsOf(ViewOf({
      {0, {0x20, 0x756E6547, 0x6C65746E, 0x49656E69}},
      {1, {0x000906A4, 0, 0, 0}},
      {0x80000000, {0x80000008, 0, 0, 0}},
      {0x80000002, {0x68743231, 0x6E654720, 0x746E4920, 0x52286C65}},
      {0x80000003, {0x6F432029, 0x54286572, 0x6920294D, 0x32312D33}},
      {0x80000004, {0x00503032, 0, 0, 0}},
  }));
  // The string is read from EBX, EDX, ECX, so the list's last value supplies the middle four
  // characters.
  EXPECT_EQ(alder.vendor, "GenuineIntel");
  EXPECT_EQ(alder.family, 6U);
  // 0x906A4 has 0xA in bits 4 to 7 and 9 in bits 16 to 19; 9 << 4 | 0xA is 0x9A.
  EXPECT_EQ(alder.model, 0x9AU);
  EXPECT_EQ(alder.stepping, 4U);
  // Two full leaves of 16 characters and three from the last one make 35. The zero byte on top of
  // 0x00503032 ends the string, so no padding may follow the P.
  EXPECT_EQ(alder.brand, "12th Gen Intel(R) Core(TM) i3-1220P");
  // This project's build machine: family 0xF + 0xB, and no brand leaves.
  const SignatureFacts epyc = SignatureFactsOf(ViewOf({
      {0, {0x1C, 0x68747541, 0x444D4163, 0x69746E65}},
      {1, {0x00B00F21, 0, 0, 0}},
  }));
  EXPECT_EQ(epyc.vendor, "AuthenticAMD");
  // The extended family is added because the family field is 15: 15 + 11 = 26. For the Core i3
  // above, field 6 is the family as it stands.
  EXPECT_EQ(epyc.family, 26U);
  EXPECT_EQ(epyc.model, 0x02U);
  // Leaf 0x80000000 is not in the map and reads as zero, so no extended range is reported and the
  // brand has to stay empty.
  EXPECT_EQ(epyc.brand, "");
  // An Athlon XP (681): AMD's family 6 has no extended model.
  const SignatureFacts athlon =
      SignatureFactsOf(ViewOf({{0, {1, 0x68747541, 0x444D4163, 0x69746E65}}, {1, {0x00000681, 0, 0, 0}}}));
  // 0x681 splits into stepping 1, model field 8 and family 6.
  EXPECT_EQ(athlon.model, 0x08U);
}

}  // namespace
}  // namespace divir
