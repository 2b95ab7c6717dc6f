/*
 * Checks the path from processor facts to the score address: GatherFacts reads them from the
 * current machine, RoundedSpeed and EncodeQueryValue prepare the values, and ScoreUrl joins them.
 * Most tests install a simulated machine through SimulatedMachineScope, which has to stay alive
 * while facts are gathered. DecodedQuery turns an address back into keys and values, so a test can
 * compare what a receiver would read with what was put in.
 */
#include "app/behaviour/score_submission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace korvex::app {
namespace {

using test::DumpOf;
using test::Leaves;
using test::SimulatedMachineScope;
using test::TextLeaf;
using test::VendorLeaf;

// The query of a score address taken apart and decoded again.
std::vector<std::pair<std::string, std::string>> DecodedQuery(const std::string& url) {
  // Takes digits and capital letters only, which is enough for the encoder's output: 'A' gives 10,
  // but a small 'a' would give 42.
  auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  // A list and not a map, so that a repeated or misplaced key shows up in the comparison.
  std::vector<std::pair<std::string, std::string>> keys;
  std::string query = url.substr(url.find('?') + 1);
  while (!query.empty()) {
    const std::string pair = query.substr(0, query.find('&'));
    // Removes the pair with the '&' after it; the last pair has none, and there the two sizes are
    // equal.
    query.erase(0, pair.size() + (pair.size() < query.size() ? 1 : 0));
    const std::size_t equals = pair.find('=');
    std::string value;
    for (std::size_t i = equals + 1; i < pair.size(); ++i) {
      if (pair[i] == '%') {
        // For "%2B" this is 2 * 16 + 11 = 43, the code of '+'.
        value += static_cast<char>(hex(pair[i + 1]) * 16 + hex(pair[i + 2]));
        // Skips the two hex digits; the loop's own increment skips the percent sign.
        i += 2;
      } else {
        value += pair[i];
      }
    }
    keys.emplace_back(pair.substr(0, equals), value);
  }
  return keys;
}

// An Intel processor whose brand string is `brand` (up to 48 bytes).
Leaves ProcessorNamed(const std::string& brand) {
  // Padding to 48 bytes fills all three brand leaves of 16 bytes each and keeps the substr calls
  // below within range; a longer brand is cut.
  std::string padded = brand;
  padded.resize(48, '\0');
  return {{0, VendorLeaf("GenuineIntel", 1)},
          {1, {0x673, 0, 0, 0}},
          {0x80000000, {0x80000004, 0, 0, 0}},
          {0x80000002, TextLeaf(padded.substr(0, 16))},
          {0x80000003, TextLeaf(padded.substr(16, 16))},
          {0x80000004, TextLeaf(padded.substr(32, 16))}};
}

TEST(RoundedSpeed, HalvesGoToTheEvenNeighbourAndOnlyThirtyTwoBitsAreKept) {
  // Ties show the rounding: 2400.5 goes down to 2400 and 2401.5 up to 2402. 2147483648 is 2^31 and
  // wraps to the lowest 32-bit value, while 4294967301 is 2^32 + 5 and keeps 5. Not-a-number and
  // infinity are sent as 0.
  const std::pair<double, std::int32_t> cases[] = {
      {2400.5, 2400},       {2401.5, 2402},        {2400.49, 2400},      {2400.51, 2401},
      {0.0, 0},             {0.5, 0},              {1.5, 2},             {-2.5, -2},
      {2147483648.0, -2147483647 - 1},             {4294967301.0, 5},    {std::nan(""), 0},
      {HUGE_VAL, 0},
  };
  for (const auto& [mhz, sent] : cases) EXPECT_EQ(RoundedSpeed(mhz), sent) << mhz;
}

TEST(QueryValue, OnlyUnreservedCharactersStayAsTheyAre) {
  // The row with a zero byte gives its length, 8, because a string built from the bare literal
  // would end at that byte.
  const std::pair<std::string, std::string> cases[] = {
      {"Intel Pentium III", "Intel%20Pentium%20III"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a&b=c#d+e%f", "a%26b%3Dc%23d%2Be%25f"},
      {"(R) \"quoted\" 'single'", "%28R%29%20%22quoted%22%20%27single%27"},
      {std::string("nul\0tab\t", 8), "nul%00tab%09"},
      {"\xC2\xAE\xFF", "%C2%AE%FF"},
      {"", ""},
  };
  for (const auto& [value, encoded] : cases) EXPECT_EQ(EncodeQueryValue(value), encoded) << value;
}

TEST(ScoreAddress, KeysInOrderWithBlanksAsPercentTwenty) {
  const ScoreFacts facts{"001B213C4D5E", "Intel Pentium III", "Intel Corporation", "2.4 Ghz",
                         "x86 Family 6 Model 7 Stepping 3"};
  EXPECT_EQ(ScoreUrl("https://korvex.example/", facts, 2400.5),
            "https://korvex.example/korvex/addscore.php?macaddress=001B213C4D5E&speed=2400"
            "&cpudesc=Intel%20Pentium%20III&vendor=Intel%20Corporation&speedpub=2.4%20Ghz"
            "&family=x86%20Family%206%20Model%207%20Stepping%203&ver=2.7");
}

TEST(ScoreAddress, EmptyFactsAreSentEmpty) {
  EXPECT_EQ(ScoreUrl("https://korvex.example/", ScoreFacts{}, 0.0),
            "https://korvex.example/korvex/addscore.php?macaddress=&speed=0&cpudesc=&vendor=&speedpub=&family="
            "&ver=2.7");
}

TEST(ScoreAddress, HostileBrandStringsCanNeitherAddNorCutAKey) {
  // The brands carry the characters that separate, end or escape parts of a query, as well as
  // control bytes and bytes that are not valid UTF-8.
  const std::string brands[] = {
      "Evil&speed=99999&ver=9",
      "Name#fragment",
      "A+B=C%20D%",
      "\"quoted\" 'single' <tag>",
      std::string("ctrl\x01\x1F\x7F mid\0dle", 15),
      "\xC3\xA9l\xC3\xA8ve \xFF\xFE",
      "&&&&====####",
  };
  for (const auto& brand : brands) {
    // Made anew for each brand, and still in force when the name is read again at the end of the
    // loop body.
    SimulatedMachineScope scope(DumpOf({ProcessorNamed(brand)}));
    const ScoreFacts facts = GatherFacts();
    const auto keys = DecodedQuery(ScoreUrl("https://korvex.example/", facts, 1234.0));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"macaddress", facts.mac_address}, {"speed", "1234"},           {"cpudesc", facts.cpu_desc},
        {"vendor", facts.vendor_name},     {"speedpub", facts.speed_pub}, {"family", facts.family_text},
        {"ver", "2.7"}};
    // Comparing the full list catches an added, lost or reordered key as well as a changed value.
    EXPECT_EQ(keys, expected) << brand;
    EXPECT_EQ(facts.cpu_desc, divir::GlobalCpu().Processors(0)->Name()->AsString());
  }
}

