// The drawing order of the depth list: small scenes ordered by the maximum-depth sort with its
// repairs (overlapping walls, a slab under a wall, faces that cut through each other, coplanar
// faces, a face seen edge-on), the ordered insertion, cyclic overlaps and deep chains that end
// in finite time, the pairwise strategy, the walk by planes, and the trace of an insertion.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <functional>

#include "display/disp_device.h"
#include "tests/model/model_test_env.h"
#include "tests/support/test_views.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class DepthOrder : public PlaneHashTest {
 protected:
  void SetUp() override {
    PlaneHashTest::SetUp();
    SaveViewTransform(&savedView);
    savedDisp = Disp;
    Disp.shaded = 1;
    Disp.depthBuffer = 0;
    Disp.hidden = 1;
    keptOrdering = DepthOrdering;
    DepthOrdering = 1;
    DisplayDebug = 0;
  }
  void TearDown() override {
    FreeLinkList(&DepthListHead);
    DepthOrdering = keptOrdering;
    DisplayDebug = 0;
    DepthOrderLimit = 1000;
    DepthOrderSplitFrom = keptSplit;
    Disp.shaded = savedDisp.shaded;
    Disp.depthBuffer = savedDisp.depthBuffer;
    Disp.hidden = savedDisp.hidden;
    RestoreViewTransform(&savedView);
    PlaneHashTest::TearDown();
  }
  // A closed face on its fitted plane.
  POLY* Face(std::initializer_list<Vec3> points, uint8_t depth = 0) {
    POLY* p = MakePoly(points);
    p->attr = kPolyClosed;
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    p->depth = depth;
    return p;
  }
  // A face x0..x1 by z0..z1 on the plane y = y.
  POLY* Wall(double y, double x0, double x1, double z0, double z1) {
    return Face({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}});
  }
  void View(int perspective, int kind, Vec3 eye, Vec3 target) {
    ViewRecord v = MakeView(perspective, kind, eye, target);
    SetViewTransform(&v, 0, 0, 400, 400);
  }
  static std::vector<POLY*> Order() {
    std::vector<POLY*> v;
    for (LINK* c = DepthListHead; c; c = c->next) v.push_back(static_cast<POLY*>(c->item));
    return v;
  }
  void List(std::initializer_list<POLY*> polys) {
    FreeLinkList(&DepthListHead);
    for (POLY* p : polys) AppendDepthList(p);
  }
  SavedViewTransform savedView;
  DispState savedDisp;
  int32_t keptOrdering = 0;
  size_t keptSplit = DepthOrderSplitFrom;
};

TEST_F(DepthOrder, ScenesAreDrawnFarToNear) {
  View(0, -2, Vec3{0, 0, 0}, Vec3{3, 3, 2});
  POLY* farWall = Wall(5, 0, 4, 0, 3);
  POLY* nearWall = Wall(2, 2, 6, 1, 4);
  // whatever order they come in, the farWall wall is drawn first
  List({nearWall, farWall});
  EXPECT_EQ(0, ReorderDepthList());
  EXPECT_EQ((std::vector<POLY*>{farWall, nearWall}), Order());
  EXPECT_EQ(1, DepthListOrdered);
  List({farWall, nearWall});
  ReorderDepthList();
  EXPECT_EQ((std::vector<POLY*>{farWall, nearWall}), Order());
  // ordered again when nothing moved: the same order
  DepthListOrdered = 0;
  ReorderDepthList();
  EXPECT_EQ((std::vector<POLY*>{farWall, nearWall}), Order());
}

TEST_F(DepthOrder, ASlabUnderAWallIsDrawnBeforeIt) {
  POLY* slab = Face({{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}});
  POLY* wall = Wall(3, 1, 5, 0, 3);
  const Vec3 eyes[] = {{3, -15, 10}, {-8, -12, 6}, {14, -10, 3}};
  for (const Vec3& eye : eyes) {
    View(1, 0, eye, Vec3{3, 3, 0});
    List({wall, slab});
    ReorderDepthList();
    EXPECT_EQ((std::vector<POLY*>{slab, wall}), Order()) << eye.x;
    List({slab, wall});
    ReorderDepthList();
    EXPECT_EQ((std::vector<POLY*>{slab, wall}), Order()) << eye.x;
  }
}

