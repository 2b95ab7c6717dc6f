// Names that look the same are one processor: each look-alike spelling of a
// name is either kept as sent and compared as that name, or refused naming
// its key.

#include <gtest/gtest.h>

#include "site/core/comparable_name.h"
#include "site/core/submission.h"
#include "site/core/table_filter.h"
#include "site/web/query.h"

namespace korvex::site {
namespace {

std::string Query(const std::string& key, const std::string& encoded) {
  std::string query = "macaddress=&speed=1&cpudesc=K6&vendor=V&speedpub=999%20Mhz"
                      "&family=x86%20Family%200%20Model%200%20Stepping%200&ver=2.7";
  const std::string plain = key == "cpudesc" ? "cpudesc=K6" : "vendor=V";
  return query.replace(query.find(plain), plain.size(), key + "=" + encoded);
}

constexpr const char* kName = "Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz";

TEST(LookAlikeNameTest, EverySpellingThatReadsTheSameIsKeptAsSentAndComparedAsOneName) {
  const char* spellings[] = {
      "Intel(R)%20Core(TM)%20i7-9700K%E2%80%8B%20CPU%20@%203.60GHz",      // zero-width space before " CPU"
      "Intel(R)%C2%A0Core(TM)%20i7-9700K%20CPU%20@%203.60GHz",            // a no-break space
      "Intel(R)%20Core(TM)%20i7-9700K%20CPU%20@%203.60GHz%E2%81%A0",      // a word joiner
      "Intel(R)%20%20Core(TM)%E3%80%80i7-9700K%20CPU%20@%203.60GHz%20",   // doubled, ideographic, trailing blanks
      "%EF%BC%A9ntel(R)%20Core(TM)%20i7-9700K%20CPU%20@%203.60GHz",       // a fullwidth I
      "Intel(R)%20Core%E2%84%A2%20i7-9700K%20CPU%20@%203.60GHz",          // U+2122 reads as TM... but not (TM)
  };
  for (const std::string key : {"cpudesc", "vendor"}) {
    for (std::size_t i = 0; i + 1 < std::size(spellings); ++i) {
      const auto checked = CheckSubmission(ReadQuery(Query(key, spellings[i])));
      ASSERT_TRUE(std::holds_alternative<Submission>(checked)) << key << "=" << spellings[i];
      const auto& s = std::get<Submission>(checked);
      const std::string& sent = key == "cpudesc" ? s.cpu_name : s.vendor;
      EXPECT_NE(sent, kName) << spellings[i];
      EXPECT_EQ(ComparableName(sent), kName) << spellings[i];
    }
  }
  const std::string trade_mark = std::get<Submission>(CheckSubmission(ReadQuery(Query("cpudesc", spellings[5])))).cpu_name;
  EXPECT_EQ(trade_mark, "Intel(R) Core\u2122 i7-9700K CPU @ 3.60GHz");
  EXPECT_EQ(ComparableName(trade_mark), "Intel(R) CoreTM i7-9700K CPU @ 3.60GHz");
}

// The form of a form is itself, even where a removed character lets a letter
// and its mark compose, so a stored form and its spelling are one processor.
TEST(LookAlikeNameTest, TheComparableFormIsItsOwnForm) {
  for (const std::string sent : {"e\u200D\u0301 Core", "Core\u2122\u00A0i7\u200B", "\uFF29ntel"}) {
    const std::string form = ComparableName(sent);
    EXPECT_EQ(ComparableName(form), form) << sent;
  }
  EXPECT_EQ(ComparableName("e\u200D\u0301"), "\u00E9");
}

TEST(LookAlikeNameTest, WhatNoFormCanRepairIsRefusedNamingTheKey) {
  const struct {
    const char* encoded;
    const char* fault;  // part of the reason; nullptr when accepted
  } cases[] = {
      {"Intel(R)%20%D0%A1ore(TM)%20i7", "scripts"},             // a Cyrillic С for the C of Core
      {"%CE%91MD%20Athlon", "scripts"},                          // a Greek Alpha for the A
      {"Intel%F3%A0%81%A8%F3%A0%81%A9", "tag characters"},       // trailing tags (U+E0068 U+E0069)
      {"e%CC%81%CC%82%CC%83", "combining marks"},                // three marks on one letter
      {"e%CC%81%CC%82", nullptr},                                // two are a letter as some languages write it
      {"%E1%BB%87", nullptr},                                    // ệ: two marks in its decomposed form
      {"%C2%A0Intel", "must be"},                                // a leading no-break space
      {"%E3%80%80Intel", "must be"},                             // a leading ideographic space
      {"%E2%80%8BIntel", nullptr},                               // a leading invisible character is dropped
      {"Core%E2%84%A2%20i7%20%D0%9F%D1%80%D0%BE%D1%86%D0%B5%D1%81%D1%81%D0%BE%D1%80", nullptr},  // words of two scripts
      {"%E6%97%A5%E6%9C%AC%E3%81%AE%E3%82%AB%E3%83%BC%E3%83%89", nullptr},  // Han with kana, as Japanese writes
  };
  for (const auto& c : cases) {
    for (const std::string key : {"cpudesc", "vendor"}) {
      const auto checked = CheckSubmission(ReadQuery(Query(key, c.encoded)));
      if (c.fault == nullptr) {
        EXPECT_TRUE(std::holds_alternative<Submission>(checked)) << key << "=" << c.encoded;
        continue;
      }
      ASSERT_TRUE(std::holds_alternative<Rejection>(checked)) << key << "=" << c.encoded;
      EXPECT_EQ(std::get<Rejection>(checked).key, key) << c.encoded;
      EXPECT_NE(std::get<Rejection>(checked).reason.find(c.fault), std::string::npos)
          << c.encoded << ": " << std::get<Rejection>(checked).reason;
    }
  }
}

// U+FDFA is one character that NFKC spells as 18: the bound holds for the
// form that is stored and shown.
TEST(LookAlikeNameTest, TheLengthBoundHoldsForTheFormThatIsShown) {
  std::string wide;
  for (int i = 0; i < 3; ++i) wide += "%EF%B7%BA";
  EXPECT_TRUE(std::holds_alternative<Submission>(CheckSubmission(ReadQuery(Query("cpudesc", wide)))));
  wide += "%EF%B7%BA";
  EXPECT_TRUE(std::holds_alternative<Rejection>(CheckSubmission(ReadQuery(Query("cpudesc", wide)))));
}

TEST(LookAlikeNameTest, TheTableFiltersAreKeptAsTypedAndRefuseDirectionControls) {
  const auto search = CheckTableQuery(ReadQuery("q=Core%C2%A0i7%E2%80%8B&vendor=%EF%BC%A9ntel"));
  ASSERT_TRUE(std::holds_alternative<TableFilter>(search));
  EXPECT_EQ(std::get<TableFilter>(search).search, "Core\u00A0i7\u200B");
  EXPECT_EQ(std::get<TableFilter>(search).vendor, "\uFF29ntel");
  for (const char* query : {"q=%E2%80%AEx", "vendor=x%E2%81%A6"}) {
    const auto refused = CheckTableQuery(ReadQuery(query));
    ASSERT_TRUE(std::holds_alternative<Rejection>(refused)) << query;
    EXPECT_NE(std::get<Rejection>(refused).reason.find("direction"), std::string::npos);
  }
}

}  // namespace
}  // namespace korvex::site
