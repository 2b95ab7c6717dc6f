// Loading dump files: every recorded real machine, and the files that cannot be read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/simulated/cpuid_dump.h"
#include "tests/platform/registers_printer.h"
#include "tests/support/recorded_dumps.h"
#include "tests/support/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using korvex::test::DumpPath;
using korvex::test::DumpsFolder;

// The vendor string of leaf 0: EBX, EDX, ECX, lowest byte first.
std::string VendorOf(const RecordedProcessor& processor) {
  // The reference points into the caller's processor, so nothing is copied. at() throws if leaf 0
  // is absent; the loader refuses such dumps, as RefusesADecodedReport checks.
  const CpuidRegisters& r = processor.leaves.at(0);
  std::string vendor;
  for (const std::uint32_t word : {r.ebx, r.edx, r.ecx}) {
    // 0x756E6547 gives 0x47, 0x65, 0x6E, 0x75, which is "Genu". The result has 12 characters, with
    // blanks and zero bytes kept, so the fact sheet's string has to match in full.
    for (int shift = 0; shift < 32; shift += 8) vendor += static_cast<char>((word >> shift) & 0xFFU);
  }
  return vendor;
}

// Goes by the files in the folder, not by the fact sheet, so a dump without a row there is still
// loaded.
TEST(CpuidDumpFiles, EveryRecordedMachineLoads) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << DumpsFolder();
  const auto files = korvex::test::AllDumpFiles();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(files.empty()) << "no .txt dumps under " << DumpsFolder();
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    // Caught inside the loop, so one unreadable dump is reported under its own name and the files
    // after it are still tried.
    try {
      const CpuidDump dump = LoadCpuidDump(file);
      ASSERT_GT(dump.processors.size(), 0U);
      for (const auto& processor : dump.processors) EXPECT_TRUE(processor.leaves.contains(0));
    } catch (const CpuidDumpError& error) {
      ADD_FAILURE() << error.what();
    }
  }
}

// The header styles differ from dump to dump; the fact sheet notes them.
TEST(CpuidDumpFiles, EveryMachineOfTheFactSheet) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << DumpsFolder();
  for (const korvex::test::RecordedDump& row : korvex::test::RecordedDumps()) {
    SCOPED_TRACE(row.file);
    const CpuidDump dump = LoadCpuidDump(DumpPath(row.file));
    // Stops the test on a wrong count, which means that the headers were split wrongly. The next
    // line then checks the vendor of each processor, not just the first.
    ASSERT_EQ(dump.processors.size(), row.processors);
    for (const auto& processor : dump.processors) EXPECT_EQ(VendorOf(processor), row.vendor_string);
  }
}

TEST(CpuidDumpFiles, KnownLeaves) {
  if (!korvex::test::DumpsPresent()) GTEST_SKIP() << "no recorded CPUID dumps at " << DumpsFolder();
  struct Leaf {
    const char* file;
    // Counts from 0 in the order of the dump.
    std::size_t processor;
    std::uint32_t leaf;
    CpuidRegisters registers;
  };
  // In the two AMD rows only the top byte of EBX differs, 0x00 against 0x01: that byte is the APIC
  // identifier. Mixing up the processors' sections would show there.
  const Leaf leaves[] = {
      // Sub-leaf 0 of three recorded lines.
      {"intel/12th-gen-intel-core-i3-1220p.txt", 0, 4, {0x7C004121, 0x02C0003F, 0x0000003F, 0x00000000}},
      // Each processor keeps its own APIC identifier.
      {"amd/amd-c-50-processor.txt", 0, 1, {0x00500F10, 0x00020800, 0x00802209, 0x178BFBFF}},
      {"amd/amd-c-50-processor.txt", 1, 1, {0x00500F10, 0x01020800, 0x00802209, 0x178BFBFF}},
      // ext_cpuid[8] is leaf 0x80000008.
      {"hygon/hygon-c86-7185-32-core-processor.txt", 0, 0x80000008, {0x00003030, 0x00001007, 0x0000603F, 0x00000000}},
  };
  for (const auto& leaf : leaves) {
    SCOPED_TRACE(leaf.file);
    const CpuidDump dump = LoadCpuidDump(DumpPath(leaf.file));
    // The index and the leaf are both checked before use, so a short dump gives a readable failure
    // rather than an access out of range or an exception.
    ASSERT_LT(leaf.processor, dump.processors.size());
    const auto& recorded = dump.processors[leaf.processor].leaves;
    ASSERT_TRUE(recorded.contains(leaf.leaf));
    EXPECT_EQ(recorded.at(leaf.leaf), leaf.registers);
  }
}

// The full reports of a system-information tool, in the forms people share
// them: each hand-made fixture holds one form.
TEST(CpuidDumpFiles, FullReportFixtures) {
  struct Fixture {
    const char* file;
    std::size_t processors;
    // The number of leaves, so that a line wrongly taken for registers, or one missed, shows up as
    // a different count.
    std::size_t last_processor_leaves;
    std::uint32_t leaf;
    CpuidRegisters last_processor_registers;
  };
  const Fixture fixtures[] = {
      // Description lines that start "CPUID" above the register sections.
      {"report-description-lines.txt", 2, 6, 1, {0x000D0670, 0x02000800, 0x7FFAFBBF, 0xBFEBFBFF}},
      // Registers apart, a blank before the colon, no section header.
      {"report-registers-apart.txt", 1, 2, 0, {0x00000001, 0x746E6543, 0x736C7561, 0x48727561}},
      // AffMask headers of a machine with more than 64 processors.
      {"report-affmask-wide.txt", 3, 2, 1, {0x00A00F11, 0x40000800, 0x7EF8320B, 0x178BFBFF}},
  };
  for (const auto& fixture : fixtures) {
    SCOPED_TRACE(fixture.file);
    const CpuidDump dump = LoadCpuidDump(korvex::test::FixturePath(std::string("dumps/") + fixture.file));
    ASSERT_EQ(dump.processors.size(), fixture.processors);
    EXPECT_EQ(dump.empty_sections, 0U);
    // The last processor is the telling one: it comes out right only if the headers before it were
    // recognised.
    const auto& last = dump.processors.back().leaves;
    EXPECT_EQ(last.size(), fixture.last_processor_leaves);
    ASSERT_TRUE(last.contains(fixture.leaf));
    EXPECT_EQ(last.at(fixture.leaf), fixture.last_processor_registers);
  }
}

