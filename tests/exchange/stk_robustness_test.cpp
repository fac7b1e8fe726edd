// Robustness of the Struktor import: ten thousand damaged copies of a file of two units (cuts,
// bit flips, bytes set to extremes, slices repeated, dropped and swapped, numbers replaced by
// extremes, lines repeated, dropped and swapped) imported one by one under the fault guard with
// a watchdog for hangs, the import's questions answered Yes for half of them and No for the
// others. A refused copy must leave the model and the units of the last import; an accepted one
// only points a model file holds, and now and then its save is loaded back by the model loader.
// KX_ROBUST_READERS sets the number of copies (CI: 10,000).
#include "tests/model/model_test_env.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "display/display.h"
#include "exchange/stk_import.h"
#include "interaction/interaction.h"
#include "modelfile/modelfile.h"
#include "objects/objects.h"
#include "panels/panels.h"
#include "render/render.h"
#include "shell/shell.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/test_support.h"
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace model_test;
using namespace robust_test;

namespace {

// Tens of thousands of reads: the allocator runs without its block checks, decided before the
// first block is made.
const bool kPlainAllocator = (AllocChecking = 0, true);

std::string Texts() {
  std::string s = StringSource();
  s += "8134 \"unit %s\"\n8135 \"no unit%s\"\n";
  for (int n : {9364, 9365, 9366}) s += std::to_string(n) + " \"m" + std::to_string(n) + " %1\"\n";
  for (int n : {9004, 9006, 9009}) AddPlaceholderText(&s, n);
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

// ---- the Struktor import -------------------------------------------------------------------------

std::string StkSeed() {
  return "Library Unit: Door Top view Begin\r\n"
         "Line2D( 0, 0, 1, 1)\r\n"
         "Arch2D( 0, 0, 2, 90, 170)\r\n"
         "Circle2D( 1, 1, 0.5)\r\n"
         "StartPolygon\r\nAddPolygonNode( 0, 0)\r\nAddPolygonNode( 2, 0)\r\n"
         "AddPolygonNode( 2, 2)\r\nPoly2D\r\n"
         "Library Unit: Door Top view End\r\n"
         "Library Unit: Window Elevation view Begin\r\n"
         "LINE 0 0 0 3 1\r\n"
         "CIRCLE 0 0 0 1 1.5707963 3.1415927\r\n"
         "POLYGON 0 0 0 1 0 1 1 0.5 1.5\r\n"
         "TextMiddle(window)\r\n"
         "Library Unit: Window Elevation view End\r\n";
}

std::string SaveModelBytes() {
  SaveMode = kSaveModeBinary;
  SaveModel(MemoryModelFile(1), kPartModel);
  SetModelFile(-1);
  ClearModelFileErrors();
  const char* bytes = nullptr;
  uint32_t n = MemoryModelFileBytes(&bytes);
  return std::string(bytes ? bytes : "", n);
}

// What an import changes when it takes a file: the records of every kind, the heads of the
// model and the constructors, the points and the planes.
std::string ModelPrint() {
  std::string s;
  for (int32_t n : LiveCounters) s += std::to_string(n) + ",";
  char heads[160];
  snprintf(heads, sizeof heads, "%p %p %p %p", (void*)ModelHead.child, (void*)CnstrHead.child,
           (void*)VrtxHead, (void*)PlaneHead);
  return s + heads;
}

std::string UnitText() {
  std::string s = std::to_string(ObjNum) + ":";
  for (const StkObject* u = StkObjects; u; u = u->next) s += std::string(u->name) + ";";
  return s;
}

// The questions of the import are answered Yes (read on) or No (stop), by the copy.
int AnswerYes(HWND, const char* text, const char*, UINT style) {
  if (!text) return IDOK;
  return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}
int AnswerNo(HWND, const char* text, const char*, UINT style) {
  if (!text) return IDOK;
  return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

struct StkCase {
  std::string path;
  int result;
};
void ImportOne(void* data) {
  StkCase* c = (StkCase*)data;
  int32_t file = (int32_t)_lopen(c->path.c_str(), OF_READ);
  if (file == HFILE_ERROR) return;
  c->result = ConvertFromSTK(&file, c->path.c_str());
  if (file != HFILE_ERROR) _lclose((HFILE)file);
}

// Every point of the model within what a model file holds.
bool PointsLoadable() {
  for (VRTX* v = VrtxHead; v; v = v->next)
    for (double x : {v->pos.x, v->pos.y, v->pos.z})
      if (!isfinite(x) || fabs(x) > 1e12) return false;
  return true;
}


class StkRobustness : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetFileTrace(0);  // tens of thousands of warnings: none written to the trace file
  }
  void TearDown() override {
    FreeStkObjects();
    BoxScript = nullptr;
    ModelTest::TearDown();
  }
  ScratchFolder scratch;
};

TEST_F(StkRobustness, DamagedFilesAreRefusedUnchangedOrImportedSound) {
  STKcenteron.Set(true);
  STKmaxalfa.Set(15);
  STKscale.Set(1);
  STKgapratio.Set(0.1);
  Figures f;
  f.reader = "Struktor import";
  std::vector<std::string> copies = DamagedCopies(StkSeed(), CopiesPerReader(), 11, true);
  const std::string path = scratch.File("units.stk");
  const std::string back = scratch.File("back.kxm");
  Watch watch;
  CurrentReader = f.reader;
  double start = Now();
  int roundTrips = 0;
  for (size_t i = 0; i < copies.size(); ++i) {
    CurrentCopy = (LONG)i;
    // a known model and unit list in force: the seed's import, made again now and then
    if (i % 50 == 0 || ObjNum == 0) {
      BoxScript = AnswerYes;
      WriteWholeFile(path, StkSeed());
      StkCase seed = {path, 0};
      ImportOne(&seed);
      ASSERT_EQ(1, seed.result);
    }
    const std::string before = ModelPrint(), units = UnitText();
    WriteWholeFile(path, copies[i]);
    BoxScript = i % 2 ? AnswerYes : AnswerNo;
    StkCase c = {path, 0};
    ++f.tried;
    if (RunGuarded(ImportOne, &c) != 1) {
      ++f.crashed;
      f.Fail((int)i, "crashed");
      ResetModelGlobals();
      FreeStkObjects();
      continue;
    }
    BoxScript = AnswerNo;
    if (!c.result) {
      ++f.refused;
      if (ModelPrint() != before || UnitText() != units) {
        ++f.refusedChanged;
        f.Fail((int)i, "refused with changes");
      }
      continue;
    }
    ++f.accepted;
    if (!PointsLoadable()) {
      ++f.acceptedDamaging;
      f.Fail((int)i, "a point a model file cannot hold");
      continue;
    }
    // now and then the whole way: the model saved is taken by the model loader
    if (f.accepted % 40 == 0) {
      ++roundTrips;
      WriteWholeFile(back, SaveModelBytes());
      int32_t file = OpenModelFileHandle(back.c_str());
      int loaded = file != -1 && LoadModel(file);
      CloseModelFileHandle(file);
      SetModelFile(-1);
      ClearModelFileErrors();
      if (!loaded) {
        ++f.acceptedDamaging;
        f.Fail((int)i, "its save is refused by the model loader");
      }
      FreeStkObjects();  // the model is the loaded one now: a new seed import follows
    }
  }
  f.seconds = Now() - start;
  f.Print();
  printf("    (%d accepted imports saved and loaded again)\n", roundTrips);
  f.Expect();
}


}  // namespace
