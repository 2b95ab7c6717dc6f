// A score submission is accepted exactly in the form the Korvex program sends
// it, and every other form is refused naming the wrong key.

#include <gtest/gtest.h>

#include "site/core/html.h"
#include "site/web/markup.h"
#include "site/core/utf8.h"
#include "site/web/query.h"
#include "site/core/submission.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

constexpr const char* kProgramQuery =
    "macaddress=001B213C4D5E&speed=2395&cpudesc=Intel%20Pentium%20III&vendor=Intel%20Corporation"
    "&speedpub=2.4%20Ghz&family=x86%20Family%206%20Model%207%20Stepping%203&ver=2.7";

TEST(SubmissionTest, TheProgramsAddressIsAcceptedWithEveryFact) {
  const auto checked = CheckSubmission(ReadQuery(kProgramQuery));
  ASSERT_TRUE(std::holds_alternative<Submission>(checked));
  const auto& s = std::get<Submission>(checked);
  EXPECT_EQ(s.machine, "001B213C4D5E");
  EXPECT_EQ(s.speed, 2395);
  EXPECT_EQ(s.cpu_name, "Intel Pentium III");
  EXPECT_EQ(s.vendor, "Intel Corporation");
  EXPECT_EQ(s.speed_published, "2.4 Ghz");
  EXPECT_EQ(s.signature, "x86 Family 6 Model 7 Stepping 3");
  EXPECT_EQ(s.version, "2.7");
}

TEST(SubmissionTest, ValuesAreReadAsUtf8OrElseAsWindows1252) {
  struct Case {
    const char* encoded;
    const char* text;
  };
  const Case cases[] = {
      {"Caf%C3%A9%20%E2%84%A2", "Café ™"},         // UTF-8 stays
      {"Caf%E9%20%99", "Café ™"},                   // the program's ANSI bytes
      {"%80%20(R)", "€ (R)"},
      {"(R)&x", nullptr},  // a bare "&" cuts the value: the rest is an unknown key
      {"AMD%20Athlon(tm)%20%26%20more", "AMD Athlon(tm) & more"},
      {"a+b", "a b"},
  };
  for (const auto& c : cases) {
    const std::string query = std::string("macaddress=&speed=1&cpudesc=") + c.encoded +
                              "&vendor=V&speedpub=999%20Mhz&family=x86%20Family%200%20Model%200%20Stepping%200&ver=2.7";
    const auto checked = CheckSubmission(ReadQuery(query));
    if (c.text == nullptr) {
      EXPECT_TRUE(std::holds_alternative<Rejection>(checked)) << c.encoded;
    } else {
      ASSERT_TRUE(std::holds_alternative<Submission>(checked)) << c.encoded << ": " << std::get<Rejection>(checked).key;
      EXPECT_EQ(std::get<Submission>(checked).cpu_name, c.text);
    }
  }
  EXPECT_EQ(ToUtf8("\x80\x81\x9F"), "€\xC2\x81Ÿ");
}

