// Planes that go and the tools' lists that name them: dropping references down to the freeing of
// an ordinary plane (the special and working planes stay) and FreePlane take the plane's name
// and the plane the plane tools remember with it, as they do the last selected plane.
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PlaneMembers : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    TakeTraceText();
  }
};

PLANE* Find(PlaneEq eq) { return FindPlane(&eq, nullptr); }

TEST_F(PlaneMembers, DroppingTheLastReferenceFreesOnlyAnOrdinaryEmptyPlane) {
  PLANE* plane = Find({0, 0, 1, -1});
  plane->refs = 2;
  EXPECT_EQ(1, UnrefPlane(plane));
  EXPECT_EQ(5, LiveCounters[kCountPlane]);

  ASSERT_EQ(0, AddPlaneName(plane, "Floor 1"));
  RememberedPlane = plane;
  LastSelPlane = plane;
  EXPECT_EQ(0, UnrefPlane(plane));
  EXPECT_EQ(4, LiveCounters[kCountPlane]);
  EXPECT_EQ(4u, Planes().size());
  EXPECT_EQ(nullptr, RememberedPlane);
  EXPECT_EQ(nullptr, LastSelPlane);
  EXPECT_EQ(nullptr, NamedPlanes);
  EXPECT_EQ(0, UnrefPlane(nullptr));

  // The special planes and the working plane are kept at count 0, and so is the last
  // selected plane's pointer.
  PLANE* work = Find({0, 0, 1, -3});
  CurPlane = work;
  LastSelPlane = HyperPlane;
  for (PLANE* p : {BasePlane, YZPlane, ZXPlane, HyperPlane, work}) {
    p->refs = 1;
    EXPECT_EQ(0, UnrefPlane(p));
    EXPECT_EQ(0, p->refs);
  }
  EXPECT_EQ(5, LiveCounters[kCountPlane]);
  EXPECT_EQ(HyperPlane, LastSelPlane);
  EXPECT_EQ("", TakeTraceText());
}

TEST_F(PlaneMembers, FreePlaneEmptiesThePlaneWhateverItsCount) {
  PLANE* plane = Find({0, 0, 1, -2});
  PLANE* other = Find({1, 0, 0, -5});
  CurPlane = plane;
  AddPlaneName(plane, "Upper");
  // A wall's polygon with a hole, both on the plane.
  WALL* wall = NewWall();
  LinkChild(&ModelHead, wall);
  POLY* face = MakePoly({{0, 0, 2}, {4, 0, 2}, {4, 4, 2}});
  POLY* hole = MakePoly({{1, 1, 2}, {2, 1, 2}, {2, 2, 2}});
  hole->attr = kPolyHole;
  AdoptPolys(face, hole);
  AdoptPolys(wall, face);
  InsertToPlane(face, plane, 0);
  InsertToPlane(hole, plane, 0);
  // Constructor points under a constructor.
  CNSTR* constructor = NewCnstr();
  LinkChild(&CnstrHead, constructor);
  CVRTX* points = NewCvrtx();
  LinkChild(constructor, points);
  for (int i = 0; i < 2; ++i) {
    LINK* cell = NewLink();
    cell->item = NewVrtx();
    cell->next = points->points;
    points->points = cell;
  }
  AddCvrtxToPlane(points, plane);
  // A polygon of another plane listed here as off its plane.
  POLY* offPlane = MakePoly({{5, 0, 0}, {5, 1, 0}, {5, 1, 1}});
  InsertToPlane(offPlane, other, 0);
  offPlane->attr |= kPolyOnHyperPlane;
  AddLinkUnique(&plane->members, offPlane);
  plane->refs = 1;  // the count plays no part

  FreePlane(plane);
  EXPECT_EQ((std::vector<PLANE*>{other, HyperPlane, ZXPlane, YZPlane, BasePlane}), Planes());
  EXPECT_EQ(nullptr, CurPlane);
  EXPECT_EQ(nullptr, NamedPlanes);
  EXPECT_EQ(nullptr, ModelHead.child) << "the emptied wall has gone";
  EXPECT_EQ(nullptr, CnstrHead.child) << "the emptied constructor has gone";
  EXPECT_EQ(other, offPlane->plane);
  EXPECT_EQ(0, offPlane->attr & kPolyOnHyperPlane);
  std::vector<int32_t> want(kLiveCounterCount, 0);
  want[kCountPlane] = 5;
  want[kCountPoly] = 1;
  want[kCountEdge] = 3;
  want[kCountVrtx] = 3;
  want[kCountLink] = 1;
  EXPECT_EQ(want, Counters());
  EXPECT_EQ("", TakeTraceText());
}

TEST_F(PlaneMembers, FreePlaneClearsTheSpecialPointerThatNamesIt) {
  PLANE* base = BasePlane;
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  InsertToPlane(p, base, 0);
  LastSelPlane = base;
  RememberedPlane = base;
  FreePlane(base);
  EXPECT_EQ(nullptr, LastSelPlane);
  EXPECT_EQ(nullptr, RememberedPlane);
  EXPECT_EQ(nullptr, BasePlane);
  EXPECT_EQ(nullptr, CurPlane);
  EXPECT_EQ((std::vector<PLANE*>{HyperPlane, ZXPlane, YZPlane}), Planes());
  EXPECT_EQ(0, LiveCounters[kCountPoly]);
  EXPECT_EQ(0, LiveCounters[kCountVrtx]);
  FreePlane(nullptr);
  // the last selected plane names another plane: it stays
  LastSelPlane = HyperPlane;
  FreePlane(ZXPlane);
  EXPECT_EQ(HyperPlane, LastSelPlane);
  EXPECT_EQ(nullptr, ZXPlane);
}

}  // namespace
