// Draping onto the terrain: the height in a cell on the triangle that holds the point, the
// clipping of an outline to the grid rectangle, the draped polygon whose every vertex lies on
// the terrain's surface, and the marks of the grid under an outline: the points inside and the
// cells the outline passes through, checked against a direct test of every point and cell.
#include "tests/terrain/terrain_frames.h"

#include <math.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace model_test;
using namespace terrain_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class TerrainDrape : public TerrainGridTest {
 protected:
  // A hilly grid of 7 x 5 points (cells of 2 units), the diagonals mixed.
  TRRN* Hills(const GridFrame& f) {
    TRRN* t = MakeRectTerrain(6, 4, &f.A, &f.B, &f.C);
    for (int r = 0; r < t->Nv; ++r)
      for (int c = 0; c < t->Nu; ++c) {
        TerrainPoint& p = t->points[r * t->Nu + c];
        p.pos.z = 0.5 * ((r * 3 + c * c) % 5) + 0.25 * r;
        if ((r + c) % 3 == 0) p.vattr |= kGridDiagonalMain;
      }
    CurrentTerrain = t;
    return t;
  }
};

POLY* Outline(const std::vector<Vec3>& points) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
  return p;
}

// The cell holding a local point, its index of the first corner.
int CellOf(const TRRN* t, const Vec3& local) {
  int c = std::min(std::max(TerrainColumnOf(local.x) - 1, 0), t->Nu - 2);
  int r = std::min(std::max(TerrainRowOf(local.y) - 1, 0), t->Nv - 2);
  return r * t->Nu + c;
}

// The height of the plane through three grid points at (u, v).
double PlaneHeight(const Vec3& a, const Vec3& b, const Vec3& c, double u, double v) {
  Vec3 ab, ac, n;
  VecSub(&ab, &b, &a);
  VecSub(&ac, &c, &a);
  VecCross(&n, &ab, &ac);
  return a.z - (n.x * (u - a.x) + n.y * (v - a.y)) / n.z;
}

TEST_F(TerrainDrape, TheHeightInACellIsOnTheTriangleThatHoldsThePoint) {
  Vec3 A = {0, 0, 0}, B = {2, 0, 0}, C = {0, 2, 0};
  TRRN* t = MakeRectTerrain(1, 1, &A, &B, &C);
  CurrentTerrain = t;
  t->points[0].pos.z = 1, t->points[1].pos.z = 3, t->points[2].pos.z = 2, t->points[3].pos.z = 7;
  const Vec3 G00 = t->points[0].pos, G01 = t->points[1].pos, G10 = t->points[2].pos,
             G11 = t->points[3].pos;
  const double pts[][2] = {{0.5, 0.2}, {1.5, 0.4}, {0.3, 1.6}, {1.8, 1.9}, {1, 1},
                           {0.9, 1.0}, {0, 0},     {2, 2},     {2, 0},     {0.2, 0.2}};
  for (bool main : {false, true}) {
    t->points[0].vattr = main ? kGridDiagonalMain : 0;
    for (const auto& p : pts) {
      double u = p[0], v = p[1], a = u / 2, b = v / 2;
      double want;
      if (main)
        want = b <= a ? PlaneHeight(G00, G01, G11, u, v) : PlaneHeight(G00, G10, G11, u, v);
      else
        want = a + b < 1 ? PlaneHeight(G00, G01, G10, u, v) : PlaneHeight(G01, G10, G11, u, v);
      Vec3 in = {u, v, 99}, out;
      TerrainHeightInCell(&out, &in, 0);
      EXPECT_NEAR(want, out.z, 1e-12) << (main ? "main " : "other ") << u << "," << v;
      EXPECT_EQ(u, out.x);
      EXPECT_EQ(v, out.y);
    }
  }
}

std::vector<Vec3> Ring(POLY* p) {
  std::vector<Vec3> out;
  for (EDGE* e = p->edges; e; e = e->next) out.push_back(e->point->pos);
  return out;
}

