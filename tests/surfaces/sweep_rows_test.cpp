// Swept and revolved rows and the surface through curves: every sweep row on the path's frame,
// the column tangents at open and closed path ends, revolution rows turned about the axis with
// circle tangents, the helix's rise per turn, collapsed edges of profiles touching the axis, and
// the patch through curves of equal and unequal vertex counts.
#include <gtest/gtest.h>

#include <math.h>

#include "surfaces/surfaces.h"
#include "surfaces/sweep_rows.h"
#include "tests/model/model_test_env.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

const double kPi = 3.14159265358979323846;

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Unit(const Vec3& a) {
  double l = sqrt(Dot(a, a));
  return Vec3{a.x / l, a.y / l, a.z / l};
}
double Dist(const Vec3& a, const Vec3& b) {
  Vec3 d = Sub(a, b);
  return sqrt(Dot(d, d));
}

class SweepRows : public model_test::PlaneHashTest {
 protected:
  void TearDown() override {
    FreeSweepRecord(record);
    for (SurfacePatch* p : patches) FreeSurfacePatches(p);
    model_test::PlaneHashTest::TearDown();
  }
  // A profile polygon on the plane of its points (three or more, not on a line).
  POLY* Profile(std::initializer_list<Vec3> points, bool closed) {
    POLY* p = model_test::MakePoly(points);
    if (closed) p->attr |= kPolyClosed;
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    return p;
  }
  SweepRecord* Record(POLY* p, const Vec3* base) {
    record = NewSweepRecord(p, base, 1);
    return record;
  }
  SurfacePatch* Keep(SurfacePatch* p) {
    if (p) patches.push_back(p);
    return p;
  }
  SweepRecord* record = nullptr;
  std::vector<SurfacePatch*> patches;
};

// The profile node j as it stands on a frame (origin, x, z), taken from the base frame.
Vec3 OnFrame(const ORIGO& base, const Vec3& node, const Vec3& origin, const Vec3& x, const Vec3& z) {
  Vec3 by = Cross(base.zAxis, base.xAxis), y = Cross(z, x);
  Vec3 d = Sub(node, base.origin);
  double a = Dot(d, base.xAxis), b = Dot(d, by), c = Dot(d, Unit(base.zAxis));
  return Vec3{origin.x + a * x.x + b * y.x + c * z.x, origin.y + a * x.y + b * y.y + c * z.y,
              origin.z + a * x.z + b * y.z + c * z.z};
}

