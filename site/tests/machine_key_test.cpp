// A machine key is read from 64 hexadecimal digits and nothing else: what a
// number reader would also take (a blank, a sign) is refused, not read as
// another key.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "site/core/machine_key.h"

namespace korvex::site {
namespace {

TEST(MachineKeyTest, OnlyHexadecimalDigitsMakeAKey) {
  const std::string rest(62, '7');
  EXPECT_EQ(MachineKey::FromHex("07" + rest).Fingerprint(), MachineKey::FromHex("07" + rest + "\n").Fingerprint());
  EXPECT_EQ(MachineKey::FromHex(std::string(64, 'A')).Fingerprint(),
            MachineKey::FromHex(std::string(64, 'a')).Fingerprint());
  for (const std::string& wrong : {" 7" + rest, "+7" + rest, "-1" + rest, "0x" + rest})
    EXPECT_THROW(MachineKey::FromHex(wrong), std::invalid_argument) << wrong;
}

}  // namespace
}  // namespace korvex::site
