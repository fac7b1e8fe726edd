// A model holding a free-form face, opened and saved as a user does it in the running program:
// a slab drawn with the slab tool is saved plain, and again after its top took a curved sheet
// that reaches past the slab (as a surface tool or another program would leave it). The plain
// file opened from the File menu shows ground where the sheet would lie; the file with the
// sheet opened from the menu shows the sheet there at once (the surface read is tessellated on
// load), drawn as before it was saved and as a full redraw draws it; Save As writes the same
// bytes again. The polygon measure clicked on the sheet shows its area and outline as the
// patch itself gives them (summed finely here from its derivatives and its border). The model
// check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "modelfile/modelfile.h"
#include "panels/panel_binding_service.h"
#include "surfaces/surface_eval.h"
#include "tests/surfaces/surface_samples.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

const int kButtonSlab = 4391, kSubSlabOutline = 4457, kButtonSelect = 4387;
const int kCommandRedraw = 308;
const int kSubPolygonMeasure = 4421;
const int kItemPerimeter = 4875, kItemNetArea = 4879;

void DrawSlab(Vec3 a, Vec3 b) {
  e2e::ClickItem(kButtonSlab);
  e2e::ClickItem(kSubSlabOutline);
  for (Vec3 c : {a, Vec3{b.x, a.y, 0}, b, Vec3{a.x, b.y, 0}, a}) e2e::ClickModelPoint(c);
  e2e::ClickItem(kButtonSelect);
}

std::vector<uint32_t> ViewPixels() {
  UpdateWindow(ViewWindow);
  int w = 0, h = 0;
  return ClientPixels(ViewWindow, &w, &h);
}

uint32_t PixelAt(const std::vector<uint32_t>& pixels, const Vec3& point) {
  RECT r;
  GetClientRect(ViewWindow, &r);
  POINT p = e2e::PixelOf(point);
  if (p.x < 0 || p.y < 0 || p.x >= r.right || p.y >= r.bottom) return 0xFFFFFFFF;
  return pixels[(size_t)p.y * (size_t)r.right + (size_t)p.x];
}

std::string SameAsRedrawn(const std::vector<uint32_t>& shown) {
  e2e::Command(kCommandRedraw);
  return shown == ViewPixels() ? "as redrawn" : "not as redrawn";
}

int YesToQuestions(HWND window, const char* text, const char* caption, UINT style) {
  UINT type = style & MB_TYPEMASK;
  if (type == MB_YESNO || type == MB_YESNOCANCEL) return IDYES;
  return e2e::AnswerBox(window, text, caption, style);
}

void OpenFile(const std::string& path) {
  BoxScript = YesToQuestions;
  e2e::Open(path);
  BoxScript = e2e::AnswerBox;
}

// The polygons of the model that are free-form faces with a mesh: "faces N (patches P)".
std::string FreeFormFaces() {
  int faces = 0, patches = 0;
  ModelIter iter;
  for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, e2e::NoteElement, kIterDescend); p;
       p = IterNext(&iter))
    if (p->surface && p->surface->patches && p->surface->triangles) {
      ++faces;
      for (SurfacePatch* s = p->surface->patches; s; s = s->next) ++patches;
    }
  return "faces " + std::to_string(faces) + " (patches " + std::to_string(patches) + ")";
}

// The slab's highest polygon (its top).
POLY* SlabTop() {
  e2e::WalkedElements slabs = e2e::ElementsOfKind(kKindSlab);
  POLY* top = nullptr;
  double best = -1e9;
  for (POLY* p : slabs.polys) {
    double z = 0;
    int n = 0;
    for (EDGE* e = p->edges; e; e = e->next, ++n) z += e->point->pos.z;
    if (n && z / n > best) {
      best = z / n;
      top = p;
    }
  }
  return top;
}

// The area of the patch and the length of its border, summed over a fine grid of its parameters.
void PatchSums(const SurfacePatch* p, double* area, double* border) {
  const int steps = 240;
  *area = 0;
  double du = (double)p->nu / steps, dv = (double)p->nv / steps;
  for (int i = 0; i < steps; ++i)
    for (int j = 0; j < steps; ++j) {
      Vec3 d[3];
      InquireSurface(p, (i + 0.5) * du, (j + 0.5) * dv, 1, d, 0);
      Vec3 c;
      VecCross(&c, &d[1], &d[2]);
      *area += VecLength(&c) * du * dv;
    }
  *border = 0;
  const double corners[5][2] = {{0, 0}, {(double)p->nu, 0}, {(double)p->nu, (double)p->nv},
                                {0, (double)p->nv}, {0, 0}};
  for (int side = 0; side < 4; ++side) {
    Vec3 a;
    InquireSurface(p, corners[side][0], corners[side][1], 0, &a, 0);
    for (int k = 1; k <= steps; ++k) {
      double t = (double)k / steps;
      Vec3 b, e;
      InquireSurface(p, corners[side][0] + t * (corners[side + 1][0] - corners[side][0]),
                     corners[side][1] + t * (corners[side + 1][1] - corners[side][1]), 0, &b, 0);
      VecSub(&e, &b, &a);
      *border += VecLength(&e);
      a = b;
    }
  }
}

