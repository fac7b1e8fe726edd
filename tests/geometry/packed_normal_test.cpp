// Packed unit normals: exact words for axis and sign cases, truncation of the magnitudes,
// zero components never signed, unpacking with the clamp, and transforms that keep 0 and
// turn a word by the upper 3x3 part of a matrix.
#include <gtest/gtest.h>

#include "geometry/geometry.h"

#include <math.h>

namespace {

const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
const PackedNormal kSixEight = 0x80000000u | 0x10000000u | 9829u | 13106u << 14;  // (-0.6,0.8,0)

}  // namespace

TEST(PackedNormal, PacksMagnitudesTruncatedAndTheSignsOfNegativeComponents) {
  struct Case {
    Vec3 v;
    PackedNormal packed, reversed;
  } cases[] = {
      {{0, 0, 1}, 0x80000000u, 0xC0000000u},
      {{0, 0, -1}, 0xC0000000u, 0x80000000u},
      {{1, 0, 0}, 0x80003FFFu, 0x90003FFFu},
      {{-1, 0, 0}, 0x90003FFFu, 0x80003FFFu},
      {{0, 1, 0}, 0x8FFFC000u, 0xAFFFC000u},
      {{0, -1, 0}, 0xAFFFC000u, 0x8FFFC000u},
      {{-0.6, 0.8, 0}, kSixEight, 0x80000000u | 0x20000000u | 9829u | 13106u << 14},
      {{0.6, -0.8, 0}, 0xA0000000u | 9829u | 13106u << 14, 0x90000000u | 9829u | 13106u << 14},
      {{0.48, -0.6, -0.64}, 0xE0000000u | 7863u | 9829u << 14,
       0x90000000u | 7863u | 9829u << 14},
      {{-0.0, -0.0, 1}, 0x80000000u, 0xC0000000u},  // zero is never signed
      {{-0.0, 0, -0.0}, 0x80000000u, 0x80000000u},
      {{1.5, -2, 0}, 0xA0000000u | 16383u | 16383u << 14, 0x90000000u | 16383u | 16383u << 14},
      {{NAN, 0, 1}, 0x80000000u, 0xC0000000u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.packed, PackNormal(&c.v)) << c.v.x << " " << c.v.y << " " << c.v.z;
    EXPECT_EQ(c.reversed, PackReverseNormal(&c.v)) << c.v.x << " " << c.v.y << " " << c.v.z;
  }
}

TEST(PackedNormal, UnpacksXAndYInStepsOf1Over16383AndZFromThem) {
  const double step = 1.0 / 16383;
  struct Case {
    PackedNormal p;
    Vec3 v;
  } cases[] = {
      {0x80000000u, {0, 0, 1}},
      {0xC0000000u, {0, 0, -1}},
      {0x80003FFFu, {1, 0, 0}},
      {0x8FFFC000u, {0, 1, 0}},
      {0xAFFFC000u, {0, -1, 0}},
      {0x00003FFFu, {1, 0, 0}},  // bit 31 is not examined
      {kSixEight, {-9829 * step, 13106 * step, 0.0098822684760284}},
      {0x8FFFFFFFu, {1, 1, 0}},  // x^2 + y^2 above 1: taken as 1
      {0xF0000000u, {-0.0, -0.0, -1}},
  };
  for (const Case& c : cases) {
    Vec3 v = {7, 7, 7};
    UnpackNormal(c.p, &v);
    EXPECT_EQ(c.v.x, v.x) << std::hex << c.p;
    EXPECT_EQ(c.v.y, v.y) << std::hex << c.p;
    EXPECT_NEAR(c.v.z, v.z, 1e-15) << std::hex << c.p;
  }
  // a horizontal normal comes back with a small z
  Vec3 v;
  UnpackNormal(kSixEight, &v);
  EXPECT_NEAR(-0.59995, v.x, 5e-6);
  EXPECT_NEAR(0.79998, v.y, 5e-6);
  EXPECT_NEAR(0.00988, v.z, 5e-6);
}

TEST(PackedNormal, TransformKeepsZeroAndTurnsByTheUpperThreeByThree) {
  const Matrix4 turnZ = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const Matrix4 turnX = {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}};
  const Matrix4 moved = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, -6, 7, 1}}};
  const Matrix4 scaled = {{{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}}};
  struct Case {
    const char* what;
    PackedNormal p;
    const Matrix4* m;
    PackedNormal out;
  } cases[] = {
      {"no normal", 0, &turnZ, 0},
      {"no normal, no matrix", 0, nullptr, 0},
      {"no matrix", kSixEight, nullptr, kSixEight},
      {"identity, +z", 0x80000000u, &kIdentity, 0x80000000u},
      {"identity, +x", 0x80003FFFu, &kIdentity, 0x80003FFFu},
      {"quarter turn about z, +x", 0x80003FFFu, &turnZ, 0x8FFFC000u},
      {"quarter turn about z, +y", 0x8FFFC000u, &turnZ, 0x90003FFFu},
      {"quarter turn about x, +z", 0x80000000u, &turnX, 0xAFFFC000u},
      {"translation ignored", 0xC0000000u, &moved, 0xC0000000u},
      {"scale normalised away", 0x90003FFFu, &scaled, 0x90003FFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.out, TransformPackedNormal(c.p, c.m));
  }
}
