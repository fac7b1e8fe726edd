// Gravity through the screen grid of a crowded working plane: on seeded random layouts of
// polygons of every size, open and closed, some hidden, some constructors, some never
// projected, the search through the grid snaps onto the same vertex or edge of the same
// polygon as the walk of the whole member list, also after polygons join and leave the plane,
// change their state or the view changes between searches.
#include "tests/shell/cursor_fixture.h"

#include "shell/gravity_grid.h"

#include <limits.h>

#include <random>

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

struct SearchResult {
  int32_t kind;
  POLY* polygon;
  VRTX* point;
  int32_t phase;
};

class GravityGrid : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    picked = PolyOnPlane({{-400, -400, 0}, {-399, -400, 0}, {-399, -399, 0}});
  }
  void TearDown() override {
    GravityGridFrom = kDefaultFrom;
    CursorTest::TearDown();
  }

  // A polygon of 2 to 6 corners about (x, y) within r, on the ground plane.
  POLY* RandomPoly(double x, double y, double r) {
    std::uniform_int_distribution<int> corners(2, 6);
    std::uniform_real_distribution<double> unit(0, 1);
    int n = corners(rng);
    POLY* p = NewPoly();
    EdgeCursor cells = StartEdges(p);
    for (int k = 0; k < n; ++k) {
      double a = 2 * acos(-1.0) * (k + 0.3 * unit(rng)) / n;
      double d = r * (0.3 + 0.7 * unit(rng));
      AppendNewVertex(&cells)->point->pos = Vec3{x + d * cos(a), y + d * sin(a), 0};
    }
    p->attr = n > 2 && unit(rng) < 0.8 ? kPolyClosed : 0;
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    return p;
  }

  // Some states that keep a polygon out of the search, at random.
  void RandomState(POLY* p) {
    std::uniform_int_distribution<int> pick(0, 19);
    p->state &= (uint8_t)~kStateHidden;
    p->drawFlags &= (uint16_t)~kDrawLayerHidden;
    p->attr &= (uint8_t)~kPolyCnstr;
    switch (pick(rng)) {
      case 0: p->state |= kStateHidden; break;
      case 1: p->drawFlags |= kDrawLayerHidden; break;
      case 2: p->attr |= kPolyCnstr; break;
      default: break;
    }
  }

  // A layout of `count` polygons over 80 by 60 units (800 by 600 pixels): most small, some
  // of a few units, a few across much of the field.
  void Lay(int count) {
    std::uniform_real_distribution<double> x(0, 80), y(0, 60), unit(0, 1);
    for (int i = 0; i < count; ++i) {
      double u = unit(rng);
      double r = u < 0.7 ? 0.05 + 0.5 * unit(rng) : u < 0.97 ? 1 + 4 * unit(rng) : 20 + 30 * unit(rng);
      POLY* p = RandomPoly(x(rng), y(rng), r);
      RandomState(p);
      polys.push_back(p);
    }
  }

  // A cursor near a random vertex, near a random edge's middle, or anywhere in the field.
  void RandomCursor() {
    std::uniform_real_distribution<double> x(-5, 85), y(-5, 65), off(-0.6, 0.6), unit(0, 1);
    double u = unit(rng);
    POLY* p = polys[std::uniform_int_distribution<size_t>(0, polys.size() - 1)(rng)];
    EDGE* e = p->edges;
    for (int k = std::uniform_int_distribution<int>(0, p->count - 1)(rng); k > 0; --k) e = e->next;
    EDGE* next = e->next ? e->next : p->edges;
    if (u < 0.4)
      MouseAt(e->point->pos.x + off(rng), e->point->pos.y + off(rng));
    else if (u < 0.7)
      MouseAt((e->point->pos.x + next->point->pos.x) / 2 + off(rng),
              (e->point->pos.y + next->point->pos.y) / 2 + off(rng));
    else
      MouseAt(x(rng), y(rng));
  }

  SearchResult Search(int32_t from) {
    GravityGridFrom = from;
    LastSelPoly = picked;
    CurPlane = ground;
    GravitySearch();
    return SearchResult{GravityHit.kind, GravityHit.polygon, GravityHit.point, GravityPhase};
  }

  // The search through the grid against the walk at `searches` cursors; the grid's search
  // runs first for every other cursor, so that each projects polygons never projected. The
  // number of cursors where something was hit.
  int Compare(int searches) {
    int hits = 0;
    for (int i = 0; i < searches; ++i) {
      RandomCursor();
      bool gridFirst = i % 2 == 0;
      SearchResult first = Search(gridFirst ? 1 : INT_MAX);
      SearchResult second = Search(gridFirst ? INT_MAX : 1);
      const SearchResult& grid = gridFirst ? first : second;
      const SearchResult& walk = gridFirst ? second : first;
      SCOPED_TRACE(testing::Message() << "cursor " << i << " at " << CursorPoint.x << ", "
                                      << CursorPoint.y);
      EXPECT_EQ(walk.kind, grid.kind);
      EXPECT_EQ(walk.polygon, grid.polygon);
      EXPECT_EQ(walk.point, grid.point);
      EXPECT_EQ(walk.phase, grid.phase);
      if (walk.kind != kGravityNone) ++hits;
    }
    return hits;
  }

  static constexpr int32_t kDefaultFrom = 256;
  std::mt19937 rng;
  POLY* picked = nullptr;  // the polygon picked last: far from the field, never hit
  std::vector<POLY*> polys;
};

