// Only web and mail addresses ever reach the Windows shell.

#include <gtest/gtest.h>

#include "platform/win32/web_address.h"

namespace platform {
namespace {

// Runs a table of addresses through IsWebAddress, then checks that OpenWebAddress refuses a
// program name and a path by returning false.
TEST(WebAddress, OnlyWebAndMailAddressesAreOpened) {
  const struct {
    const char* address;
    bool web;
  } cases[] = {
      {"https://korvex.example/korvex/cpulist.php", true},
      {"HTTP://korvex.example/meter", true},
      {"https://korvex.example/korvex/addscore.php?macaddress=&speed=2400&cpudesc=Intel%20Pentium", true},
      {"mailto:someone@korvex.example", true},
      {"https://", false},
      {"", false},
      {"calc.exe", false},
      {"C:\\Windows\\System32\\cmd.exe", false},
      {"file:///C:/Windows/System32/cmd.exe", false},
      {"https://korvex.example/a b", false},
      {"https://korvex.example/\" & calc", false},
      {"https://korvex.example/\r\n", false},
      {" https://korvex.example/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
  // Refused before the shell is asked: nothing runs.
  EXPECT_FALSE(OpenWebAddress("calc.exe"));
  EXPECT_FALSE(OpenWebAddress("C:\\Windows\\System32\\cmd.exe"));
}

}  // namespace
}  // namespace platform
