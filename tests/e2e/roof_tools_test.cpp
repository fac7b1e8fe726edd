// The roof tools as a user reaches them in the running program: the roof tool's button in the
// main tool panel, then its sub tools' buttons. The roof fitting tool builds a hipped roof over
// an L-shaped outline as soon as the outline is closed; the gable roof tool (its gables a wall
// as the roof group sets them) gives two sloped faces and a wall of two gables when the right
// button finishes it; the shed roof tool takes its slope
// from the click that finishes it (the cursor moves on the plane across the sloped edge; a click
// one up and one in gives 45 degrees), its three vertical faces a wall. The view shows the L roof's
// edges in the roof's colour, the model check stays silent, and no box is shown. Each sub tool
// shows its panel (roof fitting, gable roof, shed roof) in the parameters frame on screen, every
// item of it on the screen. The picture of the frame is kept as an artefact (e2e_roof_tools.bmp).
// A second run clicks the roof fitting panel's switches where they show: a fitted roof cut with a
// flat top at a height typed into the cut height field, one cut without a top (its section an
// active constructor), per edge editing (the outline in the highlight colours, the current edge
// marked beside it and picked by a click on it), and Escape with an overhang typed into its
// field, which becomes the building default. KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include "colour/colour.h"
#include "panels/panels.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <math.h>
#include <stdio.h>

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

// The items of a panel that no shown panel has on the screen ("" when all are).
std::string ItemsOffScreen(std::initializer_list<int> items) {
  std::string out;
  for (int item : items) {
    HWND window;
    POINT at;
    if (!e2e::FindButton(item, &window, &at)) out += " " + std::to_string(item);
  }
  return out.empty() ? " none" : out;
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
  ChildReport("  items off the screen:" +
              ItemsOffScreen({4927, 4928, 4929, 4930, 4931, 4932, 4933, 4934, 4935, 4936,
                              4937, 4938, 4941, 4942, 4943, 4944, 4945, 4946, 4947, 4951}));
  Outline({{0, 0, 0}, {8, 0, 0}, {8, 3, 0}, {3, 3, 0}, {3, 7, 0}, {0, 7, 0}});
  ChildReport("  done " + std::to_string(ConstrActive == 0));
  ChildReport(e2e::ElementHeights(kKindRoof, "roofs"));
  e2e::WalkedElements roofs = e2e::ElementsOfKind(kKindRoof);
  Node* lRoof = roofs.elements.empty() ? nullptr : roofs.elements[0];
  // the gable roof, its gables a wall
  clicked = e2e::ClickItem(kSubGable);
  ChildReport("gable roof clicked " + std::to_string(clicked) + " next tool " +
              std::to_string(NextConstr) + ", the parameters show " + e2e::FrameShows("drawing_params"));
  ChildReport("  items off the screen:" + ItemsOffScreen({4957, 4958, 4960, 4961, 4962, 4963}));
  // the right button in the middle of the outline builds it with the slope the cursor gives there
  Outline({{11, 0, 0}, {17, 0, 0}, {17, 4, 0}, {11, 4, 0}});
  POINT at = e2e::PixelOf(Vec3{14, 2, 0});
  e2e::Click(ViewWindow, (int)at.x, (int)at.y, true);
  ChildReport("  done " + std::to_string(ConstrActive == 0));
  // the shed roof: the click one up and one in from the sloped edge's end gives 45 degrees
  clicked = e2e::ClickItem(kSubShed);
  ChildReport("shed roof clicked " + std::to_string(clicked) + " next tool " +
              std::to_string(NextConstr) + ", the parameters show " + e2e::FrameShows("drawing_params"));
  ChildReport("  items off the screen:" + ItemsOffScreen({4960, 4961, 4962, 4964, 4965, 4966}));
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
      "  items off the screen: none\n"
      "  done 1\n"
      "roofs 1: 6 polygons from 0.00 to 1.50\n"
      "gable roof clicked 1 next tool 110, the parameters show gable_roof on screen\n"
      "  items off the screen: none\n"
      "  done 1\n"
      "shed roof clicked 1 next tool 116, the parameters show shed_roof on screen\n"
      "  items off the screen: none\n"
      "  done 1\n"
      // the gable's slope is the one the cursor gives on the plane across its sloped edge
      "roofs 3: 1 polygons from 0.00 to 3.01 2 polygons from 0.00 to 2.87 6 polygons from 0.00 to "
      "1.50\n"
      "walls 2: 3 polygons from 0.00 to 3.01 2 polygons from 0.00 to 2.87\n"
      "model check boxes 0\n"
      "L roof's edges shown in their colour: nine in ten 1\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

// ---- the cut, the outline's highlight, clicks on its edges and Escape ------------------------

const int kItemPerEdge = 4928, kItemOverhangOn = 4929, kItemOverhang = 4930, kItemNoCut = 4933,
          kItemCut = 4934, kItemCutCover = 4935, kItemCutHeight = 4936, kItemCutRelative = 4937;

// The roof panels' items: clicked where the panel shows them. Each item not on the screen is
// noted (and not pressed).
std::string NotOnScreen;
void ClickRoofItem(int item) {
  if (!e2e::ClickItem(item)) NotOnScreen += " " + std::to_string(item);
  e2e::Pump();
}

// The colour at the model point's pixel, the view drawn up to date.
COLORREF PixelAt(const Vec3& at) {
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  POINT p = e2e::PixelOf(at);
  COLORREF c = GetPixel(dc, p.x, p.y);
  ReleaseDC(ViewWindow, dc);
  return c;
}

// The colours of the 3 x 3 pixels around the model point's pixel.
std::vector<COLORREF> PixelsAround(const Vec3& at) {
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  POINT p = e2e::PixelOf(at);
  std::vector<COLORREF> out;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) out.push_back(GetPixel(dc, p.x + dx, p.y + dy));
  ReleaseDC(ViewWindow, dc);
  return out;
}

