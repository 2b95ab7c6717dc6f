/*
 * Builds the About window's plain texts as records of name, control number, box, caption and
 * style, which a front end can turn into widgets. They come as two lists because each is measured
 * from a different corner.
 */
#include "app/behaviour/about_window_description.h"

#include "app/behaviour/site.h"

namespace korvex::app::about_window {

using layout::Align;

std::vector<layout::Text> WindowTexts() {
  return {
      {"lblOstrel", kProductNameNumber, {6, 54, 62, 14}, "Korvex", {.points = 7, .bold = true, .align = Align::Centre}},
      {"lblProgname", kTitleNumber, {82, 10, 245, 16}, "Korvex by Quenwick Software", {.bold = true}},
      {"Label1", kNoCostNumber, {12, 126, 315, 16}, "No cost to you: ", {.colour = palette::kRed}},
      {"Label2", kSponsorPleaNumber, {12, 144, 315, 32},
       "Please take 5 seconds to visit my sponsors who help support Korvex. ",
       {.colour = palette::kRed, .wrap = true, .from_top = true}},
      {"Label5", kDonateHintNumber, {20, 250, 200, 20}, "You can also donate here -->>",
       {.colour = palette::kRed, .align = Align::Right}},
  };
}

std::vector<layout::Text> SiteBoxTexts() {
  return {
      {"lblChristmas", kCopyrightNumber, {10, 32, 217, 18}, "\u00A9 2004-2009 Quenwick Software", {}},
      {"lblVersion", kVersionNumber, {10, 54, 217, 18}, "version " + std::string(kVersionText) + " (May 21st 2009)", {}},
  };
}

}  // namespace korvex::app::about_window
