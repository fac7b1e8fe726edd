// The math wrappers and the math-error handler: a library error shows one "MathError" stop
// box naming the function, the kind and the arguments, and the failed call yields 0.0; the
// square root is the processor's and reports nothing.
#include <gtest/gtest.h>

#include "core/core.h"
#include "tests/support/test_support.h"

#include <math.h>

namespace {

class MathHelpers : public ::testing::Test {
 protected:
  void SetUp() override { InstallMathError(); }
};

const UINT kStopBox = MB_TASKMODAL | MB_ICONSTOP | MB_OK;

}  // namespace

TEST_F(MathHelpers, ArgumentsOutsideTheDomainShowOneBoxAndYieldZero) {
  struct Case {
    double (*fn)(double);
    double x;
    const char* text;
  } cases[] = {
      {ArcCos, 2.0, "acos: Domain error (2.000000)\n"},
      {ArcCos, -1.5, "acos: Domain error (-1.500000)\n"},
      {ArcSin, 1.25, "asin: Domain error (1.250000)\n"},
      {ArcSin, -3.0, "asin: Domain error (-3.000000)\n"},
  };
  for (const Case& c : cases) {
    BoxRecorder boxes;
    double r = c.fn(c.x);
    EXPECT_EQ(0.0, r) << c.text;  // 0.0, not a NaN
    ASSERT_EQ(1u, boxes.boxes.size()) << c.text;
    EXPECT_EQ(c.text, boxes.boxes[0].text);
    EXPECT_EQ("MathError", boxes.boxes[0].caption);
    EXPECT_EQ(kStopBox, boxes.boxes[0].style);
    EXPECT_EQ(nullptr, boxes.boxes[0].owner);
  }
}

TEST_F(MathHelpers, ArgumentsInsideTheDomainShowNothing) {
  BoxRecorder boxes;
  EXPECT_EQ(acos(0.5), ArcCos(0.5));
  EXPECT_EQ(0.0, ArcCos(1.0));
  EXPECT_EQ(M_PI, ArcCos(-1.0));
  EXPECT_EQ(M_PI / 2, ArcSin(1.0));
  EXPECT_EQ(asin(-0.25), ArcSin(-0.25));
  EXPECT_EQ(0u, boxes.boxes.size());
}

TEST_F(MathHelpers, MathFunctionsOfMingwReachTheHandlerToo) {
  // mingw-w64 implements sqrt and log itself and reports their errors to the same handler
  volatile double minusOne = -1.0;
  BoxRecorder boxes;
  double r = sqrt(minusOne);
  (void)r;
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("sqrt: Domain error (-1.000000)\n", boxes.boxes[0].text);
  EXPECT_EQ("MathError", boxes.boxes[0].caption);
}

TEST_F(MathHelpers, HandlerNamesEveryKindAndSetsTheResultToZero) {
  struct Case {
    int type;
    const char* name;
    double arg1, arg2;
    const char* text;
  } cases[] = {
      {_DOMAIN, "acos", 2, 0, "acos: Domain error (2.000000)\n"},
      {_SING, "log", 0, 0, "log: Singularity error (0.000000)\n"},
      {_OVERFLOW, "exp", 1000, 0, "exp: Overflow error (1000.000000)\n"},
      {_UNDERFLOW, "exp", -1000, 0, "exp: Underflow error (-1000.000000)\n"},
      {_TLOSS, "sin", 1e10, 0, "sin: Total loss of significance error (10000000000.000000)\n"},
      {_PLOSS, "tan", 0.25, 0, "tan: Partial loss of significance error (0.250000)\n"},
      {0, "acos", 1, 0, "acos: Unknown error (1.000000)\n"},
      {7, "acos", 1, 0, "acos: Unknown error (1.000000)\n"},
      // functions of two arguments show both
      {_DOMAIN, "pow", -2, 0.5, "pow: Domain error (-2.000000,0.500000)\n"},
      {_DOMAIN, "atan2", 0, 0, "atan2: Domain error (0.000000,0.000000)\n"},
      {_SING, "pow", 0, -1, "pow: Singularity error (0.000000,-1.000000)\n"},
  };
  for (const Case& c : cases) {
    BoxRecorder boxes;
    _exception e = {c.type, c.name, c.arg1, c.arg2, 123.0};
    EXPECT_EQ(1, MathError(&e));
    EXPECT_EQ(0.0, e.retval);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(c.text, boxes.boxes[0].text);
    EXPECT_EQ("MathError", boxes.boxes[0].caption);
    EXPECT_EQ(kStopBox, boxes.boxes[0].style);
  }
}

TEST_F(MathHelpers, SquareRootIsTheProcessorsAndReportsNothing) {
  BoxRecorder boxes;
  struct Case {
    double x, root;
  } cases[] = {{4, 2}, {0, 0}, {2.25, 1.5}, {1e-300, 1e-150}, {2, sqrt(2.0)}};
  for (const Case& c : cases) EXPECT_EQ(c.root, SquareRoot(c.x)) << c.x;
  EXPECT_TRUE(isnan(SquareRoot(-1.0)));
  EXPECT_EQ(0u, boxes.boxes.size());
}
