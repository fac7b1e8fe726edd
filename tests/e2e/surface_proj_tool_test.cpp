// The surface projection tool as a user reaches it: a model whose slab top carries a curved
// sheet is saved and opened again from the File menu; the free-form main tool's button, the
// cut-hole button and the panel's direction switch; a square drawn with the polygon input
// under the sheet (across its grid line u = 1) and the mouse moved over the sheet, where a
// click cuts the hole. The face then carries one hole loop whose ring holds the square's four
// corners (with their model points), the two crossings of the grid line and the points the
// outline was laid through; saved and opened again, the face keeps its loop and is drawn the
// same; no triangle of its mesh lies inside the square, and the picture shows what lies behind
// the sheet there. The model check stays silent.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"
#include "tests/e2e/surface_checks.h"

#include "surfaces/surfaces.h"
#include "tests/surfaces/surface_samples.h"
#include "tools/surface_tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

const int kButtonFreeForm = 4400, kSubCutHole = 4584, kSubWalls = 4585, kItemDirectionFromPanel = 5201,
          kItemCloseOutline = 4176;
const int kCommandRedraw = 308;
// The square (model x, y) under the sheet: x -2 .. -0.5 crosses the grid line u = 1 (x = -1).
const double kX0 = -2.0, kX1 = -0.5, kY0 = -1.6, kY1 = -0.7;

using e2e::SlabTop;
using e2e::ViewPixelAt;

POLY* TheFace() {
  ModelIter iter;
  POLY* face = nullptr;
  for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, e2e::NoteElement, kIterDescend); p;
       p = IterNext(&iter))
    if (p->surface && p->surface->patches) face = p;
  return face;
}

// The face's loops and ring: "loops L (hole H), nodes N (own O, on u lines U)".
std::string LoopText(POLY* face) {
  if (!face) return "no face";
  int loops = 0, holes = 0, nodes = 0, own = 0, onU = 0;
  for (SurfacePatch* p = face->surface->patches; p; p = p->next)
    for (TrimLoop* l = p->loops; l; l = l->next) {
      ++loops;
      holes += (l->flags & kLoopInverted) != 0;
      if (l->flags & kLoopLinked) continue;
      TrimNode* n = l->ring;
      do {
        ++nodes;
        own += (n->flags & kTrimPointValid) != 0;
        onU += (n->flags & kTrimOnULine) != 0;
        n = n->next;
      } while (n && n != l->ring);
    }
  return "loops " + std::to_string(loops) + " (hole " + std::to_string(holes) + "), nodes " +
         std::to_string(nodes) + " (own " + std::to_string(own) + ", on u lines " +
         std::to_string(onU) + ")";
}

// Triangles of the mesh whose middle lies inside the square (shrunk by a little).
int TrianglesInside(POLY* face) {
  if (!face || !face->surface) return -1;
  int n = 0;
  for (TessTriangle* t = face->surface->triangles; t; t = t->next) {
    double x = 0, y = 0;
    for (TessVertex* v : t->corner) {
      x += v->pos.x / 3;
      y += v->pos.y / 3;
    }
    n += x > kX0 + 0.05 && x < kX1 - 0.05 && y > kY0 + 0.05 && y < kY1 - 0.05;
  }
  return n;
}

// The ring of the face's loop in (u, v): its nodes on the patch, in ring order.
std::vector<std::pair<double, double>> LoopRing(POLY* face) {
  std::vector<std::pair<double, double>> ring;
  TrimLoop* l = face && face->surface && face->surface->patches ? face->surface->patches->loops : nullptr;
  if (!l) return ring;
  TrimNode* n = l->ring;
  do {
    ring.push_back({n->u, n->v});
    n = n->next;
  } while (n && n != l->ring);
  return ring;
}