// What the cut and slope switches set: one slope for all edges, the cut, its flat top, and
// whether the cut height field and its switch take input.
std::string FitSettings() {
  auto enabled = [](int id) {
    PanelItem* item = FindItem(id);
    return item && !(item->state & kItemDisabled);
  };
  char text[128];
  snprintf(text, sizeof text, "uniform %d cut %d top %d, height field %d relative switch %d",
           (RoofTool.mode & kRoofUniform) != 0, (RoofTool.cut & kRoofCutOn) != 0,
           (RoofTool.cut & kRoofCutCover) != 0, enabled(kItemCutHeight), enabled(kItemCutRelative));
  return text;
}

// The active polygon: a constructor's, with the height of its points.
std::string ActiveSection() {
  if (!CurPoly || NodeKind(CurPoly) != kKindPoly) return "none";
  POLY* p = static_cast<POLY*>(CurPoly);
  Node* father = GetFather(p);
  double low = 1e9, top = -1e9;
  for (EDGE* e = p->edges; e; e = e->next) {
    low = std::min(low, e->point->pos.z);
    top = std::max(top, e->point->pos.z);
  }
  char text[96];
  snprintf(text, sizeof text, "%s of %d corners from %.2f to %.2f",
           father && NodeKind(father) == kKindCnstr ? "constructor" : "other", p->count, low, top);
  return text;
}

void TypeIntoField(int item, const char* text) {
  if (!e2e::RealClickItem(item)) {
    NotOnScreen += " " + std::to_string(item);
    return;
  }
  e2e::Dwell(300);
  e2e::RealType(text);
  e2e::RealKey(VK_RETURN);
  e2e::SettleInput();
}

