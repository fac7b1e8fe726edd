// Terrain text files: a table of lines read into points (decimal points and commas, tabs and
// blanks, a missing height, comments, unit names, feet and inches, lines at and over the length
// limit, line ends of every kind), files refused with the line they fail on and nothing kept,
// and a terrain written in every length unit of the coordinate field and read back.
#include "tests/model/model_test_env.h"
#include "tests/panels/panel_config_test.h"
#include "tests/terrain/terrain_frames.h"

#include "modelfile/modelfile.h"
#include "panels/units.h"

#include <math.h>

#include <string>
#include <vector>

using namespace model_test;
using namespace terrain_test;

namespace {

std::string Texts() {
  std::string s = StringSource();
  s += "9631 \"m9631 %1 line %2\"\n9633 \"m9633 %1\"\n";
  for (int n : {9422, 9447, 9630, 9632}) AddPlaceholderText(&s, n);
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

const int16_t kLengthType = 6000;

class TerrainText : public TerrainGridTest {
 protected:
  void SetUp() override {
    TerrainGridTest::SetUp();
    ASSERT_EQ(kConfigLoaded, panel_test::Load(panel_test::Compile(panel_test::RepositorySource())));
    SetPanelCoreHooks();
    UseUnit(6012, 3);
  }
  void TearDown() override {
    FreeTerrainInput();
    InitPanelSystem();
    TerrainGridTest::TearDown();
  }
  static void UseUnit(int16_t key, int precision) {
    FindUnitType(kLengthType)->currentKey = key;
    SetFormatPrecision(kLengthType, key, (uint8_t)precision);
  }
  // The points read, in the order of the file's lines.
  static std::vector<Vec3> PointsInFileOrder() {
    std::vector<Vec3> v;
    for (int i = TerrainInputCount - 1; i >= 0; --i) v.push_back(TerrainInputPoints[i]);
    return v;
  }
};

struct ReadCase {
  const char* what;
  std::string text;
  std::vector<Vec3> points;
  const char* box;  // the one box shown, "" none
};

TEST_F(TerrainText, LinesAreReadIntoPointsInTheUnitOfTheCoordinateField) {
  const double ft = 1 / 3.2808337791663327;
  std::string atLimit = "1\t2\t" + std::string(506, '0');
  atLimit.back() = '3';  // 510 characters: z = 3
  std::string overLimit = "1\t2\t" + std::string(507, '0');
  overLimit.back() = '3';  // 511 characters: cut before the 3, which becomes a line of its own
  const ReadCase cases[] = {
      {"tabs, decimal points", "1.5\t2.25\t3.125\n", {{1.5, 2.25, 3.125}}, ""},
      {"decimal commas", "12,5\t3,25\t1,0\n-1,5\t2\t0,75\n",
       {{12.5, 3.25, 1.0}, {-1.5, 2, 0.75}}, ""},
      {"blanks", "  1 2 3\n10   20 30\n", {{1, 2, 3}, {10, 20, 30}}, ""},
      {"decimal commas with blanks", "1,5 2,5 3,5", {{1.5, 2.5, 3.5}}, ""},
      {"tabs and blanks around them", "1.0 \t 2.0\t3.0 \r\n", {{1, 2, 3}}, ""},
      {"a missing z", "4\t5\n4 5\n", {{4, 5, 0}, {4, 5, 0}}, ""},
      {"comment lines and blank lines", "# survey\n\n   # station 4\n\t\n1\t2\t3\n# end",
       {{1, 2, 3}}, ""},
      {"a comment after the values", "1 2 3 # peg 7\n", {{1, 2, 3}}, ""},
      {"signs", "-1.5\t+2\t-0.25\n", {{-1.5, 2, -0.25}}, ""},
      {"CR, LF and CR LF line ends, the last line without", "1 2 3\r4 5 6\n7 8 9\r\n1 1 1",
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}}, ""},
      {"unit names", "1.5 m\t200 mm\t3 cm\n", {{1.5, 0.2, 0.03}}, ""},
      {"feet after the first number", "3'\t4'\t1'\n", {{3 * ft, 4 * ft, 1 * ft}}, ""},
      {"feet and inches", "3'-6\"\t1'-0 1/2\"\t0'-6\"\n",
       {{3.5 * ft, (1 + 0.5 / 12) * ft, 0.5 * ft}}, ""},
      {"a line of 510 characters", atLimit + "\n", {{1, 2, 3}}, ""},
      {"a line of 511 characters", overLimit + "\n", {{1, 2, 0}, {3, 0, 0}}, "m9632"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    BoxRecorder boxes;
    ASSERT_EQ(1, ReadTerrainText(c.text.data(), c.text.size(), "ground.txt"));
    std::vector<Vec3> got = PointsInFileOrder();
    ASSERT_EQ(c.points.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(c.points[i].x, got[i].x, 1e-12) << i;
      EXPECT_NEAR(c.points[i].y, got[i].y, 1e-12) << i;
      EXPECT_NEAR(c.points[i].z, got[i].z, 1e-12) << i;
    }
    std::string shown;
    for (const RecordedBox& b : boxes.boxes) shown += b.text;
    EXPECT_EQ(c.box, shown);
    // the warning names the terrain text file in its caption
    for (const RecordedBox& b : boxes.boxes) EXPECT_EQ("m9630", b.caption);
  }
}

TEST_F(TerrainText, AFileThatIsNotTerrainTextIsRefusedNamingTheLine) {
  const struct {
    const char* what;
    std::string text;
    const char* box;
  } cases[] = {
      {"an empty file", "", "m9633 ground.txt"},
      {"only comments and blank lines", "# a\n\n  # b\r\n", "m9633 ground.txt"},
      {"a first line that is not a number", "x 1 2\n1 2 3\n", "m9631 ground.txt line 1"},
      {"a first number after a point", ".5 1 2\n", "m9631 ground.txt line 1"},
      {"a later line that is not a number", "1 2 3\nabc 4 5\n", "m9631 ground.txt line 2"},
      {"a height that is not a number", "1 2 3\n\n# c\n1 2 three\n", "m9631 ground.txt line 4"},
      {"four values", "1 2 3 4\n", "m9631 ground.txt line 1"},
      {"an apostrophe and then text", "1'x\t2\t3\n", "m9631 ground.txt line 1"},
      {"a zero byte in a line", std::string("1 2 3\n4 5\0 6\n", 12), "m9631 ground.txt line 2"},
      {"a value no field can show", "1e99 1 1\n", "m9631 ground.txt line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoxRecorder boxes;
    EXPECT_EQ(0, ReadTerrainText(c.text.data(), c.text.size(), "ground.txt"));
    EXPECT_EQ(0, TerrainInputCount);
    EXPECT_EQ(nullptr, TerrainInputPoints);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(c.box, boxes.boxes[0].text);
  }
}

// A turned grid with heights of every sign, written in each unit and read back: the same
// points, last line first, to the unit's precision.
TEST_F(TerrainText, AGridWrittenInEveryUnitIsReadBackToItsPrecision) {
  const struct {
    int16_t key;
    int precision;
    double tolerance;  // half the step of the unit's precision, in metres
  } units[] = {
      {6012, 3, 0.0005},  {6013, 0, 0.0005},        {6014, 1, 0.0005}, {6015, 2, 0.0005},
      {6016, 3, 0.5},     {6017, 2, 0.0016},        {6018, 4, 0.0008}, {6019, 4, 0.0008},
      {6020, 2, 0.0046},
  };  // (miles are written as "mi", which the unit reader does not take back)
  Vec3 A = {-3.21, 4.56, 0}, B = {-3.21 + 12.345 * 0.6, 4.56 + 12.345 * 0.8, 0},
       C = {-3.21 - 6.789 * 0.8, 4.56 + 6.789 * 0.6, 0};
  CurrentTerrain = MakeRectTerrain(3, 2, &A, &B, &C);
  ASSERT_NE(nullptr, CurrentTerrain);
  const int n = CurrentTerrain->Nu * CurrentTerrain->Nv;
  for (int i = 0; i < n; ++i) CurrentTerrain->points[i].pos.z = 1.25 * (i % 5) - 2.4;
  for (const auto& u : units) {
    SCOPED_TRACE(u.key);
    UseUnit(u.key, u.precision);
    BoxRecorder boxes;
    ASSERT_EQ(1, ExportTerrainText(MemoryModelFile(1)));
    const char* bytes = nullptr;
    uint32_t size = MemoryModelFileBytes(&bytes);
    std::string text(bytes, size);
    // one line a point, ending in CR LF, the values apart by tabs
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
      ++lines;
    EXPECT_EQ((size_t)n, lines) << text;
    ASSERT_EQ(1, TerrainConvert(MemoryModelFile(0), 0, "ground.txt")) << text;
    SetModelFile(-1);
    ASSERT_EQ(n, TerrainInputCount);
    for (int i = 0; i < n; ++i) {
      const Vec3& want = CurrentTerrain->points[n - 1 - i].pos;
      const Vec3& got = TerrainInputPoints[i];
      EXPECT_NEAR(want.x, got.x, u.tolerance) << i << "\n" << text;
      EXPECT_NEAR(want.y, got.y, u.tolerance) << i;
      EXPECT_NEAR(want.z, got.z, u.tolerance) << i;
    }
    EXPECT_TRUE(boxes.boxes.empty());
  }
}

TEST_F(TerrainText, WithoutATerrainNothingIsWritten) {
  EXPECT_EQ(0, ExportTerrainText(MemoryModelFile(1)));
  const char* bytes = nullptr;
  EXPECT_EQ(0u, MemoryModelFileBytes(&bytes));
}

}  // namespace
