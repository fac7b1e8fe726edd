// The roof generator over a table of outlines (rectangles, a square, L, T, U and H shapes,
// reflex corners, ties, mixed slopes, gables, clockwise outlines) and over seeded random
// orthogonal and star-shaped outlines of up to a few hundred corners. Every roof made is
// checked by its properties: each face lies in the slope plane of its edge; the faces' plan
// projections tile the outline (their areas add up to its area, and sample points lie in exactly
// one sloped face); the faces share their corners; the element built from them passes the model
// check. A roof that cannot be made is null, and the roof tools then warn (9240/9241).
#include "tests/model/builders_test_env.h"

#include "tools/tools.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <map>

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

const double kPi = 3.14159265358979323846;

struct Outline {
  std::vector<Vec3> corners;
  std::vector<double> slopes;  // per edge; one value for all
};

POLY* OutlinePoly(const Outline& o) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (size_t i = 0; i < o.corners.size(); ++i) {
    EDGE* e = AppendNewVertex(&cells);
    e->point->pos = o.corners[i];
    e->roof = o.slopes.size() == 1 ? o.slopes[0] : o.slopes[i];
    e->attr = (int16_t)(0x0200 + i);  // the kind of a roof edge, and the edge's number
  }
  p->attr |= kPolyClosed;
  return p;
}

std::vector<POLY*> Faces(POLY* chain) {
  std::vector<POLY*> out;
  for (POLY* p = chain; p; p = static_cast<POLY*>(p->link)) out.push_back(p);
  return out;
}

double SignedPlanArea(const std::vector<Vec3>& v) {
  double a = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Vec3& s = v[i];
    const Vec3& t = v[(i + 1) % v.size()];
    a += s.x * t.y - t.x * s.y;
  }
  return a / 2;
}

bool InPlan(const std::vector<Vec3>& v, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    if ((v[i].y > y) != (v[j].y > y) &&
        x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      in = !in;
  }
  return in;
}

