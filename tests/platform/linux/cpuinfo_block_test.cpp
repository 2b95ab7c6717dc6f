// The two lines the clock readers take from /proc/cpuinfo, on blocks laid out
// as the kernel writes them (arch/x86/kernel/cpu/proc.c, show_cpuinfo).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/linux/cpuinfo_block.h"

namespace platform::linux_clocks {
namespace {

// Blocks in the layout of /proc/cpuinfo are read from a string stream by ReadFirstProcessorLines,
// and the flags and cpu MHz values it returns are compared with those in the table. A second test
// looks at where the stream stands afterwards, to see that reading stopped at the end of the first
// block.
struct CpuinfoCase {
  const char* what;
  const char* text;
  // The text after the colon with its leading blank kept: "flags\t\t: fpu" gives " fpu", while
  // "cpu MHz:5" gives "5". A missing line and an empty value both read as "".
  const char* flags;
  const char* cpu_mhz;
};

const CpuinfoCase kCases[] = {
    {"the first block's lines, the second block's left unread",
     "processor\t: 0\ncpu MHz\t\t: 2596.120\nflags\t\t: fpu tsc aperfmperf\npower management:\n\n"
     "processor\t: 1\ncpu MHz\t\t: 3000.000\nflags\t\t: fpu\n\n",
     " fpu tsc aperfmperf", " 2596.120"},
    {"a line the first block lacks is not taken from the next",
     "processor\t: 0\nflags\t\t: fpu\n\nprocessor\t: 1\ncpu MHz\t\t: 3000.000\n\n", " fpu", ""},
    {"names that only begin or end like the two are other lines",
     "processor\t: 0\nvmx flags\t: vnmi ept\ncpu MHz dynamic\t: 1\nflags2\t: no\nflags\t\t: sse2\ncpu MHz\t\t: 800.000\n\n",
     " sse2", " 800.000"},
    {"the first of two lines of one name counts",
     "flags\t\t: first\nflags\t\t: second\ncpu MHz\t\t: 1.0\ncpu MHz\t\t: 2.0\n", " first", " 1.0"},
    {"lines without a colon and empty values",
     "a line without a colon\nflags\t\t:\ncpu MHz:5\n", "", "5"},
    {"an empty file", "", "", ""},
};

TEST(CpuinfoFirstBlock, TakesFlagsAndMhzOfTheFirstProcessorOnly) {
  for (const CpuinfoCase& each : kCases) {
    std::istringstream cpuinfo(each.text);
    const FirstProcessorLines lines = ReadFirstProcessorLines(cpuinfo);
    EXPECT_EQ(lines.flags, each.flags) << each.what;
    EXPECT_EQ(lines.cpu_mhz, each.cpu_mhz) << each.what;
  }
}

TEST(CpuinfoFirstBlock, ReadsNoFurtherThanTheFirstBlock) {
  std::istringstream cpuinfo("processor\t: 0\nflags\t\t: fpu\n\nprocessor\t: 1\ncpu MHz\t\t: 3000.000\n\n");
  ReadFirstProcessorLines(cpuinfo);
  std::string next;
  // The blank line that ends the first block has been consumed, so the next line is the second
  // block's first.
  ASSERT_TRUE(std::getline(cpuinfo, next));
  EXPECT_EQ(next, "processor\t: 1");
}

}  // namespace
}  // namespace platform::linux_clocks