// Triangles of the mesh whose middle (in u, v) lies inside the loop's ring, farther than a
// fiftieth of a cell from its outline; and those outside it as far.
std::pair<int, int> TrianglesByRing(POLY* face) {
  std::vector<std::pair<double, double>> ring = LoopRing(face);
  int in = 0, out = 0;
  for (TessTriangle* t = face && face->surface ? face->surface->triangles : nullptr; t; t = t->next) {
    double u = 0, v = 0;
    for (TessVertex* x : t->corner) {
      u += x->uf / 3.0;
      v += x->vf / 3.0;
    }
    bool inside = false;
    double nearest = 1e30;
    for (size_t k = 0, j = ring.size() - 1; k < ring.size(); j = k++) {
      auto a = ring[j], b = ring[k];
      if ((a.second > v) != (b.second > v) &&
          u < a.first + (v - a.second) * (b.first - a.first) / (b.second - a.second))
        inside = !inside;
      double du = b.first - a.first, dv = b.second - a.second, len2 = du * du + dv * dv;
      double s = len2 > 0 ? ((u - a.first) * du + (v - a.second) * dv) / len2 : 0;
      s = s < 0 ? 0 : s > 1 ? 1 : s;
      nearest = fmin(nearest, hypot(u - a.first - s * du, v - a.second - s * dv));
    }
    if (inside && nearest > 0.02) ++in;
    if (!inside && nearest > 0.02) ++out;
  }
  return {in, out};
}

int Triangles(POLY* face) {
  int n = 0;
  for (TessTriangle* t = face && face->surface ? face->surface->triangles : nullptr; t; t = t->next)
    ++n;
  return n;
}


// The free-form tool's projection command chosen with the mouse, the direction from the
// panel, the square drawn with the polygon input and closed by the right button, the mouse
// moved over the sheet at the given point and clicked there.
void ProjectTheSquare(int command, const Vec3& middle) {
  e2e::ClickItem(kButtonFreeForm);
  e2e::ClickItem(command);
  e2e::ClickItem(kItemDirectionFromPanel);
  // the outline closed by the drawing-method switch; the right button places its last corner
  if (!GetPanelItemState(kItemCloseOutline)) e2e::ClickItem(kItemCloseOutline);
  for (Vec3 c : {Vec3{kX0, kY0, 0}, Vec3{kX1, kY0, 0}, Vec3{kX1, kY1, 0}})
    e2e::ClickModelPoint(c);
  POINT last = e2e::PixelOf(Vec3{kX0, kY1, 0});
  e2e::Click(ViewWindow, (int)last.x, (int)last.y, true);
  ChildReport("after the square: tool " + std::to_string(CurConstr) + ", step " +
              std::to_string(RubberState));
  // over the sheet, then the click that cuts
  for (double dx : {0.0, 0.2, 0.4}) {
    POINT at = e2e::PixelOf(Vec3{middle.x + dx, middle.y, middle.z});
    PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    e2e::Pump();
  }
  e2e::ClickModelPoint(Vec3{middle.x + 0.4, middle.y, middle.z});
}

// A slab whose top carries the curved sheet; false (the run closed) when the slab is missing.
bool SheetOnSlab(Vec3* offset) {
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  POLY* top = SlabTop();
  if (!top) {
    ChildReport("slab top missing");
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return false;
  }
  *offset = Vec3{-3, -2, top->edges->point->pos.z};
  surface_samples::GiveSurface(top, surface_samples::SheetPatch(3, 2, *offset), 0.01);
  return true;
}

// The middle of the square on the sheet.
Vec3 SquareMiddle(const Vec3& offset) {
  return surface_samples::SheetPoint(((kX0 + kX1) / 2 + 3) / 2, ((kY0 + kY1) / 2 + 2) / 1.5, offset);
}