void CutAndEditRoofs() {
  e2e::BringFrameForward();
  e2e::ClickItem(kButtonRoof);
  e2e::ClickItem(kSubFit);
  // a flat top at 1 over a 6 x 4 rectangle (the ridge would stand at 2)
  ChildReport("at the start: " + FitSettings());
  ClickRoofItem(kItemCutCover);
  ChildReport("flat top clicked: " + FitSettings());
  TypeIntoField(kItemCutHeight, "1");
  char typedCut[48];
  snprintf(typedCut, sizeof typedCut, "cut height typed: %.2f", BuildDefaults.roofFitCut);
  ChildReport(typedCut);
  Outline({{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}});
  ChildReport("cut: " + e2e::ElementHeights(kKindRoof, "roofs"));
  // the cut without a top over a 4 x 6 rectangle: the section stays as a constructor, active
  ClickRoofItem(kItemCut);
  ChildReport("open cut clicked: " + FitSettings());
  Outline({{7, 0, 0}, {11, 0, 0}, {11, 6, 0}, {7, 6, 0}});
  ChildReport("open cut: " + e2e::ElementHeights(kKindRoof, "roofs") + ", active " +
              ActiveSection());
  ClickRoofItem(kItemNoCut);
  ChildReport("no cut clicked: " + FitSettings());
  // per edge: the outline shows in the highlight, the current edge marked beside it
  ClickRoofItem(kItemPerEdge);
  ChildReport("per edge clicked: " + FitSettings());
  Outline({{0.5, 6.5, 0}, {5.5, 6.5, 0}, {5.5, 9.5, 0}, {0.5, 9.5, 0}});  // off the grid lines
  ChildReport("per edge: running " + std::to_string(ConstrActive != 0));
  std::vector<Vec3> corners;
  for (EDGE* e = RoofTool.base ? RoofTool.base->edges : nullptr; e; e = e->next)
    corners.push_back(e->point->pos);
  size_t n = corners.size();
  auto middle = [&](size_t k) {
    const Vec3& a = corners[k % n];
    const Vec3& b = corners[(k + 1) % n];
    return Vec3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  };
  e2e::Pump();
  size_t current = (size_t)RoofTool.edgeIndex;
  if (n == 4) {
    // a point on edge k away from the grid lines, and the marker's outer line beside it: 5
    // pixels outside the edge (the outline runs counter-clockwise)
    auto on = [&](size_t k) {
      const Vec3& a = corners[k % n];
      const Vec3& b = corners[(k + 1) % n];
      return Vec3{a.x + 0.37 * (b.x - a.x), a.y + 0.37 * (b.y - a.y), a.z};
    };
    auto beside = [&](size_t k) {
      const Vec3& a = corners[k % n];
      const Vec3& b = corners[(k + 1) % n];
      Vec3 m = on(k);
      double len = sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
      double off = PixelSizeAt(&m, 5);
      return Vec3{m.x + (b.y - a.y) / len * off, m.y - (b.x - a.x) / len * off, m.z};
    };
    std::vector<COLORREF> edges;
    for (size_t k = 0; k < n; ++k) edges.push_back(PixelAt(on(k)));
    // the highlight layer's colours: the outline in the third highlight colour, the current
    // edge in the second (each in its two shades)
    auto shows = [&](size_t k, int slotA, int slotB) {
      for (COLORREF c : PixelsAround(on(k)))
        if (c == PaletteSlotWord(slotA) || c == PaletteSlotWord(slotB)) return true;
      return false;
    };
    std::string colours;
    for (size_t k = 0; k < n; ++k)
      colours += k == current ? (shows(k, kSlotHi2a, kSlotHi2b) ? " second" : " other")
                              : (shows(k, kSlotHi3a, kSlotHi3b) ? " third" : " other");
    ChildReport("  the edges in the highlight colours, the current one first:" + colours);
    size_t target = (current + 2) % n;
    std::vector<std::vector<COLORREF>> marks;
    for (size_t k = 0; k < n; ++k) marks.push_back(PixelsAround(beside(k)));
    e2e::ClickModelPoint(middle(target));  // on the opposite edge
    e2e::Pump();
    ChildReport("  a click on the opposite edge makes it current " +
                std::to_string(RoofTool.edgeIndex == (int)target));
    // the marker left the current edge for the clicked one: beside those two edges alone the
    // picture changed
    std::string changed;
    for (size_t k = 0; k < n; ++k) {
      if (PixelsAround(beside(k)) == marks[k]) continue;
      changed += k == current  ? " the current edge"
                 : k == target ? " the clicked edge"
                               : " another";
    }
    ChildReport("  the marker moved, the picture changed beside" + changed);
    Vec3 inside = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, 0};
    e2e::ClickModelPoint(inside);
    ChildReport("  a click inside keeps it " + std::to_string(RoofTool.edgeIndex == (int)target));
    e2e::Key(ViewWindow, VK_ESCAPE);
    e2e::Pump();
    // without the tool: the view as it shows the places without the highlight
    int outlined = 0;
    for (size_t k = 0; k < n; ++k) outlined += PixelAt(on(k)) != edges[k] ? 1 : 0;
    ChildReport("  while it ran, edges outlined " + std::to_string(outlined));
  }
  ChildReport("  escaped: running " + std::to_string(ConstrActive != 0) + " " +
              e2e::ElementHeights(kKindRoof, "roofs"));
  // one slope for all edges: Escape keeps the overhang typed as the building default
  ClickRoofItem(kItemPerEdge);
  ChildReport("per edge clicked again: " + FitSettings());
  ClickRoofItem(kItemOverhangOn);
  TypeIntoField(kItemOverhang, "0.8");
  char before[64];
  snprintf(before, sizeof before, "default overhang %.2f", BuildDefaults.roofHoriOffset);
  ChildReport(before);
  e2e::ClickModelPoint(Vec3{3, 5, 0});  // the outline's first corner
  ChildReport("  drawing: running " + std::to_string(ConstrActive != 0));
  e2e::Key(ViewWindow, VK_ESCAPE);
  char after[96];
  snprintf(after, sizeof after, "  escaped: running %d, default overhang %.2f slope %.1f",
           ConstrActive != 0, BuildDefaults.roofHoriOffset, BuildDefaults.roofPitch);
  ChildReport(after);
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("roof panel items not on the screen:" + NotOnScreen);
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_roof_cut.bmp");
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(CutRoofs) {
  e2e::StartWatchdog(100);
  std::string ini = e2e::WriteProgramIni(e2e::FolderOfRun());
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, CutAndEditRoofs)));
}

