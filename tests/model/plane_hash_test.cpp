// The plane hash: equal planes within 1e-5 in offset and half a degree in direction, the sign
// rule and its flipped report, offset order of PlaneHead, widening of the range on both sides,
// offsets on a bucket boundary, null normals and the HyperPlane, rebuilding with its trace
// line, a plane that leaves PlaneHead and the hash with its last polygon, and the side index by
// direction answering as the walk along the list does.
#include "tests/model/store_test_env.h"

#include <math.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PlaneHashTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
  }
};

const double kDegree = M_PI / 180;

PlaneEq Tilted(double degrees, double d) {
  return PlaneEq{sin(degrees * kDegree), 0, cos(degrees * kDegree), d};
}

PLANE* Find(PlaneEq eq, int* flipped = nullptr) { return FindPlane(&eq, flipped); }

TEST_F(PlaneHashTest, TolerancesAreAHundredThousandthAndHalfADegree) {
  double distance = 0, cosine = 0;
  GetPlaneTolerances(&distance, &cosine);
  EXPECT_EQ(1e-5, distance);
  EXPECT_EQ(0.9999619230642, cosine);
}

TEST_F(PlaneHashTest, EquationsNameTheSamePlaneWithinBothTolerances) {
  struct Case {
    const char* what;
    PlaneEq first, second;
    bool same;
    int secondFlipped;
  } cases[] = {
      {"negated", {0, 0, -1, 2}, {0, 0, 1, -2}, true, 0},
      {"negated, second flipped", {0, 0, 1, -2}, {0, 0, -1, 2}, true, 1},
      {"0.5 degree apart, 1e-6 in offset", Tilted(0, 1), Tilted(0.5, 1 + 1e-6), false, 0},
      {"0.4 degree apart, 1e-6 in offset", Tilted(0, 1), Tilted(0.4, 1 + 1e-6), true, 0},
      {"offsets 9e-6 apart", {0, 1, 0, 4}, {0, 1, 0, 4 - 9e-6}, true, 0},
      {"offsets 1.1e-5 apart", {0, 1, 0, 4}, {0, 1, 0, 4 + 1.1e-5}, false, 0},
      {"x decides the sign without z", {1, 0, 0, -1}, {-1, 0, 0, 1}, true, 1},
      {"opposite normals with the same offset", {0, 0, 1, 3}, {0, 0, -1, 3}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    int flipped = -7;
    PLANE* first = Find(c.first);
    PLANE* second = Find(c.second, &flipped);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(c.same, first == second);
    EXPECT_EQ(c.secondFlipped, flipped);
    EXPECT_EQ(c.same ? 5 : 6, LiveCounters[kCountPlane]);
    EXPECT_EQ(c.same ? 5u : 6u, Planes().size());
  }
}

TEST_F(PlaneHashTest, TheEquationIsBroughtToItsSignInPlaceAndTheNewPlaneGetsItsFrame) {
  PlaneEq eq = {0, -0.6, -0.8, 5};
  int flipped = 0;
  PLANE* plane = FindPlane(&eq, &flipped);
  ASSERT_NE(nullptr, plane);
  EXPECT_EQ(1, flipped);
  EXPECT_EQ(0, eq.a);
  EXPECT_EQ(0.6, eq.b);
  EXPECT_EQ(0.8, eq.c);
  EXPECT_EQ(-5, eq.d);
  EXPECT_EQ(0.6, plane->eq.b);
  EXPECT_EQ(-5, plane->eq.d);
  EXPECT_TRUE(Near(Vec3{0, 3, 4}, plane->origin));
  EXPECT_TRUE(Near(Vec3{-1, 0, 0}, plane->uAxis));
  EXPECT_TRUE(Near(Vec3{0, 0.6, 0.8}, plane->normal));
  EXPECT_EQ(0, plane->refs);
  EXPECT_EQ(0, plane->flags);
  EXPECT_EQ(nullptr, plane->members);
  EXPECT_TRUE(InPlaneHash(plane));
}

TEST_F(PlaneHashTest, PlaneHeadRunsByOffsetWithTheNewestOfEqualOffsetsFirst) {
  PLANE* three = Find({0, 0, 1, 3});
  PLANE* minusOne = Find({0, 0, 1, -1});
  PLANE* two = Find({1, 0, 0, 2});
  PLANE* twoToo = Find({0, 1, 0, 2});
  PLANE* twoAbove = Find({0, 0, 1, 2 + 5e-6});  // within the tolerance, but above
  std::vector<PLANE*> want = {minusOne, HyperPlane, ZXPlane, YZPlane, BasePlane,
                              twoToo,   two,        twoAbove, three};
  EXPECT_EQ(want, Planes());
  EXPECT_EQ(9, LiveCounters[kCountPlane]);
}

TEST_F(PlaneHashTest, AnOffsetOutsideTheRangeWidensItAndIsFoundAgain) {
  struct Case {
    double low, high, d, newLow, newHigh;
  } cases[] = {
      {-10, 10, 1000, -20, 5000},
      {-10, 10, -1000, -5000, 20},
      {50, 100, 10, 2, 200},
      {-100, -50, -10, -200, -2},
      {10, 100, 120, 5, 600},
      {-100, -10, -150, -750, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    ResetModel();
    ASSERT_EQ(1, InitPlaneHash(&PlaneHash, kPlaneHashBuckets, c.low, c.high));
    PLANE* plane = Find({0, 0, 1, c.d});
    ASSERT_NE(nullptr, plane);
    EXPECT_EQ(c.newLow, PlaneHash.low);
    EXPECT_EQ(c.newHigh, PlaneHash.high);
    EXPECT_EQ(kPlaneHashBuckets, PlaneHash.bucketCount);
    EXPECT_TRUE(InPlaneHash(plane));
    EXPECT_EQ(plane, Find({0, 0, 1, c.d}));
    EXPECT_EQ(1, LiveCounters[kCountPlane]);
  }
}

TEST_F(PlaneHashTest, AnOffsetOnABucketBoundaryIsFoundFromEitherSide) {
  const double boundary = 100 / PlaneHash.scale;
  const double below = boundary - 4e-6, above = boundary + 4e-6;
  ASSERT_EQ(HashBucketOf(&PlaneHash, below) + 1, HashBucketOf(&PlaneHash, above));
  struct Case {
    double made, sought;
  } cases[] = {{boundary, below}, {boundary, above}, {below, above}, {above, below}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made - boundary);
    ResetModel();
    ResetModelGlobals();
    PLANE* plane = Find({0, 1, 0, c.made});
    EXPECT_EQ(plane, Find({0, 1, 0, c.sought}));
    EXPECT_EQ(5, LiveCounters[kCountPlane]);
  }
}

TEST_F(PlaneHashTest, ANullNormalNearTheOriginIsTheHyperPlaneAndElsewhereAnOrdinaryLookup) {
  int flipped = 7;
  EXPECT_EQ(HyperPlane, Find({0, 0, 0, 0}, &flipped));
  EXPECT_EQ(0, flipped);
  EXPECT_EQ(HyperPlane, Find({0, 0, 0, 5e-6}));
  EXPECT_EQ(HyperPlane, Find({0, 0, 5e-6, -5e-6}));
  EXPECT_EQ(4, LiveCounters[kCountPlane]);

  PLANE* three = Find({0, 0, 0, 3});
  ASSERT_NE(nullptr, three);
  EXPECT_NE(HyperPlane, three);
  EXPECT_EQ(3, three->eq.d);
  EXPECT_EQ(three, Planes().back());
  EXPECT_EQ(5, LiveCounters[kCountPlane]);
  EXPECT_TRUE(InPlaneHash(three));
}

TEST_F(PlaneHashTest, RebuildingEntersEveryPlaneAgainAndTracesThoseOutsideTheRange) {
  SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
  SetWindowTrace(1);
  PLANE* one = Find({0, 0, 1, 1});
  PLANE* five = Find({0, 0, 1, 5});
  PLANE* nine = Find({0, 0, 1, 9});
  ClearPlaneHash();
  for (PLANE* p : {one, five, nine, BasePlane}) EXPECT_FALSE(InPlaneHash(p));
  EXPECT_EQ(7u, Planes().size());

  ASSERT_EQ(1, ReinitPlaneHash(8, -1, 6));
  EXPECT_EQ(8, PlaneHash.bucketCount);
  EXPECT_EQ(-1, PlaneHash.low);
  EXPECT_EQ(6, PlaneHash.high);
  EXPECT_EQ((std::vector<std::string>{"ReinitPlaneHash error"}), TraceWindowLines());
  EXPECT_TRUE(InPlaneHash(one));
  EXPECT_TRUE(InPlaneHash(five));
  EXPECT_FALSE(InPlaneHash(nine));
  EXPECT_TRUE(InPlaneHash(HyperPlane)) << "the newest of the offset 0 heads its bucket";

  SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
  ASSERT_EQ(1, ReinitPlaneHash(0, -1, 10));
  ASSERT_EQ(1, RebuildPlaneHash());
  EXPECT_EQ(8, PlaneHash.bucketCount);
  EXPECT_EQ(10, PlaneHash.high);
  EXPECT_TRUE(InPlaneHash(nine));
  EXPECT_TRUE(TraceWindowLines().empty());
  EXPECT_EQ(nine, Find({0, 0, 1, 9}));
  SetWindowTrace(0);
}

TEST_F(PlaneHashTest, TheLastPolygonTakesAnOrdinaryPlaneOutOfPlaneHeadAndTheHash) {
  PLANE* plane = Find({0, 0, 1, -2});
  POLY* p = NewPoly();
  ASSERT_EQ(plane, InsertToPlane(p, plane, 0));
  RemoveFromPlane(p, plane);
  EXPECT_EQ(nullptr, p->plane);
  std::vector<PLANE*> specials = {HyperPlane, ZXPlane, YZPlane, BasePlane};
  EXPECT_EQ(specials, Planes());
  for (int32_t i = 0; i <= PlaneHash.top - PlaneHash.base; ++i)
    EXPECT_NE((void*)plane, PlaneHash.buckets[i]) << i;
  EXPECT_EQ(4, LiveCounters[kCountPlane]);
  PLANE* again = Find({0, 0, 1, -2});
  EXPECT_EQ(5, LiveCounters[kCountPlane]);
  EXPECT_TRUE(InPlaneHash(again));

  InsertToPlane(p, BasePlane, 0);
  RemoveFromPlane(p, BasePlane);
  EXPECT_EQ(0, BasePlane->refs);
  EXPECT_EQ(5u, Planes().size());
  EXPECT_EQ(BasePlane, Find({0, 0, 1, 0}));
  DeletePoly(p);
}

// Offsets of any size: huge ones, ones past the largest double's half, values just past the
// range on either side. Each finite one gets a plane that is found again, PlaneHead stays in
// offset order, the range stays finite within the key limit; infinite and undefined parts
// name no plane and give the HyperPlane. Ordinary planes made before and after are found as
// they were.
TEST_F(PlaneHashTest, AnyOffsetIsSafeAndFoundAgain) {
  const double nan = NAN, inf = INFINITY;
  struct Case {
    const char* what;
    PlaneEq eq;
    bool hyper;
  } cases[] = {
      {"1e300", {0, 0, 1, 1e300}, false},
      {"-1e300", {0, 0, 1, -1e300}, false},
      {"1.7e308", {0, 0, 1, 1.7e308}, false},
      {"-1.7e308", {0, 1, 0, -1.7e308}, false},
      {"just past the key limit", {1, 0, 0, kHashKeyLimit * (1 + 1e-12)}, false},
      {"just below minus the key limit", {1, 0, 0, -kHashKeyLimit * (1 + 1e-12)}, false},
      {"just past the high end", {0, 0, 1, kPlaneHashHigh + 1e-9}, false},
      {"just past the low end", {0, 0, 1, kPlaneHashLow - 1e-9}, false},
      {"NaN offset", {0, 0, 1, nan}, true},
      {"infinite offset", {0, 0, 1, inf}, true},
      {"minus infinite offset", {0, 0, 1, -inf}, true},
      {"NaN normal", {nan, 0, 1, 2}, true},
      {"infinite normal", {0, inf, 1, 2}, true},
  };
  PLANE* ordinary = Find({0, 0, 1, 3.5});
  ASSERT_NE(nullptr, ordinary);
  std::vector<std::pair<const Case*, PLANE*>> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PLANE* plane = Find(c.eq);
    ASSERT_NE(nullptr, plane);
    if (c.hyper) {
      EXPECT_EQ(HyperPlane, plane);
      continue;
    }
    EXPECT_NE(HyperPlane, plane);
    EXPECT_EQ(plane, Find(c.eq));
    made.push_back({&c, plane});
    EXPECT_TRUE(std::isfinite(PlaneHash.low) && std::isfinite(PlaneHash.high));
    EXPECT_GE(PlaneHash.low, -kHashKeyLimit);
    EXPECT_LE(PlaneHash.high, kHashKeyLimit);
  }
  // all found again once every one is in, and the ordinary ones around them
  for (auto& m : made) EXPECT_EQ(m.second, Find(m.first->eq)) << m.first->what;
  EXPECT_EQ(ordinary, Find({0, 0, 1, 3.5 + 2e-6}));
  PLANE* later = Find({0, 1, 0, -7.25});
  ASSERT_NE(nullptr, later);
  EXPECT_EQ(later, Find({0, 1, 0, -7.25}));
  EXPECT_EQ(4 + 2 + (int)made.size(), LiveCounters[kCountPlane]);
  for (PLANE* p = PlaneHead; p && p->next; p = p->next) ASSERT_LE(p->eq.d, p->next->eq.d);
  // a rebuild over the range puts every plane back, those beyond the limit at its ends
  SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
  SetWindowTrace(1);
  ASSERT_EQ(1, RebuildPlaneHash());
  EXPECT_TRUE(TraceWindowLines().empty());
  SetWindowTrace(0);
  for (auto& m : made) EXPECT_EQ(m.second, Find(m.first->eq)) << m.first->what;
  // and each leaves PlaneHead and the hash again
  for (auto& m : made) FreePlane(m.second);
  for (PLANE* p = PlaneHead; p; p = p->next)
    for (auto& m : made) ASSERT_NE(m.second, p) << m.first->what;
  EXPECT_EQ(4 + 2, LiveCounters[kCountPlane]);
  EXPECT_EQ(later, Find({0, 1, 0, -7.25}));
}

