// Cutting a box as a user does it in the running program: the box drawn with the object
// group's box tool (a base rectangle, then the height), picked whole with the selection
// tool's element pick, and cut with the cutting sub tool by a level plane given with the plane
// method in the view (a corner of the box clicked, then the height of the cut up its edge).
// While the pieces show, the cutting cursor is shown and the panels choose the lower side and
// a slab as the cover; the click applies the cut. The model then holds the lower half of the
// box and the new slab over the cut, the model check finds nothing, the cut is one undo step
// whose undo gives back the saved bytes of the box and whose redo those of the cut box.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "modelfile/modelfile.h"
#include "shell/cursor_service.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>

namespace {

const int kButtonObject = 4395, kButtonSelect = 4387, kSubElementPick = 4409;
const int kMethodLevel = 4187;

std::string FolderOfRun() {
  char folder[MAX_PATH] = "";
  GetEnvironmentVariableA("KX_E2E_FOLDER", folder, sizeof folder);
  return folder;
}

std::string Num(double v) {
  char t[32];
  snprintf(t, sizeof t, "%.1f", fabs(v) < 0.05 ? 0.0 : v);
  return t;
}

// The faces of the elements of a kind: each "x lo..hi y lo..hi z lo..hi", sorted.
std::string FacesOf(int kind) {
  e2e::WalkedElements found = e2e::ElementsOfKind(kind);
  std::vector<std::string> lines;
  for (POLY* p : found.polys) {
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (EDGE* e = p->edges; e; e = e->next) {
      const double v[3] = {e->point->pos.x, e->point->pos.y, e->point->pos.z};
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], v[i]);
        hi[i] = std::max(hi[i], v[i]);
      }
    }
    std::string line;
    for (int i = 0; i < 3; ++i)
      line += std::string(i ? " " : "") + "xyz"[i] + " " + Num(lo[i]) + ".." + Num(hi[i]);
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string out = std::to_string(found.elements.size()) + " with " +
                    std::to_string(found.polys.size()) + " faces";
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

std::string SavedBytes(const std::string& path) {
  int32_t out = CreateModelFileHandle(path.c_str());
  bool saved = out != HFILE_ERROR && SaveModel(out, kPartModel);
  CloseModelFileHandle(out);
  SetModelFile(-1);
  return saved ? ReadWholeFile(path) : std::string();
}

void MoveTo(const Vec3& at) {
  POINT p = e2e::PixelOf(at);
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  e2e::Pump();
}

void RightClickModelPoint(const Vec3& at) {
  POINT p = e2e::PixelOf(at);
  e2e::Click(ViewWindow, p.x, p.y, true);
}

void CutTheBox() {
  std::string folder = FolderOfRun();
  // the box: its base rectangle from corner to corner, then pulled up to 2 m
  bool found = e2e::ClickItem(kButtonObject) && e2e::ClickItem(kSubBox);
  ChildReport("box tool " + std::to_string(found));
  e2e::ClickModelPoint(Vec3{0, 0, 0});
  e2e::ClickModelPoint(Vec3{4, 4, 0});
  MoveTo(Vec3{4, 4, 1});
  MoveTo(Vec3{4, 4, 2});
  RightClickModelPoint(Vec3{4, 4, 2});
  ChildReport("box: " + FacesOf(kKindObjct));

  // picked whole with the element pick
  e2e::ClickItem(kButtonSelect);
  e2e::ClickItem(kSubElementPick);
  e2e::ClickModelPoint(Vec3{2, 0, 0});
  ChildReport("selected " + std::to_string(SelectedPolyCount()));
  std::string box = SavedBytes(folder + "box.kxm");
  int steps = Undo.steps;

  // the cutting sub tool with the level plane through a clicked point
  found = e2e::ClickItem(kSubToolCutting) && e2e::ClickItem(kMethodLevel);
  ChildReport("cutting tool and level plane method " + std::to_string(found));
  e2e::ClickModelPoint(Vec3{2, 2, 0});
  ChildReport("cutting runs " + std::to_string(CurProc == Cutting) + " state " +
              std::to_string(CuttingState.state));
  e2e::ClickModelPoint(Vec3{4, 0, 0});
  MoveTo(Vec3{4, 0, 0.5});
  MoveTo(Vec3{4, 0, 1});
  e2e::ClickModelPoint(Vec3{4, 0, 1});
  ChildReport("pieces shown " + std::to_string(CuttingState.state) + ": below " +
              std::to_string(CountLinks(CuttingState.side1)) + " above " +
              std::to_string(CountLinks(CuttingState.side2)) + " covers " +
              std::to_string(CountLinks(CuttingState.covers)));
  ChildReport("plane z = " + Num(-CuttingState.plane.d / CuttingState.plane.c));
  ChildReport("cutting cursor " +
              std::to_string(ComposeCursor() == GetNamedCursor("CutCursor") &&
                             GetNamedCursor("CutCursor") != GetNamedCursor("ArrowCursor")));
  found = e2e::ClickItem(kItemSide1) && e2e::ClickItem(kItemCoverSlab);
  ChildReport("panels: lower side and slab cover " + std::to_string(found) + " " +
              std::to_string(GetPanelItemState(kItemSide1) != 0) +
              std::to_string(GetPanelItemState(kItemSide2) != 0) +
              std::to_string(GetPanelItemState(kItemCoverSlab) != 0) +
              std::to_string(GetPanelItemState(kItemCoverJoin) != 0));
  e2e::ClickModelPoint(Vec3{6, 6, 0});
  ChildReport("cutting runs " + std::to_string(CurProc == Cutting) + " state " +
              std::to_string(CuttingState.state) + " cursor back " +
              std::to_string(ComposeCursor() != GetNamedCursor("CutCursor")));
  ChildReport("cut box: " + FacesOf(kKindObjct));
  ChildReport("cover: " + FacesOf(kKindSlab));
  ChildReport("undo steps " + std::to_string(Undo.steps - steps));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  std::string cut = SavedBytes(folder + "cut.kxm");

  e2e::Key(ViewWindow, 'U');
  ChildReport("undone: the box's bytes " +
              std::to_string(!box.empty() && SavedBytes(folder + "undone.kxm") == box));
  e2e::Key(ViewWindow, 'U', e2e::kCtrl);
  ChildReport("redone: the cut box's bytes " +
              std::to_string(!cut.empty() && SavedBytes(folder + "redone.kxm") == cut));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_cut_box.bmp");
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(CutABox) {
  e2e::StartWatchdog(100);
  std::string ini = e2e::WriteProgramIni(FolderOfRun());
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, CutTheBox)));
}

TEST(Cutting, ABoxDrawnWithTheToolsIsCutByAPlaneGivenInTheView) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult r = RunChild("CutABox");
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("", r.report);
}

}  // namespace
