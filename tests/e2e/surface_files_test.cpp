// A model holding a free-form face, opened and saved as a user does it in the running program:
// a slab drawn with the slab tool is saved plain, and again after its top took a curved sheet
// that reaches past the slab (as a surface tool or another program would leave it). The plain
// file opened from the File menu shows ground where the sheet would lie; the file with the
// sheet opened from the menu shows the sheet there at once (the surface read is tessellated on
// load), drawn as before it was saved and as a full redraw draws it; Save As writes the same
// bytes again. The polygon measure clicked on the sheet shows its area and outline as the patch
// itself gives them (summed finely here from its derivatives and its border). The move tool,
// with the one copy it starts with, makes a second face whose net and mesh moved as its
// outline did, drawn where it went. The model check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"
#include "tests/e2e/surface_checks.h"

#include "modelfile/modelfile.h"
#include "panels/panel_binding_service.h"
#include "surfaces/surface_eval.h"
#include "tests/surfaces/surface_samples.h"
#include "tools/tools.h"
#include "tools/transform_tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

const int kButtonSelect = 4387;
const int kCommandRedraw = 308;
const int kSubPolygonMeasure = 4421, kSubPolygonPick = 4408;
const int kItemPerimeter = 4875, kItemNetArea = 4879;


std::string SameAsRedrawn(const std::vector<uint32_t>& shown) {
  e2e::Command(kCommandRedraw);
  return shown == e2e::ViewPixels() ? "as redrawn" : "not as redrawn";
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

using e2e::SlabTop;
using e2e::SurfaceFaces;
using e2e::ViewPixelAt;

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
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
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
  uint32_t sheet = ViewPixelAt(e2e::ViewPixels(), kPastTheSlab);
  std::string withSheet = e2e::SavedBytes(folder + "sheet.kxm");
  ChildReport("saved " + FreeFormFaces());

  OpenFile(folder + "plain.kxm");
  std::vector<uint32_t> shown = e2e::ViewPixels();
  uint32_t ground = ViewPixelAt(shown, kPastTheSlab);
  ChildReport("opened the plain file: " + FreeFormFaces() + ", the sheet's place shows ground " +
              std::to_string(ground != sheet));

  OpenFile(folder + "sheet.kxm");
  shown = e2e::ViewPixels();
  ChildReport("opened the file with the sheet: " + FreeFormFaces() + ", the sheet drawn as saved " +
              std::to_string(ViewPixelAt(shown, kPastTheSlab) == sheet) + ", " +
              SameAsRedrawn(shown));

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


// The mean of a polygon's outline points.
Vec3 OutlineMiddle(const POLY* p) {
  Vec3 sum = {0, 0, 0};
  int n = 0;
  for (EDGE* e = p->edges; e; e = e->next, ++n) VecAdd(&sum, &sum, &e->point->pos);
  if (n) VecScale(&sum, &sum, 1.0 / n);
  return sum;
}

// The sheet picked and copied by the move tool (one copy, as the tool starts) with a base click
// and an end click: the copy is a free-form face of its own, its net and mesh moved
// as its outline moved, drawn where it went.
void CopiedSheet() {
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  POLY* top = SlabTop();
  double z = top ? top->edges->point->pos.z : 0;
  if (top)
    surface_samples::GiveSurface(top, surface_samples::SheetPatch(3, 2, Vec3{-3, -2, z}), 0.01);
  e2e::Command(kCommandRedraw);
  std::vector<uint32_t> before = e2e::ViewPixels();

  e2e::ClickItem(kButtonSelect);
  e2e::ClickItem(kSubPolygonPick);
  e2e::ClickModelPoint(kPastTheSlab);
  ChildReport("selected " + std::to_string(SelectedPolyCount()));
  e2e::ClickItem(kSubToolMove);
  ChildReport("copies " + std::to_string(TransformState.toolCopies));
  // the base click, the cursor along, the end click
  e2e::ClickModelPoint(kPastTheSlab);
  for (double x : {1.0, 4.0}) {
    POINT at = e2e::PixelOf(Vec3{kPastTheSlab.x + x, kPastTheSlab.y, 0});
    PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    e2e::Pump();
  }
  e2e::ClickModelPoint(Vec3{kPastTheSlab.x + 4, kPastTheSlab.y, 0});

  std::vector<POLY*> faces = SurfaceFaces(false);
  ChildReport("free-form faces " + std::to_string(faces.size()));
  if (faces.size() != 2 || !top) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  POLY* copy = faces[0] == top ? faces[1] : faces[0];
  Vec3 shift;
  Vec3 from = OutlineMiddle(top), to = OutlineMiddle(copy);
  VecSub(&shift, &to, &from);
  const SurfacePatch* a = top->surface->patches;
  const SurfacePatch* b = copy->surface->patches;
  double off = 0;
  size_t points = (size_t)(3 * a->nu + 1) * (size_t)(3 * a->nv + 1);
  for (size_t k = 0; b && b->net && k < points; ++k) {
    Vec3 moved, d;
    VecAdd(&moved, &a->net[k], &shift);
    VecSub(&d, &b->net[k], &moved);
    off = fmax(off, VecLength(&d));
  }
  int ta = 0, tb = 0;
  for (TessTriangle* t = top->surface->triangles; t; t = t->next) ++ta;
  for (TessTriangle* t = copy->surface->triangles; t; t = t->next) ++tb;
  ChildReport("the copy moved " + std::to_string(VecLength(&shift) >= 1) +
              ", its net moved with its outline " +
              std::to_string(b && b->net && b->poly == copy && off < 1e-9) +
              ", its mesh as many triangles " + std::to_string(ta > 0 && ta == tb));
  // a point of the copy beyond the source sheet's far corner (x 3, y -2) and off the slab
  Vec3 there = {3 + shift.x - 0.5, -1.5 + shift.y, 0};
  e2e::Command(kCommandRedraw);
  ChildReport("the copy drawn where it went " +
              std::to_string(ViewPixelAt(e2e::ViewPixels(), there) != ViewPixelAt(before, there)));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(CopiedSheet) {
  e2e::StartDriven(CopiedSheet);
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

TEST(SurfaceFiles, TheMoveToolsCopyOfAFreeFormFaceCarriesItsSurface) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "CopiedSheet");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "selected 1\n"
      "copies 1\n"
      "free-form faces 2\n"
      "the copy moved 1, its net moved with its outline 1, its mesh as many triangles 1\n"
      "the copy drawn where it went 1\n"
      "model check boxes 0\n",
      r.report.substr(0, r.report.find("exit ")))
      << r.report;
  EXPECT_NE(std::string::npos, r.report.find("exit 0\n")) << r.report;
}

}  // namespace
