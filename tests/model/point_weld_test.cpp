// Welding the points of lists of elements: distances around the weld tolerance (measured in
// space, not coordinate by coordinate), many points at one distance from the origin (one
// bucket of the index), walls and a roof meeting at their corners welded by the keyboard weld
// (reference counts, the model check, objects left alone), and new elements welded when they
// are linked.
#include "tests/model/builders_store_env.h"

#include <math.h>

using namespace model_test;
using namespace store_test;
using namespace builders_store_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

class PointWeld : public BuildersTest {};

POLY* Face(const std::vector<Vec3>& points) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
  p->attr |= kPolyClosed;
  EXPECT_EQ(FitPolyPlane(p, 0), 0);
  return p;
}

template <typename T>
T* Element(T* element, std::initializer_list<POLY*> faces, Node* father = &ModelHead) {
  std::vector<Node*> list(faces.begin(), faces.end());
  Node* chain = nullptr;
  for (size_t i = list.size(); i-- > 0;) {
    list[i]->link = chain;
    chain = list[i];
  }
  if (father) LinkChild(father, element);
  AdoptPolys(element, static_cast<POLY*>(chain));
  return element;
}

VRTX* Corner(POLY* p, int i) {
  EDGE* e = p->edges;
  while (i--) e = e->next;
  return e->point;
}

LINK* ListOf(std::initializer_list<Node*> nodes) {
  LINK* list = nullptr;
  for (Node* n : nodes) AddLinkUnique(&list, n);
  return list;
}

TEST_F(PointWeld, PointsWeldOnlyWhenTheirDistanceInSpaceIsBelowTheTolerance) {
  struct Case {
    const char* what;
    Vec3 offset;
    bool shared;
  };
  const double d = 6e-6;  // each coordinate within the tolerance, together 1.04e-5 apart
  const Case cases[] = {{"the same place", {0, 0, 0}, true},
                        {"5e-6 along x", {5e-6, 0, 0}, true},
                        {"9.9e-6 along z", {0, 0, 9.9e-6}, true},
                        {"7e-6 along x and y (9.9e-6)", {7e-6, 7e-6, 0}, true},
                        {"1.1e-5 along y", {0, 1.1e-5, 0}, false},
                        {"6e-6 along each axis (1.04e-5)", {d, d, d}, false},
                        {"2e-5 along x", {2e-5, 0, 0}, false}};
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    const Vec3 corner = {4, 0, 0}, moved = {4 + c.offset.x, c.offset.y, c.offset.z};
    WALL* a = Element(NewWall(), {Face({{0, 0, 0}, corner, {4, 0, 3}, {0, 0, 3}})});
    WALL* b = Element(NewWall(), {Face({moved, {4, 3, 0}, {4, 3, 3}, {4, 0, 3}})});
    POLY* fa = PolysOf(a)[0];
    POLY* fb = PolysOf(b)[0];
    int points = LiveCounters[kCountVrtx];
    LINK* list = ListOf({a, b});
    WeldPolyPoints(list);
    FreeLinkList(&list);
    EXPECT_EQ(Corner(fb, 0) == Corner(fa, 1), c.shared) << c.what;
    EXPECT_EQ(Corner(fb, 3), Corner(fa, 2)) << c.what << ": the top corner lies on it exactly";
    EXPECT_EQ(LiveCounters[kCountVrtx], points - (c.shared ? 2 : 1)) << c.what;
    EXPECT_EQ(Corner(fa, 1)->modelRefs, c.shared ? 2u : 1u) << c.what;
    EXPECT_EQ(Corner(fa, 2)->modelRefs, 2u) << c.what;
    // the representative keeps its own position: the point met first
    const Vec3& kept = Corner(fa, 1)->pos;
    EXPECT_TRUE((kept.x == corner.x && kept.y == corner.y && kept.z == corner.z) ||
                (kept.x == moved.x && kept.y == moved.y && kept.z == moved.z))
        << c.what;
    for (VRTX* v = VrtxHead; v; v = v->next) EXPECT_FALSE(v->flags & kVrtxMark) << c.what;
  }
}

// 1,200 points on a circle about the origin lie at one distance from it, so they fall into one
// bucket of the index; a second element repeats every other one of them.
TEST_F(PointWeld, ManyPointsInOneBucketWeldPairByPair) {
  const int n = 1200;
  const double r = 25.0;
  std::vector<Vec3> ring, copy;
  for (int i = 0; i < n; ++i) {
    double t = 2 * M_PI * i / n;
    ring.push_back(Vec3{r * cos(t), r * sin(t), 0});
    if (i % 2 == 0) copy.push_back(ring.back());
  }
  SLAB* a = Element(NewSlab(), {Face(ring)});
  SLAB* b = Element(NewSlab(), {Face(copy)});
  int points = LiveCounters[kCountVrtx];
  ASSERT_EQ(points, n + n / 2);
  LINK* list = ListOf({a, b});
  WeldPolyPoints(list);
  FreeLinkList(&list);
  EXPECT_EQ(LiveCounters[kCountVrtx], n);
  POLY* fa = PolysOf(a)[0];
  POLY* fb = PolysOf(b)[0];
  int shared = 0, distinct = 0;
  EDGE* e = fb->edges;
  for (int i = 0; i < n; ++i) {
    VRTX* v = Corner(fa, i);
    if (i % 2 == 0) {
      shared += v == e->point && v->modelRefs == 2u;
      e = e->next;
    } else {
      distinct += v->modelRefs == 1u;
    }
  }
  EXPECT_EQ(shared, n / 2);
  EXPECT_EQ(distinct, n / 2);
  EXPECT_EQ(CheckTrace(), "");
}