TEST_F(DepthOrder, CanDrawAfterDecidesByPlanesAndCrossings) {
  View(0, -2, Vec3{0, 0, 0}, Vec3{3, 3, 2});
  POLY* farWall = Wall(5, 0, 4, 0, 3);
  POLY* nearWall = Wall(2, 2, 6, 1, 4);
  UpdatePolyView(farWall);
  UpdatePolyView(nearWall);
  EXPECT_EQ(0, CanDrawAfter(farWall, nearWall));  // the far one must come first
  EXPECT_EQ(1, CanDrawAfter(nearWall, farWall));
  // faces that cut through each other: the crossing stage decides, both ways the same pair
  POLY* a = Face({{0, 2, 0}, {4, 6, 0}, {4, 6, 3}, {0, 2, 3}});
  POLY* b = Face({{0, 6, 1}, {4, 2, 1}, {4, 2, 2}, {0, 6, 2}});
  UpdatePolyView(a);
  UpdatePolyView(b);
  CanDrawAfter(a, b);
  int first = OverlapFlag;
  CanDrawAfter(b, a);
  EXPECT_EQ(first, OverlapFlag);
  List({a, b});
  int errors = ReorderDepthList();
  EXPECT_GE(errors, 0);
  EXPECT_EQ(2u, Order().size());
}

TEST_F(DepthOrder, CoplanarFacesFollowTheirDeepBytes) {
  POLY* low = Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 1);
  POLY* high = Face({{2, 2, 0}, {6, 2, 0}, {6, 6, 0}, {2, 6, 0}}, 2);
  ASSERT_EQ(low->plane, high->plane);
  View(1, 0, Vec3{3, -10, 12}, Vec3{3, 3, 0});
  UpdatePolyView(low);
  UpdatePolyView(high);
  // the rule turns round with the sign of the third component of the screen plane
  struct Case {
    double c;
    int lowAfterHigh, highAfterLow;
  };
  const Case cases[] = {{0.5, 0, 1}, {1e-9, 0, 1}, {0, 1, 0}, {-0.5, 1, 0}};
  double kept = low->plane->viewEq.c;
  for (const Case& k : cases) {
    low->plane->viewEq.c = k.c;
    OverlapFlag = 7;
    EXPECT_EQ(k.lowAfterHigh, CanDrawAfter(low, high)) << k.c;
    EXPECT_EQ(k.highAfterLow, CanDrawAfter(high, low)) << k.c;
    EXPECT_EQ(7, OverlapFlag);  // left as it was
  }
  low->plane->viewEq.c = kept;
  // the list follows the rule of the view
  List({high, low});
  ReorderDepthList();
  if (kept > 0)
    EXPECT_EQ((std::vector<POLY*>{low, high}), Order());
  else
    EXPECT_EQ((std::vector<POLY*>{high, low}), Order());
}

TEST_F(DepthOrder, AFaceSeenEdgeOnTakesPartWithoutHarm) {
  View(0, -2, Vec3{0, 0, 0}, Vec3{3, 3, 2});
  POLY* edgeOn = Face({{2, 1, 0}, {2, 6, 0}, {2, 6, 3}, {2, 1, 3}});  // plane x = 2
  POLY* farWall = Wall(7, 0, 4, 0, 3);
  POLY* nearWall = Wall(0.5, 3, 5, 0, 3);
  UpdatePolyView(edgeOn);
  EXPECT_EQ(1e10, edgeOn->plane->viewSlope[0]);
  List({nearWall, edgeOn, farWall});
  ReorderDepthList();
  std::vector<POLY*> order = Order();
  ASSERT_EQ(3u, order.size());
  EXPECT_EQ(farWall, order.front());
  EXPECT_EQ(nearWall, order.back());
  // nothing is picked on it
  PickPolyAt(2, 200);
  EXPECT_NE(edgeOn, LastSelPoly);
}

