#pragma once
// What the main window does, without its widgets: the three-second countdown
// of ten progress ticks, the test itself (the result window opened, the clock
// measured, the rate shown), the two-frame animation, the links and the road
// out through the About window. The window forwards its events here and
// carries out what this asks of it through MainView.

#include <functional>
#include <utility>

#include "app/behaviour/url_opener.h"

namespace korvex::app {

class MainView {
 public:
  virtual ~MainView() = default;
  virtual void EnablePassTimer(bool enabled) = 0;
  virtual void EnableAnimTimer(bool enabled) = 0;
  // Repaints the progress bar at once, before the handler returns.
  virtual void RepaintBar() = 0;
  virtual void ShowSmileFrame(int frame) = 0;
  // Creates the result window, which takes its score facts as it is made.
  virtual void OpenResult() = 0;
  // Shows the rate in the result window, shows it modally and releases it.
  virtual void ShowResult(double mhz) = 0;
  virtual void HideWindow() = 0;
  // Shows the About window modally and releases it.
  virtual void RunAbout() = 0;
  virtual void CloseWindow() = 0;
};

// The clock rate in MHz, measured when the countdown ends.
using ClockRateSource = std::function<double()>;
// MeasureClockRate on the machine the program runs on.
double MeasureClockRateHere();

inline constexpr int kTicksPerTest = 10;
inline constexpr int kPassIntervalMs = 300;
inline constexpr int kAnimIntervalMs = 180;

// The filled width of the progress bar after `tick` ticks on a box `box_width`
// pixels wide: the fraction done times the width, truncated.
int BarWidthAt(int tick, int box_width);

class MainBehaviour {
 public:
  MainBehaviour(MainView& view, UrlOpener& opener, ClockRateSource measure = MeasureClockRateHere)
      : view_(view), opener_(opener), measure_(std::move(measure)) {}

  // Starts the countdown, or starts it again from 0 during a test. The bar
  // keeps its width until the next tick.
  void StartTest();
  void CountdownTick(int bar_box_width);
  void AnimationTick();
  void OpenScoreList();
  void OpenDonationPage();
  void CloseThroughAbout();

  int TickCount() const { return tick_count_; }
  int BarWidth() const { return bar_width_; }
  // The frame last shown; never reset, so each test goes on where the last stopped.
  int SmileFrame() const { return smile_frame_; }

 private:
  MainView& view_;
  UrlOpener& opener_;
  ClockRateSource measure_;
  int tick_count_ = 0;
  int bar_width_ = 0;
  int smile_frame_ = 0;
};

}  // namespace korvex::app