double Area(const std::vector<Vec3>& r) {
  double a = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    const Vec3 &p = r[i], &q = r[(i + 1) % r.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

TEST_F(TerrainDrape, ClippingKeepsThePartOfTheOutlineOnTheGrid) {
  const struct {
    std::vector<Vec3> outline;
    double area;  // of the clipped outline, 0 for none
  } cases[] = {
      {{{1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {1, 2, 0}}, 2},             // inside
      {{{-1, -1, 0}, {5, -1, 0}, {5, 2, 0}, {-1, 2, 0}}, 10},         // over the lower left
      {{{-1, -1, 0}, {11, -1, 0}, {11, 7, 0}, {-1, 7, 0}}, 60},      // enclosing the grid
      {{{-1, 7, 0}, {11, 7, 0}, {11, -1, 0}, {-1, -1, 0}}, 60},      // the same, clockwise
      {{{12, 1, 0}, {14, 1, 0}, {14, 3, 0}, {12, 3, 0}}, 0},         // beside the grid
      {{{2, -2, 0}, {4, -2, 0}, {4, 8, 0}, {2, 8, 0}}, 12},          // a band across
      {{{-2, 2, 0}, {5, 2, 0}, {5, 3, 0}, {-2, 3, 0}}, 5},           // entering from the left
  };
  for (const auto& c : cases) {
    POLY* in = Outline(c.outline);
    POLY* clip = ClipPolyToGrid(in, 10, 6);
    if (c.area == 0) {
      EXPECT_EQ(nullptr, clip);
    } else {
      ASSERT_NE(nullptr, clip);
      std::vector<Vec3> r = Ring(clip);
      EXPECT_NEAR(c.area, Area(r), 1e-9);  // counter-clockwise, the area of the overlap
      for (const Vec3& v : r) {
        EXPECT_GE(v.x, -1e-9);
        EXPECT_LE(v.x, 10 + 1e-9);
        EXPECT_GE(v.y, -1e-9);
        EXPECT_LE(v.y, 6 + 1e-9);
      }
      FreePolyChain(clip);
    }
    FreePolyChain(in);
  }
}

// The outlines of the draping tests, in grid coordinates (the grid is 12 x 8).
const std::vector<std::vector<Vec3>> kOutlines = {
    {{1.3, 0.7, 0}, {9.1, 1.9, 0}, {5.3, 6.7, 0}},                                  // convex
    {{1.3, 1.1, 0}, {10.7, 1.3, 0}, {10.1, 6.9, 0}, {6.3, 3.3, 0}, {1.7, 6.5, 0}},  // concave
    {{-3.1, 2.3, 0}, {7.3, -1.9, 0}, {15.1, 5.3, 0}, {5.1, 11.3, 0}},               // over the border
    {{2, 2, 0}, {8, 2, 0}, {8, 6, 0}, {2, 6, 0}},                                   // on grid lines
    {{2, 2, 0}, {6, 6, 0}, {0.5, 7.1, 0}},                                          // through grid points
    {{4.3, 2.4, 0}, {5.6, 2.7, 0}, {4.9, 3.8, 0}},                                  // inside one cell
};

TEST_F(TerrainDrape, EveryDrapedVertexLiesOnTheTerrainSurface) {
  for (const GridFrame& f : kFrames)
    for (size_t k = 0; k < kOutlines.size(); ++k) {
      TRRN* t = Hills(f);
      std::vector<Vec3> world;
      for (const Vec3& v : kOutlines[k]) world.push_back(WorldOf(t, v.x, v.y));
      POLY* outline = Outline(world);
      POLY* draped = DrapePolyOnTerrain(outline);
      ASSERT_NE(nullptr, draped) << k;
      EXPECT_FALSE(t->tflag & kTerrainLocal);
      EXPECT_TRUE(draped->attr & kPolyClosed);
      std::vector<Vec3> r = Ring(draped);
      EXPECT_GE(r.size(), 3u);
      CurrentTerrainToLocal();
      for (const Vec3& v : r) {
        Vec3 local, on;
        PointToTerrainLocal(&local, &v);
        TerrainHeightInCell(&on, &local, CellOf(t, local));
        EXPECT_NEAR(on.z, v.z, 1e-9) << "outline " << k << " at " << local.x << "," << local.y;
        EXPECT_GE(local.x, -1e-9);
        EXPECT_LE(local.x, fabs(t->MaxU) + 1e-9);
      }
      // an outline inside one cell keeps its own corners; one crossing grid lines gains the
      // crossings
      if (k == 5) {
        EXPECT_EQ(3u, r.size());
      } else {
        EXPECT_GT(r.size(), kOutlines[k].size() - 1);
      }
      CurrentTerrainToWorld();
      DeletePoly(draped);
      FreePolyChain(outline);
      FreeTerrain(t);
      CurrentTerrain = nullptr;
    }
}

// The cells whose sides an outline edge crosses (outlines in general position, inside the grid).
std::set<int> CellsCrossed(const TRRN* t, const std::vector<Vec3>& ring) {
  auto crosses = [](const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    auto side = [](const Vec3& p, const Vec3& q, const Vec3& r) {
      return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
  };
  std::set<int> out;
  const double du = fabs(t->DeltaU), dv = fabs(t->DeltaV);
  for (int r = 0; r + 1 < t->Nv; ++r)
    for (int c = 0; c + 1 < t->Nu; ++c) {
      Vec3 p00 = {c * du, r * dv, 0}, p01 = {(c + 1) * du, r * dv, 0}, p10 = {c * du, (r + 1) * dv, 0},
           p11 = {(c + 1) * du, (r + 1) * dv, 0};
      for (size_t i = 0; i < ring.size(); ++i) {
        const Vec3 &a = ring[i], &b = ring[(i + 1) % ring.size()];
        if (crosses(a, b, p00, p01) || crosses(a, b, p00, p10) || crosses(a, b, p01, p11) ||
            crosses(a, b, p10, p11))
          out.insert(r * t->Nu + c);
      }
    }
  return out;
}

// The marks of the grid under an outline: every point is inside exactly when a direct test of
// the point against the outline says so, and the cells marked as touched are the cells whose
// sides the outline crosses. Counter-clockwise and clockwise outlines mark alike.
TEST_F(TerrainDrape, TheMarkedGridMatchesADirectTestOfEveryPointAndCell) {
  const size_t general[] = {0, 1, 2, 5};  // no vertex or edge on a grid line or point
  for (const GridFrame& f : kFrames)
    for (size_t k : general)
      for (bool reversed : {false, true}) {
        TRRN* t = Hills(f);
        std::vector<Vec3> grid = kOutlines[k];
        if (reversed) std::reverse(grid.begin(), grid.end());
        std::vector<Vec3> local;
        for (const Vec3& v : grid) local.push_back(LocalOf(t, v.x, v.y));
        CurrentTerrainToLocal();
        POLY* outline = Outline(local);
        DrapeOutlineOnGrid(outline, 8);
        FreePolyChain(outline);
        // the reference: the clipped outline in grid coordinates
        POLY* flat = Outline(kOutlines[k]);
        POLY* clip = ClipPolyToGrid(flat, fabs(t->MaxU), fabs(t->MaxV));
        std::vector<Vec3> ring = Ring(clip);
        FreePolyChain(clip);
        FreePolyChain(flat);
        std::set<int> touched;
        for (int r = 0; r < t->Nv; ++r)
          for (int c = 0; c < t->Nu; ++c) {
            const TerrainPoint& p = t->points[r * t->Nu + c];
            Vec3 g = {c * fabs(t->DeltaU), r * fabs(t->DeltaV), 0};
            EXPECT_EQ(PointInPointRing(ring.data(), (int)ring.size(), &g), (p.flag & 8) ? 1 : 0)
                << "outline " << k << (reversed ? " reversed" : "") << " point " << r << "," << c;
            if (p.flag & 0x10) touched.insert(r * t->Nu + c);
          }
        if (k != 2) {
          EXPECT_EQ(CellsCrossed(t, ring), touched) << "outline " << k;
        }
        FreeTerrain(t);
        CurrentTerrain = nullptr;
      }
}

// A parcel outline marks its inner edges, triangles and points: every cell wholly inside has
// both triangles and its four sides marked; cells wholly outside nothing.
TEST_F(TerrainDrape, AParcelMarksTheCellsInsideWhole) {
  TRRN* t = Hills(kFrames[1]);
  std::vector<Vec3> world;
  for (const Vec3& v : kOutlines[1]) world.push_back(WorldOf(t, v.x, v.y));
  POLY* outline = Outline(world);
  MarkParcelCells(outline);
  FreePolyChain(outline);
  EXPECT_FALSE(t->tflag & kTerrainLocal);
  const std::vector<Vec3>& ring = kOutlines[1];
  const int nu = t->Nu;
  for (int r = 0; r + 1 < t->Nv; ++r)
    for (int c = 0; c + 1 < nu; ++c) {
      int corners = 0;
      for (int dr = 0; dr < 2; ++dr)
        for (int dc = 0; dc < 2; ++dc) {
          Vec3 g = {(c + dc) * 2.0, (r + dr) * 2.0, 0};
          corners += PointInPointRing(ring.data(), (int)ring.size(), &g);
        }
      bool crossed = CellsCrossed(t, ring).count(r * nu + c) > 0;
      const TerrainPoint& P = t->points[r * nu + c];
      const uint8_t all = kGridInParcelU | kGridInParcelV | kGridInParcelFirst | kGridInParcelSecond;
      if (corners == 4 && !crossed) {
        EXPECT_EQ(all, P.attr & all) << r << "," << c;
        EXPECT_TRUE(t->points[r * nu + c + 1].attr & kGridInParcelV);
        EXPECT_TRUE(t->points[(r + 1) * nu + c].attr & kGridInParcelU);
      }
      if (corners == 0 && !crossed) {
        EXPECT_EQ(0, P.attr & (kGridInParcelFirst | kGridInParcelSecond)) << r << "," << c;
      }
    }
}

// A parcel drawn over the terrain: the terrain is backed up, the outline draped onto it as its
// draped parcel and the points inside marked; Undo Last Terrain Action's restore brings the
// unmarked grid back.
TEST_F(TerrainDrape, AParcelOnTheTerrainIsDrapedAndMarkedAfterABackup) {
  TRRN* t = Hills(kFrames[1]);
  std::vector<Vec3> world;
  for (const Vec3& v : kOutlines[0]) world.push_back(WorldOf(t, v.x, v.y));
  POLY* outline = Outline(world);
  PARCL* parcel = MakeTerrainParcel(outline);
  ASSERT_NE(nullptr, parcel);
  EXPECT_EQ(outline, parcel->chain);
  ASSERT_NE(nullptr, t->backup);
  EXPECT_TRUE(t->tflag & kTerrainDraped);
  EXPECT_FALSE(t->tflag & kTerrainLocal);
  ASSERT_NE(nullptr, t->child);
  POLY* draped = static_cast<ChainNode*>(t->child)->chain;
  ASSERT_NE(nullptr, draped);
  int inside = 0;
  for (int r = 0; r < t->Nv; ++r)
    for (int c = 0; c < t->Nu; ++c) {
      Vec3 g = {c * 2.0, r * 2.0, 0};
      int want = PointInPointRing(kOutlines[0].data(), (int)kOutlines[0].size(), &g);
      inside += want;
      EXPECT_EQ(want, (t->points[r * t->Nu + c].attr & kGridInParcelPoint) ? 1 : 0) << r << "," << c;
    }
  EXPECT_GT(inside, 3);
  // the draped outline lies on the surface
  CurrentTerrainToLocal();
  for (EDGE* e = draped->edges; e; e = e->next) {
    Vec3 local, on;
    PointToTerrainLocal(&local, &e->point->pos);
    TerrainHeightInCell(&on, &local, CellOf(t, local));
    EXPECT_NEAR(on.z, e->point->pos.z, 1e-9);
  }
  CurrentTerrainToWorld();
  ASSERT_EQ(1, RestoreTerrainBackup());
  TRRN* before = CurrentTerrain;
  EXPECT_NE(t, before);
  EXPECT_EQ(nullptr, before->child);
  for (int i = 0; i < before->Nu * before->Nv; ++i) EXPECT_EQ(0, before->points[i].attr & kGridInParcelPoint);
  FreeNodeByKind(parcel);
}

TEST_F(TerrainDrape, DrapingWithoutATerrainOrOutlineGivesNothing) {
  POLY* outline = Outline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(nullptr, DrapePolyOnTerrain(outline));
  DrapeOutlineOnGrid(outline, 2);
  TRRN* t = Hills(kFrames[0]);
  EXPECT_EQ(nullptr, DrapePolyOnTerrain(nullptr));
  // beside the grid: nothing draped, nothing marked
  POLY* beside = Outline({{20, 20, 0}, {22, 20, 0}, {22, 22, 0}});
  EXPECT_EQ(nullptr, DrapePolyOnTerrain(beside));
  CurrentTerrainToLocal();
  DrapeOutlineOnGrid(beside, 8);
  for (int i = 0; i < t->Nu * t->Nv; ++i) EXPECT_EQ(0, t->points[i].flag) << i;
  FreePolyChain(beside);
  FreePolyChain(outline);
}

}  // namespace