// What is wrong with the faces made over the outline, or "" when they are a sound roof: one
// face per edge in edge order, then the given number of vertical steps.
std::string Faults(const Outline& o, POLY* chain, size_t steps = 0) {
  std::vector<Vec3> c = o.corners;
  size_t n = c.size();
  double outlineArea = SignedPlanArea(c);
  bool ccw = outlineArea > 0;
  std::vector<POLY*> faces = Faces(chain);
  if (faces.size() != n + steps)
    return "faces " + std::to_string(faces.size()) + " for " + std::to_string(n) + " edges";
  // a step stands vertical: no plan area, its corners on one vertical plane
  for (size_t f = n; f < faces.size(); ++f) {
    std::vector<Vec3> v = Points(faces[f]);
    if (v.size() < 3) return "step " + std::to_string(f) + " with " + std::to_string(v.size());
    if (fabs(SignedPlanArea(v)) > 1e-6) return "step " + std::to_string(f) + " not vertical";
    double nx = 0, ny = 0, nz = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      const Vec3& a = v[i];
      const Vec3& b = v[(i + 1) % v.size()];
      nx += (a.y - b.y) * (a.z + b.z);
      ny += (a.z - b.z) * (a.x + b.x);
      nz += (a.x - b.x) * (a.y + b.y);
    }
    if (fabs(nz) > 1e-6 || sqrt(nx * nx + ny * ny) < 1e-6)
      return "step " + std::to_string(f) + " without a vertical plane";
  }
  double sum = 0;
  std::vector<std::vector<Vec3>> sloped;
  for (size_t f = 0; f < n; ++f) {
    POLY* p = faces[f];
    if (!p->edges || p->edges->attr != (int16_t)(0x0200 + f))
      return "face " + std::to_string(f) + " out of order";
    // the slope plane of edge f: height = tan(slope) * distance inside the edge's line
    Vec3 a = c[f], b = c[(f + 1) % n];
    double dx = b.x - a.x, dy = b.y - a.y, len = sqrt(dx * dx + dy * dy);
    double nx = -dy / len, ny = dx / len;
    if (!ccw) nx = -nx, ny = -ny;
    double slope = o.slopes.size() == 1 ? o.slopes[0] : o.slopes[f];
    std::vector<Vec3> v = Points(p);
    if (v.size() < 3)
      return "face " + std::to_string(f) + " with " + std::to_string(v.size()) + " corners";
    for (const Vec3& q : v) {
      double inside = (q.x - a.x) * nx + (q.y - a.y) * ny;
      double off = slope >= 89.99999 ? inside : q.z - a.z - tan(slope * kPi / 180) * inside;
      if (fabs(off) > 1e-6)
        return "face " + std::to_string(f) + " off its plane by " + std::to_string(off);
      if (q.z < a.z - 1e-9) return "face " + std::to_string(f) + " below the eaves";
    }
    double area = SignedPlanArea(v);  // every face turns counter-clockwise seen from above
    if (area < -1e-6) return "face " + std::to_string(f) + " turned over";
    sum += area;
    if (slope < 89.99999) sloped.push_back(v);
  }
  if (fabs(sum - fabs(outlineArea)) > 1e-6 * std::max(1.0, fabs(outlineArea)))
    return "plan areas " + std::to_string(sum) + " for " + std::to_string(fabs(outlineArea));
  // sample points inside the outline lie in exactly one sloped face
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
  for (const Vec3& q : c) {
    minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
  }
  for (int i = 0; i < 23; ++i)
    for (int j = 0; j < 23; ++j) {
      double x = minX + (maxX - minX) * (i + 0.5123) / 23,
             y = minY + (maxY - minY) * (j + 0.4871) / 23;
      if (!InPlan(c, x, y)) continue;
      int in = 0;
      for (const std::vector<Vec3>& v : sloped) in += InPlan(v, x, y) ? 1 : 0;
      if (in != 1)
        return "point " + std::to_string(x) + "," + std::to_string(y) + " in " +
               std::to_string(in) + " faces";
    }
  // the faces meet at common corners: every corner of a face is a corner of another face
  std::vector<std::pair<std::pair<long long, long long>, std::pair<long long, size_t>>> keyed;
  auto key = [](double v) { return (long long)llround(v * 1e5); };
  for (size_t f = 0; f < faces.size(); ++f)
    for (const Vec3& q : Points(faces[f])) keyed.push_back({{key(q.x), key(q.y)}, {key(q.z), f}});
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i) {
    bool shared = false;
    for (size_t j = i; j > 0 && keyed[j - 1].first == keyed[i].first && !shared; --j)
      shared = keyed[j - 1].second.first == keyed[i].second.first &&
               keyed[j - 1].second.second != keyed[i].second.second;
    for (size_t j = i + 1; j < keyed.size() && keyed[j].first == keyed[i].first && !shared; ++j)
      shared = keyed[j].second.first == keyed[i].second.first &&
               keyed[j].second.second != keyed[i].second.second;
    if (!shared)
      return "a corner of face " + std::to_string(keyed[i].second.second) + " on no other face";
  }
  return "";
}

std::vector<Vec3> Corners(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<Vec3> out;
  for (const auto& p : xy) out.push_back(Vec3{p.first, p.second, 0});
  return out;
}

class RoofGenerator : public BuildersTest {};

struct Case {
  const char* name;
  Outline outline;
};

