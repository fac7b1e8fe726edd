// The trim loops of a projected outline: the loop a further patch gets when the ring passes
// over it, and the side of the trim curve that is kept, for rings running either way, trims and
// holes, a segment along the patch's edge and a loop too small to give a sample.
#include "tests/model/model_test_env.h"

#include <math.h>
#include <string.h>

#include <utility>
#include <vector>

#include "surfaces/surfaces.h"
#include "tests/surfaces/surface_samples.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// A flat patch of 2 x 2 cells on z = 0 with x = u and y = v.
SurfacePatch* FlatPatch() {
  SurfacePatch* p = NewSurfacePatch(2, 2);
  int32_t columns = 3 * p->nu + 1;
  p->net = (Vec3*)Allocate(sizeof(Vec3) * (size_t)columns * (size_t)(3 * p->nv + 1));
  for (int r = 0; r <= 3 * p->nv; ++r)
    for (int c = 0; c < columns; ++c) p->net[r * columns + c] = Vec3{c / 3.0, r / 3.0, 0};
  UpdateCurvesFromNet(p);
  return p;
}

struct Corner {
  double u, v;
};

// A closed loop through the corners (in order), projected straight down; its nodes carry no
// grid flags unless asked.
TrimLoop* LoopThrough(SurfacePatch* p, const std::vector<Corner>& corners, bool hole,
                      uint8_t nodeFlags = 0) {
  TrimNode* ring = nullptr;
  TrimNode* last = nullptr;
  for (size_t k = corners.size(); k-- > 0;) {
    ring = NewTrimNode(ring, p, corners[k].u, corners[k].v, nodeFlags, nullptr);
    if (!last) last = ring;
  }
  last->next = ring;
  TrimLoop* loop = (TrimLoop*)Allocate(sizeof(TrimLoop));
  memset(loop, 0, sizeof *loop);
  loop->ring = ring;
  loop->flags = (uint8_t)(kLoopHasDirection | (hole ? kLoopInverted : 0));
  loop->direction = Vec3{0, 0, -1};
  loop->next = p->loops;
  p->loops = loop;
  return loop;
}

// The polygon that was projected: the corners lifted to z = 3.
POLY* PolygonOver(const std::vector<Corner>& corners) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Corner& c : corners) AppendNewVertex(&cells)->point->pos = Vec3{c.u, c.v, 3};
  p->attr |= kPolyClosed;
  return p;
}

bool InsideSquare(double u, double v) { return u > 0.5 && u < 1.5 && v > 0.5 && v < 1.5; }

class TrimBorderTest : public PlaneHashTest {};

const uint8_t kSampleSide = 0x20;

struct SideCase {
  const char* name;
  bool counterClockwise;
  bool hole;
  bool sampleSide;  // 0x20
  bool reversed;    // 0x10
};

TEST_F(TrimBorderTest, TheKeptSideFollowsTheRingsTurnAndTheHoleMark) {
  const std::vector<Corner> ccw = {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
  const std::vector<Corner> cw = {{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}};
  const SideCase cases[] = {
      {"trim, counter-clockwise", true, false, true, false},
      {"trim, clockwise", false, false, true, true},
      {"hole, counter-clockwise", true, true, false, true},
      {"hole, clockwise", false, true, false, false},
  };
  for (const SideCase& c : cases) {
    SurfacePatch* p = FlatPatch();
    const std::vector<Corner>& corners = c.counterClockwise ? ccw : cw;
    TrimLoop* loop = LoopThrough(p, corners, c.hole);
    POLY* polygon = PolygonOver(corners);
    ClassifyBorderSide(1, polygon, p, loop);
    EXPECT_TRUE(InsideSquare(loop->refU, loop->refV)) << c.name << ": the sample lies beside the curve";
    EXPECT_EQ(c.sampleSide, (loop->flags & kSampleSide) != 0) << c.name;
    EXPECT_EQ(c.reversed, (loop->flags & kLoopReversed) != 0) << c.name;
    EXPECT_TRUE(loop->flags & kLoopInOneCell) << c.name << ": no node on a grid line";
    int marked = 0;
    TrimNode* n = loop->ring;
    do {
      marked += (n->flags & kTrimReversed) != 0;
      n = n->next;
    } while (n != loop->ring);
    EXPECT_EQ(c.reversed ? 4 : 0, marked) << c.name << ": the ring's nodes carry the reversal";
    // the kept region is the polygon's inside for a trim and its outside for a hole, whichever
    // way the ring runs
    bool keepsSample = (loop->flags & kSampleSide) != 0;
    EXPECT_EQ(!c.hole, keepsSample == InsideSquare(loop->refU, loop->refV)) << c.name;
    DeletePoly(polygon);
    FreeSurfacePatches(p);
  }
}

TEST_F(TrimBorderTest, ASegmentAlongThePatchEdgeTakesItsOtherSide) {
  // the first segment runs along u = 0.005: its left candidate falls outside the margin
  const std::vector<Corner> corners = {{0.005, 0.5}, {0.005, 1.5}, {1.5, 1.5}, {1.5, 0.5}};
  SurfacePatch* p = FlatPatch();
  TrimLoop* loop = LoopThrough(p, corners, false);
  POLY* polygon = PolygonOver(corners);
  ClassifyBorderSide(1, polygon, p, loop);
  EXPECT_NEAR(0.505, loop->refU, 1e-12);
  EXPECT_NEAR(1.0, loop->refV, 1e-12);
  EXPECT_TRUE(loop->flags & kSampleSide);
  DeletePoly(polygon);
  FreeSurfacePatches(p);
}

TEST_F(TrimBorderTest, ALoopOfShortSegmentsIsClassifiedAtTheMiddleOfTheFirstCell) {
  const std::vector<Corner> corners = {{1.2, 1.2}, {1.205, 1.2}, {1.205, 1.205}};
  SurfacePatch* p = FlatPatch();
  TrimLoop* loop = LoopThrough(p, corners, false, kTrimOnULine);
  POLY* polygon = PolygonOver(corners);
  ClassifyBorderSide(1, polygon, p, loop);
  EXPECT_EQ(0.5, loop->refU);
  EXPECT_EQ(0.5, loop->refV);
  EXPECT_FALSE(loop->flags & kSampleSide) << "(0.5, 0.5) lies outside the tiny triangle";
  EXPECT_FALSE(loop->flags & kLoopReversed) << "no segment to take the turn from";
  EXPECT_FALSE(loop->flags & kLoopInOneCell) << "its nodes lie on grid lines";
  DeletePoly(polygon);
  FreeSurfacePatches(p);
}

TEST_F(TrimBorderTest, AFurtherPatchGetsALinkedLoopOnlyWhenTheRingPassesOverIt) {
  SurfacePatch* a = FlatPatch();
  SurfacePatch* b = FlatPatch();
  SurfacePatch* c = FlatPatch();
  TrimLoop* loop = LoopThrough(a, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}}, true);
  loop->ring->next->patch = b;  // the second node lies on b
  TrimLoop* linked = LinkBorderForPatch(loop, b);
  ASSERT_NE(nullptr, linked);
  EXPECT_EQ(loop, linked->partner);
  EXPECT_EQ(loop->ring, linked->ring);
  EXPECT_EQ(loop->flags | kLoopLinked, linked->flags);
  EXPECT_EQ(-1.0, linked->direction.z);
  EXPECT_EQ(nullptr, LinkBorderForPatch(loop, c));
  linked->next = b->loops;
  b->loops = linked;
  loop->ring->next->patch = a;
  FreeSurfacePatches(c);
  FreeSurfacePatches(b);  // the linked loop goes without its ring
  FreeSurfacePatches(a);
}

