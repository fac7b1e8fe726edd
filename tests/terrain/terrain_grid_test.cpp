// The terrain grid: making a rectangular terrain in a rotated frame, the local frame and back,
// the one-level backup swapped back and forth, the box, the triangle and line walks against a
// direct loop over the grid, and the renumbering of the triangles' surfaces.
#include "tests/model/model_test_env.h"

#include "display/projection_service.h"
#include "interaction/tool_state_service.h"
#include "shell/shell.h"
#include "terrain/terrain.h"

#include <math.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new Environment(StringSource() + "9422 \"m9422\"\n9447 \"m9447\"\n"));

const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

class TerrainGrid : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SetViewMatrix(&kIdentity);
    TerrainDisplay = kTerrainDensityLines;
  }
  void TearDown() override {
    if (CurrentTerrain) FreeTerrain(CurrentTerrain);
    TerrainDisplay = 0;
    ModelTest::TearDown();
  }
  TRRN* Make(int cu, int cv, Vec3 A, Vec3 B, Vec3 C) {
    TRRN* t = MakeRectTerrain(cu, cv, &A, &B, &C);
    if (t) CurrentTerrain = t;
    return t;
  }
};

double Dist2D(const Vec3& a, const Vec3& b) { return hypot(a.x - b.x, a.y - b.y); }

// Sizes, counts and directions: the far corner is B + C - A, the points run along A-B in a row
// and along A-C from row to row, and every point lies at z = 0.
TEST_F(TerrainGrid, ARectangularTerrainSpansItsFourCornersInItsOwnFrame) {
  const struct {
    int cu, cv;
    Vec3 A, B, C;
  } cases[] = {
      {4, 3, {0, 0, 0}, {8, 0, 0}, {0, 6, 0}},          // aligned, C to the left of A-B
      {2, 5, {1, 2, 0}, {1, 12, 0}, {-4, 2, 0}},       // u along y
      {3, 2, {10, -5, 0}, {13, -1, 0}, {6, -2, 0}},    // turned by atan(4/3)
      {5, 4, {0, 0, 0}, {10, 0, 0}, {0, -8, 0}},       // C to the right: rows towards -v
      {1, 1, {-3, -3, 0}, {-1, -5, 0}, {-1, -1, 0}},   // one cell, turned by -45 degrees
  };
  for (const auto& c : cases) {
    TRRN* t = Make(c.cu, c.cv, c.A, c.B, c.C);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(c.cu + 1, t->Nu);
    EXPECT_EQ(c.cv + 1, t->Nv);
    double ab = Dist2D(c.A, c.B), ac = Dist2D(c.A, c.C);
    EXPECT_NEAR(ab, fabs(t->MaxU), 1e-9);
    EXPECT_NEAR(ac, fabs(t->MaxV), 1e-9);
    EXPECT_NEAR(t->MaxU / c.cu, t->DeltaU, 1e-12);
    EXPECT_NEAR(t->MaxV / c.cv, t->DeltaV, 1e-12);
    // C to the right of A-B gives negative MaxV
    double side = (c.B.x - c.A.x) * (c.C.y - c.A.y) - (c.B.y - c.A.y) * (c.C.x - c.A.x);
    EXPECT_EQ(side < 0, t->MaxV < 0);
    const TerrainPoint* p = t->points;
    const int last = t->Nu * t->Nv - 1;
    Vec3 D = {c.B.x + c.C.x - c.A.x, c.B.y + c.C.y - c.A.y, 0};
    EXPECT_NEAR(0, Dist2D(c.A, p[0].pos), 1e-9);
    EXPECT_NEAR(0, Dist2D(c.B, p[t->Nu - 1].pos), 1e-9);
    EXPECT_NEAR(0, Dist2D(c.C, p[last - (t->Nu - 1)].pos), 1e-9);
    EXPECT_NEAR(0, Dist2D(D, p[last].pos), 1e-9);
    for (int r = 0; r < t->Nv; ++r)
      for (int col = 0; col < t->Nu; ++col) {
        const TerrainPoint& q = p[r * t->Nu + col];
        Vec3 want = {c.A.x + (c.B.x - c.A.x) * col / c.cu + (c.C.x - c.A.x) * r / c.cv,
                     c.A.y + (c.B.y - c.A.y) * col / c.cu + (c.C.y - c.A.y) * r / c.cv, 0};
        EXPECT_NEAR(0, Dist2D(want, q.pos), 1e-9) << r << "," << col;
        EXPECT_EQ(0, q.pos.z);
        EXPECT_EQ(0, q.attr | q.vattr | q.flag);
      }
    FreeTerrain(t);
  }
}

