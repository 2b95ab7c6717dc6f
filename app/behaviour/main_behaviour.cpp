#include "app/behaviour/main_behaviour.h"

#include "app/behaviour/clock_rate.h"
#include "app/behaviour/site.h"
#include "platform/machine.h"

namespace korvex::app {

double MeasureClockRateHere() { return MeasureClockRate(platform::CurrentMachine()); }

int BarWidthAt(int tick, int box_width) {
  const double done = tick * 10 / 100.0;
  return static_cast<int>(done * box_width);
}

void MainBehaviour::StartTest() {
  tick_count_ = 0;
  view_.EnablePassTimer(true);
  view_.EnableAnimTimer(true);
}

void MainBehaviour::CountdownTick(int bar_box_width) {
  ++tick_count_;
  bar_width_ = BarWidthAt(tick_count_, bar_box_width);
  view_.RepaintBar();
  if (tick_count_ == kTicksPerTest) {
    view_.EnableAnimTimer(false);
    view_.EnablePassTimer(false);
    // The facts of the score address are taken before the measurement.
    view_.OpenResult();
    const double mhz = measure_();
    view_.ShowResult(mhz);
  }
}

void MainBehaviour::AnimationTick() {
  smile_frame_ = smile_frame_ == 0 ? 1 : 0;
  view_.ShowSmileFrame(smile_frame_);
}

void MainBehaviour::OpenScoreList() { opener_.OpenUrl(SiteAddress(site_path::kScoreList)); }

void MainBehaviour::OpenDonationPage() { opener_.OpenUrl(SiteAddress(site_path::kDonation)); }

// A test still counting down must not go on inside the About window's modal
// loop: both timers stop before the window goes.
void MainBehaviour::CloseThroughAbout() {
  view_.EnableAnimTimer(false);
  view_.EnablePassTimer(false);
  view_.HideWindow();
  view_.RunAbout();
  view_.CloseWindow();
}

}  // namespace korvex::app