// The three results of a projection as the tessellation makes them: a trim keeps the inside of
// the projected square, a hole its outside (and a trim with side walls trims the surface as a
// trim does), whichever way the ring runs and wherever its sample falls; the square spans four
// cells, so the ring carries nodes on the grid lines. The triangles' area in (u, v) and a table
// of points inside and outside the square show the kept region.
TEST_F(TrimBorderTest, ClassifiedLoopsTessellateToTheirRegion) {
  const double u0 = 0.6, v0 = 0.7, u1 = 1.4, v1 = 1.2;
  std::vector<std::pair<double, double>> ccw = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  std::vector<std::pair<double, double>> cw(ccw.rbegin(), ccw.rend());
  struct {
    const char* name;
    bool counterClockwise, hole;
  } cases[] = {{"trim, counter-clockwise", true, false},
               {"trim, clockwise", false, false},
               {"hole, counter-clockwise", true, true},
               {"hole, clockwise", false, true}};
  const double squareArea = (u1 - u0) * (v1 - v0);
  const struct {
    double u, v;
    bool inSquare;
  } points[] = {{1.0, 0.95, true}, {0.7, 0.8, true},   {1.3, 1.1, true}, {0.3, 0.3, false},
                {1.7, 1.7, false}, {1.0, 1.5, false},  {0.2, 1.0, false}};
  for (auto& c : cases) {
    SurfacePatch* p = FlatPatch();
    const auto& corners = c.counterClockwise ? ccw : cw;
    TrimLoop* loop = surface_samples::AddTrimLoop(
        p, corners, (uint8_t)(kLoopHasDirection | (c.hole ? kLoopInverted : 0)), false);
    loop->direction = Vec3{0, 0, -1};
    std::vector<Corner> outline;
    for (auto& q : corners) outline.push_back(Corner{q.first, q.second});
    POLY* polygon = PolygonOver(outline);
    ClassifyBorderSide(1, polygon, p, loop);
    EXPECT_FALSE(loop->flags & kLoopInOneCell) << c.name;
    TessVertex* vertices = nullptr;
    TessTriangle* triangles = TessellateSurfacePoly(p, 0.01, &vertices);
    ASSERT_NE(nullptr, triangles) << c.name;
    double area = 0;
    for (TessTriangle* t = triangles; t; t = t->next) {
      const TessVertex *a = t->corner[0], *b = t->corner[1], *d = t->corner[2];
      area += 0.5 * fabs(((double)b->uf - a->uf) * ((double)d->vf - a->vf) -
                         ((double)d->uf - a->uf) * ((double)b->vf - a->vf));
    }
    EXPECT_NEAR(c.hole ? 4 - squareArea : squareArea, area, 1e-4) << c.name;
    for (auto& q : points) {
      bool covered = false;
      for (TessTriangle* t = triangles; t && !covered; t = t->next) {
        double s[3];
        for (int e = 0; e < 3; ++e) {
          const TessVertex* a = t->corner[e];
          const TessVertex* b = t->corner[(e + 1) % 3];
          s[e] = ((double)b->uf - a->uf) * (q.v - a->vf) - ((double)b->vf - a->vf) * (q.u - a->uf);
        }
        covered = (s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0);
      }
      EXPECT_EQ(q.inSquare != c.hole, covered) << c.name << " at " << q.u << ", " << q.v;
    }
    FreeTessLists(triangles, vertices);
    DeletePoly(polygon);
    FreeSurfacePatches(p);
  }
}

}  // namespace