TEST_F(TerrainGrid, ASideShorterThanTheToleranceOrNoCellsIsRefused) {
  const struct {
    int cu, cv;
    Vec3 B;
  } cases[] = {{4, 4, {0, 0, 0}}, {4, 4, {0.9e-5, 0, 0}}, {0, 4, {5, 0, 0}}, {4, 0, {5, 0, 0}}};
  for (const auto& c : cases) {
    Vec3 A = {0, 0, 0}, C = {0, 5, 0};
    int live = LiveCounters[kCountTrrn];
    EXPECT_EQ(nullptr, MakeRectTerrain(c.cu, c.cv, &A, &c.B, &C));
    EXPECT_EQ(live, LiveCounters[kCountTrrn]);
  }
  Vec3 A = {0, 0, 0}, B = {1.1e-5, 0, 0}, C = {0, 1, 0};
  TRRN* t = MakeRectTerrain(1, 1, &A, &B, &C);
  EXPECT_NE(nullptr, t);
  FreeTerrain(t);
}

// The counts are 16-bit: a grid with more points along a side is refused with a message, and
// so is one for which memory runs out; nothing is left allocated.
TEST_F(TerrainGrid, AnOversizedGridOrOneWithoutMemoryIsRefusedWithAMessage) {
  Vec3 A = {0, 0, 0}, B = {100, 0, 0}, C = {0, 100, 0};
  const struct {
    int cu, cv, failAlloc;
  } cases[] = {{kMaxTerrainSide, 2, 0}, {2, 40000, 0}, {70000, 70000, 0}, {10, 10, 1}};
  for (const auto& c : cases) {
    BoxRecorder boxes;
    int live = LiveCounters[kCountTrrn];
    if (c.failAlloc) FailNthAllocation(c.failAlloc);
    EXPECT_EQ(nullptr, MakeRectTerrain(c.cu, c.cv, &A, &B, &C)) << c.cu << " x " << c.cv;
    FailNthAllocation(0);
    EXPECT_EQ(live, LiveCounters[kCountTrrn]);
    ASSERT_EQ(1u, boxes.boxes.size()) << c.cu << " x " << c.cv;
    EXPECT_EQ("m9422|m9447", boxes.boxes[0].caption + "|" + boxes.boxes[0].text);
  }
  TRRN* t = MakeRectTerrain(kMaxTerrainSide - 1, 1, &A, &B, &C);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(kMaxTerrainSide, t->Nu);
  FreeTerrain(t);
}

// World to local and back leaves every point where it was; a point converted alone follows
// the same frame.
TEST_F(TerrainGrid, TheLocalFrameAndBackLeavePointsUnchanged) {
  TRRN* t = Make(6, 5, {12.5, -3, 0}, {20, 4, 0}, {5, 4, 0});
  for (int i = 0; i < t->Nu * t->Nv; ++i) t->points[i].pos.z = 0.25 * (i % 7);
  std::vector<Vec3> before;
  for (int i = 0; i < t->Nu * t->Nv; ++i) before.push_back(t->points[i].pos);
  CurrentTerrainToLocal();
  EXPECT_TRUE(t->tflag & kTerrainLocal);
  // locally the grid is the rectangle [0, MaxU] x [0, MaxV]
  EXPECT_NEAR(0, t->points[0].pos.x, 1e-9);
  EXPECT_NEAR(t->MaxU, t->points[t->Nu * t->Nv - 1].pos.x, 1e-9);
  EXPECT_NEAR(t->MaxV, t->points[t->Nu * t->Nv - 1].pos.y, 1e-9);
  CurrentTerrainToLocal();  // a second call changes nothing
  EXPECT_NEAR(t->MaxU, t->points[t->Nu * t->Nv - 1].pos.x, 1e-9);
  Vec3 probe = {3, 4, 5}, local, back;
  PointToTerrainLocal(&local, &probe);
  PointToTerrainWorld(&back, &local);
  EXPECT_NEAR(0, Dist2D(probe, back), 1e-9);
  EXPECT_EQ(5, local.z);
  CurrentTerrainToWorld();
  CurrentTerrainToWorld();
  EXPECT_FALSE(t->tflag & kTerrainLocal);
  for (int i = 0; i < t->Nu * t->Nv; ++i) {
    EXPECT_NEAR(before[(size_t)i].x, t->points[i].pos.x, 1e-9);
    EXPECT_NEAR(before[(size_t)i].y, t->points[i].pos.y, 1e-9);
    EXPECT_EQ(before[(size_t)i].z, t->points[i].pos.z);
  }
}

