// The ray tracer's hidden-line mode on hand-made page coordinates: the print area's argument
// text, the visible pieces of lines in front of, behind and through a wall, lines cut to the
// print area, a stop asked between lines, and lineinp.dac / lineout.dac read back as written.
#include "render/raytrace/tracer.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

struct AreaCase {
  const char* text;
  bool ok;
  float left, top, right, bottom;
};

TEST(TracerLineArea, TheArgumentTextGivesFourWholeNumbers) {
  const AreaCase cases[] = {
      {"/300,600,4499,5999", true, 300, 600, 4499, 5999},
      {"/0,0,0,0", true, 0, 0, 0, 0},
      {"/-5,-6,10,20", true, -5, -6, 10, 20},
      {"/1,2,3", false, 0, 0, 0, 0},
      {"1,2,3,4", false, 0, 0, 0, 0},
      {"/1,2,3,4x", false, 0, 0, 0, 0},
      {"/1,2,,4", false, 0, 0, 0, 0},
      {"/10,10,5,20", false, 0, 0, 0, 0},  // right left of left
      {"/", false, 0, 0, 0, 0},
  };
  for (const AreaCase& c : cases) {
    TraceLineArea area = {-1, -1, -1, -1};
    EXPECT_EQ(c.ok, ParseLineArea(c.text, &area)) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(c.left, area.left) << c.text;
    EXPECT_EQ(c.top, area.top) << c.text;
    EXPECT_EQ(c.right, area.right) << c.text;
    EXPECT_EQ(c.bottom, area.bottom) << c.text;
  }
}

// A wall across x 40..60, y 0..100 at depth 10, as two triangles.
std::vector<RayLineTriangle> Wall() {
  return {{{{40, 0, 10}, {60, 0, 10}, {60, 100, 10}}},
          {{{40, 0, 10}, {60, 100, 10}, {40, 100, 10}}}};
}

RayLineInput Line(float x0, float y0, float z0, float x1, float y1, float z1, uint32_t colour) {
  return {{{x0, y0, z0}, {x1, y1, z1}}, colour};
}

struct PiecesCase {
  const char* name;
  RayLineInput line;
  std::vector<std::pair<float, float>> pieces;  // x of the ends of each visible piece
};

TEST(TracerLines, TheVisiblePiecesOfLinesAgainstAWall) {
  const TraceLineArea page = {0, 0, 199, 199};
  const PiecesCase cases[] = {
      {"behind the wall", Line(0, 50, 20, 100, 50, 20, 3), {{0, 40}, {60, 100}}},
      {"in front of the wall", Line(0, 50, 5, 100, 50, 5, 3), {{0, 100}}},
      {"through the wall at x 50", Line(0, 50, 5, 100, 50, 15, 3), {{0, 50}, {60, 100}}},
      {"beside the wall", Line(0, 150, 20, 100, 150, 20, 3), {{0, 100}}},
      {"wholly behind", Line(45, 50, 30, 55, 50, 30, 3), {}},
      {"on the wall's face", Line(45, 20, 10, 55, 80, 10, 3), {{45, 55}}},
      {"cut to the area", Line(-50, 150, 5, 300, 150, 5, 3), {{-1, 200}}},
  };
  for (const PiecesCase& c : cases) {
    std::vector<RayLineOutput> out;
    ASSERT_TRUE(FindVisibleLines(Wall(), {c.line}, page, &out, nullptr)) << c.name;
    ASSERT_EQ(c.pieces.size(), out.size()) << c.name;
    for (size_t i = 0; i < out.size(); ++i) {
      // within half a sample and the depth tolerance (0.05 deep is half a pixel on the slope of
      // the line through the wall)
      EXPECT_NEAR(c.pieces[i].first, out[i].end[0][0], 0.8f) << c.name << " piece " << i;
      EXPECT_NEAR(c.pieces[i].second, out[i].end[1][0], 0.8f) << c.name << " piece " << i;
      // the piece lies on its line, depth included
      const RayLineInput& l = c.line;
      for (int e = 0; e < 2; ++e) {
        float t = (out[i].end[e][0] - l.end[0][0]) / (l.end[1][0] - l.end[0][0]);
        EXPECT_NEAR(l.end[0][1] + t * (l.end[1][1] - l.end[0][1]), out[i].end[e][1], 1e-3f)
            << c.name;
        EXPECT_NEAR(l.end[0][2] + t * (l.end[1][2] - l.end[0][2]), out[i].end[e][2], 1e-3f)
            << c.name;
      }
      EXPECT_EQ(3, out[i].colour) << c.name;
    }
  }
}

