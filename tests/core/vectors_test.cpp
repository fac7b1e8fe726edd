// Vectors and matrices: normalisation and its 1e-8 limit, the 1e-5 point equality, cross
// products into a source, the row-vector convention of the transforms and products, and
// Gauss-Jordan inversion with row swaps and with a singular matrix.
#include <gtest/gtest.h>

#include "core/core.h"

#include <math.h>

namespace {

void ExpectVec(const Vec3& want, const Vec3& got, double tol = 0.0) {
  EXPECT_NEAR(want.x, got.x, tol);
  EXPECT_NEAR(want.y, got.y, tol);
  EXPECT_NEAR(want.z, got.z, tol);
}

void ExpectMatrix(const Matrix4& want, const Matrix4& got, double tol = 0.0) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(want.m[r][c], got.m[r][c], tol) << r << "," << c;
}

const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Translation by (1, 0, 0) and a quarter turn about z (counter-clockwise), in row-vector form.
const Matrix4 kMoveX = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}};
const Matrix4 kTurnZ = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

}  // namespace

TEST(Vectors, NormalizeScalesToUnitLengthOrGivesZeroBelowTheLimit) {
  struct Case {
    Vec3 in;
    int result;
    Vec3 out;
  } cases[] = {
      {{3, 4, 0}, 1, {0.6, 0.8, 0}},
      {{0, 0, 1e-9}, 0, {0, 0, 0}},
      {{0, 0, 1e-8}, 1, {0, 0, 1}},
      {{0, 0, 9.9e-9}, 0, {0, 0, 0}},
      {{-2, 0, 0}, 1, {-1, 0, 0}},
      {{0, -5, 0}, 1, {0, -1, 0}},
      {{0, 0, 0}, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Vec3 out = {7, 7, 7};
    EXPECT_EQ(c.result, VecNormalize(&out, &c.in)) << c.in.x << " " << c.in.y << " " << c.in.z;
    ExpectVec(c.out, out);
  }
  Vec3 same = {3, 4, 0};
  EXPECT_EQ(1, VecNormalize(&same, &same));
  ExpectVec({0.6, 0.8, 0}, same);
}

TEST(Vectors, Normalize2D) {
  struct Case {
    Vec2 in;
    int result;
    Vec2 out;
  } cases[] = {
      {{3, 4}, 1, {0.6, 0.8}},
      {{0, -5}, 1, {0, -1}},
      {{1e-9, 0}, 0, {0, 0}},
      {{0, 1e-8}, 1, {0, 1}},
  };
  for (const Case& c : cases) {
    Vec2 out = {7, 7};
    EXPECT_EQ(c.result, Vec2Normalize(&out, &c.in));
    EXPECT_EQ(c.out.x, out.x);
    EXPECT_EQ(c.out.y, out.y);
  }
}

TEST(Vectors, EqualWithinOneHundredThousandthInEachCoordinate) {
  // differences of exactly 1e-5 and 1.1e-5: measured from 0 so that they are exact
  struct Case {
    Vec3 b;
    bool equal;
  } cases[] = {
      {{0, 0, 0}, true},          {{1e-5, 0, 0}, true},     {{0, 1e-5, 0}, true},
      {{0, 0, -1e-5}, true},      {{1e-5, -1e-5, 1e-5}, true}, {{1.1e-5, 0, 0}, false},
      {{0, -1.1e-5, 0}, false},   {{0, 0, 1.1e-5}, false},  {{1e-5, 1e-5, 1.1e-5}, false},
  };
  const Vec3 origin = {0, 0, 0};
  for (const Case& c : cases) {
    EXPECT_EQ(c.equal, VecEqual(&origin, &c.b)) << c.b.x << " " << c.b.y << " " << c.b.z;
    EXPECT_EQ(c.equal, VecEqual(&c.b, &origin));
  }
}

TEST(Vectors, CrossDotAndLength) {
  struct Case {
    Vec3 a, b, cross;
    double dot;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}, 32},
      {{2, 0, 0}, {-3, 0, 0}, {0, 0, 0}, -6},
  };
  for (const Case& c : cases) {
    Vec3 out;
    VecCross(&out, &c.a, &c.b);
    ExpectVec(c.cross, out);
    EXPECT_EQ(c.dot, VecDot(&c.a, &c.b));
    // the destination may be either source
    Vec3 a = c.a, b = c.b;
    VecCross(&a, &a, &b);
    ExpectVec(c.cross, a);
    a = c.a;
    VecCross(&b, &a, &b);
    ExpectVec(c.cross, b);
  }
  Vec3 v = {2, 3, 6};
  EXPECT_DOUBLE_EQ(7.0, VecLength(&v));
  Vec2 w = {3, -4};
  EXPECT_DOUBLE_EQ(5.0, Vec2Length(&w));
}

