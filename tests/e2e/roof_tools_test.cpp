// The roof tools as a user reaches them in the running program: the roof tool's button in the
// main tool panel, then its sub tools' buttons. The roof fitting tool builds a hipped roof over
// an L-shaped outline as soon as the outline is closed; the gable roof tool (its gables a wall
// as the roof group sets them) gives two sloped faces and a wall of two gables when the right
// button finishes it; the shed roof tool takes its slope
// from the click that finishes it (the cursor moves on the plane across the sloped edge; a click
// one up and one in gives 45 degrees), its three vertical faces a wall. The view shows the L roof's
// edges in the roof's colour, the model check stays silent, and no box is shown. The picture of the
// frame is kept as an artefact (e2e_roof_tools.bmp). KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include "colour/colour.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>

namespace {

const int kButtonRoof = 4393, kSubFit = 4478, kSubGable = 4479, kSubShed = 4480;

std::string FolderOfRun() {
  char folder[MAX_PATH] = "";
  GetEnvironmentVariableA("KX_E2E_FOLDER", folder, sizeof folder);
  return folder;
}

// The elements of a kind: for each, its polygons and the height of its lowest and highest point.
std::string Elements(int kind, const char* name) {
  e2e::WalkedElements found = e2e::ElementsOfKind(kind);
  std::string out = std::string(name) + " " + std::to_string(found.elements.size()) + ":";
  for (Node* element : found.elements) {
    int polys = 0;
    double top = -1e9, low = 1e9;
    for (POLY* p : found.polys) {
      if (GetFather(p) != element) continue;
      ++polys;
      for (EDGE* e = p->edges; e; e = e->next) {
        top = std::max(top, e->point->pos.z);
        low = std::min(low, e->point->pos.z);
      }
    }
    char text[96];
    snprintf(text, sizeof text, " %d polygons from %.2f to %.2f", polys, low, top);
    out += text;
  }
  return out;
}

bool ColourNear(HDC dc, POINT at, COLORREF colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (GetPixel(dc, at.x + dx, at.y + dy) == colour) return true;
  return false;
}

// The middles of the edges of the element's faces above the eaves: how many of them show the
// faces' edge colour, out of how many.
std::string RoofEdgesShown(Node* roof) {
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  int shown = 0, all = 0;
  for (POLY* p : e2e::ElementsOfKind(kKindRoof).polys) {
    if (GetFather(p) != roof) continue;
    COLORREF colour = (COLORREF)PaletteEntryRGB((uint8_t)PolyEdgeColor(p));
    for (EDGE* e = p->edges; e; e = e->next) {
      const Vec3& a = e->point->pos;
      const Vec3& b = (e->next ? e->next : p->edges)->point->pos;
      if (a.z < 1e-6 && b.z < 1e-6) continue;  // the eaves
      ++all;
      Vec3 middle = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
      shown += ColourNear(dc, e2e::PixelOf(middle), colour) ? 1 : 0;
    }
  }
  ReleaseDC(ViewWindow, dc);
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
              std::to_string(NextConstr));
  Outline({{0, 0, 0}, {8, 0, 0}, {8, 3, 0}, {3, 3, 0}, {3, 7, 0}, {0, 7, 0}});
  ChildReport("  done " + std::to_string(ConstrActive == 0));
  ChildReport(Elements(kKindRoof, "roofs"));
  e2e::WalkedElements roofs = e2e::ElementsOfKind(kKindRoof);
  Node* lRoof = roofs.elements.empty() ? nullptr : roofs.elements[0];
  // the gable roof, its gables a wall
  clicked = e2e::ClickItem(kSubGable);
  ChildReport("gable roof clicked " + std::to_string(clicked) + " next tool " +
              std::to_string(NextConstr));
  // the right button in the middle of the outline builds it with the slope the cursor gives there
  Outline({{11, 0, 0}, {17, 0, 0}, {17, 4, 0}, {11, 4, 0}});
  POINT at = e2e::PixelOf(Vec3{14, 2, 0});
  e2e::Click(ViewWindow, (int)at.x, (int)at.y, true);
  ChildReport("  done " + std::to_string(ConstrActive == 0));
  // the shed roof: the click one up and one in from the sloped edge's end gives 45 degrees
  clicked = e2e::ClickItem(kSubShed);
  ChildReport("shed roof clicked " + std::to_string(clicked) + " next tool " +
              std::to_string(NextConstr));
  Outline({{11, 7, 0}, {16, 7, 0}, {16, 10, 0}, {11, 10, 0}});
  e2e::ClickModelPoint(Vec3{16, 8, 1});
  ChildReport("  done " + std::to_string(ConstrActive == 0));
  ChildReport(Elements(kKindRoof, "roofs"));
  ChildReport(Elements(kKindWall, "walls"));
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
  e2e::StartWatchdog(100);
  std::string ini = e2e::WriteProgramIni(FolderOfRun());
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, DrawTheRoofs)));
}

TEST(RoofTools, FittedGableAndShedRoofsDrawnByTheirButtonsAndTheMouse) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult r = RunChild("DrawRoofs");
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "roof button clicked 1 main tool 1\n"
      "roof fit clicked 1 next tool 23\n"
      "  done 1\n"
      "roofs 1: 6 polygons from 0.00 to 1.50\n"
      "gable roof clicked 1 next tool 110\n"
      "  done 1\n"
      "shed roof clicked 1 next tool 116\n"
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