// Three planks, each lying over the next where they cross, seen from above.
std::vector<POLY*> Pinwheel(const std::function<POLY*(std::initializer_list<Vec3>)>& face) {
  const Vec3 v[3] = {{0, 0, 0}, {4, 0, 0}, {2, 3.4641, 0}};
  std::vector<POLY*> planks;
  for (int i = 0; i < 3; ++i) {
    const Vec3& a = v[i];
    const Vec3& b = v[(i + 1) % 3];
    double dx = b.x - a.x, dy = b.y - a.y, len = hypot(dx, dy);
    double ux = dx / len, uy = dy / len, nx = -uy * 0.3, ny = ux * 0.3;
    // height 0 at a, 1 at b, along the plank
    auto at = [&](double s, double side) {
      return Vec3{a.x + ux * s + nx * side, a.y + uy * s + ny * side, s / len};
    };
    planks.push_back(face({at(-1, -1), at(len + 1, -1), at(len + 1, 1), at(-1, 1)}));
  }
  return planks;
}

TEST_F(DepthOrder, ACyclicOverlapEndsWithItsErrorCount) {
  std::vector<POLY*> planks =
      Pinwheel([this](std::initializer_list<Vec3> p) { return Face(p); });
  for (int perspective = 0; perspective <= 1; ++perspective) {
    View(perspective, 0, Vec3{2.2, 1.1, 30}, Vec3{2, 1.2, 0});
    List({planks[0], planks[1], planks[2]});
    int errors = ReorderDepthList();
    // every pair crosses on the screen: the crossing stage decides each comparison
    EXPECT_GT(errors, 0);
    std::vector<POLY*> order = Order();
    ASSERT_EQ(3u, order.size());
    for (POLY* p : planks) EXPECT_EQ(1, std::count(order.begin(), order.end(), p));
  }
}

TEST_F(DepthOrder, ADeepChainIsOrderedWithinTheBoundAndEndsBeyondIt) {
  // steep parallel squares one behind the other, all overlapping in depth, listed nearest
  // first: every ordering level moves all the rest before the first, one level deeper each
  View(0, -2, Vec3{0, 0, 0}, Vec3{0, 50, 0});
  const int n = 120;
  std::vector<POLY*> squares;
  for (int i = 0; i < n; ++i) {
    double x0 = -1 - i * 0.01, y0 = 1 + i * 0.1;
    squares.push_back(Face({{x0, y0, -1}, {1, y0, -1}, {1, y0 + 50, 1}, {x0, y0 + 50, 1}}));
  }
  FreeLinkList(&DepthListHead);
  for (POLY* p : squares) AppendDepthList(p);
  int errors = OrderDepthList(&DepthListHead);
  EXPECT_GT(errors, 0);
  std::vector<POLY*> order = Order();
  ASSERT_EQ((size_t)n, order.size());
  EXPECT_EQ(std::vector<POLY*>(squares.rbegin(), squares.rend()), order);
  // a bound below the chain's depth: the ordering ends and keeps every polygon once
  DepthOrderLimit = 10;
  FreeLinkList(&DepthListHead);
  for (POLY* p : squares) AppendDepthList(p);
  OrderDepthList(&DepthListHead);
  order = Order();
  ASSERT_EQ((size_t)n, order.size());
  for (POLY* p : squares) EXPECT_EQ(1, std::count(order.begin(), order.end(), p));
  EXPECT_NE(squares.front(), order.front());  // the first level still moved the rest before it
}

TEST_F(DepthOrder, EqualMaximaKeepTheirOrderInTheSort) {
  View(0, -2, Vec3{0, 0, 0}, Vec3{0, 5, 0});
  // side by side at one depth, no overlap
  POLY* a = Wall(4, 0, 1, 0, 1);
  POLY* b = Wall(4, 2, 3, 0, 1);
  POLY* c = Wall(4, 4, 5, 0, 1);
  List({b, c, a});
  MaxZOrderDepthList();
  EXPECT_EQ((std::vector<POLY*>{b, c, a}), Order());
}

