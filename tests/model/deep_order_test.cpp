// The deep order of the polygons of one plane: front placement with depths that rise only
// where boxes overlap, back placement with the renumbering, the plane renumbered instead of
// reaching depth 255, the eye side and the deep mode, and constructor points kept last.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The direction of the view, as the display keeps it and tells the model store which side of
// a plane faces the eye.
Vec3 ViewDirection = {0, 0, 1};

int PlaneFacesEye(const PLANE* plane) {
  return ViewDirection.x * plane->eq.a + ViewDirection.y * plane->eq.b +
                     ViewDirection.z * plane->eq.c >
                 0
             ? 1
             : 0;
}

class DeepOrder : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ModelHooks.planeFacesEye = PlaneFacesEye;
    ResetModelGlobals();
    ViewDirection = Vec3{0, 0, -1};  // BasePlane's normal points away: the eye side is 0
    plane = BasePlane;
  }
  // A polygon on the plane's list (in front) with a box from x0 to x1 and the given depth.
  POLY* Member(double x0, double x1, int depth) {
    POLY* p = NewPoly();
    p->boxMin = Vec3{x0, 0, 0};
    p->boxMax = Vec3{x1, 1, 0};
    p->depth = (uint8_t)depth;
    p->plane = plane;
    AddLinkUnique(&plane->members, p);
    return p;
  }
  std::vector<Node*> Members() {
    std::vector<Node*> nodes;
    for (LINK* c = plane->members; c; c = c->next) nodes.push_back((Node*)c->item);
    return nodes;
  }
  std::vector<int> Depths() {
    std::vector<int> depths;
    for (LINK* c = plane->members; c; c = c->next)
      depths.push_back(NodeKind((Node*)c->item) == kKindPoly ? ((POLY*)c->item)->depth : -1);
    return depths;
  }
  PLANE* plane = nullptr;
};

TEST_F(DeepOrder, OverlapIsOfModelBoxesWithBoundariesIncluded) {
  struct Case {
    double a0, a1, b0, b1;
    bool overlap;
  } cases[] = {{0, 1, 1, 2, true}, {0, 1, 1.000001, 2, false}, {0, 3, 1, 2, true},
               {2, 3, 0, 1, false}};
  for (const Case& c : cases) {
    POLY a, b;
    a.boxMin = Vec3{c.a0, 0, 0};
    a.boxMax = Vec3{c.a1, 1, 1};
    b.boxMin = Vec3{c.b0, 0, 0};
    b.boxMax = Vec3{c.b1, 1, 1};
    EXPECT_EQ(c.overlap, PolysOverlap(&a, &b)) << c.a0 << " " << c.b0;
    EXPECT_EQ(c.overlap, PolysOverlap(&b, &a));
  }
}

TEST_F(DeepOrder, APlaneWithOnePolygonIsLeftAlone) {
  POLY* p = Member(0, 1, 7);
  SetDeepOrder(p);
  EXPECT_EQ(std::vector<int>{7}, Depths());
}

TEST_F(DeepOrder, NonOverlappingFrontPlacementsKeepOneDepth) {
  POLY* a = Member(0, 1, 0);
  POLY* b = Member(2, 3, 0);
  SetDeepOrder(a);
  SetDeepOrder(b);
  EXPECT_EQ((std::vector<Node*>{b, a}), Members());
  EXPECT_EQ((std::vector<int>{0, 0}), Depths());
}

TEST_F(DeepOrder, OverlappingFrontPlacementsEndOneApartTheNewerInFront) {
  POLY* a = Member(0, 1, 0);
  POLY* older = Member(0.5, 2, 0);
  POLY* newer = Member(3, 4, 0);  // last to be listed, placed at the front
  newer->boxMin.x = 1.5;
  SetDeepOrder(a);       // a goes to the front: overlaps older at depth 0
  EXPECT_EQ((std::vector<Node*>{a, newer, older}), Members());
  EXPECT_EQ((std::vector<int>{1, 0, 0}), Depths());
  SetDeepOrder(newer);   // overlaps nothing at depth 1 (a ends at 1, newer starts at 1.5)
  EXPECT_EQ((std::vector<Node*>{newer, a, older}), Members());
  EXPECT_EQ((std::vector<int>{1, 1, 0}), Depths());
  SetDeepOrder(older);   // overlaps a and newer at depth 1
  EXPECT_EQ((std::vector<Node*>{older, newer, a}), Members());
  EXPECT_EQ((std::vector<int>{2, 1, 1}), Depths());
}

TEST_F(DeepOrder, TheFirstMemberTakesTheSecondDepthAndOneMoreWhenItOverlaps) {
  struct Case {
    double x0;
    int want;
  } cases[] = {{0.5, 4}, {5, 3}};
  for (const Case& c : cases) {
    plane->members = nullptr;
    Member(0, 1, 3);
    POLY* p = Member(c.x0, c.x0 + 1, 9);
    SetDeepOrder(p);
    EXPECT_EQ((std::vector<int>{c.want, 3}), Depths()) << c.x0;
  }
}