const Case kCases[] = {
    {"rectangle", {Corners({{0, 0}, {6, 0}, {6, 4}, {0, 4}}), {45}}},
    {"square", {Corners({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), {30}}},
    {"clockwise rectangle", {Corners({{0, 0}, {0, 4}, {6, 4}, {6, 0}}), {45}}},
    {"raised rectangle", {{{1, 1, 2.5}, {9, 1, 2.5}, {9, 4, 2.5}, {1, 4, 2.5}}, {40}}},
    {"gable", {Corners({{0, 0}, {6, 0}, {6, 4}, {0, 4}}), {45, 90, 45, 90}}},
    {"shed", {Corners({{0, 0}, {6, 0}, {6, 4}, {0, 4}}), {30, 90, 90, 90}}},
    {"mixed slopes", {Corners({{0, 0}, {8, 0}, {8, 5}, {0, 5}}), {30, 60, 45, 20}}},
    {"L", {Corners({{0, 0}, {8, 0}, {8, 3}, {3, 3}, {3, 7}, {0, 7}}), {45}}},
    {"L equal arms", {Corners({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}), {45}}},
    {"T", {Corners({{0, 0}, {9, 0}, {9, 3}, {6, 3}, {6, 8}, {3, 8}, {3, 3}, {0, 3}}), {45}}},
    {"U", {Corners({{0, 0}, {9, 0}, {9, 7}, {6, 7}, {6, 3}, {3, 3}, {3, 7}, {0, 7}}), {45}}},
    {"H",
     {Corners({{0, 0},
               {3, 0},
               {3, 3},
               {6, 3},
               {6, 0},
               {9, 0},
               {9, 9},
               {6, 9},
               {6, 6},
               {3, 6},
               {3, 9},
               {0, 9}}),
      {45}}},
    {"cross",
     {Corners({{3, 0},
               {6, 0},
               {6, 3},
               {9, 3},
               {9, 6},
               {6, 6},
               {6, 9},
               {3, 9},
               {3, 6},
               {0, 6},
               {0, 3},
               {3, 3}}),
      {45}}},
    {"L mixed with a gable",
     {Corners({{0, 0}, {8, 0}, {8, 3}, {3, 3}, {3, 7}, {0, 7}}), {30, 90, 30, 45, 90, 45}}},
    {"pentagon", {Corners({{0, 0}, {4, 0}, {5, 2}, {2, 4}, {-1, 2}}), {35}}},
    {"arrow", {Corners({{0, 0}, {5, 2}, {10, 0}, {5, 8}}), {45}}},
    {"steep and shallow", {Corners({{0, 0}, {10, 0}, {10, 6}, {0, 6}}), {80, 10, 80, 10}}},
};

TEST_F(RoofGenerator, TheTableOfOutlinesGivesSoundRoofs) {
  for (const Case& c : kCases) {
    POLY* outline = OutlinePoly(c.outline);
    POLY* roof = MakeRoof(outline);
    ASSERT_NE(roof, nullptr) << c.name;
    EXPECT_EQ("", Faults(c.outline, roof)) << c.name;
    DeletePoly(roof);
    DeletePoly(outline);
  }
}

double Top(POLY* p) {
  double z = -1e30;
  for (EDGE* e = p->edges; e; e = e->next) z = std::max(z, e->point->pos.z);
  return z;
}

TEST_F(RoofGenerator, TheShapesOfTheKnownRoofs) {
  // a hipped rectangle 6 x 4: two trapezoids and two triangles, the ridge 2 long at height 2
  POLY* outline = OutlinePoly(kCases[0].outline);
  std::vector<POLY*> faces = Faces(MakeRoof(outline));
  ASSERT_EQ(faces.size(), 4u);
  std::vector<int> counts;
  for (POLY* p : faces) counts.push_back(p->count);
  EXPECT_EQ(counts, (std::vector<int>{4, 3, 4, 3}));
  EXPECT_NEAR(Top(faces[0]), 2, 1e-9);
  DeletePoly(faces[0]);
  DeletePoly(outline);
  // a square: four triangles meeting in one point
  outline = OutlinePoly(kCases[1].outline);
  faces = Faces(MakeRoof(outline));
  ASSERT_EQ(faces.size(), 4u);
  for (POLY* p : faces) {
    EXPECT_EQ(p->count, 3);
    EXPECT_NEAR(Top(p), 2 * tan(30 * kPi / 180), 1e-9);
  }
  DeletePoly(faces[0]);
  DeletePoly(outline);
  // the gable: two vertical triangles and two rectangles under a ridge at 2
  outline = OutlinePoly(kCases[4].outline);
  faces = Faces(MakeRoof(outline));
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_EQ(faces[0]->count, 4);
  EXPECT_EQ(faces[1]->count, 3);
  EXPECT_NEAR(Top(faces[1]), 2, 1e-9);
  DeletePoly(faces[0]);
  DeletePoly(outline);
  // two collinear edges with one slope give one face
  Outline straight = {Corners({{0, 0}, {3, 0}, {6, 0}, {6, 4}, {0, 4}}), {45}};
  outline = OutlinePoly(straight);
  faces = Faces(MakeRoof(outline));
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_NEAR(SignedPlanArea(Points(faces[0])), 8, 1e-9);  // the trapezoid under both edges
  DeletePoly(faces[0]);
  DeletePoly(outline);
  // the L has a valley from its reflex corner: a face of the reflex corner's edge reaches it
  outline = OutlinePoly(kCases[7].outline);
  faces = Faces(MakeRoof(outline));
  ASSERT_EQ(faces.size(), 6u);
  bool valley = false;
  for (EDGE* e = faces[2]->edges; e; e = e->next)
    valley = valley || (fabs(e->point->pos.x - 3) < 1e-9 && fabs(e->point->pos.y - 3) < 1e-9);
  EXPECT_TRUE(valley);
  DeletePoly(faces[0]);
  DeletePoly(outline);
}

// Neighbouring edges on one line with different slopes, in the outline or once the edge between
// them has shrunk away: their faces part at a vertical step across the line, whose corners the
// faces share, and the roof stays sound.
TEST_F(RoofGenerator, EdgesOnOneLineWithDifferentSlopesMeetAtAVerticalStep) {
  const double kHalf = atan(0.5) * 180 / kPi;  // rises 1 in 2: its edge moves in twice as fast
  struct StepCase {
    const char* name;
    Outline outline;
    size_t steps;
    Vec3 foot;  // the step's lowest corner
  };
  const StepCase cases[] = {
      {"in the outline, flatter first",
       {Corners({{0, 0}, {5, 0}, {10, 0}, {10, 6}, {0, 6}}), {30, 60, 45, 45, 45}},
       1, {5, 0, 0}},
      {"in the outline, steeper first",
       {Corners({{0, 0}, {5, 0}, {10, 0}, {10, 6}, {0, 6}}), {60, 30, 45, 45, 45}},
       1, {5, 0, 0}},
      {"in the outline, one vertical",
       {Corners({{0, 0}, {4, 0}, {10, 0}, {10, 6}, {0, 6}}), {45, 90, 45, 45, 45}},
       1, {4, 0, 0}},
      // the short edge from (4, 0) to (4, -1) shrinks away at height 1, where the lines of the
      // edges beside it meet at y = 1
      {"after an edge shrank away",
       {Corners({{0, 0}, {4, 0}, {4, -1}, {10, -1}, {10, 6}, {0, 6}}), {45, 45, kHalf, 45, 45, 45}},
       1, {5, 1, 1}},
  };
  for (const StepCase& c : cases) {
    POLY* outline = OutlinePoly(c.outline);
    POLY* roof = MakeRoof(outline);
    ASSERT_NE(roof, nullptr) << c.name;
    EXPECT_EQ("", Faults(c.outline, roof, c.steps)) << c.name;
    std::vector<POLY*> faces = Faces(roof);
    ASSERT_EQ(faces.size(), c.outline.corners.size() + c.steps) << c.name;
    std::vector<Vec3> step = Points(faces.back());
    Vec3 low = step[0];
    for (const Vec3& q : step)
      if (q.z < low.z) low = q;
    EXPECT_NEAR(low.x, c.foot.x, 1e-9) << c.name;
    EXPECT_NEAR(low.y, c.foot.y, 1e-9) << c.name;
    EXPECT_NEAR(low.z, c.foot.z, 1e-9) << c.name;
    // the step carries the attribute of the edge after it
    EXPECT_EQ(faces.back()->edges->attr & 0x0700, 0x0200) << c.name;
    ASSERT_EQ(FitPolyPlane(faces.back(), 0), 0) << c.name;
    DeletePoly(roof);
    DeletePoly(outline);
  }
}

TEST_F(RoofGenerator, OutlinesWithoutARoofGiveNull) {
  const Outline kNone[] = {
      {Corners({{0, 0}, {6, 0}, {6, 4}, {0, 4}}), {90}},              // all vertical
      {Corners({{0, 0}, {6, 0}, {6, 4}, {0, 4}}), {0}},               // flat
      {Corners({{0, 0}, {6, 0}, {6, 4}, {0, 4}}), {45, 45, 95, 45}},  // beyond vertical
      {Corners({{0, 0}, {6, 4}, {6, 0}, {0, 4}}), {45}},              // crossing itself
      {Corners({{0, 0}, {6, 0}}), {45}},                              // two corners
      {Corners({{0, 0}, {3, 0}, {6, 0}}), {45}},                      // no area
  };
  for (const Outline& o : kNone) {
    POLY* outline = OutlinePoly(o);
    EXPECT_EQ(MakeRoof(outline), nullptr) << o.corners.size() << " " << o.slopes[0];
    DeletePoly(outline);
  }
  EXPECT_EQ(MakeRoof(nullptr), nullptr);
}

// Seeded random outlines: a skyline of whole-number steps (orthogonal, many ties) and a star of
// random radii (general).
uint32_t Next(uint32_t* s) {
  *s = *s * 1664525u + 1013904223u;
  return *s >> 8;
}

Outline Skyline(uint32_t seed, int columns) {
  Outline o;
  uint32_t s = seed;
  o.corners.push_back(Vec3{0, 0, 0});
  int prevLow = 0;
  std::vector<int> low(columns), high(columns);
  for (int i = 0; i < columns; ++i) {
    low[(size_t)i] = (int)(Next(&s) % 3);
    high[(size_t)i] = 4 + (int)(Next(&s) % 5);
  }
  // the bottom from left to right, then the top from right to left
  o.corners.clear();
  for (int i = 0; i < columns; ++i) {
    if (i == 0 || low[(size_t)i] != prevLow) {
      if (i > 0) o.corners.push_back(Vec3{(double)i, (double)prevLow, 0});
      o.corners.push_back(Vec3{(double)i, (double)low[(size_t)i], 0});
    }
    prevLow = low[(size_t)i];
  }
  o.corners.push_back(Vec3{(double)columns, (double)prevLow, 0});
  int prevHigh = high[(size_t)columns - 1];
  o.corners.push_back(Vec3{(double)columns, (double)prevHigh, 0});
  for (int i = columns - 1; i > 0; --i)
    if (high[(size_t)i - 1] != high[(size_t)i]) {
      o.corners.push_back(Vec3{(double)i, (double)high[(size_t)i], 0});
      o.corners.push_back(Vec3{(double)i, (double)high[(size_t)i - 1], 0});
    }
  o.corners.push_back(Vec3{0, (double)high[0], 0});
  o.slopes.assign(o.corners.size(), 45);
  if (seed % 2)
    for (double& a : o.slopes) a = 20 + (double)(Next(&s) % 70);
  return o;
}

Outline Star(uint32_t seed, int n) {
  Outline o;
  uint32_t s = seed;
  for (int i = 0; i < n; ++i) {
    double angle = 2 * kPi * (i + 0.8 * (Next(&s) % 1000) / 1000.0) / n;
    double r = 20 + (Next(&s) % 1000) / 1000.0 * 30;
    o.corners.push_back(Vec3{r * cos(angle), r * sin(angle), 0});
    o.slopes.push_back(seed % 2 ? 45 : 15 + (double)(Next(&s) % 75));
  }
  return o;
}

TEST_F(RoofGenerator, SeededRandomOutlinesGiveSoundRoofsOrNull) {
  // every outline with one slope all round gets its roof; with mixed slopes an outline may have
  // none (two edges on one line with different slopes meet only along that line)
  int made = 0, runs = 0, mixedMade = 0, mixedRuns = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    int size = 3 + (int)(seed * 7 % 30);
    std::vector<Outline> outlines = {Skyline(seed, size), Star(seed, size * 3)};
    if (seed == 24) outlines.push_back(Star(seed + 1, 200));  // a few hundred corners
    for (const Outline& o : outlines) {
      bool mixed =
          std::any_of(o.slopes.begin(), o.slopes.end(), [&](double a) { return a != o.slopes[0]; });
      ++(mixed ? mixedRuns : runs);
      POLY* outline = OutlinePoly(o);
      POLY* roof = MakeRoof(outline);
      if (roof) {
        ++(mixed ? mixedMade : made);
        size_t faces = Faces(roof).size();
        size_t steps = faces > o.corners.size() ? faces - o.corners.size() : 0;  // vertical steps
        EXPECT_EQ("", Faults(o, roof, steps)) << "seed " << seed << " corners " << o.corners.size();
        DeletePoly(roof);
      }
      DeletePoly(outline);
    }
  }
  EXPECT_EQ(made, runs);
  EXPECT_EQ(runs, 25);
  EXPECT_GE(mixedMade, mixedRuns * 4 / 10) << mixedMade << " of " << mixedRuns;
}

TEST_F(RoofGenerator, RoofsOverTheTableBuildElementsThatPassTheModelCheck) {
  for (const Case& c : kCases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    BuildDefaults.roofPitch = 40;
    CurMainTool = kMainRoof;
    CurSubTool = kSubRoofFit;
    BoxRecorder boxes;
    POLY* drawn = NewPoly();
    EdgeCursor cells = StartEdges(drawn);
    for (const Vec3& v : c.outline.corners) AppendNewVertex(&cells)->point->pos = v;
    FinishInputPoly(2, drawn);
    std::vector<Node*> roofs = NodesOfKind(&ModelHead, kKindRoof);
    ASSERT_EQ(roofs.size(), 1u) << c.name;
    EXPECT_EQ(PolysOf(roofs[0]).size(), c.outline.corners.size()) << c.name;
    EXPECT_TRUE(Shown(boxes).empty()) << c.name;
    EXPECT_EQ("", CheckTrace()) << c.name;
  }
}

}  // namespace
