// Three-dimensional text: the smoothness tolerance with which the glyph outlines of text objects
// are flattened into contours, and the text tools' panel state. Owns the tolerance, kept as a
// fraction (start-up and the Preferences sheet set it in percent), and the text tools' state
// record (its reset and the tools are in text_tool.cpp).
#include "tools/tools.h"

namespace {

double TextToleranceFraction = 0.01;  // 1 %
const double kLeastPercent = 0.1, kMostPercent = 25;

}  // namespace

void SetTextTolerance(double percent) {
  // a value that is no number fails both comparisons and takes the least
  if (!(percent >= kLeastPercent)) percent = kLeastPercent;
  if (percent > kMostPercent) percent = kMostPercent;
  TextToleranceFraction = percent * 0.01;
}

double GetTextTolerance() { return TextToleranceFraction * 100; }

// ---- the text tools' panel state ------------------------------------------------------------

TextToolStateRecord TextToolState = {1, 1, 0, 0.1, 0.01};