TEST(Vectors, SumsDifferencesAndScales) {
  Vec3 a = {1, 2, 3}, b = {10, 20, 30}, d;
  VecAdd(&d, &a, &b);
  ExpectVec({11, 22, 33}, d);
  VecSub(&d, &a, &b);
  ExpectVec({-9, -18, -27}, d);
  VecScale(&d, &a, -2);
  ExpectVec({-2, -4, -6}, d);
  VecSub(&a, &a, &a);
  ExpectVec({0, 0, 0}, a);
  VecCopy(&d, &b);
  ExpectVec(b, d);

  Vec2 p = {1, 2}, q = {3, 5}, r;
  Vec2Add(&r, &p, &q);
  EXPECT_EQ(4, r.x);
  EXPECT_EQ(7, r.y);
  Vec2Sub(&r, &p, &q);
  EXPECT_EQ(-2, r.x);
  EXPECT_EQ(-3, r.y);
  Vec2Scale(&r, &q, 0.5);
  EXPECT_EQ(1.5, r.x);
  EXPECT_EQ(2.5, r.y);
  EXPECT_EQ(13, Vec2Dot(&p, &q));
  Vec2Copy(&r, &p);
  EXPECT_EQ(1, r.x);
  EXPECT_EQ(2, r.y);
}

TEST(Matrices, PointsTakeRowThreeAndDirectionsIgnoreIt) {
  const Matrix4 m = {{{1, 2, 3, 90}, {4, 5, 6, 91}, {7, 8, 9, 92}, {10, 20, 30, 93}}};
  struct Case {
    Vec3 in, point, dir;
  } cases[] = {
      {{0, 0, 0}, {10, 20, 30}, {0, 0, 0}},
      {{1, 0, 0}, {11, 22, 33}, {1, 2, 3}},
      {{0, 1, 0}, {14, 25, 36}, {4, 5, 6}},
      {{1, 1, 1}, {22, 35, 48}, {12, 15, 18}},
      {{2, -1, 0.5}, {11.5, 23, 34.5}, {1.5, 3, 4.5}},
  };
  for (const Case& c : cases) {
    Vec3 p, d;
    MatTransformPoint(&p, &m, &c.in);
    MatTransformDir(&d, &m, &c.in);
    ExpectVec(c.point, p);
    ExpectVec(c.dir, d);
    Vec3 same = c.in;
    MatTransformPoint(&same, &m, &same);
    ExpectVec(c.point, same);
  }
  const Matrix3 m3 = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  Vec3 v = {2, -1, 0.5}, d;
  Mat3TransformVec(&d, &m3, &v);
  ExpectVec({1.5, 3, 4.5}, d);
}

TEST(Matrices, FourVectorsUseTheProjectiveColumn) {
  const Matrix4 m = {{{1, 2, 3, 90}, {4, 5, 6, 91}, {7, 8, 9, 92}, {10, 20, 30, 93}}};
  Vec4 v = {1, 1, 1, 2}, d;
  Vec4Transform(&d, &m, &v);
  EXPECT_EQ(32, d.x);
  EXPECT_EQ(55, d.y);
  EXPECT_EQ(78, d.z);
  EXPECT_EQ(459, d.w);
  Vec4Transform(&v, &m, &v);
  EXPECT_EQ(459, v.w);
  Vec4 c;
  Vec4Copy(&c, &v);
  EXPECT_EQ(32, c.x);
  EXPECT_EQ(459, c.w);
}

