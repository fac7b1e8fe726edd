// Robustness of the terrain import: ten thousand damaged copies of a survey file (cuts, bit
// flips, bytes set to extremes, slices repeated, dropped and swapped, numbers replaced by
// extremes, lines repeated, dropped and swapped) read and built into a terrain one by one
// under the fault guard, added to the model, the question whether the terrain may go answered
// Yes for half of them and No for the others. A refused copy must leave the model byte for byte
// as it was; an accepted one a terrain whose points a model file holds. Also the question
// itself: No keeps the terrain, the model and the file's points untouched.
// KX_ROBUST_READERS sets the number of copies (CI: 10,000).
#include "tests/model/model_test_env.h"
#include "tests/panels/panel_config_test.h"

#include "modelfile/modelfile.h"
#include "panels/panels.h"
#include "shell/shell.h"
#include "terrain/terrain.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/test_support.h"
#include "tools/terrain_import.h"
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

using namespace model_test;
using namespace robust_test;

namespace {

const bool kPlainAllocator = (AllocChecking = 0, true);

std::string Texts() {
  std::string s = StringSource();
  for (int n : {9422, 9447, 9620, 9623, 9625, 9630, 9631, 9632, 9633, 9634, 9635, 9636})
    AddPlaceholderText(&s, n);
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

// A 5 x 4 survey grid, 2 by 1.5 apart, turned so that cos = 0.8 and sin = 0.6 (the values stay
// exact to three decimals), with comments, tabs and blanks.
std::string SurveySeed() {
  std::string s = "# slope survey\r\n\r\n";
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      char line[96];
      double x = 1.6 * c - 0.9 * r, y = 1.2 * c + 1.2 * r, z = 1 + 0.1 * c * r - 0.05 * c;
      snprintf(line, sizeof line, (c + r) % 2 ? "%.3f\t%.3f\t%.3f\r\n" : " %.3f  %.3f %.3f\n", x,
               y, z);
      s += line;
      if (c == 4) s += "# row end\n";
    }
  return s;
}

std::string ModelBytes() {
  SaveMode = kSaveModeBinary;
  SaveModel(MemoryModelFile(1), kPartModel);
  SetModelFile(-1);
  ClearModelFileErrors();
  const char* bytes = nullptr;
  uint32_t n = MemoryModelFileBytes(&bytes);
  std::string print(bytes ? bytes : "", n);
  char extra[96];
  snprintf(extra, sizeof extra, "|%p|%d", (void*)CurrentTerrain,
           CurrentTerrain ? CurrentTerrain->Nu * 100000 + CurrentTerrain->Nv : 0);
  return print + extra;
}

int AnswerYes(HWND, const char* text, const char*, UINT style) {
  if (!text) return IDOK;
  return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}
int AnswerNo(HWND, const char* text, const char*, UINT style) {
  if (!text) return IDOK;
  return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

struct ImportCase {
  const std::string* text;
  int result;
};
// The open dialog's way, on bytes in memory: read, then build (added to the model).
void ImportOne(void* data) {
  ImportCase* c = (ImportCase*)data;
  int read = ReadTerrainText(c->text->data(), c->text->size(), "survey.txt");
  TerrainInputMerge = 1;
  c->result = read ? BuildTerrainNet(read) : 0;
  FreeTerrainInput();
}

bool TerrainLoadable() {
  if (!CurrentTerrain) return true;
  for (int i = 0; i < CurrentTerrain->Nu * CurrentTerrain->Nv; ++i)
    for (double v : {CurrentTerrain->points[i].pos.x, CurrentTerrain->points[i].pos.y,
                     CurrentTerrain->points[i].pos.z})
      if (!isfinite(v) || fabs(v) > 1e12) return false;
  return true;
}

class TerrainImport : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetFileTrace(0);
    ASSERT_EQ(kConfigLoaded, panel_test::Load(panel_test::Compile(panel_test::RepositorySource())));
    SetPanelCoreHooks();
  }
  void TearDown() override {
    BoxScript = nullptr;
    FreeTerrainInput();
    InitPanelSystem();
    ModelTest::TearDown();
  }
};

TEST_F(TerrainImport, NoToTheQuestionKeepsTheTerrainAndTheModel) {
  const std::string seed = SurveySeed();
  BoxScript = AnswerYes;
  ImportCase first = {&seed, 0};
  ImportOne(&first);
  ASSERT_EQ(1, first.result);
  ASSERT_NE(nullptr, CurrentTerrain);
  EXPECT_EQ(5, CurrentTerrain->Nu);
  EXPECT_EQ(4, CurrentTerrain->Nv);
  const std::string before = ModelBytes();
  BoxRecorder boxes({IDNO});
  ImportCase again = {&seed, 0};
  ImportOne(&again);
  EXPECT_EQ(0, again.result);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9625", boxes.boxes[0].text);
  EXPECT_EQ(before, ModelBytes());
  EXPECT_EQ(0, TerrainInputCount);
}

TEST_F(TerrainImport, DamagedFilesAreRefusedUnchangedOrImportedSound) {
  Figures f;
  f.reader = "Terrain import";
  const std::string seed = SurveySeed();
  std::vector<std::string> copies = DamagedCopies(seed, CopiesPerReader(), 79, true);
  Watch watch;
  CurrentReader = f.reader;
  double start = Now();
  for (size_t i = 0; i < copies.size(); ++i) {
    CurrentCopy = (LONG)i;
    const std::string before = ModelBytes();
    BoxScript = i % 2 ? AnswerYes : AnswerNo;
    ImportCase c = {&copies[i], 0};
    ++f.tried;
    if (RunGuarded(ImportOne, &c) != 1) {
      ++f.crashed;
      f.Fail((int)i, "crashed");
      FreeTerrainInput();
      continue;
    }
    BoxScript = AnswerNo;
    if (!c.result) {
      ++f.refused;
      if (ModelBytes() != before) {
        ++f.refusedChanged;
        f.Fail((int)i, "refused with changes");
      }
      continue;
    }
    ++f.accepted;
    if (!TerrainLoadable()) {
      ++f.acceptedDamaging;
      f.Fail((int)i, "a point a model file cannot hold");
    }
    // the model starts again now and then, so that it does not grow without end
    if (f.accepted % 25 == 0) {
      NewModel();
      ResetModelGlobals();
    }
  }
  f.seconds = Now() - start;
  f.Print();
  f.Expect();
}

}  // namespace