TEST(SubmissionTest, EveryOtherFormIsRefusedNamingItsKey) {
  const std::string good = kProgramQuery;
  auto with = [&good](const std::string& key, const std::string& value) {
    const std::size_t start = good.find(key + "=") + key.size() + 1;
    const std::size_t end = good.find('&', start);
    return good.substr(0, start) + value + (end == std::string::npos ? "" : good.substr(end));
  };
  struct Case {
    std::string query;
    std::string key;
  };
  const std::vector<Case> cases{
      {good.substr(good.find("&speed=") + 1), "macaddress"},  // missing
      {good + "&speed=3000", "speed"},                         // repeated
      {good + "&admin=1", "admin"},                            // unknown
      {good + "&%3Cb%3E=1", "(an unreadable key)"},
      {with("macaddress", "001B213C4D5"), "macaddress"},
      {with("macaddress", "001B213C4D5G"), "macaddress"},
      {with("speed", "0"), "speed"},
      {with("speed", "100001"), "speed"},
      {with("speed", "-5"), "speed"},
      {with("speed", "2395.5"), "speed"},
      {with("speed", "02395"), "speed"},
      {with("speed", ""), "speed"},
      {with("cpudesc", ""), "cpudesc"},
      {with("cpudesc", std::string(65, 'x')), "cpudesc"},
      {with("cpudesc", "Pentium%0AIII"), "cpudesc"},
      {with("cpudesc", "Pentium%00"), "cpudesc"},
      {with("cpudesc", "Pentium%C2%85"), "cpudesc"},  // C1 control in UTF-8
      {with("vendor", "Intel%7F"), "vendor"},
      {with("speedpub", "fast"), "speedpub"},
      {with("speedpub", "1000%20Mhz"), "speedpub"},
      {with("speedpub", "2.4Ghz"), "speedpub"},
      {with("family", "6"), "family"},
      {with("family", "x86%20Family%206%20Model%207"), "family"},
      {with("family", "x86%20Family%206%20Model%207%20Stepping%203%20"), "family"},
      {with("ver", "2.7.1"), "ver"},
      {with("ver", "%2"), "query"},
  };
  for (const auto& c : cases) {
    const auto checked = CheckSubmission(ReadQuery(c.query));
    ASSERT_TRUE(std::holds_alternative<Rejection>(checked)) << c.query;
    EXPECT_EQ(std::get<Rejection>(checked).key, c.key) << c.query;
  }
}

// The query of a good submission with `cpudesc` set to an encoded value.
std::string WithName(const std::string& encoded) {
  return "macaddress=&speed=1&cpudesc=" + encoded +
         "&vendor=V&speedpub=999%20Mhz&family=x86%20Family%200%20Model%200%20Stepping%200&ver=2.7";
}

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The bound counts characters, not bytes: 64 of any width pass, 65 do not.
TEST(SubmissionTest, ANameOf64CharactersOfAnyWidthIsAcceptedAnd65AreRefused) {
  const std::vector<std::string> characters{
      "x",             // one byte
      "%C3%A9",        // é, two bytes of UTF-8
      "%E2%82%AC",     // €, three
      "%F0%9D%84%9E",  // 𝄞, four
      "%E9",           // é as the program's Windows-1252 byte, two bytes once read
  };
  for (const auto& c : characters) {
    const auto at_bound = CheckSubmission(ReadQuery(WithName(Repeated(c, 64))));
    ASSERT_TRUE(std::holds_alternative<Submission>(at_bound)) << c;
    EXPECT_EQ(Utf8Length(std::get<Submission>(at_bound).cpu_name), 64u) << c;
    const auto past = CheckSubmission(ReadQuery(WithName(Repeated(c, 65))));
    ASSERT_TRUE(std::holds_alternative<Rejection>(past)) << c;
    EXPECT_EQ(std::get<Rejection>(past).key, "cpudesc") << c;
  }
}

