// The Plotrik reader on the text fixtures of tests/exchange/data/plotrik: the settings and the
// rounding of each setting, placements decomposed back into scale, angles and position, every
// record kind read into geometry in metres (boxes and prisms closed), nested pieces, profiled
// extrusion and holes, one fixture for each numbered error, library names that would leave
// the library folder. The damaged files are read by plotrik_damaged_test.cpp.
#include "exchange/plotrik/plotrik.h"

#include "core/core.h"
#include "core/options.h"
#include "model/model.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "tests/exchange/plotrik_read_fixture.h"
#include "tests/support/program_items.h"
#include "surfaces/surface_attachment_service.h"
#include "textures/textures.h"
#include "tests/model/model_test_env.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace model_test;
using plotrik_test::Fixture;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const double kPi = 3.14159265358979323846;


// The objects under the model head, in the order of the tree.
std::vector<OBJCT*> Objects(Node* father = &ModelHead) {
  std::vector<OBJCT*> list;
  for (Node* n = father->child; n; n = NextSibling(n)) {
    if (NodeKind(n) == kKindObjct) list.push_back(static_cast<OBJCT*>(n));
    for (OBJCT* o : Objects(n))
      if (father == &ModelHead) list.push_back(o);
  }
  return list;
}

// The objects right under the model head.
std::vector<OBJCT*> TopObjects() {
  std::vector<OBJCT*> top;
  for (Node* n = ModelHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindObjct) top.push_back(static_cast<OBJCT*>(n));
  return top;
}

std::vector<POLY*> Polys(const OBJCT* o) {
  std::vector<POLY*> list;
  for (POLY* p = o->chain; p; p = NextSiblingPoly(p)) list.push_back(p);
  return list;
}

void Box(const OBJCT* o, Vec3* min, Vec3* max) {
  *min = Vec3{1e10, 1e10, 1e10};
  *max = Vec3{-1e10, -1e10, -1e10};
  for (POLY* p : Polys(o))
    for (EDGE* e = p->edges; e; e = e->next) WidenBox(min, max, &e->point->pos);
}