// Many planes: the bucket count grows with them (at least two buckets a plane over the
// range), so a lookup looks at a few planes whatever their number; every plane is
// found again after the growth.
TEST_F(PlaneHashTest, TheBucketCountGrowsWithThePlanes) {
  std::vector<PLANE*> planes;
  for (int i = 1; i <= 30000; ++i) {
    PLANE* p = Find({1, 0, 0, 0.25 * i});
    ASSERT_NE(nullptr, p);
    planes.push_back(p);
  }
  EXPECT_GT(PlaneHash.bucketCount, kPlaneHashBuckets);
  EXPECT_GE(PlaneHash.bucketCount, kHashBucketsPerElement * PlaneHash.elements);
  EXPECT_EQ(30004, PlaneHash.elements);
  // the planes of the range's middle lie a few to a bucket
  int longest = 0;
  for (int32_t b = 0; b <= PlaneHash.top - PlaneHash.base; ++b) {
    int n = 0;
    for (PLANE* p = (PLANE*)PlaneHash.buckets[b]; p && HashBucketOf(&PlaneHash, p->eq.d) == b;
         p = p->next)
      ++n;
    longest = std::max(longest, n);
  }
  EXPECT_LE(longest, 8);
  for (int i = 1; i <= 30000; i += 3) ASSERT_EQ(planes[i - 1], Find({1, 0, 0, 0.25 * i + 3e-6}));
  EXPECT_EQ(30004, LiveCounters[kCountPlane]);
}

