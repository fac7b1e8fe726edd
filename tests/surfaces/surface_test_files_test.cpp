// The two test surface files: Bezier patches sharing columns and rows merged into one patch
// (side by side, 2 x 2, a closed ring), the control points kept, damaged texts refused; the
// grid file with closed rows, extra points and tangents, and its damaged forms; the shipped
// fixtures read.
#include "tests/model/model_test_env.h"

#include <math.h>
#include <stdio.h>

#include <string>

#include "surfaces/surfaces.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The text of a patch file: a grid of (3 cols + 1) x (3 rows + 1) vertices on z = x y / 10,
// cut into cols x rows patches, numbered row by row from 1; with closedU the last column of
// numbers repeats the first.
std::string BezierText(int cols, int rows, bool closedU) {
  int w = 3 * cols + 1, h = 3 * rows + 1, wn = closedU ? 3 * cols : w;
  auto number = [&](int x, int y) { return y * wn + (closedU ? x % wn : x) + 1; };
  std::string t = std::to_string(cols * rows) + "\n";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          t += std::to_string(number(3 * c + x, 3 * r + y)) + (y == 3 && x == 3 ? "\n" : ",");
    }
  t += std::to_string(wn * h) + "\n";
  char line[128];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < wn; ++x) {
      double a = closedU ? 2 * acos(-1.0) * x / wn : x;
      double px = closedU ? cos(a) : x, py = closedU ? sin(a) : y, pz = closedU ? y : x * y / 10.0;
      snprintf(line, sizeof line, "%.6f,%.6f,%.6f\n", px, py, pz);
      t += line;
    }
  return t;
}

TEST(SurfaceTestFiles, PatchesSharingColumnsAndRowsBecomeOnePatch) {
  struct {
    int cols, rows;
    bool closedU;
  } cases[] = {{1, 1, false}, {2, 1, false}, {2, 2, false}, {3, 2, false}, {3, 1, true}};
  for (const auto& c : cases) {
    std::string text = BezierText(c.cols, c.rows, c.closedU);
    SurfacePatch* p = ParseBezierTestText(text.c_str());
    ASSERT_NE(nullptr, p) << c.cols << "x" << c.rows;
    EXPECT_EQ(nullptr, p->next);
    EXPECT_EQ(c.cols, p->nu);
    EXPECT_EQ(c.rows, p->nv);
    EXPECT_EQ(c.closedU, (p->shapeFlags & kShapeClosedU) != 0);
    EXPECT_FALSE(p->shapeFlags & kShapeClosedV);
    ASSERT_NE(nullptr, p->net);
    if (!c.closedU) {
      // the net's points on the cell borders are the control points themselves (the inner
      // ones follow from the iso-curves with zero twist)
      for (int r = 0; r <= 3 * c.rows; ++r)
        for (int k = 0; k <= 3 * c.cols; ++k) {
          if (r % 3 && k % 3) continue;
          const Vec3& q = p->net[(size_t)r * (3 * c.cols + 1) + k];
          EXPECT_NEAR(k, q.x, 1e-5);
          EXPECT_NEAR(r, q.y, 1e-5);
          EXPECT_NEAR(k * r / 10.0, q.z, 1e-5);
        }
    }
    FreeSurfacePatches(p);
  }
}

TEST(SurfaceTestFiles, PatchesThatShareNothingStaySeparate) {
  // two single patches whose columns differ: two surface patches, the later one first
  std::string one = BezierText(1, 1, false);
  std::string two = "2\n" + one.substr(2, one.find('\n', 2) - 1);
  std::string numbers = one.substr(2, one.find('\n', 2) - 2);
  std::string shifted;
  // the second patch uses the same points transposed: none of its borders meets the first's
  int n[16];
  sscanf(numbers.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &n[0], &n[1], &n[2],
         &n[3], &n[4], &n[5], &n[6], &n[7], &n[8], &n[9], &n[10], &n[11], &n[12], &n[13], &n[14],
         &n[15]);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) shifted += std::to_string(n[4 * k + r]) + (r == 3 && k == 3 ? "\n" : ",");
  two += shifted + one.substr(one.find('\n', 2) + 1);
  SurfacePatch* p = ParseBezierTestText(two.c_str());
  ASSERT_NE(nullptr, p);
  ASSERT_NE(nullptr, p->next);
  EXPECT_EQ(nullptr, p->next->next);
  EXPECT_EQ(p, p->next->first);
  FreeSurfacePatches(p);
}