TEST(Matrices, ProductAppliesTheLeftMatrixFirst) {
  Matrix4 moveThenTurn, turnThenMove;
  MatMultiply(&moveThenTurn, &kMoveX, &kTurnZ);
  MatMultiply(&turnThenMove, &kTurnZ, &kMoveX);
  const Vec3 origin = {0, 0, 0}, p = {0, 0, 5};
  Vec3 out;
  MatTransformPoint(&out, &moveThenTurn, &origin);  // moved to (1,0,0), turned to (0,1,0)
  ExpectVec({0, 1, 0}, out);
  MatTransformPoint(&out, &turnThenMove, &origin);  // turned in place, then moved
  ExpectVec({1, 0, 0}, out);
  MatTransformPoint(&out, &moveThenTurn, &p);
  ExpectVec({0, 1, 5}, out);

  // the destination may be either factor
  Matrix4 a = kMoveX;
  MatMultiply(&a, &a, &kTurnZ);
  ExpectMatrix(moveThenTurn, a);
  Matrix4 b = kTurnZ;
  MatMultiply(&b, &kMoveX, &b);
  ExpectMatrix(moveThenTurn, b);
  Matrix4 c;
  MatCopy(&c, &moveThenTurn);
  ExpectMatrix(moveThenTurn, c);
}

TEST(Matrices, InvertGivesExactInversesAndSwapsRowsForZeroPivots) {
  struct Case {
    const char* what;
    Matrix4 m, inverse;
    double tol;  // 0: exact
  } cases[] = {
      {"identity", kIdentity, kIdentity, 0},
      {"scale and move",
       {{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0.5, 0}, {1, 2, 3, 1}}},
       {{{0.5, 0, 0, 0}, {0, 0.25, 0, 0}, {0, 0, 2, 0}, {-0.5, -0.5, -6, 1}}},
       0},
      {"first column zero in rows 0 and 1",
       {{{0, 1, 0, 0}, {0, 0, 1, 0}, {2, 0, 0, 0}, {0, 0, 0, 1}}},
       {{{0, 0, 0.5, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}},
       0},
      {"quarter turn and move",
       {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {3, 4, 5, 1}}},
       {{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {-4, 3, -5, 1}}},
       1e-15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix4 inv;
    MatInvert(&inv, &c.m);
    ExpectMatrix(c.inverse, inv, c.tol);
    Matrix4 same = c.m;
    MatInvert(&same, &same);
    ExpectMatrix(c.inverse, same, c.tol);
  }
}

TEST(Matrices, InvertOfAGeneralMatrixMultipliesBackToTheIdentity) {
  const Matrix4 m = {{{4, 7, 2, 0.5}, {3, 6, 1, 2}, {2, 5, 3, 1}, {1, -2, 8, 3}}};
  Matrix4 inv, product;
  MatInvert(&inv, &m);
  MatMultiply(&product, &m, &inv);
  ExpectMatrix(kIdentity, product, 1e-12);
  MatMultiply(&product, &inv, &m);
  ExpectMatrix(kIdentity, product, 1e-12);
}

TEST(Matrices, InvertOfASingularMatrixStopsAndCopiesTheRightHalf) {
  struct Case {
    const char* what;
    Matrix4 m, out;
  } cases[] = {
      // the first pivot is zero: nothing was eliminated, the right half is still I
      {"zero", {{{0}}}, kIdentity},
      // column 1 has no pivot: row 0 was divided by 2 before the elimination stopped
      {"second column empty",
       {{{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
       {{{0.5, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
      {"pivot below 1e-8",
       {{{1e-9, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
       kIdentity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix4 inv;
    MatInvert(&inv, &c.m);
    ExpectMatrix(c.out, inv);
  }
}