// Restoring the backup swaps the terrain with its copy; a second restore gives the original
// back, whatever was changed in between.
TEST_F(TerrainGrid, RestoringTheBackupTwiceGivesTheOriginalBack) {
  TRRN* t = Make(3, 3, {0, 0, 0}, {6, 0, 0}, {0, 6, 0});
  t->points[5].pos.z = 2;
  ASSERT_EQ(1, SaveTerrainBackup());
  ASSERT_NE(nullptr, t->backup);
  t->points[5].pos.z = 7;  // a tool's change after the backup
  CurrentTerrainToLocal();  // the tool works locally
  ASSERT_EQ(1, RestoreTerrainBackup());
  TRRN* b = CurrentTerrain;
  EXPECT_NE(t, b);
  EXPECT_EQ(t, b->backup);
  EXPECT_EQ(nullptr, t->backup);
  EXPECT_EQ(2, b->points[5].pos.z);
  EXPECT_FALSE(b->tflag & kTerrainLocal);
  EXPECT_FALSE(t->tflag & kTerrainLocal);  // handed over in world coordinates
  ASSERT_EQ(1, RestoreTerrainBackup());
  EXPECT_EQ(t, CurrentTerrain);
  EXPECT_EQ(7, CurrentTerrain->points[5].pos.z);
  EXPECT_NEAR(6, CurrentTerrain->points[15].pos.x, 1e-9);
  EXPECT_EQ(b, CurrentTerrain->backup);
  // a terrain without a backup has nothing to restore
  FreeTerrain(CurrentTerrain);
  Make(1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(0, RestoreTerrainBackup());
}

// The box takes the points that are not excluded, in world coordinates even while the grid is
// held locally.
TEST_F(TerrainGrid, TheBoxHoldsThePointsNotExcluded) {
  TRRN* t = Make(2, 2, {1, 1, 0}, {5, 1, 0}, {1, 3, 0});
  t->points[4].pos.z = 3;
  t->points[8].pos.z = 9;
  t->points[8].vattr = kGridExcluded;
  CurrentTerrainToLocal();
  Vec3 min, max;
  TerrainBox(&min, &max);
  EXPECT_TRUE(t->tflag & kTerrainLocal);
  EXPECT_NEAR(1, min.x, 1e-9);
  EXPECT_NEAR(1, min.y, 1e-9);
  EXPECT_NEAR(5, max.x, 1e-9);
  EXPECT_NEAR(3, max.y, 1e-9);
  EXPECT_EQ(0, min.z);
  EXPECT_EQ(3, max.z);
  FreeTerrain(t);
  TerrainBox(&min, &max);
  EXPECT_EQ(1e10, min.x);
}

// ---- walks --------------------------------------------------------------------------------------

typedef std::array<int, 3> Tri;

struct Walked {
  TRRN* t;
  std::vector<Tri> triangles;
  std::vector<int> masks;
};

int IndexOf(TRRN* t, const TerrainPoint* p) { return (int)(p - t->points); }

// The triangles of a cell as the triangle table gives them, from a direct loop.
std::vector<Tri> TableTriangles(TRRN* t) {
  std::vector<Tri> out;
  const int nu = t->Nu;
  for (int r = 0; r + 1 < t->Nv; ++r)
    for (int c = 0; c + 1 < nu; ++c) {
      int P = r * nu + c;
      const TerrainPoint& p = t->points[P];
      bool main = (p.vattr & kGridDiagonalMain) != 0;
      Tri first = main ? Tri{P, P + 1, P + nu + 1} : Tri{P + nu, P, P + 1};
      Tri second = main ? Tri{P + nu + 1, P + nu, P} : Tri{P + 1, P + nu + 1, P + nu};
      if (!(p.vattr & kGridHiddenFirst)) out.push_back(first);
      if (!(p.vattr & kGridHiddenSecond)) out.push_back(second);
    }
  return out;
}

TEST_F(TerrainGrid, TheTriangleWalkGivesTwoTrianglesPerCellInTheTableOrder) {
  TRRN* t = Make(4, 3, {0, 0, 0}, {8, 0, 0}, {0, 6, 0});
  t->points[0].vattr |= kGridDiagonalMain;
  t->points[6].vattr |= kGridDiagonalMain;
  t->points[7].vattr |= kGridHiddenSecond;
  t->points[1].vattr |= kGridHiddenU;  // side P-P+1 of cell 1's first triangle
  Walked w{t, {}, {}};
  ForEachTerrainTriangle(
      -1,
      [](TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int mask, void* data) {
        Walked* w = static_cast<Walked*>(data);
        w->triangles.push_back(Tri{IndexOf(w->t, a), IndexOf(w->t, b), IndexOf(w->t, c)});
        w->masks.push_back(mask);
      },
      &w);
  EXPECT_EQ(TableTriangles(t), w.triangles);
  EXPECT_EQ(2u * 4 * 3 - 1, w.triangles.size());
  // the grid sides: a-b and b-c of every triangle are grid edges, visible unless hidden
  for (size_t i = 0; i < w.triangles.size(); ++i) {
    const Tri& tri = w.triangles[i];
    auto visible = [&](int p, int q) {
      int lo = std::min(p, q), hi = std::max(p, q);
      bool u = hi == lo + 1;
      return !(t->points[lo].vattr & (u ? kGridHiddenU : kGridHiddenV));
    };
    int want = (visible(tri[0], tri[1]) ? 1 : 0) | (visible(tri[1], tri[2]) ? 2 : 0);
    EXPECT_EQ(want, w.masks[i]) << "triangle " << i;
  }
  // a surface picks its triangles
  t->points[2].cols[1] = 7;
  Walked only{t, {}, {}};
  int last = ForEachTerrainTriangleAttr(
      7,
      [](TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int surface, void* data) {
        Walked* w = static_cast<Walked*>(data);
        w->triangles.push_back(Tri{IndexOf(w->t, a), IndexOf(w->t, b), IndexOf(w->t, c)});
        return surface;
      },
      &only);
  EXPECT_EQ(7, last);
  ASSERT_EQ(1u, only.triangles.size());
  EXPECT_EQ((Tri{3, 8, 7}), only.triangles[0]);
}

// The line walk hands out every visible grid edge once, v-edges column by column before the
// u-edges row by row.
TEST_F(TerrainGrid, TheLineWalkVisitsEveryVisibleEdgeOnce) {
  TRRN* t = Make(3, 2, {0, 0, 0}, {6, 0, 0}, {0, 4, 0});
  t->points[1].vattr |= kGridHiddenU;
  t->points[5].vattr |= kGridHiddenV;
  std::vector<std::pair<Vec3, Vec3>> lines;
  ForEachTerrainGridLine(
      [](const Vec3* p, const Vec3* q, int, void* data) {
        static_cast<std::vector<std::pair<Vec3, Vec3>>*>(data)->push_back({*p, *q});
      },
      &lines);
  std::vector<std::pair<Vec3, Vec3>> want;
  const int nu = t->Nu, nv = t->Nv;
  for (int c = 0; c < nu; ++c)
    for (int r = 0; r + 1 < nv; ++r)
      if (!(t->points[r * nu + c].vattr & kGridHiddenV))
        want.push_back({t->points[r * nu + c].pos, t->points[(r + 1) * nu + c].pos});
  for (int r = 0; r < nv; ++r)
    for (int c = 0; c + 1 < nu; ++c)
      if (!(t->points[r * nu + c].vattr & kGridHiddenU))
        want.push_back({t->points[r * nu + c].pos, t->points[r * nu + c + 1].pos});
  ASSERT_EQ(want.size(), lines.size());
  EXPECT_EQ(4u * 2 + 3u * 3 - 2, lines.size());
  std::set<std::pair<int, int>> seen;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(0, Dist2D(want[i].first, lines[i].first)) << i;
    EXPECT_EQ(0, Dist2D(want[i].second, lines[i].second)) << i;
    seen.insert({(int)(lines[i].first.x * 10 + lines[i].first.y * 1000),
                 (int)(lines[i].second.x * 10 + lines[i].second.y * 1000)});
  }
  EXPECT_EQ(lines.size(), seen.size());
}