TEST_F(DepthOrder, OrderedInsertionFindsItsPlace) {
  View(0, -2, Vec3{0, 0, 0}, Vec3{3, 3, 2});
  POLY* middle = Wall(5, 0, 4, 0, 3);
  POLY* front = Wall(2, 2, 6, 1, 4);
  List({middle, front});
  ReorderDepthList();
  // wholly behind the first cell: at the head
  POLY* back = Wall(9, -1, 1, 0, 1);
  InsertDepthList(back);
  EXPECT_EQ((std::vector<POLY*>{back, middle, front}), Order());
  // overlapping nothing and in front of all: at the end
  POLY* aside = Wall(1, 20, 21, 0, 1);
  InsertDepthList(aside);
  EXPECT_EQ(aside, Order().back());
  // between two overlapping ones
  POLY* between = Wall(3.5, 1, 5, 0.5, 3.5);
  InsertDepthList(between);
  std::vector<POLY*> order = Order();
  ASSERT_EQ(5u, order.size());
  auto at = [&](POLY* p) { return std::find(order.begin(), order.end(), p) - order.begin(); };
  EXPECT_LT(at(middle), at(between));
  EXPECT_LT(at(between), at(front));
  // a polygon listed already is not inserted again; the warning only under SAFE checking
  BoxRecorder boxes;
  InsertDepthList(middle);
  EXPECT_EQ(5u, Order().size());
  EXPECT_TRUE(boxes.boxes.empty());
  SafeChecking = 1;
  InsertDepthList(middle);
  EXPECT_EQ(5u, Order().size());
  EXPECT_EQ(1u, boxes.boxes.size());
  SafeChecking = 0;
  // an open polygon is not inserted
  POLY* open = MakePoly({{0, 1, 0}, {1, 1, 0}, {1, 1, 1}});
  InsertDepthList(open);
  EXPECT_EQ(5u, Order().size());
}

TEST_F(DepthOrder, WithADepthBufferTheListIsOnlyASet) {
  Disp.depthBuffer = 1;
  View(0, -2, Vec3{0, 0, 0}, Vec3{3, 3, 2});
  POLY* farWall = Wall(5, 0, 4, 0, 3);
  POLY* nearWall = Wall(2, 2, 6, 1, 4);
  FreeLinkList(&DepthListHead);
  InsertDepthList(nearWall);
  InsertDepthList(farWall);
  EXPECT_EQ((std::vector<POLY*>{nearWall, farWall}), Order());
  EXPECT_EQ(0, DepthListOrdered);
  EXPECT_EQ(0, ReorderDepthList());
  EXPECT_EQ((std::vector<POLY*>{nearWall, farWall}), Order());
}

TEST_F(DepthOrder, ThePairwiseStrategyPutsTheNearerFirst) {
  DepthOrdering = 0;
  View(0, -2, Vec3{0, 0, 0}, Vec3{3, 3, 2});
  POLY* farWall = Wall(5, 0, 4, 0, 3);
  POLY* nearWall = Wall(2, 2, 6, 1, 4);
  UpdatePolyView(farWall);
  UpdatePolyView(nearWall);
  EXPECT_EQ(1, CompareDepth(nearWall, farWall));
  EXPECT_EQ(-1, CompareDepth(farWall, nearWall));
  POLY* apart = Wall(3, 20, 21, 0, 1);
  UpdatePolyView(apart);
  EXPECT_EQ(0, CompareDepth(apart, farWall));  // the boxes do not meet
  FreeLinkList(&DepthListHead);
  InsertDepthList(farWall);
  InsertDepthList(nearWall);
  EXPECT_EQ((std::vector<POLY*>{nearWall, farWall}), Order());
  List({farWall, nearWall});
  DepthListOrdered = 0;
  ReorderDepthList();
  EXPECT_EQ((std::vector<POLY*>{nearWall, farWall}), Order());
  EXPECT_EQ(1, DepthListOrdered);
}