// The value a measure item shows, read as a number (a huge one when it shows none).
double ShownValue(int32_t item) {
  char text[128] = "";
  Dyn_Measure2(item, kNotifyGetText, (intptr_t)text);
  char* end = nullptr;
  double v = strtod(text, &end);
  return end == text ? 1e300 : v;
}

std::string Near(double shown, double expected) {
  char t[96];
  snprintf(t, sizeof t, " (%.3f against %.3f)", shown, expected);
  return std::to_string(fabs(shown - expected) <= 0.01 * expected) + t;
}

const Vec3 kPastTheSlab = {-2, -1, 0};  // under the sheet, outside the slab

void SurfaceFiles() {
  std::string folder = e2e::FolderOfRun();
  DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  e2e::SavedBytes(folder + "plain.kxm");
  POLY* top = SlabTop();
  ChildReport(std::string("slab top ") + (top ? "found" : "missing"));
  if (!top) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  double z = top->edges->point->pos.z;
  // a sheet of 3 x 2 cells over x -3..3, y -2..1 at the top's height
  surface_samples::GiveSurface(top, surface_samples::SheetPatch(3, 2, Vec3{-3, -2, z}), 0.01);
  e2e::Command(kCommandRedraw);
  uint32_t sheet = PixelAt(ViewPixels(), kPastTheSlab);
  std::string withSheet = e2e::SavedBytes(folder + "sheet.kxm");
  ChildReport("saved " + FreeFormFaces());

  OpenFile(folder + "plain.kxm");
  std::vector<uint32_t> shown = ViewPixels();
  uint32_t ground = PixelAt(shown, kPastTheSlab);
  ChildReport("opened the plain file: " + FreeFormFaces() + ", the sheet's place shows ground " +
              std::to_string(ground != sheet));

  OpenFile(folder + "sheet.kxm");
  shown = ViewPixels();
  ChildReport("opened the file with the sheet: " + FreeFormFaces() + ", the sheet drawn as saved " +
              std::to_string(PixelAt(shown, kPastTheSlab) == sheet) + ", " + SameAsRedrawn(shown));

  e2e::SaveAs(folder + "again.kxm");
  std::string again = ReadWholeFile(folder + "again.kxm");
  ChildReport("Save As wrote the same bytes " +
              std::to_string(!again.empty() && again == withSheet) + " (" +
              std::to_string(again.size()) + " of " + std::to_string(withSheet.size()) + ")");

  // the polygon measure clicked on the sheet
  POLY* face = nullptr;
  {
    ModelIter iter;
    for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, e2e::NoteElement, kIterDescend); p;
         p = IterNext(&iter))
      if (p->surface && p->surface->patches) face = p;
  }
  if (face) {
    double area = 0, border = 0;
    PatchSums(face->surface->patches, &area, &border);
    e2e::ClickItem(kButtonSelect);
    e2e::ClickItem(kSubPolygonMeasure);
    e2e::ClickModelPoint(kPastTheSlab);
    ChildReport("the measure shows the sheet's area " + Near(ShownValue(kItemNetArea), area) +
                " and outline " + Near(ShownValue(kItemPerimeter), border));
  }
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SurfaceFiles) {
  e2e::StartDriven(SurfaceFiles);
}

TEST(SurfaceFiles, AFreeFormFaceOpensDrawnAndSavesToTheSameBytes) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SurfaceFiles");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "slab top found\n"
      "saved faces 1 (patches 1)\n"
      "opened the plain file: faces 0 (patches 0), the sheet's place shows ground 1\n"
      "opened the file with the sheet: faces 1 (patches 1), the sheet drawn as saved 1, as redrawn\n"
      "Save As wrote the same bytes 1",
      r.report.substr(0, r.report.find(" (", r.report.find("Save As"))))
      << r.report;
  EXPECT_NE(std::string::npos, r.report.find("the measure shows the sheet's area 1 (")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find(") and outline 1 (")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("model check boxes 0\n")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("exit 0\n")) << r.report;
}

}  // namespace
