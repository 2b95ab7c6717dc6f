#pragma once
// What a screen reader says for the controls that are not plain text: the
// pictures, and every control that reacts to a click, by what it does. Both
// front ends give their controls these names.

#include <string_view>

namespace korvex::app::control_name {

// The main window.
inline constexpr std::string_view kTestSpeed = "Test my speed: measure the processor's clock rate";
inline constexpr std::string_view kViewScores = "View online CPU scores in your browser";
inline constexpr std::string_view kDonate = "Donate through PayPal in your browser";
inline constexpr std::string_view kCloseProgram = "Close Korvex";
inline constexpr std::string_view kLogo = "Korvex logo";
inline constexpr std::string_view kProgress = "Test progress";
inline constexpr std::string_view kAnimation = "Smiling face, turning while the test runs";
inline constexpr std::string_view kInstructions = "Instructions";

// The result window.
inline constexpr std::string_view kSubmitScore = "Submit my CPU score to the online score table in your browser";
inline constexpr std::string_view kCloseResult = "Close the result";
inline constexpr std::string_view kBandwidthLink = "Check your bandwidth: open the bandwidth meter in your browser";
inline constexpr std::string_view kBandwidthBanner = "Bandwidth meter banner: open the bandwidth meter in your browser";

// The About window.
inline constexpr std::string_view kAnotherTime = "Another time: close without visiting the sponsors";
inline constexpr std::string_view kThanks = "Thank you: open the score table in your browser and close";
inline constexpr std::string_view kSiteLink = "Korvex web site: open it in your browser";

}  // namespace korvex::app::control_name