// ---- the side index by direction ---------------------------------------------------------------

void* NoNewPlane() { return nullptr; }

// The plane the hash answers for an equation without making one: through the side index, or by
// the walk along the list alone (the side index's procedures taken away for the search).
PLANE* LookUp(PlaneEq eq, bool side) {
  PlaneEq canonical;
  PlaneFromNormal(&eq, &canonical);
  HashNewProc make = PlaneHash.newElement;
  HashBinsProc bins = PlaneHash.binsOfElement;
  HashBinProc bin = PlaneHash.binOfItem;
  PlaneHash.newElement = NoNewPlane;
  if (!side) PlaneHash.binsOfElement = nullptr, PlaneHash.binOfItem = nullptr;
  void* slot = nullptr;
  HashFind(&PlaneHash, &canonical, &slot);
  PlaneHash.newElement = make;
  PlaneHash.binsOfElement = bins;
  PlaneHash.binOfItem = bin;
  return (PLANE*)slot;
}

Vec3 Turned(Vec3 n, double degrees, int axis) {
  double c = cos(degrees * kDegree), s = sin(degrees * kDegree);
  if (axis == 0) return Vec3{n.x, c * n.y - s * n.z, s * n.y + c * n.z};
  if (axis == 1) return Vec3{c * n.x + s * n.z, n.y, -s * n.x + c * n.z};
  return Vec3{c * n.x - s * n.y, s * n.x + c * n.y, n.z};
}