// Every side of the object's faces (holes included) shared by exactly two faces: a closed
// solid.
bool Closed(const OBJCT* o) {
  std::map<std::pair<const VRTX*, const VRTX*>, int> edges;
  auto ring = [&](const POLY* p) {
    for (EDGE* e = p->edges; e; e = e->next) {
      const VRTX* a = e->point;
      const VRTX* b = (e->next ? e->next : p->edges)->point;
      ++edges[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
    }
  };
  for (POLY* p : Polys(o)) {
    ring(p);
    for (POLY* h = p->chain; h; h = NextSiblingPoly(h)) ring(h);
  }
  for (const auto& e : edges)
    if (e.second != 2) return false;
  return !edges.empty();
}

class PlotrikReader : public plotrik_test::PlotrikFileTest {};

const int kItemSubdivideArcs = 5077;  // the flattening of curves by their tolerance

// ---- settings and rounding ------------------------------------------------------------------

TEST_F(PlotrikReader, EachRoundingMemberRoundsHalfUpToItsSetting) {
  struct Case {
    IntOption* option;
    double (*round)(double);
    int prec;
    double value, want;
  } cases[] = {
      {&PKCoordPrec, RoundCoord, 1, 1.23456, 1234.6},
      {&PKCoordPrec, RoundCoord, 0, -0.0015, -1},
      {&PKCoordPrec, RoundCoord, 12, 0.123456789012, 123.45678901},
      {&PKCoordPrec, RoundCoord, -1, 0.0125, 13},
      {&PKRadiusPrec, RoundRadius, 2, 0.0012345, 1.23},
      {&PKRadiusPrec, RoundRadius, 0, -0.0025, -2},
      {&PKThickPrec, RoundThick, 0, 0.2004, 200},
      {&PKThickPrec, RoundThick, 3, -0.0001235, -0.123},
      {&PKLengthPrec, RoundLength, 1, 2.00005, 2000.1},
      {&PKAnglePrec, RoundAngle, 0, 44.5, 45},
      {&PKAnglePrec, RoundAngle, 0, -44.5, -44},
      {&PKAnglePrec, RoundAngle, 2, 33.33333, 33.33},
      {&PKProfilePrec, RoundProfile, 2, 1.005001, 1.01},
      {&PKProfilePrec, RoundProfile, 9, 0.123456789, 0.12345679},
  };
  for (const Case& c : cases) {
    c.option->Set(c.prec);
    ReadPlotrikOptions();
    EXPECT_NEAR(c.want, c.round(c.value), 1e-9) << c.option->key << " " << c.prec << " " << c.value;
  }
  EXPECT_EQ(-3.0, RoundToPrecision(-2.5000001, 0));
  EXPECT_EQ(3.0, RoundToPrecision(2.5, 0));
  EXPECT_EQ(2.345, RoundToPrecision(2.345, 99));  // held to 8 decimals
  EXPECT_EQ(3.0, RoundToPrecision(2.5, -5));      // held to 0
}

TEST_F(PlotrikReader, SettingsAreReadWithTheirLimitsAndWords) {
  struct Case {
    const char* saveColor;
    int want;
  } colours[] = {{"RGB", kPlotrikSaveRgb}, {"rgb", kPlotrikSaveRgb}, {"Yes", kPlotrikSaveColoroid},
                 {"atv", kPlotrikSaveColoroid}, {"no", kPlotrikSaveNoColor},
                 {"maybe", kPlotrikSaveNoColor}};
  for (const Case& c : colours) {
    PKSaveColor.Set(c.saveColor);
    ReadPlotrikOptions();
    EXPECT_EQ(c.want, Plotrik.saveColor) << c.saveColor;
  }
  const int precs[][2] = {{12, 8}, {-1, 0}, {8, 8}, {0, 0}, {5, 5}};
  for (const auto& p : precs) {
    PKCoordPrec.Set(p[0]);
    PKProfilePrec.Set(p[0]);
    ReadPlotrikOptions();
    EXPECT_EQ(p[1], Plotrik.coordPrec) << p[0];
    EXPECT_EQ(p[1], Plotrik.profilePrec) << p[0];
  }
}

TEST_F(PlotrikReader, TheLibraryPathTakesOnlyABareFileName) {
  static const std::string tooLong(300, 'x');
  struct Case {
    const char* name;
    int result;
    const char* file;
  } cases[] = {
      {nullptr, 1, "Plotrik.lib"},        {"", 1, "Plotrik.lib"},
      {"Chairs.lib", 1, "Chairs.lib"},    {"..\\up.lib", 0, "Plotrik.lib"},
      {"C:\\up.lib", 0, "Plotrik.lib"},   {"sub/up.lib", 0, "Plotrik.lib"},
      {"..", 0, "Plotrik.lib"},           {"a|b", 0, "Plotrik.lib"},
      {tooLong.c_str(), 0, "Plotrik.lib"}, {"Chairs.LIB", 1, "Chairs.LIB"},
      {"chairs", 0, "Plotrik.lib"},       {".lib", 0, "Plotrik.lib"},
      {"Chairs.lib ", 0, "Plotrik.lib"},  {"CON.lib", 0, "Plotrik.lib"},
      {"com1.lib", 0, "Plotrik.lib"},     {"Com10.lib", 1, "Com10.lib"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, SetPlotrikLibPath(c.name)) << (c.name ? c.name : "null");
    std::string path = PlotrikLibPath;
    std::string folder = PlotrikPath.GetPath();
    if (folder.empty() || folder.back() != '\\') folder += "\\";
    std::string want = folder + c.file;
    EXPECT_EQ(want, path);
    EXPECT_LT(path.size(), (size_t)kPlotrikPathSize);
  }
}

// ---- placements -----------------------------------------------------------------------------

Matrix4 Rows(std::initializer_list<double> r, Vec3 t = {0, 0, 0}) {
  Matrix4 m = {};
  auto it = r.begin();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = *it++;
  m.m[3][0] = t.x;
  m.m[3][1] = t.y;
  m.m[3][2] = t.z;
  m.m[3][3] = 1;
  return m;
}

TEST_F(PlotrikReader, MatricesOfTheEdgeCasesDecompose) {
  double c = cos(kPi / 6), s = sin(kPi / 6);
  struct Case {
    const char* what;
    Matrix4 m;
    bool box;
    int mirror;
    Vec3 scale, angles, position;
  } cases[] = {
      {"identity", Rows({1, 0, 0, 0, 1, 0, 0, 0, 1}), false, 0, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
      {"30 about z", Rows({c, s, 0, -s, c, 0, 0, 0, 1}), false, 0, {1, 1, 1}, {0, 0, 30}, {0, 0, 0}},
      {"y only", Rows({-1, 0, 0, 0, 1, 0, 0, 0, -1}), false, 0, {1, 1, 1}, {0, 180, 0}, {0, 0, 0}},
      {"scales", Rows({2, 0, 0, 0, 3, 0, 0, 0, 4}, {5, 6, 7}), false, 0, {2, 3, 4}, {0, 0, 0}, {5, 6, 7}},
      {"mirror", Rows({-1, 0, 0, 0, 1, 0, 0, 0, 1}), true, 1, {1, 1, 1}, {0, 0, 0}, {-4, 0, 0}},
  };
  for (const Case& k : cases) {
    Vec3 min = {1, 0, 0}, max = {3, 1, 1}, scale, angles, position;
    int mirror = DecomposePlacement(k.m, k.box ? &min : nullptr, k.box ? &max : nullptr, &scale,
                                    &angles, &position);
    EXPECT_EQ(k.mirror, mirror) << k.what;
    EXPECT_NEAR(k.scale.x, scale.x, 1e-9) << k.what;
    EXPECT_NEAR(k.scale.y, scale.y, 1e-9) << k.what;
    EXPECT_NEAR(k.scale.z, scale.z, 1e-9) << k.what;
    EXPECT_NEAR(k.angles.x, angles.x, 1e-9) << k.what;
    EXPECT_NEAR(k.angles.y, angles.y, 1e-9) << k.what;
    EXPECT_NEAR(k.angles.z, angles.z, 1e-9) << k.what;
    EXPECT_NEAR(k.position.x, position.x, 1e-9) << k.what;
    EXPECT_NEAR(k.position.y, position.y, 1e-9) << k.what;
    EXPECT_NEAR(k.position.z, position.z, 1e-9) << k.what;
  }
}

// Placements built from scales, angles across their ranges, mirrors and positions give the same
// matrix again when built from what the decomposition gives back.
TEST_F(PlotrikReader, PlacementsAreDecomposedBackIntoTheirParts) {
  const double angles[] = {-170, -90, -45, 0, 30, 89, 90, 135, 179};
  int checked = 0;
  for (double a : angles)
    for (double b : {-80.0, -30.0, 0.0, 45.0, 80.0})
      for (double cz : angles)
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
          Vec3 scale = {1.5, 0.5, 2}, base = {1, -2, 3}, angle = {a, b, cz};
          Matrix4 place, m;
          PlacementMatrix(&place, base, angle, scale);
          Vec3 min = {0, 0, 0}, max = {2, 1, 1};
          Matrix4 mirror;
          MirrorMatrix(&mirror, mirrored ? 1 : 0, min, max);
          MatMultiply(&m, &mirror, &place);
          Vec3 s, an, pos;
          int flag = DecomposePlacement(m, &min, &max, &s, &an, &pos);
          ASSERT_EQ(mirrored, flag);
          Matrix4 again, rebuilt;
          PlacementMatrix(&again, pos, an, s);
          MatMultiply(&rebuilt, &mirror, &again);
          for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
              ASSERT_NEAR(m.m[i][j], rebuilt.m[i][j], 1e-5)
                  << a << " " << b << " " << cz << " " << mirrored << " -> " << an.x << " " << an.y
                  << " " << an.z << " at " << i << j;
          EXPECT_NEAR(1.5, s.x, 1e-9);
          EXPECT_NEAR(0.5, s.y, 1e-9);
          EXPECT_NEAR(2, s.z, 1e-9);
          ++checked;
        }
  EXPECT_EQ(9 * 5 * 9 * 2, checked);
}

TEST_F(PlotrikReader, TheOtherAngleOrderIsTurnedIntoTheStoredTriple) {
  const Vec3 cases[] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {30, 40, 50}, {-20, 10, 170}};
  for (const Vec3& other : cases) {
    Vec3 stored;
    OtherOrderToStoredAngles(other, &stored);
    // a point turned about X, then Y, then Z lands where the stored placement takes it
    Vec3 p = {0.3, -0.7, 1.1}, q = p, r;
    double a[3] = {other.x * kPi / 180, other.y * kPi / 180, other.z * kPi / 180};
    q = {q.x, q.y * cos(a[0]) - q.z * sin(a[0]), q.y * sin(a[0]) + q.z * cos(a[0])};
    q = {q.x * cos(a[1]) + q.z * sin(a[1]), q.y, -q.x * sin(a[1]) + q.z * cos(a[1])};
    q = {q.x * cos(a[2]) - q.y * sin(a[2]), q.x * sin(a[2]) + q.y * cos(a[2]), q.z};
    Matrix4 m;
    PlacementMatrix(&m, Vec3{0, 0, 0}, stored, Vec3{1, 1, 1});
    MatTransformPoint(&r, &m, &p);
    EXPECT_NEAR(q.x, r.x, 1e-9) << other.x << other.y << other.z;
    EXPECT_NEAR(q.y, r.y, 1e-9);
    EXPECT_NEAR(q.z, r.z, 1e-9);
  }
}