TEST(SurfaceTestFiles, DamagedPatchTextsAreRefused) {
  std::string good = BezierText(1, 1, false);
  struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"no patch", "0\n16\n"},
      {"a number past the vertices", "1\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,99\n16\n" +
                                         good.substr(good.find("\n16\n") + 4)},
      {"a number zero", "1\n0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n16\n" +
                            good.substr(good.find("\n16\n") + 4)},
      {"no vertex", "1\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n0\n"},
      {"short numbers", "1\n1,2,3\n16\n"},
      {"vertices missing", good.substr(0, good.size() - 30)},
      {"a huge patch count", "99999999\n"},
      {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(nullptr, ParseBezierTestText(c.text.c_str())) << c.what;
}

TEST(SurfaceTestFiles, TheGridFileTakesItsPointsAndTangents) {
  // rows of three points whose last point comes back to the first: closed along u
  std::string text = "NM 3;2;\ntUn1;1;1\n";  // a tangent before any point: ignored
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      text += "P" + std::to_string(i == 1 ? -1 : 1) + ";0;" + std::to_string(j) + "\n";
      if (i == 1 && j == 0) text += "TUi0;2;0\nTvn0;0;3\n";
    }
  text += "P9;9;9\nnothing\n";  // an extra point and a line of no kind
  SurfacePatch* p = ParseGridTestText(text.c_str());
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(2, p->nu);
  EXPECT_EQ(1, p->nv);
  EXPECT_TRUE(p->shapeFlags & kShapeClosedU);
  EXPECT_FALSE(p->shapeFlags & kShapeClosedV);
  const Vec3 alongU = {0, 2, 0}, alongV = {0, 0, 3}, lastPoint = {1, 0, 1};
  EXPECT_TRUE(VecEqual(&alongU, &p->uIsoCurves[0].nodes[1].incoming));
  EXPECT_TRUE(VecEqual(&alongV, &p->vIsoCurves[1].nodes[0].outgoing));
  // the first node's incoming tangent follows its outgoing one
  EXPECT_TRUE(VecEqual(&alongV, &p->vIsoCurves[1].nodes[0].incoming));
  EXPECT_TRUE(VecEqual(&lastPoint, &p->uIsoCurves[1].nodes[2].position));
  FreeSurfacePatches(p);
}

TEST(SurfaceTestFiles, DamagedGridTextsAreRefused) {
  struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"one point along u", "NM 1;3;\nP0;0;0\nP0;1;0\nP0;2;0\n"},
      {"one row", "NM 3;1;\nP0;0;0\nP1;0;0\nP2;0;0\n"},
      {"no size line", "P0;0;0\n"},
      {"too large", "NM 5000;5000;\n"},
      {"points missing", "NM 2;2;\nP0;0;0\nP1;0;0\nP0;1;0\n"},
      {"a point without numbers", "NM 2;2;\nP0;0;0\nP1;0;0\nP0;1;0\nPx\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(nullptr, ParseGridTestText(c.text)) << c.what;
}

std::string ReadFixture(const char* name) {
  std::string path = std::string(KX_TEST_DATA_DIR "/surfaces/data/") + name;
  FILE* f = fopen(path.c_str(), "r");
  std::string text;
  if (!f) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  return text;
}

TEST(SurfaceTestFiles, TheShippedFixturesAreRead) {
  std::string bez = ReadFixture("bezier.bez"), grid = ReadFixture("vormbeck.dtf");
  ASSERT_FALSE(bez.empty());
  ASSERT_FALSE(grid.empty());
  SurfacePatch* p = ParseBezierTestText(bez.c_str());
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(2, p->nu);
  EXPECT_EQ(2, p->nv);
  FreeSurfacePatches(p);
  SurfacePatch* g = ParseGridTestText(grid.c_str());
  ASSERT_NE(nullptr, g);
  EXPECT_EQ(4, g->nu);
  EXPECT_EQ(3, g->nv);
  FreeSurfacePatches(g);
}

}  // namespace