TEST_F(DepthOrder, PlaneDepthUnderAPoint) {
  View(0, -2, Vec3{0, 0, 0}, Vec3{3, 3, 2});
  POLY* wall = Wall(5, 0, 4, 0, 3);
  UpdatePolyView(wall);
  Vec3 inside;
  const Vec3 model = {2, 5, 1};
  ProjectPoint(&inside, &model);
  EXPECT_NEAR(inside.z, PlaneDepthAtPoint(wall, inside.x, inside.y), 1e-6);
  const Vec3 corner = wall->edges->point->proj;
  EXPECT_NEAR(corner.z, PlaneDepthAtPoint(wall, corner.x, corner.y), 1e-6);  // border
  EXPECT_EQ(kNoPlaneDepth, PlaneDepthAtPoint(wall, inside.x + 1000, inside.y));
  POLY* open = MakePoly({{0, 5, 0}, {4, 5, 0}, {4, 5, 3}});
  EXPECT_EQ(kNoPlaneDepth, PlaneDepthAtPoint(open, inside.x, inside.y));
}

TEST_F(DepthOrder, PointsInsideAScreenOutline) {
  View(0, 3, Vec3{0, 0, 10}, Vec3{0, 0, 0});
  POLY* square = Face({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}});
  UpdatePolyView(square);
  Vec3 centre = {200, 200, 0}, corner = square->edges->point->proj;
  Vec3 onEdge = {(square->edges->point->proj.x + square->edges->next->point->proj.x) / 2,
                 square->edges->point->proj.y, 0};
  Vec3 outside = {10, 10, 0};
  EXPECT_EQ(1, PointInsideScreenPoly(square, &centre));
  EXPECT_EQ(0, PointInsideScreenPoly(square, &corner));
  EXPECT_EQ(0, PointInsideScreenPoly(square, &onEdge));
  EXPECT_EQ(0, PointInsideScreenPoly(square, &outside));
}

std::vector<POLY*> Walked;
int Collect(POLY* p) {
  Walked.push_back(p);
  return 1;
}
int StopAtFirst(POLY* p) {
  Walked.push_back(p);
  return 0;
}

TEST_F(DepthOrder, TheWalkHandsAPlaneOverTogether) {
  View(1, 0, Vec3{3, -10, 12}, Vec3{3, 3, 0});
  POLY* a = Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1);
  POLY* other = Wall(3, 0, 1, 0, 1);
  POLY* b = Face({{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}}, 2);
  POLY* unlisted = Face({{4, 0, 0}, {5, 0, 0}, {5, 1, 0}, {4, 1, 0}}, 3);
  ASSERT_EQ(a->plane, b->plane);
  List({a, other, b});
  std::vector<POLY*> members;
  for (LINK* m = a->plane->members; m; m = m->next) members.push_back((POLY*)m->item);
  std::vector<POLY*> listedMembers;
  for (POLY* p : members)
    if (p != unlisted) listedMembers.push_back(p);
  Walked.clear();
  EXPECT_EQ(1, WalkDepthList(Collect));
  ASSERT_EQ(3u, Walked.size());
  EXPECT_EQ(other, Walked[2]);
  Vec3 n = {a->plane->eq.a, a->plane->eq.b, a->plane->eq.c};
  std::vector<POLY*> firstTwo(Walked.begin(), Walked.begin() + 2);
  if (VecDot(&ViewerDirection, &n) < 0)
    EXPECT_EQ(listedMembers, firstTwo);
  else
    EXPECT_EQ(std::vector<POLY*>(listedMembers.rbegin(), listedMembers.rend()), firstTwo);
  // stopped at once: 0, and the plane's list as it was
  Walked.clear();
  EXPECT_EQ(0, WalkDepthList(StopAtFirst));
  EXPECT_EQ(1u, Walked.size());
  std::vector<POLY*> after;
  for (LINK* m = a->plane->members; m; m = m->next) after.push_back((POLY*)m->item);
  EXPECT_EQ(members, after);
}

TEST_F(DepthOrder, TheInsertionTraceShowsTheWholePointer) {
  View(0, -2, Vec3{0, 0, 0}, Vec3{3, 3, 2});
  POLY* wall = Wall(5, 0, 4, 0, 3);
  uint32_t mask = SetTraceMask(1);
  TakeTraceText();
  FreeLinkList(&DepthListHead);
  InsertDepthList(wall);
  std::string text = TakeTraceText();
  SetTraceMask(mask);
  char expected[64];
  snprintf(expected, sizeof expected, "+ InsertDepthList(%016llx) -> clr(",
           (unsigned long long)(uintptr_t)wall);
  EXPECT_NE(std::string::npos, text.find(expected)) << text;
}