// A scratch folder of this test's own, removed afterwards.
class CpuidDumpLoad : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests within one process share the path in turn, since TearDown removes it.
    folder_ = fs::temp_directory_path() / ("korvex-dump-load-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Just one test creates locked.txt and takes its permissions away; in the others this call
    // fails, and the error code absorbs that instead of throwing.
    fs::permissions(folder_ / "locked.txt", fs::perms::owner_all, ignored);
    fs::remove_all(folder_, ignored);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    // Binary mode writes the line ends exactly as given, which the "\r\n" test needs. The
    // temporary stream closes at the end of the statement, so the file is complete before the path
    // is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // Demands the whole message, path and problem, not just some error. A message with a line number
  // does not fit this form, so NamesTheFileInLineErrors has its own try block.
  void ExpectError(const std::string& path, const std::string& problem) {
    SCOPED_TRACE(path);
    try {
      LoadCpuidDump(path);
      ADD_FAILURE() << "loaded without an error";
    } catch (const CpuidDumpError& error) {
      EXPECT_EQ(error.file(), path);
      EXPECT_EQ(std::string(error.what()), path + ": " + problem);
    }
  }
  fs::path folder_;
};

TEST_F(CpuidDumpLoad, ReadsAFile) {
  const std::string path = Write("two.txt",
                                 "CPU 0:\r\n 0x00000000 0x00: eax=0x1 ebx=0x2 ecx=0x3 edx=0x4\r\n"
                                 "CPU 1:\r\n 0x00000000 0x00: eax=0x1 ebx=0x2 ecx=0x3 edx=0x5\r\n");
  const CpuidDump dump = LoadCpuidDump(path);
  ASSERT_EQ(dump.processors.size(), 2U);
  // EDX is 5 here and 4 for processor 0, which shows that the second section was kept apart from
  // the first.
  EXPECT_EQ(dump.processors[1].leaves.at(0), (CpuidRegisters{1, 2, 3, 5}));
}

TEST_F(CpuidDumpLoad, NamesTheFileInLineErrors) {
  const std::string path = Write("bad.txt", "CPUID 00000000: 1-2-3\n");
  try {
    LoadCpuidDump(path);
    ADD_FAILURE() << "loaded without an error";
  } catch (const CpuidDumpError& error) {
    EXPECT_EQ(std::string(error.what()), path + ":1: expected four registers EAX EBX ECX EDX, found 3");
  }
}

// Three different failures: the file cannot be opened, the path is a folder, and a file that opens
// well holds no registers.
TEST_F(CpuidDumpLoad, UnreadableFiles) {
  ExpectError((folder_ / "missing.txt").string(), "cannot open the file: No such file or directory");
  ExpectError(folder_.string(), "cannot read the file: it is a directory");
  ExpectError(Write("empty.txt", ""), "no CPUID register lines found");
}

// cpuid's decoded report (without -r) lists a few leaves it does not decode
// in the raw form, and no leaf 0: every processor of it read as "Unknown Vendor".
TEST_F(CpuidDumpLoad, RefusesADecodedReport) {
  const std::string decoded =
      "CPU 0:\n   vendor_id = \"AuthenticAMD\"\n   version information (1/eax):\n"
      "      family          = 0xf (15)\n"
      "   0x00000011 0x00: eax=0x00000000 ebx=0x00000000 ecx=0x00000000 edx=0x00000000\n"
      "   0x00000013 0x00: eax=0x00000000 ebx=0x00000000 ecx=0x00000000 edx=0x00000000\n"
      "CPU 1:\n   vendor_id = \"AuthenticAMD\"\n"
      "   0x00000011 0x00: eax=0x00000000 ebx=0x00000000 ecx=0x00000000 edx=0x00000000\n";
  // Both processors lack leaf 0; the error names the first.
  ExpectError(Write("decoded.txt", decoded),
              "processor 0 has register lines but no leaf 0: a decoded report, not a register dump");
  // Processor 0 is complete here and processor 1 has leaf 1 only, so the loader has to check each
  // processor, not just the first.
  ExpectError(Write("second.txt", "CPU#000 AffMask: 0x1\nCPUID 00000000: 1-2-3-4\nCPU#001 AffMask: 0x2\n"
                                  "CPUID 00000001: 1-2-3-4\n"),
              "processor 1 has register lines but no leaf 0: a decoded report, not a register dump");
}

TEST_F(CpuidDumpLoad, FileWithoutReadPermission) {
  const std::string locked = Write("locked.txt", "CPUID 00000000: 1-2-3-4\n");
  fs::permissions(locked, fs::perms::none);
  // Tries to open the file rather than asking who the user is, because root can read it in spite
  // of its permissions. TearDown still runs after the skip.
  if (std::ifstream(locked)) {
    GTEST_SKIP() << "this system reads the file whatever its permissions (as root, where "
                    "test_platform_unprivileged runs this as nobody, or on Windows)";
  }
  ExpectError(locked, "cannot open the file: Permission denied");
}

}  // namespace
}  // namespace platform