// ---- reading --------------------------------------------------------------------------------

TEST_F(PlotrikReader, EveryRecordKindGivesItsGeometryInMetres) {
  ASSERT_EQ(1, Read(Fixture("records.pkm")));
  EXPECT_EQ(0, PlotrikErrors.count) << PlotrikErrors.code[0] << " in line " << PlotrikErrors.line[0]
                                    << ", " << PlotrikErrors.code[1] << " in line " << PlotrikErrors.line[1];
  std::vector<OBJCT*> objects = Objects();
  std::reverse(objects.begin(), objects.end());  // each new object stands first
  // the boxes (with the nested one), the prism, the shape with its hole, the ellipse, the
  // profiled shape; the flat shape is a constructor; nothing after the // line
  ASSERT_EQ(5u, objects.size());
  // (the ellipse's polygon lies within its chord sag, 0.015 m, of the ellipse's box)
  struct Want {
    size_t faces;
    Vec3 min, max;
    double tolerance;
  } want[] = {
      {12, {0, 0, 0}, {1, 2, 0.5}, 1e-9},
      {6, {3, 0, 0}, {3.5, 0.5, 1}, 1e-9},
      {10, {0, 3, 0}, {1, 4, 0.2}, 1e-9},
      {15, {4.5, -0.5, 0}, {5.5, 0.5, 0.1}, 0.015},
      {6, {-0.1, -3.1, 0}, {1.1, -1.9, 0.3}, 1e-9},
  };
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(i);
    Vec3 min, max;
    Box(objects[i], &min, &max);
    EXPECT_EQ(want[i].faces, Polys(objects[i]).size());
    EXPECT_NEAR(want[i].min.x, min.x, want[i].tolerance);
    EXPECT_NEAR(want[i].min.y, min.y, want[i].tolerance);
    EXPECT_NEAR(want[i].min.z, min.z, 1e-9);
    EXPECT_NEAR(want[i].max.x, max.x, want[i].tolerance);
    EXPECT_NEAR(want[i].max.y, max.y, want[i].tolerance);
    EXPECT_NEAR(want[i].max.z, max.z, 1e-9);
    EXPECT_TRUE(Closed(objects[i]));
  }
  // the mirrored box keeps its mirror in its matrix
  EXPECT_NEAR(-1, objects[0]->matrix.m[2][2], 1e-12);
  // the shape's hole is cut through its top and bottom faces
  std::vector<POLY*> shape = Polys(objects[2]);
  ASSERT_NE(nullptr, shape[0]->chain);
  ASSERT_NE(nullptr, shape[1]->chain);
  EXPECT_EQ(4, shape[0]->chain->count);
  // the flat shape became a constructor outline at its place
  Node* cnstr = CnstrHead.child;
  ASSERT_NE(nullptr, cnstr);
  ASSERT_EQ(kKindCnstr, NodeKind(cnstr));
  POLY* outline = static_cast<CNSTR*>(cnstr)->chain;
  ASSERT_NE(nullptr, outline);
  EXPECT_EQ(4, outline->count);
  EXPECT_NEAR(6.0, outline->edges->point->pos.y, 1e-9);
  CheckModel();
}

