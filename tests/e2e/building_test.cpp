// A building drawn as a user draws it in the running program: the wall tool chosen by a click
// on its button in the main tool panel (the wall group's panel then shows in the group frame,
// and its sub-tool buttons take clicks), the corners of a rectangle clicked in the view and the
// outline closed on its first corner; then a slab and a roof the same way. The model holds the
// three elements (found by the model's own iterator, the model check silent), and the view
// shows the wall's edges in its colour where they project. Every step is then undone by its key
// and redone: the model saves to the same bytes as before. The picture of the frame after the
// drawing is the README's first-steps screenshot (docs/first_steps.bmp).
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include "colour/colour.h"
#include "modelfile/modelfile.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

using e2e::Click;
using e2e::ClickItem;
using e2e::ClickModelPoint;

const int kButtonWall = 4392, kButtonSlab = 4391, kButtonRoof = 4393;

struct Outline {
  const char* name;
  int button;
  int kind;
  Vec3 corners[4];
  int otherSub;  // a sub tool of the group clicked first, then the outline's own (0: none)
  int sub;
};
// Side by side on the base plane, so that each shows in the picture on its own.
const Outline kOutlines[] = {
    {"wall", kButtonWall, kKindWall, {{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}}, 4468, 4467},
    {"slab", kButtonSlab, kKindSlab, {{8, 0, 0}, {12, 0, 0}, {12, 4, 0}, {8, 4, 0}}, 0, 4457},
    {"roof", kButtonRoof, kKindRoof, {{0, 6, 0}, {6, 6, 0}, {6, 9, 0}, {0, 9, 0}}, 0, 4477},
};

// The panel the frame of the group panels shows, with whether its window is on screen.
std::string GroupFrameShows() {
  PanelWindow* frame = nullptr;
  PanelSet* set = Config.displayedSet;
  for (int i = 0; set && i < set->frameCount; ++i)
    if (strcmp(set->frames[i].name, "tool_groups") == 0) frame = &set->frames[i];
  PanelWindow* shown = frame ? static_cast<PanelWindow*>(frame->shown) : nullptr;
  if (!shown) return "none";
  bool onScreen = shown->window && IsWindowVisible(shown->window) && IsPanelVisible(shown);
  return std::string(shown->name) + (onScreen ? " on screen" : " hidden");
}

std::string FolderOfRun() {
  char folder[MAX_PATH] = "";
  GetEnvironmentVariableA("KX_E2E_FOLDER", folder, sizeof folder);
  return folder;
}

// Every corner of the element's polygon is one of the clicked corners (within a hundredth).
bool OnTheClickedCorners(POLY* p, const Outline& o) {
  int n = 0;
  for (EDGE* e = p->edges; e; e = e->next, ++n) {
    bool found = false;
    for (const Vec3& c : o.corners)
      found = found || (fabs(e->point->pos.x - c.x) < 0.01 && fabs(e->point->pos.y - c.y) < 0.01 &&
                        fabs(e->point->pos.z - c.z) < 0.01);
    if (!found) return false;
  }
  return n == 4;
}

// Whether the colour shows within a pixel of the point in the view.
bool ColourNear(HDC dc, POINT at, COLORREF colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (GetPixel(dc, at.x + dx, at.y + dy) == colour) return true;
  return false;
}

// The middles of the wall's edges in the view: how many show the wall's edge colour.
int WallEdgesShown(POLY* wall) {
  UpdateWindow(ViewWindow);
  COLORREF colour = (COLORREF)PaletteEntryRGB((uint8_t)PolyEdgeColor(wall));
  HDC dc = GetDC(ViewWindow);
  int shown = 0;
  for (EDGE* e = wall->edges; e; e = e->next) {
    const Vec3& a = e->point->pos;
    const Vec3& b = (e->next ? e->next : wall->edges)->point->pos;
    Vec3 middle = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    shown += ColourNear(dc, e2e::PixelOf(middle), colour) ? 1 : 0;
  }
  ReleaseDC(ViewWindow, dc);
  return shown;
}

std::string SavedBytes(const std::string& path) {
  int32_t out = CreateModelFileHandle(path.c_str());
  bool saved = out != HFILE_ERROR && SaveModel(out, kPartModel);
  CloseModelFileHandle(out);
  SetModelFile(-1);
  return saved ? ReadWholeFile(path) : std::string();
}

