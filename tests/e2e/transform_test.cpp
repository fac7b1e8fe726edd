// Moving, scaling, dragging and mirroring a wall as a user does it in the running program: the
// wall drawn through the tool buttons and picked with the selection tool; the move sub tool's
// base click and end click move it there (the handle's arrow follows the cursor between them;
// the copy count of the options is 0), the scale sub tool doubles it about a corner from a
// reference point, a press on the selected wall with the selection tool drags it with the move
// tool, and the mirror sub tool's clicks give its plane (two points of a vertical plane). The view
// shows the moved wall's edges where they moved; each step is one undo step: undoing both gives
// the drawn wall back, redoing them saves the bytes of the changed model again, and the saved
// file opens again with the same walls.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "tools/tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>

namespace {

const int kButtonWall = 4392, kButtonSelect = 4387, kSubPolygonPick = 4408;
const int kItem3D = 4002, kItemSnapping = 4018;

// The walls' corners, each wall's sorted, the walls sorted: "(x y z) ..." lines.
std::string Walls() {
  e2e::WalkedElements walls = e2e::ElementsOfKind(kKindWall);
  std::vector<std::string> lines;
  for (POLY* p : walls.polys) {
    std::vector<std::string> corners;
    for (EDGE* e = p->edges; e; e = e->next) {
      char t[64];
      // to a tenth, without a negative zero
      auto tenth = [](double v) { return round(v * 10) / 10 + 0.0; };
      snprintf(t, sizeof t, "(%.1f %.1f %.1f)", tenth(e->point->pos.x), tenth(e->point->pos.y),
               tenth(e->point->pos.z));
      corners.push_back(t);
    }
    std::sort(corners.begin(), corners.end());
    std::string line;
    for (const std::string& c : corners) line += c;
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string out = std::to_string(walls.elements.size()) + " walls";
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

// Whether every wall face's normal points up, as the drawn wall's does (a mirror keeps the
// outer side outside).
int WallFacesUp() {
  e2e::WalkedElements walls = e2e::ElementsOfKind(kKindWall);
  int up = 1;
  for (POLY* p : walls.polys) {
    double nz = 0;
    for (EDGE* e = p->edges; e; e = e->next) {
      const Vec3& a = e->point->pos;
      const Vec3& b = (e->next ? e->next : p->edges)->point->pos;
      nz += (a.x - b.x) * (a.y + b.y);
    }
    if (nz <= 0) up = 0;
  }
  return up;
}

// How many of the wall's edge middles show its edge colour in the view, painted afresh.
int EdgesShown(POLY* wall) {
  RedrawWindow(ViewWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  int all = 0;
  return e2e::EdgeMiddlesInTheirColour({wall}, false, &all);
}

void MoveTo(const Vec3& at) {
  POINT p = e2e::PixelOf(at);
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  e2e::Pump();
}

// The wall picked with the selection tool's polygon pick, unless something is selected.
void PickWall(const Vec3& onEdge) {
  e2e::ClickItem(kButtonSelect);
  e2e::ClickItem(kSubPolygonPick);
  if (SelectedPolyCount() == 0) e2e::ClickModelPoint(onEdge);
  ChildReport("  selected " + std::to_string(SelectedPolyCount()));
}

void TransformTheWall() {
  std::string folder = e2e::FolderOfRun();
  e2e::ClickItem(kButtonWall);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{6, 0, 0}, Vec3{6, 4, 0}, Vec3{0, 4, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  ChildReport("drawn: " + Walls());
  int steps = Undo.steps;

  // moved by the move tool (no copies: the options' count is 0), the handle's arrow dragged
  // from the base point to the end point
  PickWall(Vec3{3, 0, 0});
  e2e::ClickItem(kSubToolMove);
  std::string drawn = Walls();
  e2e::ClickModelPoint(Vec3{3, 0, 0});
  ChildReport("move tool running " + std::to_string(CurConstr == kToolNewCopy) + " state " +
              std::to_string(RubberState));
  MoveTo(Vec3{4, 0.5, 0});
  MoveTo(Vec3{5, 1, 0});
  e2e::ClickModelPoint(Vec3{5, 1, 0});
  ChildReport("moved: " + Walls());
  e2e::WalkedElements walls = e2e::ElementsOfKind(kKindWall);
  for (POLY* p : walls.polys) {
    double lowest = p->edges->point->pos.x;
    for (EDGE* e = p->edges; e; e = e->next) lowest = std::min(lowest, e->point->pos.x);
    if (lowest > 1) ChildReport("  the view shows the moved wall's edges: " + std::to_string(EdgesShown(p)));
  }
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_moved_wall.bmp");

  PickWall(Vec3{5, 1, 0});
  e2e::ClickItem(kSubToolScale);
  for (Vec3 c : {Vec3{2, 1, 0}, Vec3{4, 1, 0}, Vec3{6, 1, 0}}) {
    MoveTo(c);
    e2e::ClickModelPoint(c);
  }
  ChildReport("scaled: " + Walls());
  e2e::Key(ViewWindow, VK_ESCAPE);

  // dragged with the selection tool: a press on the selected wall starts the move tool there,
  // the wall follows the cursor and the next click puts it down; snapping and the 3D cursor are
  // as they were before the drag
  PickWall(Vec3{8, 1, 0});
  int snapping = GetPanelItemState(kItemSnapping) != 0, cursor3d = GetPanelItemState(kItem3D) != 0;
  e2e::ClickModelPoint(Vec3{8, 1, 0});
  ChildReport("drag: move tool running " + std::to_string(CurConstr == kToolNewCopy) + " state " +
              std::to_string(RubberState) + " dragging " + std::to_string(DragSelection));
  MoveTo(Vec3{9, 2, 0});
  MoveTo(Vec3{10, 3, 0});
  e2e::ClickModelPoint(Vec3{10, 3, 0});
  ChildReport("dragged: " + Walls());
  ChildReport("  running " + std::to_string(ConstrActive != 0) + " dragging " +
              std::to_string(DragSelection) + " snapping and 3D cursor as before " +
              std::to_string(snapping == (GetPanelItemState(kItemSnapping) != 0) &&
                             cursor3d == (GetPanelItemState(kItem3D) != 0)));

  // mirrored by left clicks: the mirror tool's click starts the plane method of two points on a
  // vertical plane, and is its first point; the second click defines the plane x = 4
  PickWall(Vec3{10, 3, 0});
  e2e::ClickItem(kSubToolMirror);
  e2e::ClickModelPoint(Vec3{4, 0, 0});
  ChildReport("mirror: running " + std::to_string(ConstrActive != 0) + " plane method " +
              std::to_string(CurConstr != kToolNewMirror) + " over the mirror " +
              std::to_string(RubberStack && RubberStack->curConstr == kToolNewMirror));
  MoveTo(Vec3{4, 2, 0});
  MoveTo(Vec3{4, 5, 0});
  e2e::ClickModelPoint(Vec3{4, 5, 0});
  ChildReport("mirrored: " + Walls());
  ChildReport("  running " + std::to_string(ConstrActive != 0) + " faces up " +
              std::to_string(WallFacesUp()));

  ChildReport("undo steps " + std::to_string(Undo.steps - steps));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  std::string changed = e2e::SavedBytes(folder + "changed.kxm");
  int made = Undo.steps - steps;
  for (int i = 0; i < made; ++i) e2e::Key(ViewWindow, 'U');
  ChildReport("undone: " + Walls());
  ChildReport("  the drawn walls " + std::to_string(Walls() == drawn));
  for (int i = 0; i < made; ++i) e2e::Key(ViewWindow, 'U', e2e::kCtrl);
  std::string redone = e2e::SavedBytes(folder + "redone.kxm");
  ChildReport("redone: the changed model's bytes " + std::to_string(!changed.empty() && redone == changed));
  std::string before = Walls();
  e2e::SaveAs(folder + "house.kxm");
  ChildReport("saved as, modified " + std::to_string(ModelModified));
  e2e::Open(folder + "house.kxm");
  ChildReport("opened " + std::to_string(GetDefaultModelName() == folder + "house.kxm") + " modified " +
              std::to_string(ModelModified));
  ChildReport("reopened: the same walls " + std::to_string(Walls() == before));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(TransformAWall) {
  e2e::StartDriven(TransformTheWall, e2e::WriteProgramIni(e2e::FolderOfRun(), "[Tools]\r\nCopyNumber=0\r\n"));
}

TEST(Transform, AWallMovedScaledDraggedAndMirroredWithTheMouseUndoneRedoneAndReopened) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TransformAWall");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "drawn: 1 walls\n"
      "  (0.0 0.0 0.0)(0.0 4.0 0.0)(6.0 0.0 0.0)(6.0 4.0 0.0)\n"
      "  selected 1\n"
      "move tool running 1 state 1\n"
      "moved: 1 walls\n"
      "  (2.0 1.0 0.0)(2.0 5.0 0.0)(8.0 1.0 0.0)(8.0 5.0 0.0)\n"
      "  the view shows the moved wall's edges: 4\n"
      "  selected 1\n"
      "scaled: 1 walls\n"
      "  (14.0 1.0 0.0)(14.0 9.0 0.0)(2.0 1.0 0.0)(2.0 9.0 0.0)\n"
      "  selected 1\n"
      "drag: move tool running 1 state 1 dragging 1\n"
      "dragged: 1 walls\n"
      "  (16.0 11.0 0.0)(16.0 3.0 0.0)(4.0 11.0 0.0)(4.0 3.0 0.0)\n"
      "  running 0 dragging 0 snapping and 3D cursor as before 1\n"
      "  selected 1\n"
      "mirror: running 1 plane method 1 over the mirror 1\n"
      "mirrored: 1 walls\n"
      "  (-8.0 11.0 0.0)(-8.0 3.0 0.0)(4.0 11.0 0.0)(4.0 3.0 0.0)\n"
      "  running 0 faces up 1\n"
      "undo steps 4\n"
      "model check boxes 0\n"
      "undone: 1 walls\n"
      "  (0.0 0.0 0.0)(0.0 4.0 0.0)(6.0 0.0 0.0)(6.0 4.0 0.0)\n"
      "  the drawn walls 1\n"
      "redone: the changed model's bytes 1\n"
      "saved as, modified 0\n"
      "opened 1 modified 0\n"
      "reopened: the same walls 1\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