TEST_F(GravityGrid, SnapsAsTheWalkOnRandomLayouts) {
  ASSERT_EQ(kDefaultFrom, GravityGridFrom);
  for (unsigned seed : {107u, 2026u, 31337u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    rng.seed(seed);
    Lay(1500);
    int hits = Compare(400);
    // the layouts are crowded enough that most cursors snap, and some miss
    EXPECT_GT(hits, 200);
    EXPECT_LT(hits, 400);
    // the grid hands over a part of the members for a cursor: those of its cell, the large
    // ones and those never projected that the search passes for their state
    std::vector<Node*> candidates;
    MouseAt(40, 30);
    ASSERT_TRUE(CrowdedPlaneCandidates(ground, CursorPoint.x, CursorPoint.y, &candidates));
    EXPECT_LT(candidates.size(), polys.size() / 4);
    for (POLY* p : polys) DeletePoly(p);
    polys.clear();
  }
}

TEST_F(GravityGrid, SnapsAsTheWalkAfterChangesBetweenSearches) {
  rng.seed(61);
  Lay(1200);
  std::uniform_int_distribution<int> what(0, 3);
  std::uniform_real_distribution<double> x(0, 80), y(0, 60), scale(8, 14);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    switch (what(rng)) {
      case 0:  // polygons join the plane, never projected
        for (int k = 0; k < 5; ++k) polys.push_back(RandomPoly(x(rng), y(rng), 0.4));
        break;
      case 1: {  // a polygon leaves it
        size_t i = std::uniform_int_distribution<size_t>(0, polys.size() - 1)(rng);
        DeletePoly(polys[i]);
        polys.erase(polys.begin() + (long)i);
        break;
      }
      case 2:  // states change
        for (int k = 0; k < 50; ++k)
          RandomState(polys[std::uniform_int_distribution<size_t>(0, polys.size() - 1)(rng)]);
        break;
      default: {  // another view: a parallel view from above at another scale
        double s = scale(rng);
        const Matrix4 view = {{{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, 1, 0}, {100, 100, 1000, 1}}};
        SetViewMatrix(&view);
        break;
      }
    }
    Compare(20);
  }
}

TEST_F(GravityGrid, AFewMembersAndCursorsFarOffAreWalked) {
  std::vector<Node*> candidates;
  rng.seed(5);
  Lay(50);
  MouseAt(40, 30);
  EXPECT_FALSE(CrowdedPlaneCandidates(ground, CursorPoint.x, CursorPoint.y, &candidates));
  GravityGridFrom = 1;
  EXPECT_TRUE(CrowdedPlaneCandidates(ground, CursorPoint.x, CursorPoint.y, &candidates));
  EXPECT_FALSE(CrowdedPlaneCandidates(ground, 1e5, 0, &candidates));
  EXPECT_FALSE(CrowdedPlaneCandidates(HyperPlane, 0, 0, &candidates));
}

}  // namespace