TEST(MachineIdentifier, NodeBytesOfATimeBasedUuidOrNothing) {
  SimulatedMachineScope scope(DumpOf({ProcessorNamed("x")}));
  // The last six of the sixteen bytes are the node, here 00 1B 21 AC 4D 5E; they come out as
  // twelve capital hex digits without separators.
  scope->SetNextUuid(platform::Uuid{0x6B, 0x29, 0xFC, 0x40, 0xCA, 0x47, 0x11, 0xEE, 0x9F, 0x2A, 0x00, 0x1b, 0x21,
                                    0xAc, 0x4D, 0x5e});
  EXPECT_EQ(MachineIdentifier(), "001B21AC4D5E");
  scope->SetNextUuid(std::nullopt);
  EXPECT_EQ(MachineIdentifier(), "");
  EXPECT_EQ(GatherFacts().mac_address, "");
}

TEST(GatherFacts, FactsOfProcessorZeroInOrder) {
  // The second processor has another vendor and brand, so a fact taken from the wrong one would
  // show. The first brand begins with two blanks, which the expected description no longer has.
  Leaves second = ProcessorNamed("Second Processor");
  second[0] = VendorLeaf("AuthenticAMD", 1);
  SimulatedMachineScope scope(DumpOf({ProcessorNamed("  Korvex Test CPU @ 2.40GHz"), second}), 2394.99);
  const std::uint64_t start = scope->NowNs();
  const ScoreFacts facts = GatherFacts();
  EXPECT_EQ(facts, (ScoreFacts{"001B213C4D5E", "Korvex Test CPU @ 2.40GHz", "Intel Corporation", "2.4 Ghz",
                               "x86 Family 6 Model 7 Stepping 3"}));
  EXPECT_EQ(scope->NowNs() - start, 200'000'000U) << "the library measures once, for 200 ms";
}

TEST(GatherFacts, RealMachineGivesTheAddressItsShape) {
  // No simulated machine is installed here, so the checks hold to the form of the address and to
  // what the library itself reports. The identifier may be empty.
  const ScoreFacts facts = GatherFacts();
  const std::string url = ScoreUrl("https://korvex.example/", facts, 2400.0);
  const auto keys = DecodedQuery(url);
  // Must stop the test on failure, since the lines below index into keys.
  ASSERT_EQ(keys.size(), 7U) << url;
  const std::string& mac = keys[0].second;
  EXPECT_TRUE(mac.empty() || (mac.size() == 12 && mac.find_first_not_of("0123456789ABCDEF") == std::string::npos))
      << mac;
  EXPECT_EQ(keys[1], (std::pair<std::string, std::string>{"speed", "2400"}));
  const auto cpu = divir::GlobalCpu().Processors(0);
  EXPECT_EQ(keys[3].second, cpu->Vendor()->Name());
  EXPECT_EQ(keys[5].second, cpu->Signature()->AsString());
  EXPECT_EQ(url.find(' '), std::string::npos);
}

}  // namespace
}  // namespace korvex::app
