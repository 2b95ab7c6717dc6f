/*
 * Covers NoticingOpener, which passes an address on to another opener and shows it to the user if
 * that one refuses, and the wording of the notice.
 */
#include "app/behaviour/url_opener.h"

#include <gtest/gtest.h>

#include "tests/app/support/recorders.h"

namespace korvex::app {
namespace {

TEST(NoticingOpenerTest, AnOpenedAddressShowsNothingARefusedOneIsShownToTheUser) {
  test::RecordingOpener desktop;
  test::RecordingNotice notice;
  NoticingOpener opener(desktop, notice);
  EXPECT_TRUE(opener.OpenUrl("https://korvex.example/meter"));
  EXPECT_TRUE(notice.shown.empty());

  desktop.opens = false;
  EXPECT_FALSE(opener.OpenUrl("https://korvex.example/korvex/addscore.php?speed=2400"));
  // The recorder lists refused addresses too, so two entries show that the refused one was tried.
  EXPECT_EQ(desktop.opened.size(), 2u);
  EXPECT_EQ(notice.shown, std::vector<std::string>{"https://korvex.example/korvex/addscore.php?speed=2400"});
}

TEST(NoticingOpenerTest, TheNoticeEndsWithTheAddressOnALineOfItsOwn) {
  const std::string address = "https://korvex.example/korvex/addscore.php?cpudesc=Intel%20Pentium%20III&ver=2.7";
  const std::string text = UnopenedAddressText(address);
  // Guards the subtraction below: sizes are unsigned, so a shorter text would wrap round to a huge
  // position.
  ASSERT_GT(text.size(), address.size() + 2);
  EXPECT_EQ(text.substr(text.size() - address.size() - 2), "\n\n" + address);
  EXPECT_NE(text.find("could not open"), std::string::npos);
}

}  // namespace
}  // namespace korvex::app