TEST_F(DepthOrder, StepTracesOfTheOrdering) {
  View(0, -2, Vec3{0, 0, 0}, Vec3{3, 3, 2});
  POLY* farWall = Wall(5, 0, 4, 0, 3);
  POLY* nearWall = Wall(2, 2, 6, 1, 4);
  List({nearWall, farWall});
  TakeTraceText();
  DisplayDebug = kDebugOrderSteps | kDebugOrderDump;
  ReorderDepthList();
  DisplayDebug = 0;
  std::string text = TakeTraceText();
  EXPECT_NE(std::string::npos, text.find("   1. Poly(n=4, closed):")) << text;
  EXPECT_NE(std::string::npos, text.find("Step:  1*   2   ")) << text;
  EXPECT_NE(std::string::npos, text.find("--- Result of OrderDepthList (error=")) << text;
  EXPECT_EQ((std::vector<POLY*>{farWall, nearWall}), Order());
}

// The order the walk gives a list: the stable sort by maximum depth of the list as it stands,
// then OrderDepthList over it. Returns the error count.
int WalkOrder() {
  std::vector<LINK*> cells;
  for (LINK* c = DepthListHead; c; c = c->next) {
    c->value = 0;
    UpdatePolyView(static_cast<POLY*>(c->item));
    cells.push_back(c);
  }
  std::stable_sort(cells.begin(), cells.end(), [](const LINK* a, const LINK* b) {
    return static_cast<POLY*>(a->item)->screenMax.z > static_cast<POLY*>(b->item)->screenMax.z;
  });
  LINK** at = &DepthListHead;
  for (LINK* c : cells) *at = c, at = &c->next;
  *at = nullptr;
  return OrderDepthList(&DepthListHead);
}

void Relink(const std::vector<LINK*>& cells) {
  LINK** at = &DepthListHead;
  for (LINK* c : cells) *at = c, at = &c->next;
  *at = nullptr;
}

