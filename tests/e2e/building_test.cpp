// A building drawn as a user draws it in the running program: the building tool chosen by a
// click on its button in the main tool panel (the building group's panel then shows in the group
// frame, and its sub-tool buttons take clicks), the corners of a rectangle clicked in the view
// and the outline closed on its first corner: the outline becomes a building with its slab, walls
// one floor high and a hipped roof on them. Then the wall tool's brick sub tool, with the
// close-outline switch of the drawing methods pressed, raises walls from a second rectangle to
// the height of a click above its first corner. The model holds the elements (found by the
// model's own iterator, the model check silent) at their heights, and the view shows the walls'
// edges in their colour. Every step is then undone by its key and redone: the model saves to the same
// bytes as before. The picture of the frame after the drawing is the
// README's first-steps screenshot (docs/first_steps.bmp).
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include <gtest/gtest.h>

namespace {

using e2e::Click;
using e2e::ClickItem;
using e2e::ClickModelPoint;

const int kButtonBuilding = 4389, kButtonWall = 4392;
const int kSubBuildingOutline = 4437, kSubBrick = 4468;
const int kItemCloseOutline = 4176;

struct Outline {
  const char* name;
  int button;
  int sub;
  Vec3 corners[4];
  double height;  // the brick's: a click that high above the first corner (0: none)
};
// Side by side on the base plane, so that each shows in the picture on its own.
const Outline kOutlines[] = {
    {"building",
     kButtonBuilding,
     kSubBuildingOutline,
     {{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}},
     0},
    {"brick walls", kButtonWall, kSubBrick, {{9, 0, 0}, {13, 0, 0}, {13, 3, 0}, {9, 3, 0}}, 2},
};

void DrawTheBuilding() {
  std::string folder = e2e::FolderOfRun();
  std::string empty = e2e::SavedBytes(folder + "empty.kxm");
  for (const Outline& o : kOutlines) {
    bool clicked = ClickItem(o.button);
    ChildReport(std::string(o.name) + ": button clicked " + std::to_string(clicked) +
                " main tool " + std::to_string(CurMainTool == o.button));
    ChildReport("  the group frame shows " + e2e::FrameShows("tool_groups"));
    bool subClicked = ClickItem(o.sub);
    ChildReport("  sub tool " + std::to_string(o.sub) + " clicked " + std::to_string(subClicked) +
                " current " + std::to_string(CurSubTool == o.sub) + " next tool " +
                std::to_string(NextConstr));
    if (o.height > 0) {
      // the brick's outline is closed by the close-outline switch of the drawing methods
      bool closeClicked = ClickItem(kItemCloseOutline);
      ChildReport("  close-outline switch clicked " + std::to_string(closeClicked) + " down " +
                  std::to_string(GetPanelItemState(kItemCloseOutline) != 0));
    }
    for (const Vec3& c : o.corners) ClickModelPoint(c);
    ClickModelPoint(o.corners[0]);  // closes the outline
    if (o.height > 0) {
      // the cursor now moves on the line up from the first corner: a click gives the height
      Vec3 top = o.corners[0];
      top.z += o.height;
      ClickModelPoint(top);
    }
    ChildReport("  done " + std::to_string(ConstrActive == 0));
  }
  ChildReport(e2e::ElementHeights(kKindSlab, "slabs"));
  ChildReport(e2e::ElementHeights(kKindWall, "walls"));
  ChildReport(e2e::ElementHeights(kKindRoof, "roofs"));
  ChildReport("undo steps " + std::to_string(Undo.steps));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  // in wire-frame every edge shows, none hidden behind another wall or the roof
  const int kCommandWire = 241, kCommandShaded = 242;
  e2e::Command(kCommandWire);
  int edges = 0;
  int shown = e2e::EdgeMiddlesInTheirColour(e2e::ElementsOfKind(kKindWall).polys, false, &edges);
  e2e::Command(kCommandShaded);
  ChildReport("wall edges shown in the wall colour: at least nine in ten " +
              std::to_string(shown * 10 >= edges * 9));
  // the first steps of the README: the program with the drawing
  RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_first_steps.bmp");
  ChildReport("screenshot " + e2e::KeepScreenshot(MainFrameWindow, KX_TEST_DATA_DIR "/../docs/first_steps.bmp"));

  std::string drawn = e2e::SavedBytes(folder + "drawn.kxm");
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
  std::string again = e2e::SavedBytes(folder + "again.kxm");
  ChildReport("saved again: the same bytes " + std::to_string(!drawn.empty() && again == drawn) +
              " differs from the empty model " + std::to_string(drawn != empty));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(DrawABuilding) {
  e2e::StartDriven(DrawTheBuilding);
}

TEST(Building, DrawnWithHeightByTheToolButtonsAndTheMouseUndoneAndRedone) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "DrawABuilding");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "building: button clicked 1 main tool 1\n"
      "  the group frame shows build_tools on screen\n"
      "  sub tool 4437 clicked 1 current 1 next tool 92\n"
      "  done 1\n"
      "brick walls: button clicked 1 main tool 1\n"
      "  the group frame shows wall_tools on screen\n"
      "  sub tool 4468 clicked 1 current 1 next tool 90\n"
      "  close-outline switch clicked 1 down 1\n"
      "  done 1\n"
      "slabs 1: 1 polygons from 0.00 to 0.00\n"
      "walls 2: 4 polygons from 0.00 to 2.00 4 polygons from 0.00 to 3.00\n"
      "roofs 1: 4 polygons from 3.00 to 5.00\n"
      "undo steps 2\n"
      "model check boxes 0\n"
      "wall edges shown in the wall colour: at least nine in ten 1\n",
      r.report.substr(0, r.report.find("screenshot")))
      << r.report;
  EXPECT_NE(std::string::npos,
            r.report.find("after undoing all: steps 0 redo steps 2 walls 0 slabs 0 roofs 0\n"
                          "model check boxes 0\n"
                          "after redoing all: steps 2 redo steps 0\n"
                          "model check boxes 0\n"
                          "saved again: the same bytes 1 differs from the empty model 1\n"
                          "boxes \n"
                          "exit 0\n"))
      << r.report;
}

}  // namespace