// A name must show something and must not turn the text around it: names of
// only invisible characters, and direction overrides or isolates anywhere,
// are refused naming the key; joiners and marks inside a visible name stay.
TEST(SubmissionTest, InvisibleNamesAndDirectionControlsAreRefusedNamingTheKey) {
  struct Case {
    const char* encoded;
    bool accepted;
  };
  const Case cases[] = {
      {"%E2%80%8B", false},                       // U+200B zero-width space
      {"%E2%80%8B%E2%80%8C%E2%80%8D", false},     // zero-width space, non-joiner, joiner
      {"%C2%AD", false},                          // soft hyphen
      {"%EF%BB%BF", false},                       // U+FEFF
      {"%E2%81%A0%E2%81%A4", false},              // word joiner, invisible plus
      {"%E3%85%A4", false},                       // Hangul filler
      {"%EF%B8%8F", false},                       // variation selector 16
      {"%F3%A0%80%81%F3%A0%81%81", false},        // tag characters
      {"%C2%A0%E3%80%80", false},                 // no-break and ideographic spaces
      {"%E2%A0%80", false},                       // blank braille pattern
      {"%A0", false},                             // Windows-1252 no-break space
      {"%E2%80%AEIntel", false},                  // U+202E right-to-left override
      {"Intel%E2%80%AA", false},                  // U+202A
      {"Core%E2%80%AC", false},                   // U+202C pop directional formatting
      {"%E2%81%A6AMD%E2%81%A9", false},           // U+2066 isolate .. U+2069 pop
      {"AMD%E2%81%A8", false},                    // U+2068 first-strong isolate
      {"Intel%E2%80%8BCore", true},               // an invisible character inside a visible name
      {"%E2%80%8BK6", true},
      {"%D7%90%D7%91%E2%80%8F%20K6", true},       // Hebrew with a right-to-left mark
      {"Core%E2%84%A2%20i7", true},
  };
  for (const auto& c : cases) {
    for (const std::string key : {"cpudesc", "vendor"}) {
      std::string query = WithName("K6");
      if (key == "vendor") query.replace(query.find("vendor=V"), 8, std::string("vendor=") + c.encoded);
      else query = WithName(c.encoded);
      const auto checked = CheckSubmission(ReadQuery(query));
      if (c.accepted) {
        EXPECT_TRUE(std::holds_alternative<Submission>(checked)) << key << "=" << c.encoded;
      } else {
        ASSERT_TRUE(std::holds_alternative<Rejection>(checked)) << key << "=" << c.encoded;
        EXPECT_EQ(std::get<Rejection>(checked).key, key) << c.encoded;
      }
    }
  }
}

// Windows-1252's 0x80..0x9F as the code page defines them; its five
// undefined bytes become the C1 control character of the same number.
TEST(SubmissionTest, EveryByteFrom0x80To0x9FReadsAsTheWindows1252CodePageSays) {
  const char* const code_page[32] = {
      "€", "\u0081", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "\u008D", "Ž", "\u008F",
      "\u0090", "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "\u009D", "ž", "Ÿ",
  };
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    const std::string lone(1, static_cast<char>(byte));
    EXPECT_EQ(ToUtf8(lone), code_page[byte - 0x80]) << std::hex << byte;
    EXPECT_EQ(ToUtf8("a" + lone + "b"), std::string("a") + code_page[byte - 0x80] + "b") << std::hex << byte;
  }
}

TEST(SubmissionTest, PublishedSpeedsOfEveryLocaleAndMachineDigitsOfEitherCaseAreAccepted) {
  for (const char* pub : {"0%20Mhz", "999%20Mhz", "1.0%20Ghz", "2%2C4%20Ghz", "4%2C294%2C967.3%20Ghz",
                          "1%C2%A0000%2C5%20Ghz"}) {
    const std::string query = std::string("macaddress=001b213c4d5e&speed=100000&cpudesc=A&vendor=B&speedpub=") + pub +
                              "&family=x86%20Family%2015%20Model%202%20Stepping%209&ver=2.7";
    const auto checked = CheckSubmission(ReadQuery(query));
    ASSERT_TRUE(std::holds_alternative<Submission>(checked)) << pub;
    EXPECT_EQ(std::get<Submission>(checked).machine, "001B213C4D5E");
  }
}

TEST(HtmlTest, EscapesEveryCharacterThatCouldEndATextOrAttribute) {
  EXPECT_EQ(EscapeHtml("<script>\"a\" & 'b'</script>"), "&lt;script&gt;&quot;a&quot; &amp; &#39;b&#39;&lt;/script&gt;");
  EXPECT_EQ(UrlEncode("a b&c=é"), "a%20b%26c%3D%C3%A9");
  EXPECT_EQ(Ellipsis("Ünïcödé", 3), "Ünï…");
  EXPECT_EQ(Ellipsis("abc", 3), "abc");
}

}  // namespace
}  // namespace korvex::site