TEST(TracerLines, AStopAskedAfterTheFirstLineEndsTheRun) {
  std::vector<RayLineInput> lines(5, Line(0, 50, 20, 100, 50, 20, 1));
  std::vector<RayLineOutput> out;
  int asked = 0;
  EXPECT_FALSE(FindVisibleLines(Wall(), lines, {0, 0, 199, 199}, &out, [&](int done, int total) {
    ++asked;
    EXPECT_EQ(5, total);
    return done == 1;
  }));
  EXPECT_EQ(1, asked);
  EXPECT_TRUE(
      FindVisibleLines(Wall(), lines, {0, 0, 199, 199}, &out, [](int, int) { return false; }));
  EXPECT_EQ(10u, out.size());
}

TEST(TracerLines, TheLineFilesReadBackAsWritten) {
  ScratchFolder folder;
  const std::string input = folder.File("lineinp.dac"), output = folder.File("lineout.dac");
  std::vector<RayLineTriangle> wall = Wall();
  std::vector<RayLineInput> lines = {Line(0, 50, 20, 100, 50, 20, 9), Line(1, 2, 3, 4, 5, 6, 7)};
  FILE* f = fopen(input.c_str(), "wb");
  ASSERT_TRUE(f);
  int32_t n = (int32_t)wall.size();
  fwrite(&n, 4, 1, f);
  fwrite(wall.data(), sizeof wall[0], wall.size(), f);
  n = (int32_t)lines.size();
  fwrite(&n, 4, 1, f);
  fwrite(lines.data(), sizeof lines[0], lines.size(), f);
  fclose(f);
  std::vector<RayLineTriangle> readTriangles;
  std::vector<RayLineInput> readLines;
  ASSERT_EQ(1, ReadRayLineInput(input.c_str(), &readTriangles, &readLines));
  ASSERT_EQ(2u, readTriangles.size());
  ASSERT_EQ(2u, readLines.size());
  EXPECT_EQ(60.0f, readTriangles[1].corner[1][0]);
  EXPECT_EQ(7u, readLines[1].colour);
  // a count the file does not hold, and a missing file
  const std::string shortFile = folder.File("short.dac");
  f = fopen(shortFile.c_str(), "wb");
  n = 3;
  fwrite(&n, 4, 1, f);
  fwrite(wall.data(), sizeof wall[0], wall.size(), f);
  fclose(f);
  EXPECT_EQ(0, ReadRayLineInput(shortFile.c_str(), &readTriangles, &readLines));
  EXPECT_EQ(0, ReadRayLineInput(folder.File("none.dac").c_str(), &readTriangles, &readLines));

  std::vector<RayLineOutput> pieces;
  ASSERT_TRUE(FindVisibleLines(wall, lines, {0, 0, 199, 199}, &pieces, nullptr));
  ASSERT_TRUE(WriteLineOutput(output.c_str(), pieces));
  std::vector<RayLineOutput> back;
  ASSERT_EQ(1, ReadRayLineOutput(output.c_str(), &back));
  ASSERT_EQ(pieces.size(), back.size());
  EXPECT_EQ(0, memcmp(pieces.data(), back.data(), pieces.size() * sizeof pieces[0]));
}

}  // namespace