TEST_F(SweepRows, EveryRowStandsOnThePathsFrame) {
  struct Case {
    const char* what;
    std::vector<Vec3> path;
    bool closedAcross;
  } cases[] = {
      {"a straight open path", {{0, 0, 0}, {4, 0, 0}, {9, 0, 0}}, false},
      {"a bent open path", {{0, 0, 0}, {5, 0, 0}, {5, 6, 0}, {2, 9, 1}}, false},
      {"a closed square path", {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}, {0, 0, 0}}, true},
  };
  for (const Case& c : cases) {
    POLY* p = Profile({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 2, 0}}, false);
    Vec3 base = {0, 0, 0};
    SweepRecord* r = Record(p, &base);
    ASSERT_NE(nullptr, r) << c.what;
    EXPECT_EQ(4, r->nodes) << c.what;
    const Vec3 up = {0, 0, 1};
    for (const Vec3& q : c.path) ASSERT_EQ(1, AddSweepRow(r, &q, &up)) << c.what;
    PlaceSweepRows(r);
    const int32_t n = r->count;
    EXPECT_EQ(n, r->placed);
    for (int32_t i = 0; i < n; ++i) {
      const bool seam = c.closedAcross;
      int32_t g = i > 0 ? i - 1 : (seam ? n - 2 : 0), h = i < n - 1 ? i + 1 : (seam ? 1 : n - 1);
      Vec3 z = Unit(Sub(c.path[(size_t)h], c.path[(size_t)g]));
      Vec3 x = Unit(Cross(up, z));
      for (int32_t j = 0; j < r->nodes; ++j) {
        Vec3 want = OnFrame(r->base, r->profile->nodes[j].position, c.path[(size_t)i], x, z);
        EXPECT_LT(Dist(want, r->rows[i]->nodes[j].position), 1e-9) << c.what << " row " << i << " node " << j;
        EXPECT_LT(Dist(want, r->columns[j]->nodes[i].position), 1e-9) << c.what;
      }
    }
    for (int32_t j = 0; j < r->nodes; ++j) {
      const CurveNode* col = r->columns[j]->nodes;
      if (!c.closedAcross) {
        EXPECT_EQ(0.0, Dot(col[0].incoming, col[0].incoming)) << c.what << " column " << j;
        EXPECT_EQ(0.0, Dot(col[n - 1].outgoing, col[n - 1].outgoing)) << c.what;
      } else {
        EXPECT_GT(Dot(col[0].incoming, col[0].incoming), 1.0) << c.what << ": across the seam";
      }
    }
    SurfacePatch* patch = Keep(BuildSweepPatch(r));
    ASSERT_NE(nullptr, patch) << c.what;
    EXPECT_EQ(3, patch->nu);
    EXPECT_EQ(n - 1, patch->nv);
    EXPECT_EQ(c.closedAcross, (patch->shapeFlags & kShapeClosedV) != 0) << c.what;
    EXPECT_NE(nullptr, patch->net);
    // the surface passes through every row's nodes
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < r->nodes; ++j) {
        Vec3 s[1];
        InquireSurface(patch, j, i, 0, s, 0);
        EXPECT_LT(Dist(s[0], r->rows[i]->nodes[j].position), 1e-9) << c.what;
      }
    FreeSweepRecord(r);
    record = nullptr;
    DeletePolyQuiet(p);
  }
}

