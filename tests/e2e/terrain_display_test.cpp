// A terrain in the running program, shown the ways the Display menu offers: a rectangular
// terrain with a hill in its middle is made, closed by its side walls and saved through the
// Save As dialog; the model is cleared and the file opened again through the Open dialog. Then
// the Display menu's terrain commands switch it between the grid net and the shaded terrain
// (with the display modes wire frame, shaded and hidden lines), cut it by the boundary (no
// parcel: nothing cut away) and hide and show it ("Display Terrain" chosen from the keyboard);
// after each the view's pixels are read back: the grid lines in the terrain's line colour in
// the middle of grid edges, the middles of the cells against the view with the terrain hidden.
// "Undo Last Terrain Action" swaps the terrain with its backup and back. The model check stays
// silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/closing_report.h"
#include "tests/e2e/e2e_driver.h"

#include "colour/colour.h"
#include "terrain/terrain.h"
#include "display/disp_device.h"

#include <gtest/gtest.h>

#include <ctype.h>

namespace {

const int kMenuWireFrame = 241, kMenuShaded = 242, kMenuHiddenLines = 243;
const int kMenuClearAll = 156, kMenuUndoTerrain = 160;

void PostLetter(char c) {
  UINT vk = (UINT)(unsigned char)toupper(c);
  PostMessageA(MainFrameWindow, WM_KEYDOWN, vk, e2e::KeyLParam((int)vk, false, 0));
  PostMessageA(MainFrameWindow, WM_KEYUP, vk, e2e::KeyLParam((int)vk, true, 0));
}
// A menu item chosen from the keyboard: the key menu of the frame, then the letters.
void ChooseFromMenu(char top, char item) {
  PostMessageA(MainFrameWindow, WM_SYSCOMMAND, SC_KEYMENU, 0);
  PostLetter(top);
  PostLetter(item);
  e2e::Pump();
}

bool MenuChecked(int id) {
  return (GetMenuState(GetMenu(MainFrameWindow), (UINT)id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The model points looked at: the middles of two inner grid edges on the hill's slope and the
// middles of both triangles of every cell.
struct Probes {
  std::vector<Vec3> edges, cells;
};

Probes ProbesOf(TRRN* t) {
  Probes p;
  const TerrainPoint* g = t->points;
  const int nu = t->Nu;
  auto mid = [](const Vec3& a, const Vec3& b) {
    return Vec3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  };
  auto centre = [](const Vec3& a, const Vec3& b, const Vec3& c) {
    return Vec3{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
  };
  p.edges.push_back(mid(g[nu + 1].pos, g[nu + 2].pos));      // u-edge of point (1, 1)
  p.edges.push_back(mid(g[nu + 3].pos, g[2 * nu + 3].pos));  // v-edge of point (1, 3)
  for (int r = 0; r + 1 < t->Nv; ++r)
    for (int c = 0; c + 1 < nu; ++c) {
      int P = r * nu + c;
      p.cells.push_back(centre(g[P].pos, g[P + 1].pos, g[P + nu].pos));
      p.cells.push_back(centre(g[P + 1].pos, g[P + nu + 1].pos, g[P + nu].pos));
    }
  return p;
}

std::vector<COLORREF> Sample(const std::vector<Vec3>& points) {
  UpdateWindow(ViewWindow);
  e2e::Dwell(150);
  HDC dc = GetDC(ViewWindow);
  std::vector<COLORREF> out;
  for (const Vec3& v : points) {
    POINT at = e2e::PixelOf(v);
    out.push_back(GetPixel(dc, at.x, at.y));
  }
  ReleaseDC(ViewWindow, dc);
  return out;
}

bool ShowsTerrain() { return !(TerrainDisplay & kTerrainHidden); }

// What the view shows at the probes in the display chosen: the grid lines in the terrain's
// line colour, and the cells' middles against the same pixels with the terrain hidden (Display
// Terrain chosen from the keyboard twice).
std::string Look(const char* when, const Probes& p) {
  std::vector<COLORREF> shown = Sample(p.cells);
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  COLORREF line = (COLORREF)PaletteEntryRGB((uint8_t)TerrainContourIndex);
  int lines = 0;
  for (const Vec3& e : p.edges) lines += e2e::ColourNear(dc, e2e::PixelOf(e), line) ? 1 : 0;
  ReleaseDC(ViewWindow, dc);
  bool wasShown = ShowsTerrain();
  ChooseFromMenu('d', 't');  // Display > Display &Terrain
  std::vector<COLORREF> bare = Sample(p.cells);
  bool hiddenThen = !ShowsTerrain();
  ChooseFromMenu('d', 't');
  int filled = 0;
  for (size_t i = 0; i < shown.size(); ++i) filled += shown[i] != bare[i] ? 1 : 0;
  // where the terrain is not filled, its lines still cross a few of the middles
  const int n = (int)shown.size();
  std::string cells = filled == n ? "all" : filled * 4 <= n ? "a few at most" : "some";
  return std::string(when) + ": grid lines " + std::to_string(lines) + "/" +
         std::to_string(p.edges.size()) + ", cells filled: " + cells +
         (wasShown && hiddenThen && ShowsTerrain() ? "" : " (Display Terrain did not switch)") + "\n";
}

std::string TerrainText() {
  TRRN* t = CurrentTerrain;
  if (!t) return "no terrain\n";
  int walls = 0;
  for (Node* w = t->walls; w; w = NextSibling(w)) ++walls;
  double top = 0;
  for (int i = 0; i < t->Nu * t->Nv; ++i) top = std::max(top, t->points[i].pos.z);
  char text[160];
  snprintf(text, sizeof text, "terrain %d x %d points, top %.2f, %d walls\n", t->Nu, t->Nv, top,
           walls);
  return text;
}

void ShowTheTerrain() {
  std::string folder = e2e::FolderOfRun(), out;
  e2e::BringFrameForward();
  Vec3 A = {0, 0, 0}, B = {8, 0, 0}, C = {0, 6, 0};
  TRRN* t = MakeRectTerrain(4, 3, &A, &B, &C);
  if (!t) {
    ChildReport("no terrain made\n");
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  // a hill: the inner points raised, one border point too, so that a wall closes that side
  const int nu = t->Nu;
  for (int r = 1; r + 1 < t->Nv; ++r)
    for (int c = 1; c + 1 < nu; ++c) t->points[r * nu + c].pos.z = 1.0 + 0.25 * c;
  t->points[2].pos.z = 0.5;
  Probes probes = ProbesOf(t);

  CurrentTerrain = t;
  BuildTerrainWalls();
  UpdateTerrainNormals();
  RefreshTerrainEdges();
  RedrawTerrainArea(1);
  SetModelModified();
  out += "made: " + TerrainText();
  e2e::SaveAs(folder + "hill.kxm");
  e2e::Command(kMenuClearAll);
  out += "cleared: " + TerrainText();
  e2e::Open(folder + "hill.kxm");
  out += "opened: " + TerrainText();
  if (!CurrentTerrain) {
    ChildReport(out + "boxes " + e2e::TakeBoxNotes());
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  out += std::string("Display Terrain checked ") + (MenuChecked(kMenuDisplayTerrain) ? "yes" : "no") + "\n";

  e2e::Command(kMenuWireFrame);
  e2e::Command(kMenuTerrainGridNet);
  out += Look("grid net", probes);
  e2e::Command(kMenuShaded);
  e2e::Command(kMenuTerrainShaded);
  out += std::string("Shaded Terrain checked ") + (MenuChecked(kMenuTerrainShaded) ? "yes" : "no") +
         ", Grid Net " + (MenuChecked(kMenuTerrainGridNet) ? "yes" : "no") + "\n";
  out += Look("shaded", probes);
  e2e::Command(kMenuHiddenLines);
  out += Look("hidden lines", probes);
  ChooseFromMenu('d', 't');  // Display > Display &Terrain
  out += std::string("Display Terrain checked ") + (MenuChecked(kMenuDisplayTerrain) ? "yes" : "no") + "\n";
  {
    UpdateWindow(ViewWindow);
    HDC dc = GetDC(ViewWindow);
    COLORREF line = (COLORREF)PaletteEntryRGB((uint8_t)TerrainContourIndex);
    int lines = 0;
    for (const Vec3& e : probes.edges) lines += e2e::ColourNear(dc, e2e::PixelOf(e), line) ? 1 : 0;
    ReleaseDC(ViewWindow, dc);
    out += "terrain hidden: grid lines " + std::to_string(lines) + "/2\n";
  }
  ChooseFromMenu('d', 't');
  // shaded and cut by the boundary: without a parcel nothing is cut away
  e2e::Command(kMenuShaded);
  e2e::Command(kMenuTerrainCut);
  out += Look("cut by the boundary, no parcel", probes);
  e2e::Command(kMenuTerrainComplete);
  // the one-level terrain undo: a backup is made, the terrain changed, the backup brought back
  TRRN* opened = CurrentTerrain;
  SaveTerrainBackup();
  CurrentTerrain->points[nu + 1].pos.z = 4;
  e2e::Command(kMenuUndoTerrain);
  out += std::string("undo: another terrain ") + (CurrentTerrain != opened ? "yes" : "no") + ", " +
         TerrainText();
  e2e::Command(kMenuUndoTerrain);
  out += std::string("undo again: the opened terrain ") + (CurrentTerrain == opened ? "yes" : "no") +
         ", " + TerrainText();
  e2e::ReportWithChecksAndClose(out);
}

CHILD_SCENARIO(TerrainDisplay) { e2e::StartDriven(ShowTheTerrain); }

TEST(TerrainDisplay, TheDisplayMenuShowsTheTerrainAsGridNetShadedHiddenLinesOrNot) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TerrainDisplay");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "made: terrain 5 x 4 points, top 1.75, 1 walls\n"
      "cleared: no terrain\n"
      "opened: terrain 5 x 4 points, top 1.75, 1 walls\n"
      "Display Terrain checked yes\n"
      "grid net: grid lines 2/2, cells filled: a few at most\n"
      "Shaded Terrain checked yes, Grid Net no\n"
      "shaded: grid lines 0/2, cells filled: all\n"
      "hidden lines: grid lines 2/2, cells filled: a few at most\n"
      "Display Terrain checked no\n"
      "terrain hidden: grid lines 0/2\n"
      "cut by the boundary, no parcel: grid lines 0/2, cells filled: all\n"
      "undo: another terrain yes, terrain 5 x 4 points, top 1.75, 1 walls\n"
      "undo again: the opened terrain yes, terrain 5 x 4 points, top 4.00, 1 walls\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