TEST(RoofTools, ACutRoofTheOutlinesHighlightItsEdgesPickedByClicksAndEscape) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult r = RunChild("CutRoofs");
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "at the start: uniform 1 cut 0 top 0, height field 0 relative switch 0\n"
      "flat top clicked: uniform 1 cut 1 top 1, height field 1 relative switch 1\n"
      "cut height typed: 1.00\n"
      "cut: roofs 1: 5 polygons from 0.00 to 1.00\n"
      "open cut clicked: uniform 1 cut 1 top 0, height field 1 relative switch 1\n"
      "open cut: roofs 2: 4 polygons from 0.00 to 1.00 5 polygons from 0.00 to 1.00, active "
      "constructor of 4 corners from 1.00 to 1.00\n"
      "no cut clicked: uniform 1 cut 0 top 0, height field 0 relative switch 0\n"
      "per edge clicked: uniform 0 cut 0 top 0, height field 0 relative switch 0\n"
      "per edge: running 1\n"
      "  the edges in the highlight colours, the current one first: second third third third\n"
      "  a click on the opposite edge makes it current 1\n"
      "  the marker moved, the picture changed beside the current edge the clicked edge\n"
      "  a click inside keeps it 1\n"
      "  while it ran, edges outlined 4\n"
      "  escaped: running 0 roofs 2: 4 polygons from 0.00 to 1.00 5 polygons from 0.00 to 1.00\n"
      "per edge clicked again: uniform 1 cut 0 top 0, height field 0 relative switch 0\n"
      "default overhang 0.50\n"
      "  drawing: running 1\n"
      "  escaped: running 0, default overhang 0.80 slope 45.0\n"
      "model check boxes 0\n"
      "roof panel items not on the screen:\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

}  // namespace
