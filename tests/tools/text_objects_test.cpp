// The smoothness tolerance of text objects: kept as a fraction of the percent given, within
// 0.1 .. 25 percent, a value that is no number taking the least.
#include "tools/tools.h"

#include <math.h>

#include <gtest/gtest.h>

namespace {

struct ToleranceCase {
  double given;
  double kept;  // percent, as GetTextTolerance answers
};

TEST(TextTolerance, IsKeptWithinItsLimits) {
  const ToleranceCase cases[] = {{0.05, 0.1}, {30, 25},      {1, 1},   {0.1, 0.1},
                                 {25, 25},    {7.5, 7.5},    {-3, 0.1}, {NAN, 0.1},
                                 {INFINITY, 25}};
  for (const ToleranceCase& c : cases) {
    SetTextTolerance(c.given);
    EXPECT_NEAR(c.kept, GetTextTolerance(), 1e-12) << c.given;
  }
  SetTextTolerance(1);
}

}  // namespace