void DrawTheBuilding() {
  std::string folder = FolderOfRun();
  std::string empty = SavedBytes(folder + "empty.kxm");
  for (const Outline& o : kOutlines) {
    bool clicked = ClickItem(o.button);
    ChildReport(std::string(o.name) + " button clicked " + std::to_string(clicked) + " main tool " +
                std::to_string(CurMainTool == o.button));
    ChildReport("  the group frame shows " + GroupFrameShows());
    for (int sub : {o.otherSub, o.sub}) {
      if (!sub) continue;
      bool subClicked = ClickItem(sub);
      ChildReport("  sub tool " + std::to_string(sub) + " clicked " + std::to_string(subClicked) +
                  " current " + std::to_string(CurSubTool == sub) + " next tool " +
                  std::to_string(NextConstr));
    }
    for (const Vec3& c : o.corners) ClickModelPoint(c);
    ClickModelPoint(o.corners[0]);  // closes the outline
    ChildReport(std::string(o.name) + " outline closed " + std::to_string(ConstrActive == 0));
  }
  POLY* wall = nullptr;
  for (const Outline& o : kOutlines) {
    e2e::WalkedElements found = e2e::ElementsOfKind(o.kind);
    bool corners = !found.polys.empty();
    for (POLY* p : found.polys) corners = corners && OnTheClickedCorners(p, o);
    ChildReport(std::string(o.name) + "s " + std::to_string(found.elements.size()) + " polygons " +
                std::to_string(found.polys.size()) + " on the clicked corners " +
                std::to_string(corners));
    if (o.kind == kKindWall && found.polys.size() == 1) wall = found.polys[0];
  }
  ChildReport("undo steps " + std::to_string(Undo.steps));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  if (wall) ChildReport("wall edges shown in the wall colour " + std::to_string(WallEdgesShown(wall)));
  // the first steps of the README: the program with the drawing
  RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_first_steps.bmp");
  ChildReport("screenshot " + e2e::KeepScreenshot(MainFrameWindow, KX_TEST_DATA_DIR "/../docs/first_steps.bmp"));

  std::string drawn = SavedBytes(folder + "drawn.kxm");
  int steps = Undo.steps;
  for (int i = 0; i < steps; ++i) e2e::Key(ViewWindow, 'U');
  ChildReport("after undoing all: steps " + std::to_string(Undo.steps) + " redo steps " +
              std::to_string(Undo.redoSteps) + " walls " +
              std::to_string(e2e::ElementsOfKind(kKindWall).polys.size()) + " slabs " +
              std::to_string(e2e::ElementsOfKind(kKindSlab).polys.size()) + " roofs " +
              std::to_string(e2e::ElementsOfKind(kKindRoof).polys.size()));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  for (int i = 0; i < steps; ++i) e2e::Key(ViewWindow, 'U', e2e::kCtrl);
  ChildReport("after redoing all: steps " + std::to_string(Undo.steps) + " redo steps " +
              std::to_string(Undo.redoSteps));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  std::string again = SavedBytes(folder + "again.kxm");
  ChildReport("saved again: the same bytes " + std::to_string(!drawn.empty() && again == drawn) +
              " differs from the empty model " + std::to_string(drawn != empty));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(DrawABuilding) {
  e2e::StartWatchdog(100);
  std::string ini = e2e::WriteProgramIni(FolderOfRun());
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, DrawTheBuilding)));
}

TEST(Building, DrawnWithTheToolButtonsAndTheMouseUndoneAndRedone) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult r = RunChild("DrawABuilding");
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "wall button clicked 1 main tool 1\n"
      "  the group frame shows wall_tools on screen\n"
      "  sub tool 4468 clicked 1 current 1 next tool 90\n"
      "  sub tool 4467 clicked 1 current 1 next tool 89\n"
      "wall outline closed 1\n"
      "slab button clicked 1 main tool 1\n"
      "  the group frame shows slab_tools on screen\n"
      "  sub tool 4457 clicked 1 current 1 next tool 92\n"
      "slab outline closed 1\n"
      "roof button clicked 1 main tool 1\n"
      "  the group frame shows roof_tools on screen\n"
      "  sub tool 4477 clicked 1 current 1 next tool 92\n"
      "roof outline closed 1\n"
      "walls 1 polygons 1 on the clicked corners 1\n"
      "slabs 1 polygons 1 on the clicked corners 1\n"
      "roofs 1 polygons 1 on the clicked corners 1\n"
      "undo steps 3\n"
      "model check boxes 0\n"
      "wall edges shown in the wall colour 4\n",
      r.report.substr(0, r.report.find("screenshot")))
      << r.report;
  EXPECT_NE(std::string::npos,
            r.report.find("after undoing all: steps 0 redo steps 3 walls 0 slabs 0 roofs 0\n"
                          "model check boxes 0\n"
                          "after redoing all: steps 3 redo steps 0\n"
                          "model check boxes 0\n"
                          "saved again: the same bytes 1 differs from the empty model 1\n"
                          "boxes \n"
                          "exit 0\n"))
      << r.report;
}

}  // namespace