// Numbering gives the corners of the visible triangles consecutive numbers in array order;
// the next triangle walk ends the numbering and clears the marks.
TEST_F(TerrainGrid, VertexNumbersFollowTheArrayAndTheTriangleWalkClearsThem) {
  TRRN* t = Make(2, 2, {0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  // only cell (1, 1) shows: its corners are 4, 5, 7, 8
  for (int cell : {0, 1, 3}) t->points[cell].vattr |= kGridHiddenFirst | kGridHiddenSecond;
  std::vector<int> order;
  static TRRN* walked;
  walked = t;
  int n = NumberTerrainVertices(
      -1, [](TerrainPoint* p, void* data) { static_cast<std::vector<int>*>(data)->push_back(IndexOf(walked, p)); },
      &order);
  EXPECT_EQ(4, n);
  EXPECT_EQ((std::vector<int>{4, 5, 7, 8}), order);
  for (int i = 0; i < 4; ++i) {
    uint32_t number;
    memcpy(&number, &t->points[order[(size_t)i]].par, sizeof number);
    EXPECT_EQ((uint32_t)i, number);
  }
  ForEachTerrainTriangle(-1, [](TerrainPoint*, TerrainPoint*, TerrainPoint*, int, void*) {}, nullptr);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(0, t->points[i].flag);
    EXPECT_EQ(0.0, t->points[i].par);
  }
}

TEST_F(TerrainGrid, WalksWithoutATerrainHandOutNothing) {
  int calls = 0;
  ForEachTerrainTriangle(-1, [](TerrainPoint*, TerrainPoint*, TerrainPoint*, int, void* d) { ++*(int*)d; }, &calls);
  ForEachTerrainGridLine([](const Vec3*, const Vec3*, int, void* d) { ++*(int*)d; }, &calls);
  EXPECT_EQ(0, NumberTerrainVertices(-1, nullptr, nullptr));
  EXPECT_EQ(0, calls);
  uint8_t table[4] = {};
  EXPECT_EQ(0, MarkTerrainAttrs(4, table));
  EXPECT_EQ(0, RemapTerrainAttrs(0, nullptr, 4));
  // a terrain of one row has no cells
  Make(3, 1, {0, 0, 0}, {3, 0, 0}, {0, 1, 0});
  CurrentTerrain->Nv = 1;
  ForEachTerrainTriangle(-1, [](TerrainPoint*, TerrainPoint*, TerrainPoint*, int, void* d) { ++*(int*)d; }, &calls);
  EXPECT_EQ(0, calls);
  CurrentTerrain->Nv = 2;
}

// The picking looks only at the rows whose screen box reaches the cursor: its answers are
// those of a walk over every point and edge, for cursors all over a turned, rolling grid with
// hidden edges and excluded points, and again after the grid was moved.
TEST_F(TerrainGrid, PickingByRowsAnswersAsAWalkOverEveryElement) {
  TRRN* t = Make(12, 9, {40, 10, 0}, {40 + 120 * 0.8, 10 + 120 * 0.6, 0}, {40 - 90 * 0.6, 10 + 90 * 0.8, 0});
  for (int i = 0; i < t->Nu * t->Nv; ++i) {
    t->points[i].pos.z = 3 * sin(i * 0.7);
    if (i % 7 == 3) t->points[i].vattr |= kGridHiddenU;
    if (i % 11 == 5) t->points[i].vattr |= kGridHiddenV;
    if (i % 13 == 2) t->points[i].vattr |= kGridExcluded;
  }
  auto walk = [&](int mode) {
    const int nu = t->Nu, nv = t->Nv;
    for (int r = 0; r < nv; ++r)
      for (int c = 0; c < nu; ++c) {
        const TerrainPoint& p = t->points[r * nu + c];
        if (mode == -2) {
          if (NearCursor(&p.scr)) return (p.vattr & kGridExcluded) ? 0 : 1;
          continue;
        }
        if (c + 1 < nu && NearScreenSegment(&p.scr, &t->points[r * nu + c + 1].scr))
          return (p.vattr & kGridHiddenU) ? 0 : 1;
        if (r + 1 < nv && NearScreenSegment(&p.scr, &t->points[(r + 1) * nu + c].scr))
          return (p.vattr & kGridHiddenV) ? 0 : 1;
      }
    return 0;
  };
  for (int round = 0; round < 2; ++round) {
    UpdateTerrainNormals();
    int hits = 0;
    for (double x = -30; x < 150; x += 1.7)
      for (double y = -5; y < 150; y += 1.3) {
        CursorPoint = Vec2{x, y};
        for (int mode : {-2, -1}) {
          int want = walk(mode);
          hits += want;
          ASSERT_EQ(want, PickTerrainElement(mode)) << "mode " << mode << " at " << x << "," << y;
        }
      }
    EXPECT_GT(hits, 500);
    // the grid moved by a tool: its points stale, projected again at the next search
    for (int i = 0; i < t->Nu * t->Nv; ++i) {
      t->points[i].pos.x += 7;
      t->points[i].stamp = 0;
    }
  }
}

// Surfaces below n are mapped, those at or above the limit become 0, the others stay; the
// marks name every surface below the limit in use.
TEST_F(TerrainGrid, TheSurfaceRemapMapsKeepsAndClears) {
  TRRN* t = Make(4, 4, {0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  const int16_t map[10] = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  const struct {
    uint16_t before, after;
  } cases[] = {{0, 30}, {9, 39}, {10, 10}, {19, 19}, {20, 0}, {65535, 0}};
  for (int k = 0; k < t->Nu * t->Nv; ++k) t->points[k].cols[0] = t->points[k].cols[1] = 10;
  int i = 0;
  for (const auto& c : cases) {
    t->points[i].cols[0] = c.before;
    t->points[i].cols[1] = c.before;
    ++i;
  }
  uint8_t used[20] = {};
  EXPECT_EQ(1, MarkTerrainAttrs(20, used));
  for (int s = 0; s < 20; ++s)
    EXPECT_EQ(s == 0 || s == 9 || s == 10 || s == 19, used[s] == 1) << s;
  EXPECT_EQ(1, RemapTerrainAttrs(10, map, 20));
  i = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(c.after, t->points[i].cols[0]) << c.before;
    EXPECT_EQ(c.after, t->points[i].cols[1]) << c.before;
    ++i;
  }
}

}  // namespace

namespace {

// While a terrain tool runs and has drawn the grid as its rubber, the line walks hand out
// nothing; the rubber being on without the tool's start accepted does not stop them.
TEST_F(TerrainGrid, TheLineWalksStopOnlyWhileATerrainToolHasDrawnTheGrid) {
  Make(2, 1, {0, 0, 0}, {2, 0, 0}, {0, 1, 0});
  const int savedTool = CurMainTool, savedOn = RubberOn, savedActive = ConstrActive;
  const struct {
    int tool, active, rubber, shown;
    size_t lines;
  } cases[] = {
      {4388, 1, 1, 1, 0}, {4388, 1, 0, 1, 0}, {4388, 0, 1, 1, 7},
      {4388, 1, 1, 0, 7}, {4387, 1, 1, 1, 7},
  };
  for (const auto& c : cases) {
    CurMainTool = c.tool;
    ConstrActive = c.active;
    RubberOn = c.rubber;
    GridRubberShown = c.shown;
    for (bool screen : {false, true}) {
      size_t lines = 0;
      auto count = [](const Vec3*, const Vec3*, int, void* d) { ++*static_cast<size_t*>(d); };
      if (screen)
        ForEachTerrainScreenLine(count, &lines);
      else
        ForEachTerrainGridLine(count, &lines);
      EXPECT_EQ(c.lines, lines) << c.tool << c.active << c.rubber << c.shown << screen;
    }
  }
  CurMainTool = savedTool, RubberOn = savedOn, ConstrActive = savedActive;
  GridRubberShown = 0;
}

}  // namespace
