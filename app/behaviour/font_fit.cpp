/*
 * Walks font sizes down to the first that fits, returning the last one untested.
 */
#include "app/behaviour/font_fit.h"

namespace korvex::app::layout {

int FittingFontSize(const FontSteps& steps, const std::function<bool(int size)>& fits) {
  int size = steps.wanted;
  while (size - steps.step >= steps.smallest && !fits(size)) size -= steps.step;
  return size;
}

}  // namespace korvex::app::layout
