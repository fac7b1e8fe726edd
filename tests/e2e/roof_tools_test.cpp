// The roof tools as a user reaches them in the running program: the roof tool's button in the
// main tool panel, then its sub tools' buttons. The roof fitting tool builds a hipped roof over
// an L-shaped outline as soon as the outline is closed; the gable roof tool (its gables a wall
// as the roof group sets them) gives two sloped faces and a wall of two gables when the right
// button finishes it; the shed roof tool takes its slope
// from the click that finishes it (the cursor moves on the plane across the sloped edge; a click
// one up and one in gives 45 degrees), its three vertical faces a wall. The view shows the L roof's
// edges in the roof's colour, the model check stays silent, and no box is shown. Each sub tool
// shows its panel (roof fitting, gable roof, shed roof) in the parameters frame on screen. The
// picture of the frame is kept as an artefact (e2e_roof_tools.bmp). KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include <gtest/gtest.h>

namespace {

const int kButtonRoof = 4393, kSubFit = 4478, kSubGable = 4479, kSubShed = 4480;

// The middles of the edges of the element's faces above the eaves: how many of them show the
// faces' edge colour, out of how many.
std::string RoofEdgesShown(Node* roof) {
  std::vector<POLY*> faces;
  for (POLY* p : e2e::ElementsOfKind(kKindRoof).polys)
    if (e2e::PolyUnder(p, roof)) faces.push_back(p);
  int all = 0, shown = e2e::EdgeMiddlesInTheirColour(faces, true, &all);
  return std::to_string(all > 0 && shown * 10 >= all * 9);
}

void Outline(std::initializer_list<Vec3> corners) {
  for (const Vec3& c : corners) e2e::ClickModelPoint(c);
  e2e::ClickModelPoint(*corners.begin());  // closes the outline
}

void DrawTheRoofs() {
  bool clicked = e2e::ClickItem(kButtonRoof);
  ChildReport("roof button clicked " + std::to_string(clicked) + " main tool " +
              std::to_string(CurMainTool == kButtonRoof));
  // the roof fitting tool over an L
  clicked = e2e::ClickItem(kSubFit);
  ChildReport("roof fit clicked " + std::to_string(clicked) + " next tool " +
              std::to_string(NextConstr) + ", the parameters show " + e2e::FrameShows("drawing_params"));
  Outline({{0, 0, 0}, {8, 0, 0}, {8, 3, 0}, {3, 3, 0}, {3, 7, 0}, {0, 7, 0}});
  ChildReport("  done " + std::to_string(ConstrActive == 0));
  ChildReport(e2e::ElementHeights(kKindRoof, "roofs"));
  e2e::WalkedElements roofs = e2e::ElementsOfKind(kKindRoof);
  Node* lRoof = roofs.elements.empty() ? nullptr : roofs.elements[0];
  // the gable roof, its gables a wall
  clicked = e2e::ClickItem(kSubGable);
  ChildReport("gable roof clicked " + std::to_string(clicked) + " next tool " +
              std::to_string(NextConstr) + ", the parameters show " + e2e::FrameShows("drawing_params"));
  // the right button in the middle of the outline builds it with the slope the cursor gives there
  Outline({{11, 0, 0}, {17, 0, 0}, {17, 4, 0}, {11, 4, 0}});
  POINT at = e2e::PixelOf(Vec3{14, 2, 0});
  e2e::Click(ViewWindow, (int)at.x, (int)at.y, true);
  ChildReport("  done " + std::to_string(ConstrActive == 0));
  // the shed roof: the click one up and one in from the sloped edge's end gives 45 degrees
  clicked = e2e::ClickItem(kSubShed);
  ChildReport("shed roof clicked " + std::to_string(clicked) + " next tool " +
              std::to_string(NextConstr) + ", the parameters show " + e2e::FrameShows("drawing_params"));
  Outline({{11, 7, 0}, {16, 7, 0}, {16, 10, 0}, {11, 10, 0}});
  e2e::ClickModelPoint(Vec3{16, 8, 1});
  ChildReport("  done " + std::to_string(ConstrActive == 0));
  ChildReport(e2e::ElementHeights(kKindRoof, "roofs"));
  ChildReport(e2e::ElementHeights(kKindWall, "walls"));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  // in wire-frame every edge shows, none hidden behind another face
  const int kCommandWire = 241;
  e2e::Command(kCommandWire);
  RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (lRoof)
    ChildReport("L roof's edges shown in their colour: nine in ten " + RoofEdgesShown(lRoof));
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_roof_tools.bmp");
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(DrawRoofs) {
  e2e::StartDriven(DrawTheRoofs);
}

TEST(RoofTools, FittedGableAndShedRoofsDrawnByTheirButtonsAndTheMouse) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "DrawRoofs");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "roof button clicked 1 main tool 1\n"
      "roof fit clicked 1 next tool 23, the parameters show roof_fit on screen\n"
      "  done 1\n"
      "roofs 1: 6 polygons from 0.00 to 1.50\n"
      "gable roof clicked 1 next tool 110, the parameters show gable_roof on screen\n"
      "  done 1\n"
      "shed roof clicked 1 next tool 116, the parameters show shed_roof on screen\n"
      "  done 1\n"
      // the gable's slope is the one the cursor gives on the plane across its sloped edge
      "roofs 3: 1 polygons from 0.00 to 3.00 2 polygons from 0.00 to 2.87 6 polygons from 0.00 to "
      "1.50\n"
      "walls 2: 3 polygons from 0.00 to 3.00 2 polygons from 0.00 to 2.87\n"
      "model check boxes 0\n"
      "L roof's edges shown in their colour: nine in ten 1\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

}  // namespace