TEST_F(SweepRows, ARowWithoutPathDirectionRepeatsThePreviousOne) {
  POLY* p = Profile({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
  SweepRecord* r = Record(p, nullptr);
  ASSERT_NE(nullptr, r);
  const Vec3 pts[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (const Vec3& q : pts) AddSweepRow(r, &q, nullptr);
  PlaceSweepRows(r);
  for (int32_t j = 0; j < r->nodes; ++j)
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_LT(Dist(r->rows[i]->nodes[j].position, r->profile->nodes[j].position), 1e-12);
  DeletePolyQuiet(p);
}

TEST_F(SweepRows, TheRecordGrowsBeyondItsFirstRoomAndCutsBack) {
  POLY* p = Profile({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
  SweepRecord* r = Record(p, nullptr);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(1, r->closed);
  EXPECT_EQ(4, r->nodes) << "closed: one segment per vertex";
  for (int i = 0; i < 40; ++i) {
    Vec3 q = {(double)i, 0, 0};
    ASSERT_EQ(1, AddSweepRow(r, &q, nullptr));
  }
  EXPECT_EQ(40, r->count);
  EXPECT_GE(r->capacity, 40);
  PlaceSweepRows(r);
  EXPECT_NEAR(39.0, r->rows[39]->nodes[0].position.x, 1e-9);
  CutSweepRows(r, 5);
  EXPECT_EQ(5, r->count);
  EXPECT_EQ(4, r->columns[0]->n);
  DeletePolyQuiet(p);
}

// A revolution about the z axis through (0, 0, 0) of a profile standing at x = 2..3.
class Revolution : public SweepRows {
 protected:
  SweepRecord* Revolve(std::initializer_list<Vec3> points, int steps, double turn, bool helix,
                       double height, bool chords) {
    POLY* p = Profile(points, false);
    profile = p;
    Vec3 base = p->edges->point->pos;
    SweepRecord* r = Record(p, &base);
    if (!r) return nullptr;
    r->helix = helix ? 1 : 0;
    r->chords = chords ? 1 : 0;
    for (int i = 0; i <= steps; ++i) AddSweepRow(r, nullptr, nullptr);
    RevAxisPoint = Vec3{0, 0, 0};
    RevStartPoint = Vec3{2, 0, 0};
    RevRadialDir = Vec3{1, 0, 0};
    axis = Vec3{0, 0, 1};
    BuildRevolutionRows(r, &axis, height, 0, turn / steps);
    return r;
  }
  void TearDown() override {
    if (profile) DeletePolyQuiet(profile);
    SweepRows::TearDown();
  }
  POLY* profile = nullptr;
  Vec3 axis;
};

Vec3 TurnZ(const Vec3& p, double a) {
  return Vec3{p.x * cos(a) - p.y * sin(a), p.x * sin(a) + p.y * cos(a), p.z};
}

TEST_F(Revolution, RowsTurnAboutTheAxisWithCircleTangents) {
  struct Case {
    const char* what;
    std::initializer_list<Vec3> profile;
    double turn;
  } cases[] = {
      {"a whole turn", {{2, 0, 0}, {3, 1, 0}, {2, 2, 0}}, 2 * kPi},
      {"a quarter turn", {{2, 0, 0}, {3, 1, 0}, {2, 2, 0}}, kPi / 2},
      {"a profile crossing the axis", {{2, 0, 0}, {-1, 1, 0}, {1, 3, 0}}, 2 * kPi},
  };
  for (const Case& c : cases) {
    SweepRecord* r = Revolve(c.profile, 8, c.turn, false, 0, false);
    ASSERT_NE(nullptr, r) << c.what;
    const double step = c.turn / 8;
    for (int32_t i = 0; i <= 8; ++i)
      for (int32_t j = 0; j < r->nodes; ++j) {
        const CurveNode& row0 = r->rows[0]->nodes[j];
        Vec3 want = TurnZ(row0.position, i * step);
        const CurveNode& node = r->columns[j]->nodes[i];
        EXPECT_LT(Dist(want, node.position), 1e-9) << c.what << " row " << i;
        const double rho = sqrt(want.x * want.x + want.y * want.y);
        const Vec3 t = node.outgoing;
        EXPECT_NEAR(step * rho, sqrt(Dot(t, t)), 1e-9) << c.what;
        EXPECT_NEAR(0.0, Dot(t, Vec3{want.x, want.y, 0}), 1e-9) << c.what << ": along the circle";
      }
    // the profile stands in a plane through the axis
    for (int32_t j = 0; j < r->nodes; ++j) {
      const Vec3 q = r->rows[0]->nodes[j].position;
      EXPECT_NEAR(0.0, q.y, 1e-9) << c.what;
    }
    SurfacePatch* patch = Keep(BuildSweepPatch(r));
    ASSERT_NE(nullptr, patch) << c.what;
    EXPECT_EQ(c.turn > 6, (patch->shapeFlags & kShapeClosedV) != 0) << c.what;
    FreeSweepRecord(r);
    record = nullptr;
    DeletePolyQuiet(profile);
    profile = nullptr;
  }
}

TEST_F(Revolution, AHelixRisesByItsHeightPerTurn) {
  for (double height : {3.0, -2.0}) {
    SweepRecord* r = Revolve({{2, 0, 0}, {3, 0.5, 0}, {2, 1, 0}}, 12, 2 * kPi, true, height, false);
    ASSERT_NE(nullptr, r);
    for (int32_t j = 0; j < r->nodes; ++j) {
      const Vec3 a = r->rows[0]->nodes[j].position, b = r->rows[12]->nodes[j].position;
      EXPECT_NEAR(height, b.z - a.z, 1e-9);
      EXPECT_NEAR(a.x, b.x, 1e-9);
      EXPECT_NEAR(a.y, b.y, 1e-9);
      // the column tangent follows the helix upwards
      EXPECT_GT(Dot(r->columns[j]->nodes[6].outgoing, Vec3{0, 0, height}), 0.0);
    }
    SurfacePatch* patch = Keep(BuildSweepPatch(r));
    ASSERT_NE(nullptr, patch);
    EXPECT_EQ(0, patch->shapeFlags & kShapeClosedV) << "a helix does not close";
    FreeSweepRecord(r);
    record = nullptr;
    DeletePolyQuiet(profile);
    profile = nullptr;
  }
}

TEST_F(Revolution, AProfileTouchingTheAxisGivesACollapsedEdge) {
  // the profile's u axis points at the axis: its last node, two units along it, lies on it
  SweepRecord* r = Revolve({{2, 0, 0}, {3, 1.5, 0}, {4, 2, 0}}, 6, 2 * kPi, false, 0, true);
  ASSERT_NE(nullptr, r);
  ASSERT_NEAR(1.0, r->base.xAxis.x, 1e-12);
  const int32_t last = r->nodes - 1;
  for (int32_t i = 1; i < r->count; ++i)
    EXPECT_LT(Dist(r->columns[last]->nodes[i].position, r->columns[last]->nodes[0].position), 1e-9);
  SurfacePatch* patch = Keep(BuildSweepPatch(r));
  ASSERT_NE(nullptr, patch);
  EXPECT_NE(0, patch->shapeFlags & kShapeCollapsedUn);
  EXPECT_EQ(0, patch->shapeFlags & kShapeCollapsedU0);
  const Vec3 n = patch->poleNormals[kPoleUn];
  EXPECT_GT(fabs(n.z), 0.9 * sqrt(Dot(n, n))) << "the pole's normal runs along the axis";
  // chord tangents wrap across the seam of a whole turn
  const CurveNode* col = r->columns[0]->nodes;
  EXPECT_LT(Dist(col[0].incoming, Sub(col[0].position, col[r->count - 2].position)), 1e-12);
}

TEST_F(Revolution, AnAxisAlongTheRadialDirectionLeavesTheRows) {
  SweepRecord* r = Revolve({{2, 0, 0}, {3, 1, 0}, {2, 2, 0}}, 4, 2 * kPi, false, 0, false);
  ASSERT_NE(nullptr, r);
  Vec3 before = r->rows[2]->nodes[1].position;
  Vec3 along = {1, 0, 0};
  r->placed = 4;
  BuildRevolutionRows(r, &along, 0, 0, kPi / 2);
  EXPECT_LT(Dist(before, r->rows[2]->nodes[1].position), 1e-12);
}

TEST_F(Revolution, APartialTurnSnapsToWholeSteps) {
  SweepRecord* r = Revolve({{2, 0, 0}, {3, 1, 0}, {2, 2, 0}}, 8, 2 * kPi, false, 0, false);
  ASSERT_NE(nullptr, r);
  const double step = 2 * kPi / 8;
  struct Case {
    double theta;
    int32_t first, end;
  } cases[] = {
      {0.4 * step, 0, 9},   {0.6 * step, 1, 9},  {2.49 * step, 2, 9}, {-0.6 * step, 0, 8},
      {-3.2 * step, 0, 6},  {8 * step, 8, 9},    {20 * step, 9, 9},   {-20 * step, 0, 0},
  };
  for (const Case& c : cases) {
    ShowPartialRevolution(r, c.theta, 8);
    EXPECT_EQ(c.first, r->first) << c.theta / step << " steps";
    EXPECT_EQ(c.end, SweepShownEnd(r)) << c.theta / step << " steps";
  }
  // the patch is built of the shown rows only
  ShowPartialRevolution(r, 3 * step, 8);
  SurfacePatch* patch = Keep(BuildSweepPatch(r));
  ASSERT_NE(nullptr, patch);
  EXPECT_EQ(5, patch->nv);
  EXPECT_LT(Dist(patch->uIsoCurves[0].nodes[0].position, r->rows[3]->nodes[0].position), 1e-12);
}

// ---- the surface through curves -----------------------------------------------------------------

class CurvesSurface : public SweepRows {
 protected:
  // Chains the curves newest first: the list's order is the argument order.
  POLY* Chain(std::vector<POLY*> curves) {
    for (size_t k = 0; k + 1 < curves.size(); ++k) curves[k]->link = curves[k + 1];
    kept = curves;
    return curves.front();
  }
  void TearDownCurves() {
    for (POLY* p : kept) {
      p->link = nullptr;
      DeletePolyQuiet(p);
    }
    kept.clear();
  }
  void TearDown() override {
    TearDownCurves();
    SweepRows::TearDown();
  }
  std::vector<POLY*> kept;
};

POLY* Line(int count, double y, bool closed) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (int h = 0; h < count; ++h) {
    Vec3 q = closed ? Vec3{cos(2 * kPi * h / count), sin(2 * kPi * h / count), y}
                    : Vec3{(double)h, y, 0.3 * h * h};
    AppendNewVertex(&cells)->point->pos = q;
  }
  if (closed) p->attr |= kPolyClosed;
  return p;
}

TEST_F(CurvesSurface, CountsFlagsAndTheCurvesAsIsoCurves) {
  struct Case {
    const char* what;
    std::vector<int> counts;
    bool closedCurves, closedAround;
    int nu, nv;
    uint8_t flags;
  } cases[] = {
      {"two open curves of 5", {5, 5}, false, false, 4, 1, 0},
      {"open curves of 3 and 5", {3, 5}, false, false, 4, 1, 0},
      {"three closed curves of 4", {4, 4, 4}, true, false, 4, 2, kShapeClosedU},
      {"closed around", {5, 5, 5, 5}, false, true, 4, 3, kShapeClosedV},
  };
  for (const Case& c : cases) {
    std::vector<POLY*> curves;
    for (size_t k = 0; k < c.counts.size(); ++k)
      curves.push_back(Line(c.counts[k], 2.0 * (double)k, c.closedCurves));
    // the same points as the curves, kept for the checks: resampling frees the built curve
    std::vector<std::vector<Vec3>> expected;
    for (POLY* p : curves) {
      std::vector<Vec3> row;
      if (p->count == 5 || c.closedCurves) {
        for (EDGE* e = p->edges; e; e = e->next) row.push_back(e->point->pos);
        if (c.closedCurves) row.push_back(p->edges->point->pos);
      } else {
        MakePolyCurve(p, 1);
        for (int h = 0; h <= c.nu; ++h) {
          Vec3 q;
          CurvePoint(&q, p->curve, (double)h * p->curve->n / c.nu);
          row.push_back(q);
        }
        FreeBlock(p->curve);
        p->curve = nullptr;
      }
      expected.push_back(row);
    }
    POLY* head = Chain(curves);
    SurfacePatch* s = Keep(BuildSurfaceFromCurves(head, c.closedAround));
    ASSERT_NE(nullptr, s) << c.what;
    EXPECT_EQ(c.nu, s->nu) << c.what;
    EXPECT_EQ(c.nv, s->nv) << c.what;
    EXPECT_EQ(c.flags, s->shapeFlags & (kShapeClosedU | kShapeClosedV)) << c.what;
    EXPECT_EQ(head, s->poly);
    for (int k = 0; k <= c.nv; ++k)
      for (int h = 0; h <= c.nu; ++h) {
        Vec3 r[1];
        InquireSurface(s, h, k, 0, r, 0);
        EXPECT_LT(Dist(r[0], expected[(size_t)k][(size_t)h]), 1e-9) << c.what << " curve " << k << " point " << h;
      }
    for (POLY* p : curves) EXPECT_EQ(nullptr, p->curve) << c.what << ": no curve left behind";
    TearDownCurves();
  }
}

TEST_F(CurvesSurface, TooFewCurvesOrVerticesBuildNothing) {
  EXPECT_EQ(nullptr, BuildSurfaceFromCurves(Chain({Line(4, 0, false)}), 0)) << "one curve";
  TearDownCurves();
  EXPECT_EQ(nullptr, BuildSurfaceFromCurves(Chain({Line(1, 0, false), Line(1, 1, false)}), 0))
      << "single points";
  TearDownCurves();
  EXPECT_EQ(nullptr, BuildSurfaceFromCurves(nullptr, 0));
}

}  // namespace