// Two walls meeting at a corner with a roof face on their tops, and an object touching them:
// the keyboard weld joins the walls' and the roof's points and leaves the object's alone.
TEST_F(PointWeld, TheKeyboardWeldJoinsWallAndRoofCornersOnly) {
  SLAB* slab = Element(NewSlab(), {Face({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}})});
  WALL* w1 = Element(NewWall(), {Face({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}})}, slab);
  WALL* w2 = Element(NewWall(), {Face({{4, 0, 0}, {4, 3, 0}, {4, 3, 3}, {4, 0, 3}})}, slab);
  ROOF* roof = Element(NewRoof(), {Face({{0, 0, 3}, {4, 0, 3}, {4, 3, 3}, {0, 3, 3}})}, slab);
  OBJCT* object = Element(NewObject(), {Face({{4, 0, 3}, {5, 0, 3}, {5, 1, 3}})});
  int points = LiveCounters[kCountVrtx];
  ASSERT_EQ(points, 4 + 4 + 4 + 4 + 3);
  EXPECT_EQ(KeyboardCommand(kKeyPressed | kKeyVirtual | kKeyShift | VK_HOME), 1);
  POLY* f1 = PolysOf(w1)[0];
  POLY* f2 = PolysOf(w2)[0];
  POLY* top = PolysOf(roof)[0];
  POLY* other = PolysOf(object)[0];
  // the walls share their common edge, the roof their tops: (4,0,3) is held three times
  EXPECT_EQ(Corner(f2, 0), Corner(f1, 1));
  EXPECT_EQ(Corner(f2, 3), Corner(f1, 2));
  EXPECT_EQ(Corner(top, 1), Corner(f1, 2));
  EXPECT_EQ(Corner(top, 0), Corner(f1, 3));
  EXPECT_EQ(Corner(top, 2), Corner(f2, 2));
  EXPECT_EQ(Corner(f1, 2)->modelRefs, 3u);
  EXPECT_EQ(Corner(f1, 1)->modelRefs, 2u);
  EXPECT_EQ(Corner(top, 3)->modelRefs, 1u);
  // the slab and the object keep points of their own
  EXPECT_NE(Corner(PolysOf(slab)[0], 0), Corner(f1, 0));
  EXPECT_NE(Corner(other, 0), Corner(f1, 2));
  EXPECT_EQ(Corner(other, 0)->modelRefs, 1u);
  EXPECT_EQ(LiveCounters[kCountVrtx], points - 5);
  EXPECT_EQ(CheckTrace(), "");
}

// Elements made by a tool and registered together have their coincident points welded when
// they are linked into the tree; the points of elements already in the model stay theirs.
TEST_F(PointWeld, NewElementsAreWeldedWhenTheyAreLinked) {
  WALL* old = Element(NewWall(), {Face({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}})});
  WALL* made = Element(NewWall(),
                       {Face({{4, 0, 0}, {4, 3, 0}, {4, 3, 3}, {4, 0, 3}}),
                        Face({{4, 3, 0}, {0, 3, 0}, {0, 3, 3}, {4, 3, 3}})},
                       nullptr);
  ROOF* roof =
      Element(NewRoof(), {Face({{0, 0, 3}, {4, 0, 3}, {4, 3, 3}, {0, 3, 3}})}, nullptr);
  int points = LiveCounters[kCountVrtx];
  RegisterNewElem(made);
  RegisterNewElem(roof);
  LinkNewElems(1);
  std::vector<POLY*> walls = PolysOf(made);
  POLY* top = PolysOf(roof)[0];
  EXPECT_EQ(Corner(walls[1], 0), Corner(walls[0], 1));
  EXPECT_EQ(Corner(walls[1], 3), Corner(walls[0], 2));
  EXPECT_EQ(Corner(top, 2), Corner(walls[0], 2));
  EXPECT_EQ(Corner(top, 3), Corner(walls[1], 2));
  EXPECT_NE(Corner(walls[0], 0), Corner(PolysOf(old)[0], 1)) << "the old wall is not welded";
  EXPECT_EQ(LiveCounters[kCountVrtx], points - 2 - 3);
  EXPECT_EQ(GetFather(made), &ModelHead);
  EXPECT_EQ(CheckTrace(), "");
}

}  // namespace