void CutAHole() {
  std::string folder = e2e::FolderOfRun();
  Vec3 offset;
  if (!SheetOnSlab(&offset)) return;
  e2e::SaveAs(folder + "sheet.kxm");
  e2e::Open(folder + "sheet.kxm");
  POLY* face = TheFace();
  ChildReport("opened: " + LoopText(face) + ", triangles inside the square " +
              std::to_string(TrianglesInside(face) > 0));
  e2e::Command(kCommandRedraw);
  std::vector<uint32_t> whole = e2e::ViewPixels();
  // the middle of the square on the sheet: the sheet is drawn there
  Vec3 middle = SquareMiddle(offset);

  ProjectTheSquare(kSubCutHole, middle);
  face = TheFace();
  ChildReport("cut: tool " + std::to_string(ConstrActive ? CurConstr : 0) + ", " + LoopText(face) +
              ", mesh " + std::to_string(Triangles(face) > 0) + ", triangles inside the hole " +
              std::to_string(TrianglesByRing(face).first) + ", around it " +
              std::to_string(TrianglesByRing(face).second > 0));
  e2e::Command(kCommandRedraw);
  std::vector<uint32_t> cut = e2e::ViewPixels();
  // through the hole (the middle of its ring) the sheet is no longer drawn; beside it, it is
  double hu = 0, hv = 0;
  std::vector<std::pair<double, double>> ring = LoopRing(face);
  for (auto& q : ring) {
    hu += q.first / ring.size();
    hv += q.second / ring.size();
  }
  Vec3 through = surface_samples::SheetPoint(hu, hv, offset);
  Vec3 beside = surface_samples::SheetPoint(2.5, 1.5, offset);
  ChildReport("the picture shows the hole " +
              std::to_string(ViewPixelAt(cut, through) != ViewPixelAt(whole, through)) +
              ", the sheet beside it " +
              std::to_string(ViewPixelAt(cut, beside) == ViewPixelAt(whole, beside)));

  std::string saved = e2e::SavedBytes(folder + "hole.kxm");
  e2e::Open(folder + "sheet.kxm");
  e2e::Open(folder + "hole.kxm");
  face = TheFace();
  e2e::Command(kCommandRedraw);
  std::vector<uint32_t> reopened = e2e::ViewPixels();
  ChildReport("reopened: " + LoopText(face) + ", drawn as before saving " +
              std::to_string(ViewPixelAt(reopened, through) == ViewPixelAt(cut, through)));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// The third command on a sheet given in place: the square trims the sheet to its inside, and
// an object of side walls stands below the square's four edges, each wall flat and upright
// (its plane holds the projection direction); one U takes the trim and the walls back.
void ProjectWithWalls() {
  Vec3 offset;
  if (!SheetOnSlab(&offset)) return;
  e2e::Command(kCommandRedraw);
  Vec3 middle = SquareMiddle(offset);
  ProjectTheSquare(kSubWalls, middle);
  POLY* face = TheFace();
  std::pair<int, int> split = TrianglesByRing(face);
  ChildReport("projected: " + LoopText(face) + ", triangles inside the outline " +
              std::to_string(split.first > 0) + ", outside it " + std::to_string(split.second));
  e2e::WalkedElements objects = e2e::ElementsOfKind(kKindObjct);
  int upright = 0;
  for (POLY* w : objects.polys)
    upright += w->plane && fabs(w->plane->normal.z) < 1e-9 && w->count >= 3;
  ChildReport("walls: objects " + std::to_string(objects.elements.size()) + ", polygons " +
              std::to_string(objects.polys.size()) + ", upright " + std::to_string(upright));
  e2e::Key(ViewWindow, 'U');
  face = TheFace();
  ChildReport("U: " + LoopText(face) + ", objects " +
              std::to_string(e2e::ElementsOfKind(kKindObjct).elements.size()));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(CutAHole) {
  e2e::StartDriven(CutAHole);
}

CHILD_SCENARIO(ProjectWithWalls) {
  e2e::StartDriven(ProjectWithWalls);
}

TEST(SurfaceProjTool, ASquareProjectedAsAHoleIsCutSavedAndOpenedAgain) {
  e2e::ExpectReport("CutAHole",
      "opened: loops 0 (hole 0), nodes 0 (own 0, on u lines 0), triangles inside the square 1\n"
      "after the square: tool 127, step 3\n"
      "cut: tool 0, loops 1 (hole 1), nodes 30 (own 4, on u lines 2), mesh 1, triangles inside the hole 0, around it 1\n"
      "the picture shows the hole 1, the sheet beside it 1\n"
      "reopened: loops 1 (hole 1), nodes 30 (own 4, on u lines 2), drawn as before saving 1\n"
      "model check boxes 0\n");
}

TEST(SurfaceProjTool, TheThirdCommandTrimsAndBuildsSideWalls) {
  e2e::ExpectReport("ProjectWithWalls",
      "after the square: tool 126, step 3\n"
      "projected: loops 1 (hole 0), nodes 30 (own 4, on u lines 2), triangles inside the outline 1, outside it 0\n"
      "walls: objects 1, polygons 4, upright 4\n"
      "U: loops 0 (hole 0), nodes 0 (own 0, on u lines 0), objects 0\n"
      "model check boxes 0\n");
}

}  // namespace
