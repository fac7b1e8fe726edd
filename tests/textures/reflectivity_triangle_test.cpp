// The reflectivity triangle: one share typed re-balances the other two by the share memory and
// the three always add up to one; a point dragged in or around the triangle gives the shares of
// its place (projected onto the triangle from outside) and the marker follows the record.
#include "textures/textures.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

const int S = kItemModSpecular, D = kItemModDiffuse, P = kItemModPlasticity;

struct ShareCase {
  double specular, diffuse, plasticity;  // at the start, right after the dialog opened
  int first;                             // a share edited before (0: none)
  double firstValue;
  int edited;
  double value;
  double wantSpecular, wantDiffuse, wantPlasticity;
};

const ShareCase kShareCases[] = {
    // diffuse edited, plasticity kept: specular takes it up, then plasticity gives way
    {0.5, 0.2, 0.3, 0, 0, D, 0.8, 0.0, 0.8, 0.2},
    {0.5, 0.2, 0.3, 0, 0, D, 0.1, 0.6, 0.1, 0.3},
    // plasticity edited after the opening (memory diffuse, plasticity): specular takes it up
    {0.5, 0.2, 0.3, 0, 0, P, 0.5, 0.3, 0.2, 0.5},
    {0.5, 0.2, 0.3, 0, 0, P, 0.9, 0.0, 0.1, 0.9},
    // specular edited after the opening: diffuse is the one before, plasticity takes it up
    {0.5, 0.2, 0.3, 0, 0, S, 0.6, 0.6, 0.2, 0.2},
    {0.5, 0.2, 0.3, 0, 0, S, 0.9, 0.9, 0.1, 0.0},
    // specular then diffuse: the diffuse change comes from plasticity, then from specular
    {0.5, 0.2, 0.3, S, 0.5, D, 0.4, 0.5, 0.4, 0.1},
    {0.5, 0.2, 0.3, S, 0.5, D, 0.7, 0.3, 0.7, 0.0},
    // specular after plasticity: diffuse takes it up, then plasticity gives way
    {0.2, 0.3, 0.5, P, 0.5, S, 0.4, 0.4, 0.1, 0.5},
    {0.2, 0.3, 0.5, P, 0.5, S, 0.7, 0.7, 0.0, 0.3},
    // plasticity after specular: diffuse takes it up, then specular
    {0.2, 0.3, 0.5, S, 0.2, P, 0.6, 0.2, 0.2, 0.6},
    {0.2, 0.3, 0.5, S, 0.2, P, 0.9, 0.1, 0.0, 0.9},
};

TEST(ReflectivityShares, OneShareEditedRebalancesTheOthersToASumOfOne) {
  for (const ShareCase& c : kShareCases) {
    ResetShareMemory();
    float d = (float)c.diffuse, p = (float)c.plasticity;
    int changed[2];
    if (c.first) {
      EditShare(c.first, c.firstValue, &d, &p, changed);
      if (c.first == D) d = (float)c.firstValue;
      if (c.first == P) p = (float)c.firstValue;
    }
    int n = EditShare(c.edited, c.value, &d, &p, changed);
    if (c.edited == D) d = (float)c.value;
    if (c.edited == P) p = (float)c.value;
    EXPECT_GE(n, 1);
    double s = 1.0 - d - p;
    EXPECT_NEAR(c.wantSpecular, s, 1e-6) << c.edited << " to " << c.value;
    EXPECT_NEAR(c.wantDiffuse, d, 1e-6) << c.edited << " to " << c.value;
    EXPECT_NEAR(c.wantPlasticity, p, 1e-6) << c.edited << " to " << c.value;
    EXPECT_GE(d, 0.0f);
    EXPECT_GE(p, 0.0f);
    EXPECT_GE(s, -1e-6);
  }
}

// A triangle 100 pixels high: the control's box is 200 x 125 at (0, 0).
ReflectivityTriangle Made() {
  ReflectivityTriangle t;
  RECT box = {0, 0, 200, 125};
  SetupTriangle(&t, &box);
  return t;
}

TEST(ReflectivityTriangleGeometry, IsSetUpFromTheControlsBox) {
  ReflectivityTriangle t = Made();
  EXPECT_EQ(100, t.H);
  EXPECT_EQ(100, t.cx);
  EXPECT_EQ(62 + 50, t.by);
  EXPECT_EQ(58, t.w);  // 100 / sqrt 3, rounded
  EXPECT_EQ(100, t.mx);
  EXPECT_EQ(112 - 33, t.my) << "the marker starts at the centroid";
}

struct PointCase {
  int dx, dy;  // from the middle of the base line
  double diffuse, plasticity;
  double tolerance;
};
const PointCase kPoints[] = {
    {0, -150, 1.0, 0.0, 1e-9},       // above the apex: all diffuse
    {0, -100, 1.0, 0.0, 1e-9},       // the apex
    {0, 30, 0.0, 0.5, 1e-9},         // below the base: on the base, no diffuse
    {-200, 30, 0.0, 1.0, 1e-9},      // below and far left: the plasticity corner
    {200, 30, 0.0, 0.0, 1e-9},       // below and far right: the specular corner
    {0, -33, 0.33, 0.335, 0.01},     // the centroid: a third each
    {5000, 0, 1.0 / 3, 0.0, 0.01},   // far right at the base: the right side at a third
    {-5000, 0, 1.0 / 3, 1 - 1.0 / 3, 0.01},
};

TEST(ReflectivityTriangleGeometry, APointGivesTheSharesOfItsPlaceOnTheTriangle) {
  for (const PointCase& c : kPoints) {
    ReflectivityTriangle t = Made();
    double d = -1, p = -1;
    ApplyTrianglePoint(&t, t.cx + c.dx, t.by + c.dy, &d, &p);
    EXPECT_NEAR(c.diffuse, d, c.tolerance) << c.dx << "," << c.dy;
    EXPECT_NEAR(c.plasticity, p, c.tolerance) << c.dx << "," << c.dy;
    EXPECT_GE(1 - d - p, -1e-9) << "the specular share is never below 0";
    // the marker of the record's shares is where the point was put
    ReflectivityTriangle again = t;
    MarkerFromShares(&again, d, p);
    EXPECT_NEAR(t.mx, again.mx, 1) << c.dx << "," << c.dy;
    EXPECT_NEAR(t.my, again.my, 1) << c.dx << "," << c.dy;
  }
}

TEST(ReflectivityTriangleGeometry, JustBeyondTheRightCornerLandsNearTheCorner) {
  ReflectivityTriangle t = Made();
  double d = 0, p = 0;
  ApplyTrianglePoint(&t, t.cx + t.w + 3, t.by, &d, &p);
  EXPECT_LT(d, 0.05);
  EXPECT_LT(p, 0.01);
  EXPECT_GT(1 - d - p, 0.95) << "nearly all specular";
}

}  // namespace
