/*
 * Builds the processors the tests run against, from recorded dump files or from registers made by
 * hand, and watches every test for library objects left behind. Text is packed four characters at
 * a time into the registers of one leaf, leaves are gathered into a dump, and a simulated machine
 * takes that dump over for as long as its scope object lives. The listener is installed while
 * static objects are initialised, so it is in place before the first test starts.
 */
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "cpu/diVir40.h"

namespace korvex::test {
namespace {

// After every test no library object may be left alive, and every test starts
// with the same number separators, whatever the machine's locale.
class LibraryHygiene : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    divir::SetNumberLocale({".", ","});
    live_at_start_ = divir::LiveObjectCount();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    // Compared with the count at the start, not with zero, so an object that was alive before the
    // test does not fail it.
    EXPECT_EQ(divir::LiveObjectCount(), live_at_start_) << "library objects outlived their last reference";
  }
  std::int64_t live_at_start_ = 0;
};

// The listener is appended as a side effect of initialising this constant. The list of listeners
// takes ownership of the pointer, so nothing here deletes it.
const bool hygiene_installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LibraryHygiene);
  return true;
}();

// Copies the bytes as they lie in memory, so on a little-endian processor the first character is
// the low byte: "Genu" gives 0x756E6547. Four bytes must be there from `at` on.
std::uint32_t Chars(const std::string& text, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, text.data() + at, 4);
  return value;
}

}  // namespace

std::string DumpsFolder() { return KORVEX_CPUID_DUMPS; }

bool DumpsPresent() { return std::filesystem::is_directory(DumpsFolder()); }

std::vector<std::string> AllDumpFiles() {
  std::vector<std::string> files;
  // Iterating a folder that does not exist throws, so its absence is settled first.
  if (!DumpsPresent()) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DumpsFolder())) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path().string());
  }
  // A directory is walked in no fixed order; sorting makes each run take the dumps in the same
  // one.
  std::sort(files.begin(), files.end());
  return files;
}

std::string DumpPath(const std::string& relative) { return DumpsFolder() + "/" + relative; }

std::string DumpName(const std::string& path) {
  return std::filesystem::path(path).lexically_relative(DumpsFolder()).generic_string();
}

std::string FixturePath(const std::string& relative) { return std::string(KORVEX_TEST_FIXTURES) + "/" + relative; }

platform::CpuidRegisters VendorLeaf(const std::string& vendor, std::uint32_t highest_leaf) {
  // Twelve NULs are added before the cut, so a vendor string of any length, even an empty one,
  // yields the twelve characters read below.
  const std::string padded = (vendor + std::string(12, '\0')).substr(0, 12);
  // The vendor string of leaf 0 runs through EBX, EDX and then ECX, while the registers are listed
  // EAX, EBX, ECX, EDX. That is why characters 8 to 11 come before characters 4 to 7.
  return {highest_leaf, Chars(padded, 0), Chars(padded, 8), Chars(padded, 4)};
}

platform::CpuidRegisters TextLeaf(const std::string& sixteen_characters) {
  std::string text = sixteen_characters;
  text.resize(16, '\0');
  return {Chars(text, 0), Chars(text, 4), Chars(text, 8), Chars(text, 12)};
}

platform::CpuidDump DumpOf(const std::vector<Leaves>& processors) {
  platform::CpuidDump dump;
  for (const auto& leaves : processors) dump.processors.push_back({leaves});
  return dump;
}

SimulatedMachineScope::SimulatedMachineScope(platform::CpuidDump dump, double tsc_mhz)
    : machine_(std::move(dump), tsc_mhz) {
  (void)hygiene_installed;
}

SimulatedMachineScope::SimulatedMachineScope(const std::string& dump_path, double tsc_mhz)
    : SimulatedMachineScope(platform::LoadCpuidDump(dump_path), tsc_mhz) {}

SimulatedMachineScope::~SimulatedMachineScope() = default;

}  // namespace korvex::test
