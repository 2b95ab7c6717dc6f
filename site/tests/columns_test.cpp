// A decoder and its SELECT cannot drift apart unnoticed.

#include <gtest/gtest.h>

#include "site/core/store_error.h"
#include "site/store/columns.h"

namespace korvex::site {
namespace {

struct Pair {
  std::string name;
  std::int64_t count;
};
Pair DecodePair(db::Columns& c) { return {.name = c.Text(), .count = c.Integer()}; }

TEST(ColumnsTest, ARowIsReadInItsOrderAndARowOfAnotherWidthIsAnError) {
  const auto pairs = db::Decoded(db::Rows{{std::string("a"), std::int64_t{1}}, {std::string("b"), std::string("2")}},
                                 DecodePair);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].name, "b");
  EXPECT_EQ(pairs[1].count, 2);  // PostgreSQL may give a number as text
  EXPECT_FALSE(db::First(db::Rows{}, DecodePair));
  for (const db::Rows& wrong : {db::Rows{{std::string("a")}},
                                db::Rows{{std::string("a"), std::int64_t{1}, std::int64_t{2}}}}) {
    EXPECT_THROW(db::Decoded(wrong, DecodePair), StoreError);
    EXPECT_THROW(db::First(wrong, DecodePair), StoreError);
  }
}

TEST(ColumnsTest, ANullIsNoNumberWhereTheDecoderAllowsNone) {
  const db::Row row{std::string(""), std::int64_t{7}};  // the drivers give NULL as empty text
  db::Columns c(row);
  EXPECT_EQ(c.IntegerOrNull(), std::nullopt);
  EXPECT_EQ(c.IntegerOrNull(), 7);
  c.End();
}

}  // namespace
}  // namespace korvex::site