TEST_F(DeepOrder, SendingToTheBackRenumbersFromOne) {
  ViewDirection = Vec3{0, 0, 1};  // the eye side is 1: with deep mode 0 the polygon goes back
  POLY* sent = Member(0, 1, 5);
  POLY* c = Member(0, 1, 3);
  POLY* b = Member(0, 1, 5);
  POLY* a = Member(0, 1, 5);
  plane->members = nullptr;
  for (POLY* p : {sent, c, b, a}) AddLinkUnique(&plane->members, p);  // a, b, c, sent
  // the list is a b c sent with depths 5 5 3 5: sent is sent back
  EXPECT_EQ((std::vector<int>{5, 5, 3, 5}), Depths());
  SetDeepOrder(sent);
  EXPECT_EQ((std::vector<Node*>{a, b, c, sent}), Members());
  EXPECT_EQ((std::vector<int>{3, 3, 2, 1}), Depths());
}

TEST_F(DeepOrder, TheDeepModeTurnsTheSideAround) {
  POLY* a = Member(0, 1, 4);
  POLY* b = Member(0, 1, 4);  // first
  SetDeepMode(1);
  SetDeepOrder(b);
  EXPECT_EQ((std::vector<Node*>{a, b}), Members());
  EXPECT_EQ((std::vector<int>{2, 1}), Depths());
  SetDeepMode(0);
  SetDeepOrder(b);
  EXPECT_EQ((std::vector<Node*>{b, a}), Members());
  EXPECT_EQ((std::vector<int>{3, 2}), Depths());
}

TEST_F(DeepOrder, AFrontPlacementReaching255RenumbersThePlaneFromZero) {
  POLY* a = Member(0, 1, 254);
  POLY* b = Member(5, 6, 254);
  POLY* p = Member(0.5, 5.5, 0);
  plane->members = nullptr;
  for (POLY* q : {p, b, a}) AddLinkUnique(&plane->members, q);  // a b p
  SetDeepOrder(p);
  EXPECT_EQ((std::vector<Node*>{p, a, b}), Members());
  // from the back: b 0 (overlaps p nearer the front), a 1 (overlaps p), p 2
  EXPECT_EQ((std::vector<int>{2, 1, 0}), Depths());
}

TEST_F(DeepOrder, RearrangeCountsOverlapsFromTheBack) {
  POLY* back = Member(0, 1, 40);
  POLY* lone = Member(10, 11, 40);
  POLY* front = Member(0.5, 1.5, 40);
  (void)back;
  (void)lone;
  (void)front;
  RearrangeDeep(plane);  // list: front lone back
  EXPECT_EQ((std::vector<int>{1, 1, 0}), Depths());
}

TEST_F(DeepOrder, ConstructorPointsStayLastInTheirOrder) {
  CVRTX* c1 = NewCvrtx();
  CVRTX* c2 = NewCvrtx();
  POLY* a = Member(0, 1, 0);
  AddLinkUnique(&plane->members, c1);
  POLY* b = Member(0, 1, 0);
  AddLinkUnique(&plane->members, c2);
  // list: c2 b c1 a
  SetDeepOrder(a);
  EXPECT_EQ((std::vector<Node*>{a, b, c2, c1}), Members());
  EXPECT_EQ((std::vector<int>{1, 0, -1, -1}), Depths());
  RearrangeDeep(plane);
  EXPECT_EQ((std::vector<Node*>{a, b, c2, c1}), Members());
  ViewDirection = Vec3{0, 0, 1};
  SetDeepOrder(a);
  EXPECT_EQ((std::vector<Node*>{b, a, c2, c1}), Members());
}

TEST_F(DeepOrder, OnlyWhollySelectedNonConstructorPolygonsAreReordered) {
  POLY* a = Member(0, 1, 0);
  POLY* b = Member(0, 1, 0);
  POLY* c = Member(0, 1, 0);
  WALL* w = NewWall();
  AdoptPolys(w, (POLY*)Chain({a, b, c}));
  LinkChild(&ModelHead, w);
  // list: c b a; a selected wholly, b by vertices, c a constructor polygon
  a->state = kStateSelected;
  b->state = kStateSelected | kStateVrtxSelected;
  c->state = kStateSelected;
  c->attr |= kPolyCnstr;
  ViewDirection = Vec3{0, 0, 1};
  RearrangeSelectedDeep(0);
  EXPECT_EQ((std::vector<Node*>{c, b, a}), Members());
  // a went back with depth 0; the others had 0 as well and keep one depth with it
  EXPECT_EQ((std::vector<int>{1, 1, 1}), Depths());
  RearrangeSelectedDeep(1);
  EXPECT_EQ((std::vector<Node*>{a, c, b}), Members());
  EXPECT_EQ((std::vector<int>{2, 1, 1}), Depths());
  EXPECT_EQ(1, DeepMode);
}

}  // namespace