TEST_F(PlotrikReader, BoxesAndPrismsAreClosedSolids) {
  struct Case {
    const char* what;
    const char* text;
    size_t faces;
    Vec3 min, max;
  } cases[] = {
      {"box", "P1,1000,2000,500,0,0,0,0,0,0", 6, {0, 0, 0}, {1, 2, 0.5}},
      {"mirrored box", "P1,1000,2000,-500,0,0,0,0,0,0", 6, {0, 0, 0}, {1, 2, 0.5}},
      {"turned box", "P1,1000,2000,500,100,0,0,[0,0,90],", 6, {-1.9, 0, 0}, {0.1, 1, 0.5}},
      {"10 mm box", "P1,10,10,10,0,0,0,0,0,0", 6, {0, 0, 0}, {0.01, 0.01, 0.01}},
      {"prism", "P1,+3,0,0,0,0,0,0,1000,0,0,1000,0,0,1000,", 5, {0, 0, 0}, {1, 1, 1}},
      {"clockwise prism", "P1,+3,0,0,0,0,0,0,1000,0,0,0,1000,1000,0,", 5, {0, 0, 0}, {1, 1, 1}},
      {"downward prism", "P1,+4,0,0,0,0,0,0,-500,0,0,1000,0,1000,1000,0,1000,", 6, {0, 0, -0.5}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(1, Read(c.text));
    EXPECT_EQ(0, PlotrikErrors.count);
    std::vector<OBJCT*> objects = Objects();
    ASSERT_EQ(1u, objects.size());
    EXPECT_EQ(c.faces, Polys(objects[0]).size());
    EXPECT_TRUE(Closed(objects[0]));
    Vec3 min, max;
    Box(objects[0], &min, &max);
    EXPECT_NEAR(c.min.x, min.x, 1e-9);
    EXPECT_NEAR(c.min.y, min.y, 1e-9);
    EXPECT_NEAR(c.min.z, min.z, 1e-9);
    EXPECT_NEAR(c.max.x, max.x, 1e-9);
    EXPECT_NEAR(c.max.y, max.y, 1e-9);
    EXPECT_NEAR(c.max.z, max.z, 1e-9);
    CheckModel();
  }
}

TEST_F(PlotrikReader, ProfiledExtrusionFollowsItsProfile) {
  ASSERT_EQ(1, Read("S,4,0,0,0,0,0,0,300\nprofile,3,0,0,100,150,0,300\n"
                    "L,0,0,1000,0\nL,1000,0,1000,1000\nL,1000,1000,0,1000\nL,0,1000,0,0\n"));
  EXPECT_EQ(0, PlotrikErrors.count);
  std::vector<OBJCT*> objects = Objects();
  ASSERT_EQ(1u, objects.size());
  EXPECT_TRUE(Closed(objects[0]));
  // the outline grows by 0.1 m at half height and comes back at the top
  Vec3 min, max;
  Box(objects[0], &min, &max);
  EXPECT_NEAR(-0.1, min.x, 1e-9);
  EXPECT_NEAR(1.1, max.x, 1e-9);
  EXPECT_NEAR(0.3, max.z, 1e-9);
  std::vector<POLY*> faces = Polys(objects[0]);
  // top, bottom, then two sides per edge (one per profile segment)
  ASSERT_EQ(2u + 8u, faces.size());
  for (EDGE* e = faces[0]->edges; e; e = e->next) EXPECT_NEAR(0.3, e->point->pos.z, 1e-9);
  for (EDGE* e = faces[1]->edges; e; e = e->next) EXPECT_NEAR(0.0, e->point->pos.z, 1e-9);
  // the bottom face keeps the profile of each edge
  const EdgeProfileHead* table = EdgeProfileTableOf(faces[1]);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(4, table->edges);
  EXPECT_EQ(1, table->profiles);
  EXPECT_EQ(16 + 4 + 8 * 3, table->length);
}

TEST_F(PlotrikReader, EachNumberedErrorHasItsFixture) {
  struct Case {
    const char* file;
    int code, line;
  } cases[] = {
      {"e03.pkm", 3, 2},  {"e04.pkm", 4, 2},  {"e05.pkm", 5, 1},  {"e08.pkm", 8, 1},
      {"e09.pkm", 9, 1},  {"e10.pkm", 10, 1}, {"e11.pkm", 11, 3}, {"e12.pkm", 12, 1},
      {"e13.pkm", 13, 1}, {"e14.pkm", 14, 2}, {"e15.pkm", 15, 1}, {"e17.pkm", 17, 1},
      {"e18.pkm", 18, 2}, {"e20.pkm", 20, 2}, {"e21.pkm", 21, 1}, {"e22.pkm", 22, 1},
      {"e23.pkm", 23, 1}, {"e24.pkm", 24, 2}, {"e25.pkm", 25, 7}, {"e26.pkm", 26, 2},
      {"e27.pkm", 27, 2}, {"e31.pkm", 31, 1}, {"e32.pkm", 32, 6}, {"e33.pkm", 33, 6},
      {"e34.pkm", 34, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text = Fixture(c.file);
    ASSERT_FALSE(text.empty());
    // a file without one record the reader knows is refused, its lines listed
    ASSERT_EQ(c.code == 5 ? 0 : 1, Read(text));
    ASSERT_LE(1, PlotrikErrors.count) << text;
    EXPECT_EQ(c.code, PlotrikErrors.code[0]);
    EXPECT_EQ(c.line, PlotrikErrors.line[0]);
    CheckModel();
  }
}

TEST_F(PlotrikReader, ErrorTextsAreTheListsOwn) {
  EXPECT_STREQ("  %3d: Wrong command", PlotrikErrorText(5));
  EXPECT_STREQ("  %3d: Object name has been truncated to '%s'", PlotrikErrorText(22));
  EXPECT_STREQ("  %3d: Hole may only be rotated around Z-axis", PlotrikErrorText(34));
  EXPECT_STREQ("  %3d: Other bug", PlotrikErrorText(35));
  EXPECT_STREQ("  %3d: Other bug", PlotrikErrorText(0));
  PKSolveSelfIntersection.Set(true);
  ReadPlotrikOptions();
  EXPECT_STREQ("  %3d: Suspicious profile definitions (selfintersections has been solved)",
               PlotrikErrorText(25));
}

TEST_F(PlotrikReader, RecordWordsAndCommentsReadAlike) {
  struct Case {
    const char* what;
    const char* text;
    size_t objects;
    int errors;
    int result = 1;
  } cases[] = {
      {"comments only", "# nothing\n\n   \n#P1,1000,1000,1000,0,0,0,0,0,0\n", 0, 0},
      {"shape words", "Shape,3,0,0,0,0,0,0,100\nL,0,0,100,0\nLine,100,0,0,100\nl,0,100,0,0\n"
                      "s,3,0,0,0,0,0,0,100\nL,0,0,100,0\nL,100,0,0,100\nL,0,100,0,0\n", 2, 0},
      {"profile words", "S,3,0,0,0,0,0,0,100\nPROFILE,2,0,0,10,100\nL,0,0,100,0\n"
                        "profile,2,0,0,10,100\nL,100,0,0,100\nL,0,100,0,0\n", 1, 0},
      {"bare R", "R,2,0,0,10,100\n", 0, 1, 0},
      {"end of data", "P1,100,100,100,0,0,0,0,0,0\n//\nP1,100,100,100,0,0,0,0,0,0\n", 1, 0},
      {"carriage returns", "P1,100,100,100,0,0,0,0,0,0\r\nP1,100,100,100,500,0,0,0,0,0\r\n", 2, 0},
      {"bracketed orientations", "P1,100,100,100,0,0,0,[0,0,90],\nP1,100,100,100,0,0,0,(90,0,0),\n", 2, 0},
      {"a single slash", "/P1\n", 0, 1, 0},
      {"a wrong line among records", "P1,100,100,100,0,0,0,0,0,0\nwhat\n", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(1, Read("# an empty model first\n"));
    ASSERT_EQ(c.result, Read(c.text));
    EXPECT_EQ(c.objects, Objects().size());
    EXPECT_EQ(c.errors, PlotrikErrors.count);
  }
}

TEST_F(PlotrikReader, NestedPiecesBecomeNestedObjectsWithComposedMatrices) {
  ASSERT_EQ(1, Read("P1,1000,1000,1000,1000,0,0,0,0,90\n"
                    "P2,100,100,100,0,0,0,0,0,0,//Leg\n"
                    "P3,10,10,10,50,0,0,0,0,0\n"
                    "P2,200,200,200,500,0,0,0,0,0\n"));
  std::vector<OBJCT*> top = TopObjects();
  ASSERT_EQ(1u, top.size());
  // a piece with a named child only groups: the unnamed level-2 box gives its faces, the
  // named one is a child object
  EXPECT_EQ(6u, Polys(top[0]).size());
  Node* child = top[0]->child;
  ASSERT_NE(nullptr, child);
  ASSERT_EQ(kKindObjct, NodeKind(child));
  OBJCT* leg = static_cast<OBJCT*>(child);
  EXPECT_EQ(12u, Polys(leg).size());  // with its own unnamed level-3 box
  // turned 90 degrees about z and moved by 1 m: the leg's matrix is the composition
  EXPECT_NEAR(0, leg->matrix.m[0][0], 1e-12);
  EXPECT_NEAR(1, leg->matrix.m[0][1], 1e-12);
  EXPECT_NEAR(1, leg->matrix.m[3][0], 1e-12);
  Vec3 min, max;
  Box(leg, &min, &max);
  EXPECT_NEAR(0.9, min.x, 1e-9);
  EXPECT_NEAR(1.0, max.x, 1e-9);
  EXPECT_NEAR(0.0, min.y, 1e-9);
  EXPECT_NEAR(0.1, max.y, 1e-9);
  CheckModel();
}

TEST_F(PlotrikReader, InsertKeepsTheModelAndSelectsTheNewObjects) {
  ASSERT_EQ(1, Read("P1,100,100,100,0,0,0,0,0,0\n"));
  ASSERT_EQ(1u, Objects().size());
  ASSERT_EQ(1, Read("P1,100,100,100,500,0,0,0,0,0\nP1,100,100,100,900,0,0,0,0,0\n", 1));
  EXPECT_EQ(3u, Objects().size());
  ASSERT_EQ(1, Read("# empty\n"));
  EXPECT_EQ(0u, Objects().size());
}

}  // namespace

// ---- named pieces and the library ---------------------------------------------------------------

class PlotrikLibrary : public PlotrikReader {
 protected:
  void SetUp() override {
    PlotrikReader::SetUp();
    kept = LibElemReader;
    LibElemReader = ReadElementFromLibraries;  // instances find their elements as at start-up
  }
  void TearDown() override {
    LibElemReader = kept;
    CloseLibraries();
    PlotrikReader::TearDown();
  }
  LibElemReaderProc kept = nullptr;
  std::string Lib(const char* name) { return scratch.File(name); }
  // The entries of a library file and its companion (the heads of elements and groups).
  int Entries(const char* name) {
    std::string bytes = ReadWholeFile(Lib(name));
    std::string lib = Lib(name);
    bytes += ReadWholeFile(lib.substr(0, lib.size() - 3) + "new");
    int n = 0;
    for (size_t at = bytes.find("ELEM"); at != std::string::npos; at = bytes.find("ELEM", at + 1))
      ++n;
    return n;
  }
  int Questions(const BoxRecorder& r) {
    int n = 0;
    for (const RecordedBox& b : r.boxes) n += (b.style & MB_TYPEMASK) == MB_YESNOCANCEL;
    return n;
  }
  static std::string Element(const OBJCT* o) {
    const char* t = o->elemName ? GetTextStr(o->elemName) : nullptr;
    return t ? t : "";
  }
};

TEST_F(PlotrikLibrary, AnElementNamedTwiceIsSavedOnceAndPlacedTwice) {
  // Chair twice and the Table of Other.lib
  BoxRecorder answers({IDYES, IDYES});
  ASSERT_EQ(1, Read(Fixture("library.pkm")));
  EXPECT_EQ(2, Questions(answers)) << "one question for each new element";
  EXPECT_EQ(0, PlotrikErrors.count);
  std::vector<OBJCT*> top = TopObjects();
  ASSERT_EQ(3u, top.size());
  std::vector<std::string> names;
  for (OBJCT* o : top) names.push_back(Element(o));
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Chair", "Chair", "Table"}), names);
  // each instance is placed where its piece stood and has the piece's box
  std::map<double, std::string> byX;
  for (OBJCT* o : top) {
    Vec3 min, max;
    Box(o, &min, &max);
    EXPECT_EQ(6u, Polys(o).size()) << Element(o);
    byX[std::round(min.x * 1000) / 1000] = Element(o);
    if (Element(o) == "Chair") {
      EXPECT_NEAR(0.5, max.x - min.x, 1e-9);
      EXPECT_NEAR(0.9, max.z - min.z, 1e-9);
    }
  }
  EXPECT_EQ("Table", byX[4.0]);
  EXPECT_EQ("Chair", byX[2.0]);
  EXPECT_EQ(1, LookupLibElement(Lib("Plotrik.lib").c_str(), "chair", nullptr, nullptr, nullptr));
  EXPECT_EQ(1, LookupLibElement(Lib("Other.lib").c_str(), "table", nullptr, nullptr, nullptr));
  // the group and the element; the chair's second piece added no entry
  EXPECT_EQ(2, Entries("Plotrik.lib"));
  EXPECT_EQ(2, Entries("Other.lib"));
  CheckModel();
}

TEST_F(PlotrikLibrary, TheAnswerForAllPiecesHoldsForTheRestOfTheFile) {
  const std::string text =
      "P1,500,500,900,0,0,0,0,0,0,//Chair\n"
      "P1,500,500,900,2000,0,0,0,0,0,//Chair\n"
      "P1,1000,1000,1000,4000,0,0,0,0,0,//Table\n";
  struct Case {
    const char* name;
    std::vector<int> answers;
    int questions;
    int instances;
    bool library;
  } cases[] = {
      {"yes each", {IDYES, IDYES}, 2, 3, true},
      {"no each: asked again", {IDNO, IDNO, IDNO}, 3, 0, false},
      {"cancel, then no for all", {IDCANCEL, IDNO}, 2, 0, false},
      {"cancel, then yes for all", {IDCANCEL, IDYES}, 2, 3, true},
      {"cancel twice, then yes", {IDCANCEL, IDCANCEL, IDYES, IDYES}, 4, 3, true},
  };
  BoxRecorder answers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseLibraries();
    DeleteFileA(Lib("Plotrik.lib").c_str());
    DeleteFileA(Lib("Plotrik.new").c_str());
    answers.boxes.clear();
    answers.answers = c.answers;
    ASSERT_EQ(1, Read(text));
    EXPECT_EQ(c.questions, (int)answers.boxes.size());
    int instances = 0;
    for (OBJCT* o : Objects()) instances += !Element(o).empty();
    EXPECT_EQ(3u, Objects().size());
    EXPECT_EQ(c.instances, instances);
    EXPECT_EQ(c.library, FileExists(Lib("Plotrik.lib").c_str()));
    CheckModel();
  }
}

TEST_F(PlotrikLibrary, AnElementInTheLibraryIsFittedToThePieceWithoutAQuestion) {
  BoxRecorder answers({IDYES});
  ASSERT_EQ(1, Read("P1,500,400,900,0,0,0,0,0,0,//Chair\n"));
  ASSERT_EQ(1u, answers.boxes.size());
  // twice as large, turned a quarter about z, mirrored in x
  ASSERT_EQ(1, Read("P1,1000,800,1800,3000,0,0,0,0,90,//Chair\n"
                    "P1,-500,400,900,6000,0,0,0,0,0,//Chair\n"));
  EXPECT_EQ(1u, answers.boxes.size()) << "no further question";
  std::vector<OBJCT*> top = Objects();
  ASSERT_EQ(2u, top.size());
  for (OBJCT* o : top) {
    Vec3 min, max;
    Box(o, &min, &max);
    EXPECT_EQ("Chair", Element(o));
    if (min.x < 5) {
      // the quarter turn lays the 0.8 m side along x, from 3 m back to 2.2 m
      EXPECT_NEAR(2.2, min.x, 1e-9);
      EXPECT_NEAR(3.0, max.x, 1e-9);
      EXPECT_NEAR(0.0, min.y, 1e-9);
      EXPECT_NEAR(1.0, max.y, 1e-9);
      EXPECT_NEAR(1.8, max.z, 1e-9);
    } else {
      EXPECT_NEAR(6.0, min.x, 1e-9);
      EXPECT_NEAR(6.5, max.x, 1e-9);
      EXPECT_GT(0, o->matrix.m[0][0]) << "mirrored in x";
    }
  }
  CheckModel();
}

TEST_F(PlotrikLibrary, NamedChildrenAreElementsOfTheirOwnInsideTheirParentsElement) {
  BoxRecorder answers({IDCANCEL, IDYES});  // yes for all pieces
  ASSERT_EQ(1, Read(Fixture("named.pkm")));
  EXPECT_EQ(2u, answers.boxes.size());
  EXPECT_EQ(0, PlotrikErrors.count);
  std::vector<OBJCT*> top = TopObjects();
  ASSERT_EQ(4u, top.size());
  std::map<std::string, std::vector<OBJCT*>> byName;
  for (OBJCT* o : top) byName[Element(o)].push_back(o);
  ASSERT_EQ(2u, byName["Shelf"].size());
  ASSERT_EQ(1u, byName["Plinth"].size());
  ASSERT_EQ(1u, byName["Slab"].size());
  for (const char* name : {"Shelf", "Board", "Plinth", "Slab"})
    EXPECT_EQ(1, LookupLibElement(Lib("Plotrik.lib").c_str(), name, nullptr, nullptr, nullptr))
        << name;
  for (OBJCT* shelf : byName["Shelf"]) {
    int boards = 0;
    for (Node* c = shelf->child; c; c = NextSibling(c))
      boards += NodeKind(c) == kKindObjct && Element(static_cast<OBJCT*>(c)) == "Board";
    EXPECT_EQ(2, boards) << "the boards are instances inside the shelf";
  }
  // the slab keeps its hole: the top and bottom faces with one hole each
  int holed = 0;
  for (POLY* p : Polys(byName["Slab"][0])) holed += p->chain != nullptr;
  EXPECT_EQ(2, holed);
  CheckModel();
}

TEST_F(PlotrikLibrary, AParentInTheLibraryWithNewChildrenIsReported) {
  BoxRecorder answers({IDYES, IDYES});
  ASSERT_EQ(1, Read(Fixture("e19.pkm")));
  ASSERT_EQ(1, PlotrikErrors.count);
  EXPECT_EQ(19, PlotrikErrors.code[0]);
  EXPECT_EQ(3, PlotrikErrors.line[0]);
  EXPECT_EQ(2u, answers.boxes.size());
  CheckModel();
}

// ---- self-crossing profile levels ---------------------------------------------------------------

// Whether two edges of the polygon that do not meet at a point cross each other.
bool CrossesItself(const POLY* p) {
  std::vector<Vec3> q;
  for (EDGE* e = p->edges; e; e = e->next) q.push_back(e->point->pos);
  size_t n = q.size();
  auto side = [](const Vec3& a, const Vec3& b, const Vec3& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const Vec3 &a = q[i], &b = q[(i + 1) % n], &c = q[j], &d = q[(j + 1) % n];
      double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
      if (d1 * d2 < -1e-12 && d3 * d4 < -1e-12) return true;
    }
  return false;
}

TEST_F(PlotrikReader, SelfCrossingLevelsAreRepairedWhenTheSettingAsks) {
  // a notched outline whose inward profile makes the top level cross itself
  const std::string text = Fixture("e25.pkm");
  for (int solve : {0, 1}) {
    SCOPED_TRACE(solve ? "repaired" : "as they come");
    PKSolveSelfIntersection.Set(solve != 0);
    ASSERT_EQ(1, Read(text));
    ASSERT_LE(1, PlotrikErrors.count);
    EXPECT_EQ(25, PlotrikErrors.code[PlotrikErrors.count - 1]);
    EXPECT_EQ(std::string(solve ? "  %3d: Suspicious profile definitions (selfintersections has been solved)"
                                : "  %3d: Suspicious profile definitions (selfintersection was found)"),
              PlotrikErrorText(25));
    std::vector<OBJCT*> objects = Objects();
    ASSERT_EQ(1u, objects.size());
    std::vector<POLY*> faces = Polys(objects[0]);
    ASSERT_LE(2u, faces.size());
    // the top face: crossing itself as it comes, a simple outline once repaired
    EXPECT_EQ(!solve, CrossesItself(faces[0]));
    CheckModel();
  }
  PKSolveSelfIntersection.Set(false);
}

// ---- exact outlines, placements and arc subdivision ------------------------------------------

// The faces of the first object, or none.
std::vector<POLY*> FirstObjectFaces() {
  std::vector<OBJCT*> objects = Objects();
  return objects.empty() ? std::vector<POLY*>() : Polys(objects[0]);
}

TEST_F(PlotrikReader, OutlinesKeepTheirCurveAndPlacedOnesTheirMatrix) {
  // a flat plot turned a quarter about z at (1, 2) m, and a slab of three lines and a half
  // circle round (1, 0.5) m with a hole moved to (0.2, 0.2) m and turned 30 degrees
  ASSERT_EQ(1, Read("Shape,4,1000,2000,0,0,0,90,0\n"
                    "L,0,0,1000,0\nL,1000,0,1000,500\nL,1000,500,0,500\nL,0,500,0,0\n"
                    "S,4,0,0,0,0,0,0,100\n"
                    "L,0,0,1000,0\nA,500,0,1500,1000,1000,0,1000,1000,1\n"
                    "L,1000,1000,0,1000\nL,0,1000,0,0\n"
                    "hole,4,200,200,0,0,0,30\n"
                    "L,0,0,100,0\nL,100,0,100,100\nL,100,100,0,100\nL,0,100,0,0\n"));
  EXPECT_EQ(0, PlotrikErrors.count);
  // the plot: a constructor outline with its curve in the model's frame and its placement
  POLY* plot = nullptr;
  for (Node* n = CnstrHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindCnstr) plot = static_cast<CNSTR*>(n)->chain;
  ASSERT_NE(nullptr, plot);
  ASSERT_NE(nullptr, plot->curve);
  EXPECT_TRUE(plot->drawFlags & kDrawShapeOutline);
  EXPECT_EQ(4, plot->curve->n);
  Matrix4 placed;
  PlacementMatrix(&placed, Vec3{1, 2, 0}, Vec3{0, 0, 90}, Vec3{1, 1, 1});
  ASSERT_TRUE(plot->surface && plot->surface->extraMatrix);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(placed.m[i][j], plot->surface->extraMatrix->m[i][j], 1e-12) << i << j;
  // the curve runs through the placed points: (0.5, 0) of the shape lies at (1, 2.5)
  bool found = false;
  for (int k = 0; k < plot->curve->n; ++k) {
    const Vec3& p = plot->curve->nodes[k].position;
    found = found || (fabs(p.x - 1) < 1e-9 && fabs(p.y - 2) < 1e-9);
  }
  EXPECT_TRUE(found);
  // the slab: its bottom face keeps the exact outline; the arc's tangents are the circle's
  std::vector<POLY*> faces = FirstObjectFaces();
  ASSERT_LE(2u, faces.size());
  POLY* bottom = faces[1];
  ASSERT_NE(nullptr, bottom->curve);
  EXPECT_TRUE(bottom->drawFlags & kDrawShapeOutline);
  EXPECT_EQ(bottom->count, bottom->curve->n);
  int arcNodes = 0;
  for (int k = 0; k < bottom->curve->n; ++k) {
    const CurveNode& c = bottom->curve->nodes[k];
    double r = hypot(c.position.x - 1, c.position.y - 0.5);
    if (fabs(r - 0.5) > 1e-9 || c.position.x < 1 + 1e-9) continue;
    // on the arc, away from its ends: the tangent stands square to the radius
    double dot = (c.position.x - 1) * c.outgoing.x + (c.position.y - 0.5) * c.outgoing.y;
    EXPECT_NEAR(0, dot, 1e-9) << k;
    ++arcNodes;
  }
  EXPECT_LE(3, arcNodes);
  // the hole of the bottom face: its placement as its extra matrix
  ASSERT_NE(nullptr, bottom->chain);
  POLY* hole = static_cast<POLY*>(bottom->chain);
  PlacementMatrix(&placed, Vec3{0.2, 0.2, 0}, Vec3{0, 0, 30}, Vec3{1, 1, 1});
  ASSERT_TRUE(hole->surface && hole->surface->extraMatrix);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(placed.m[i][j], hole->surface->extraMatrix->m[i][j], 1e-12) << i << j;
  ASSERT_NE(nullptr, hole->curve);
  CheckModel();
}

TEST_F(PlotrikReader, ArcsAreSubdividedWhileTheFlatteningSwitchIsPressed) {
  LoadProgramSwitches();
  SmoothEps.Set(0.001);
  const std::string circle = "S,1,0,0,0,0,0,0,100\nA,-1000,-1000,1000,1000,1000,0,1000,0,1\n";
  int counts[2] = {0, 0};
  for (int pressed : {0, 1}) {
    if (pressed) PressPanelItem(kItemSubdivideArcs);
    else ReleasePanelItem(kItemSubdivideArcs);
    ASSERT_EQ(pressed, GetPanelItemState(kItemSubdivideArcs) != 0);
    ASSERT_EQ(1, Read(circle));
    std::vector<POLY*> faces = FirstObjectFaces();
    ASSERT_LE(2u, faces.size());
    counts[pressed] = faces[1]->count;
    // every point lies on the circle
    for (EDGE* e = faces[1]->edges; e; e = e->next)
      EXPECT_NEAR(1, hypot(e->point->pos.x, e->point->pos.y), 1e-9);
    CheckModel();
  }
  // twelve pieces of 30 degrees miss the circle by 34 mm: each is cut until within 1 mm
  EXPECT_EQ(13, counts[0]);
  EXPECT_LT(4 * counts[0], counts[1]);
  SmoothEps.Set(0.1);
  ReleasePanelItem(kItemSubdivideArcs);
}

TEST_F(PlotrikLibrary, ANameTheLibraryGivesToAGroupCannotBeSaved) {
  BoxRecorder answers({IDYES, IDYES, IDOK});
  // the first save makes the group "plotrik" of the elements read from Plotrik files
  ASSERT_EQ(1, Read("P1,500,500,900,0,0,0,0,0,0,//Chair\n"
                    "P1,500,500,900,2000,0,0,0,0,0,//Plotrik\n"));
  ASSERT_EQ(1, PlotrikErrors.count);
  EXPECT_EQ(17, PlotrikErrors.code[0]);
  std::vector<OBJCT*> top = TopObjects();
  ASSERT_EQ(1u, top.size());
  EXPECT_EQ("Chair", Element(top[0]));
  CheckModel();
}