// Planes crowded at a few offsets: many directions at one offset, pairs of planes just more
// than the tolerances apart (so that an equation between them equals both), normals on the
// borders of the direction cells, offsets on bucket and cell borders. Every equation around
// them, inside and just outside both tolerances, finds the plane the walk finds, before and
// after half the planes leave and others come.
TEST_F(PlaneHashTest, TheSideIndexAnswersAsTheWalkAlongTheList) {
  std::vector<PlaneEq> planes;
  const double offsets[] = {2.5, 2.5 + 1.5e-5, -3.75, 1.0 / 4096 * 20, 64e-5 * 7, 64e-5 * 7 - 1e-5,
                            0.0, 6.4e-4 * -3 + 2e-6};
  for (double d : offsets) {
    for (int k = 0; k < 40; ++k) {  // 40 directions a few degrees apart
      double elevation = (k / 8) * 11.0, azimuth = (k % 8) * 23.0;
      Vec3 n = {cos(elevation * kDegree) * cos(azimuth * kDegree),
                cos(elevation * kDegree) * sin(azimuth * kDegree), sin(elevation * kDegree)};
      planes.push_back(PlaneEq{n.x, n.y, n.z, d});
      if (k % 5 == 0) {  // a neighbour 0.8 degrees off: an equation between them equals both
        Vec3 m = Turned(n, 0.8, k % 3);
        planes.push_back(PlaneEq{m.x, m.y, m.z, d + 3e-6});
      }
    }
    // normals on the borders of the direction cells (components at multiples of 0.1)
    for (double x : {0.1, 0.3, 0.6, -0.2}) {
      double z = sqrt(1 - x * x);
      planes.push_back(PlaneEq{x, 0, z, d});
      planes.push_back(PlaneEq{x + 2e-9, 0, sqrt(1 - (x + 2e-9) * (x + 2e-9)), d + 1.2e-5});
    }
  }
  std::vector<PLANE*> made;
  PlaneHash.binsOfElement = nullptr;  // the model made by the walk alone
  HashBinProc binOfItem = PlaneHash.binOfItem;
  PlaneHash.binOfItem = nullptr;
  for (PlaneEq eq : planes) {
    PLANE* p = Find(eq);
    ASSERT_NE(nullptr, p);
    if (std::find(made.begin(), made.end(), p) == made.end()) made.push_back(p);
  }
  InitPlaneHash(&PlaneHash, PlaneHash.bucketCount, PlaneHash.low, PlaneHash.high);
  ReinitPlaneHash(0, PlaneHash.low, PlaneHash.high);
  ASSERT_EQ(binOfItem, PlaneHash.binOfItem);

  const double offsetSteps[] = {0, 4e-6, -4e-6, 9.9e-6, -9.9e-6, 1.01e-5, -1.01e-5, 1.6e-5};
  const double turns[] = {0, 0.3, 0.49, 0.51, -0.45, 0.9};
  auto compare = [&](const char* when) {
    SCOPED_TRACE(when);
    int found = 0, missing = 0;
    for (PlaneEq eq : planes) {
      for (double step : offsetSteps) {
        for (double turn : turns) {
          for (int axis = 0; axis < 3; ++axis) {
            Vec3 n = Turned(Vec3{eq.a, eq.b, eq.c}, turn, axis);
            for (int sign : {1, -1}) {
              PlaneEq q = {sign * n.x, sign * n.y, sign * n.z, sign * (eq.d + step)};
              PLANE* walk = LookUp(q, false);
              ASSERT_EQ(walk, LookUp(q, true))
                  << "d " << eq.d << " step " << step << " turn " << turn << " axis " << axis;
              ++(walk ? found : missing);
            }
          }
        }
      }
    }
    EXPECT_GT(found, 1000);  // the table asks on both sides of the tolerances
    EXPECT_GT(missing, 1000);
    EXPECT_GT(HashSideEntries(&PlaneHash), (int32_t)made.size() / 2);
  };
  compare("as made");
  // half the planes leave (through the hash), others come (through FindPlane with the side
  // index), and the answers are still the walk's
  for (size_t k = 0; k < made.size(); k += 2) FreePlane(made[k]);
  for (double d : {2.5 + 0.7e-5, -3.75 - 0.5e-5})
    for (int k = 0; k < 30; ++k) ASSERT_NE(nullptr, Find(Tilted(k * 2.0, d)));
  std::vector<PlaneEq> kept;
  for (PLANE* p = PlaneHead; p; p = p->next) kept.push_back(p->eq);
  compare("after removals and additions");
  // a rebuild (as the model check makes) files them anew
  ASSERT_EQ(1, RebuildPlaneHash());
  compare("after a rebuild");
  std::vector<PlaneEq> after;
  for (PLANE* p = PlaneHead; p; p = p->next) after.push_back(p->eq);
  EXPECT_EQ(kept.size(), after.size());
}

// A hundred directions share each offset: every lookup finds its plane, through the side
// index, and no plane is made twice.
TEST_F(PlaneHashTest, ManyDirectionsAtOneOffsetAreFoundAgain) {
  std::vector<PLANE*> planes;
  for (int o = 0; o < 20; ++o) {
    for (int k = 0; k < 100; ++k) {
      PLANE* p = Find(Tilted(k * 0.8, 0.8 * o - 7.7));
      ASSERT_NE(nullptr, p);
      planes.push_back(p);
    }
  }
  EXPECT_EQ(4 + 2000, LiveCounters[kCountPlane]);
  for (int o = 0; o < 20; ++o)
    for (int k = 0; k < 100; ++k)
      ASSERT_EQ(planes[o * 100 + k], Find(Tilted(k * 0.8 + 0.2, 0.8 * o - 7.7 - 3e-6)));
  EXPECT_EQ(4 + 2000, LiveCounters[kCountPlane]);
  EXPECT_GE(HashSideEntries(&PlaneHash), 2000);
}

}  // namespace