// Scenes of many faces, each ordered from one view after another about it, each view starting
// from the order the last one left, as an orbit does. The whole list comes out of every
// reordering in the order, with the marks, the error count and the side results, that the walk
// over every overlap gives it, on one thread and with the work in parts on the worker threads.
class WholeList : public DepthOrder {
 protected:
  uint32_t seed = 12345;
  double Random(double low, double high) {
    seed = seed * 1103515245u + 12345u;
    return low + (high - low) * ((seed >> 8) & 0xFFFF) / 65535.0;
  }
  // Rows of walls along x and y (several faces on one plane), floor slabs, tilted roofs and
  // faces of any direction that cut through the others, in blocks side by side.
  void Town(int blocks, int perBlock) {
    for (int block = 0; block < blocks; ++block)
      for (int k = 0; k < perBlock; ++k) {
        double x = block * 7 + Random(0, 6), y = Random(0, 20), z = Random(0, 6);
        double w = Random(0.3, 2.5), h = Random(0.3, 2.0);
        switch (k % 5) {
          case 0: AppendDepthList(Wall(block * 3.0, x, x + w, z, z + h)); break;  // shared planes
          case 1:
            AppendDepthList(Face({{x, y, z}, {x, y + w, z}, {x, y + w, z + h}, {x, y, z + h}}));
            break;
          case 2:
            AppendDepthList(Face({{x, y, z}, {x + w, y, z}, {x + w, y + h, z}, {x, y + h, z}}));
            break;
          case 3:
            AppendDepthList(
                Face({{x, y, z}, {x + w, y, z}, {x + w, y + h, z + h}, {x, y + h, z + h}}));
            break;
          default: {
            double dz = Random(-2, 2);
            AppendDepthList(Face({{x, y, z},
                                  {x + w, y + h, z + dz},
                                  {x + w, y + h, z + dz + 1.5},
                                  {x, y, z + 1.5}}));
          }
        }
      }
  }
  // Slabs at a few heights only, overlapping each other: seen from above, many share their
  // maximum depth exactly.
  void Stacks(int count) {
    for (int k = 0; k < count; ++k) {
      double x = Random(0, 30), y = Random(0, 20), z = (double)(k % 4), w = Random(0.5, 3);
      AppendDepthList(Face({{x, y, z}, {x + w, y, z}, {x + w, y + w, z}, {x, y + w, z}}));
    }
  }
  // Three planks lying over each other in a ring, again and again side by side.
  void Pinwheels(int count) {
    for (int k = 0; k < count; ++k) {
      double dx = (k % 10) * 3.0, dy = (k / 10) * 3.0;
      for (POLY* p : Pinwheel([&](std::initializer_list<Vec3> points) {
             std::vector<Vec3> moved(points);
             for (Vec3& v : moved) v.x += dx, v.y += dy;
             POLY* face = MakePoly({moved[0], moved[1], moved[2], moved[3]});
             face->attr = kPolyClosed;
             EXPECT_EQ(0, FitPolyPlane(face, 0));
             return face;
           }))
        AppendDepthList(p);
    }
  }
  // Orders the list from views about the centre, alternately on one thread and in parts;
  // returns how many cells the views moved.
  int Orbit(int perspective, Vec3 centre, double distance, double height, double step) {
    int views = 0, moved = 0;
    for (double angle = 0; angle < 6.28; angle += step) {
      DepthOrderSplitFrom = views % 2 ? ~(size_t)0 : 2;
      Vec3 eye = {centre.x + distance * cos(angle), centre.y + distance * sin(angle),
                  centre.z + height};
      View(perspective, 0, eye, centre);
      std::vector<LINK*> before;
      for (LINK* c = DepthListHead; c; c = c->next) before.push_back(c);
      OverlapFlag = 0;
      HitPlaneValue = 0;
      int walkErrors = WalkOrder();
      const int walkFlag = OverlapFlag;
      const double walkHit = HitPlaneValue;
      std::vector<POLY*> walked = Order();
      std::vector<int32_t> marks;
      for (LINK* c = DepthListHead; c; c = c->next) marks.push_back(c->value);
      Relink(before);
      OverlapFlag = 0;
      HitPlaneValue = 0;
      int errors = MaxZOrderDepthList();
      EXPECT_EQ(walked, Order()) << "view " << views;
      if (walked != Order()) return moved;
      EXPECT_EQ(walkErrors, errors) << "view " << views;
      EXPECT_EQ(walkFlag, OverlapFlag) << "view " << views;
      EXPECT_EQ(walkHit, HitPlaneValue) << "view " << views;
      std::vector<int32_t> ownMarks;
      for (LINK* c = DepthListHead; c; c = c->next) ownMarks.push_back(c->value);
      EXPECT_EQ(marks, ownMarks) << "view " << views;
      for (size_t i = 0; i < before.size(); ++i) moved += before[i]->item != walked[i];
      ++views;
    }
    return moved;
  }
};

TEST_F(WholeList, ATownComesOutAsTheWalkOrdersIt) {
  Town(6, 60);
  EXPECT_GT(Orbit(1, Vec3{21, 10, 2}, 40, 16, 0.35), 0);  // the views did change the order
  EXPECT_GT(Orbit(0, Vec3{21, 10, 2}, 40, 30, 0.9), 0);
  Town(20, 200);  // 4,000 more, over the first ones
  EXPECT_GT(Orbit(1, Vec3{70, 10, 2}, 90, 40, 0.8), 0);
}

TEST_F(WholeList, EqualDepthsComeOutAsTheWalkOrdersThem) {
  Stacks(3000);
  EXPECT_GT(Orbit(0, Vec3{15, 10, 0}, 0.5, 60, 1.1), 0);
  EXPECT_GT(Orbit(1, Vec3{15, 10, 0}, 20, 30, 1.1), 0);
}

TEST_F(WholeList, CyclicOverlapsComeOutAsTheWalkOrdersThem) {
  Pinwheels(600);  // 1,800 planks
  EXPECT_GT(Orbit(1, Vec3{15, 90, 0}, 30, 150, 1.1), 0);
  EXPECT_GT(Orbit(0, Vec3{15, 90, 0}, 1, 40, 1.1), 0);
}

}  // namespace
