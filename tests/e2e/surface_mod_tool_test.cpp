// The surface modification tool as a user reaches it: the free-form main tool's button, then
// the modify-surface button, then a click on a free-form face starts the edit (the face's
// wire stands for it). A press on a grid node starts the Grid tool, the mouse lifts the node
// along the surface's normal and a second click places it; the right button keeps the edit:
// the face now bulges there, in the model and in the picture, and one U takes the whole edit
// back. Insert on an iso-curve adds a row of cells to the edited patch, and Escape drops the
// edit: the face keeps its surface byte for byte and is drawn as before. A click on an edge of
// the slab's top edits the top's outline as a curve: a press on a node starts the curve tool,
// the mouse drags the node in the top's plane and a click places it; Insert on a segment adds
// a node; the right button puts the flattened curve in the top's place (one undo step), and
// the picture shows the outline bulging out; the curve taken again at the moved corner and
// dropped with the commit item leaves only its nodes. With the top selected, a click on empty space
// fills it with a patch, kept in its place. A constructor square filled so keeps its constructor
// bit aside while it is a face; the face edited again and dropped with the commit item is the
// constructor square again, and U gives the face back. The model check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"
#include "tests/e2e/surface_checks.h"

#include "display/disp_device.h"
#include "shell/cursor_point_service.h"
#include "interaction/drawing_tools.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "surfaces/surfaces.h"
#include "tests/surfaces/surface_samples.h"
#include "tools/surface_tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

const int kButtonFreeForm = 4400, kSubModifySurface = 4582;
const int kCommandRedraw = 308;

using e2e::SlabTop;
using e2e::SurfaceFaces;


// Every iso-curve node and net point of a patch list, as bytes.
std::string SurfaceBytes(const SurfacePatch* first) {
  std::string bytes;
  for (const SurfacePatch* p = first; p; p = p->next) {
    size_t nodes = 2 * (size_t)(p->nu + 1) * (size_t)(p->nv + 1);
    bytes.append((const char*)p->uIsoCurves[0].nodes, nodes * sizeof(CurveNode));
    if (p->net)
      bytes.append((const char*)p->net,
                   (size_t)(3 * p->nu + 1) * (size_t)(3 * p->nv + 1) * sizeof(Vec3));
  }
  return bytes;
}

void MoveMouseTo(const Vec3& point) {
  POINT at = e2e::PixelOf(point);
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  e2e::Pump();
}

void PressAt(const Vec3& point) {
  POINT at = e2e::PixelOf(point);
  e2e::Click(ViewWindow, (int)at.x, (int)at.y);
}

void MoveMouseToPixel(POINT at) {
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  e2e::Pump();
}

// The middles of the iso-curve pieces of a patch list (one on each cell side) where the view
// shows the surface line colour, of how many: the wire of an edited surface as drawn.
std::string WireMiddlesShown(const SurfacePatch* first) {
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  COLORREF colour = (COLORREF)PaletteEntryRGB((uint8_t)SurfLineColor2);
  int shown = 0, all = 0;
  auto look = [&](const CurveRecord* curve, double t) {
    Vec3 at;
    CurvePoint(&at, curve, t);
    ++all;
    shown += e2e::ColourNear(dc, e2e::PixelOf(at), colour) ? 1 : 0;
  };
  for (const SurfacePatch* p = first; p; p = p->next) {
    for (int32_t j = 0; j <= p->nv; ++j)
      for (int32_t i = 0; i < p->nu; ++i) look(&p->uIsoCurves[j], i + 0.5);
    for (int32_t i = 0; i <= p->nu; ++i)
      for (int32_t j = 0; j < p->nv; ++j) look(&p->vIsoCurves[i], j + 0.5);
  }
  ReleaseDC(ViewWindow, dc);
  return std::to_string(shown) + " of " + std::to_string(all);
}

// The pixels of the view that differ between two pictures.
int DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t k = 0; k < a.size(); ++k) n += a[k] != b[k];
  return n;
}

// A slab whose top carries a curved sheet of 3 x 2 cells reaching past the slab, the picture
// drawn, the modify-surface tool chosen with the mouse.
POLY* SheetOnSlab(Vec3* offset) {
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  POLY* top = SlabTop();
  if (!top) return nullptr;
  double z = top->edges->point->pos.z;
  *offset = Vec3{-3, -2, z};
  surface_samples::GiveSurface(top, surface_samples::SheetPatch(3, 2, *offset), 0.01);
  e2e::Command(kCommandRedraw);
  e2e::ClickItem(kButtonFreeForm);
  e2e::ClickItem(kSubModifySurface);
  return top;
}

std::string EditState() {
  return "editing " + std::to_string(SurfEditMode) + " patches " +
         (EditPatches ? std::to_string(EditPatches->nu) + "x" + std::to_string(EditPatches->nv)
                      : std::string("none"));
}

void DragANode() {
  Vec3 offset;
  POLY* top = SheetOnSlab(&offset);
  ChildReport(std::string("sheet ") + (top ? "made" : "missing"));
  if (!top) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  std::vector<uint32_t> before = e2e::ViewPixels();
  std::string wireBefore = WireMiddlesShown(top->surface->patches);
  Vec3 z0 = *GridNodePoint(top->surface->patches, 1, 1);
  // a click on the face, away from its grid, starts the edit
  PressAt(surface_samples::SheetPoint(2.5, 0.5, offset));
  ChildReport("tool " + std::to_string(CurConstr) + ", " + EditState());
  ChildReport("the face's wire is drawn " +
              std::to_string(DifferentPixels(before, e2e::ViewPixels()) > 0));
  // the edited surface's wire stands in the surface line colour while the tool runs, and a
  // redraw of the view draws it again
  ChildReport("its iso-curve pieces in the wire colour: before the edit " + wireBefore +
              ", editing " +
              WireMiddlesShown(EditPatches));
  e2e::Command(kCommandRedraw);
  ChildReport("after a redraw while editing " + WireMiddlesShown(EditPatches));

  // the node (1, 1): pressed, lifted by 1.2 along the normal in steps, placed by a click
  MoveMouseTo(z0);
  PressAt(z0);
  ChildReport("after the press on the node: tool " + std::to_string(CurConstr));
  for (int k = 1; k <= 6; ++k) MoveMouseTo(Vec3{z0.x, z0.y, z0.z + 0.2 * k});
  PressAt(Vec3{z0.x, z0.y, z0.z + 1.2});
  Vec3* node = EditPatches ? GridNodePoint(EditPatches, 1, 1) : nullptr;
  char lifted[96];
  snprintf(lifted, sizeof lifted, "%.1f", node ? node->z - z0.z : -99.0);
  ChildReport("after the second click: tool " + std::to_string(CurConstr) + ", node lifted by " +
              lifted);

  // the right button keeps the edit
  POINT aside = e2e::PixelOf(Vec3{9, 6, 0});
  e2e::Click(ViewWindow, (int)aside.x, (int)aside.y, true);
  std::vector<POLY*> faces = SurfaceFaces(false);
  POLY* face = faces.size() == 1 ? faces[0] : nullptr;
  Vec3* moved = face ? GridNodePoint(face->surface->patches, 1, 1) : nullptr;
  snprintf(lifted, sizeof lifted, "%.1f", moved ? moved->z - z0.z : -99.0);
  ChildReport("kept: faces " + std::to_string(faces.size()) + ", " + EditState() +
              ", the face's node lifted by " + lifted + ", mesh " +
              std::to_string(face && face->surface->triangles != nullptr) +
              ", in the slab's place " + std::to_string(face && face != top));
  e2e::Command(kCommandRedraw);
  std::vector<uint32_t> after = e2e::ViewPixels();
  ChildReport("the picture changed " + std::to_string(DifferentPixels(before, after) > 50));

  e2e::Key(ViewWindow, 'U');
  faces = SurfaceFaces(false);
  face = faces.size() == 1 ? faces[0] : nullptr;
  moved = face ? GridNodePoint(face->surface->patches, 1, 1) : nullptr;
  snprintf(lifted, sizeof lifted, "%.1f", moved ? moved->z - z0.z : -99.0);
  e2e::Command(kCommandRedraw);
  ChildReport("U: faces " + std::to_string(faces.size()) + ", node lifted by " + lifted +
              ", drawn as before " + std::to_string(DifferentPixels(before, e2e::ViewPixels()) == 0));
  e2e::Key(ViewWindow, 'U', e2e::kCtrl);
  faces = SurfaceFaces(false);
  moved = faces.size() == 1 ? GridNodePoint(faces[0]->surface->patches, 1, 1) : nullptr;
  snprintf(lifted, sizeof lifted, "%.1f", moved ? moved->z - z0.z : -99.0);
  ChildReport(std::string("Ctrl+U: node lifted by ") + lifted);
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

void InsertAndEscape() {
  Vec3 offset;
  POLY* top = SheetOnSlab(&offset);
  if (!top) {
    ChildReport("sheet missing");
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  std::string kept = SurfaceBytes(top->surface->patches);
  std::vector<uint32_t> before = e2e::ViewPixels();
  PressAt(surface_samples::SheetPoint(2.5, 0.5, offset));
  ChildReport(EditState());
  // the v-iso-curve u = 1 at v = 1.5 (the middle of cell row 1); Insert adds the row there
  Vec3 onCurve;
  CurvePoint(&onCurve, &EditPatches->vIsoCurves[1], 1.5);
  MoveMouseTo(onCurve);
  ChildReport("snap on a curve " + std::to_string(SurfSnapState == kSurfSnapCurve));
  e2e::Key(ViewWindow, VK_INSERT, e2e::kExtended);
  ChildReport("Insert: " + EditState());
  e2e::Key(ViewWindow, VK_ESCAPE);
  MoveMouseTo(Vec3{9, 6, 0});  // away from the face, as after the other test's last click
  e2e::Command(kCommandRedraw);
  std::vector<POLY*> faces = SurfaceFaces(false);
  ChildReport("Escape: " + EditState() + ", faces " + std::to_string(faces.size()) +
              ", the same face " + std::to_string(faces.size() == 1 && faces[0] == top) +
              ", its surface byte for byte " +
              std::to_string(SurfaceBytes(top->surface->patches) == kept) + ", drawn as before " +
              std::to_string(DifferentPixels(before, e2e::ViewPixels()) == 0));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

std::string CurveState() {
  return "tool " + std::to_string(CurConstr) + ", curve " +
         (EditCurve ? std::to_string(EditCurve->n) + " segments" : std::string("none"));
}

std::string Rounded(double v) {
  char text[32];
  snprintf(text, sizeof text, "%.1f", fabs(v) < 0.05 ? 0.0 : v);
  return text;
}

// A slab drawn with the mouse, its top; null (the run closed) when it is missing.
POLY* PlainSlabTop() {
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  POLY* top = SlabTop();
  if (!top) {
    ChildReport("slab missing");
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
  }
  return top;
}

void EditACurve() {
  POLY* top = PlainSlabTop();
  if (!top) return;
  double z = top->edges->point->pos.z;
  e2e::Command(kCommandRedraw);
  std::vector<uint32_t> before = e2e::ViewPixels();
  e2e::ClickItem(kButtonFreeForm);
  e2e::ClickItem(kSubModifySurface);
  // the top's edge along y = 4 (the side nearest the viewer's left): a click on its middle
  MoveMouseTo(Vec3{3, 4, z});
  PressAt(Vec3{3, 4, z});
  ChildReport("the edge clicked: " + CurveState() + ", the top's curve " +
              std::to_string(EditCurvePoly == top));
  if (!EditCurve) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  // the node nearest (6, 4): pressed, dragged out by (1, 1) in the top's plane, placed
  int32_t k = 0;
  for (int32_t i = 0; i <= EditCurve->n; ++i) {
    const Vec3& p = EditCurve->nodes[i].position;
    if (fabs(p.x - 6) + fabs(p.y - 4) < 1e-6) k = i;
  }
  Vec3 node = EditCurve->nodes[k].position;
  MoveMouseTo(node);
  PressAt(node);
  ChildReport("the node pressed: tool " + std::to_string(CurConstr) + ", dragging a node " +
              std::to_string(ModCurveMode() == 1));
  for (int step = 1; step <= 5; ++step)
    MoveMouseTo(Vec3{node.x + 0.2 * step, node.y + 0.2 * step, z});
  PressAt(Vec3{node.x + 1, node.y + 1, z});
  Vec3 moved = EditCurve->nodes[k].position;
  ChildReport("placed: " + CurveState() + ", the node moved by " + Rounded(moved.x - node.x) +
              " " + Rounded(moved.y - node.y) + " " + Rounded(moved.z - node.z));
  // Insert on the middle of the segment from that node on
  Vec3 onCurve;
  CurvePoint(&onCurve, EditCurve, k < EditCurve->n ? k + 0.5 : k - 0.5);
  // the mouse two pixels beside the curve there, where no edge of the model lies: the view
  // snaps onto the curve under edit and shows its snap mark on it
  MoveMouseTo(Vec3{12, 10, 0});
  std::vector<uint32_t> unmarked = e2e::ViewPixels();
  POINT on = e2e::PixelOf(onCurve);
  MoveMouseToPixel(POINT{on.x + 2, on.y + 2});
  std::vector<uint32_t> marked = e2e::ViewPixels();
  Vec3 snapped;
  ProjectPoint(&snapped, &SurfSnap.point);
  bool markOnSnap = fabs(CurrentCursor.markX - snapped.x) <= 1 &&
                    fabs(CurrentCursor.markY - snapped.y) <= 1;
  int ringPixels = 0;
  for (int dy = -7; dy <= 7; ++dy)
    for (int dx = -7; dx <= 7; ++dx) {
      POINT at = {CurrentCursor.markX + dx, CurrentCursor.markY + dy};
      ringPixels += e2e::ViewPixelAt(marked, at) != e2e::ViewPixelAt(unmarked, at);
    }
  ChildReport("beside the curve: a snap of the tool's own " +
              std::to_string(GravityHit.kind == kGravityToolPoint) + ", on the curve under edit " +
              std::to_string(SurfSnapState == kSurfSnapCurve && SurfSnap.curve == EditCurve) +
              ", the mark on the snapped point " + std::to_string(markOnSnap) +
              ", off the mouse " +
              std::to_string(CurrentCursor.markX != on.x + 2 || CurrentCursor.markY != on.y + 2) +
              ", the mark drawn " + std::to_string(SnapMarkShown && ringPixels > 0));
  MoveMouseTo(onCurve);
  e2e::Key(ViewWindow, VK_INSERT, e2e::kExtended);
  ChildReport("Insert: " + CurveState());
  // the right button writes the curve back
  POINT aside = e2e::PixelOf(Vec3{12, 10, 0});
  e2e::Click(ViewWindow, (int)aside.x, (int)aside.y, true);
  POLY* now = SlabTop();
  int32_t segments = now && now->curve ? now->curve->n : 0;
  ChildReport("kept: " + CurveState() + ", the top replaced " + std::to_string(now && now != top) +
              ", its curve " + std::to_string(segments) + " segments, vertices past the nodes " +
              std::to_string(now && now->count > segments));
  e2e::Command(kCommandRedraw);
  std::vector<uint32_t> after = e2e::ViewPixels();
  Vec3 out = {node.x + 0.6, node.y + 0.6, z};  // inside the bulge, outside the old top
  ChildReport("the bulge is drawn " +
              std::to_string(e2e::ViewPixelAt(after, out) != e2e::ViewPixelAt(before, out)));
  // the curve taken again and dropped with the panel's commit item: only its nodes stay
  const int kItemCommit = 5181;
  MoveMouseTo(moved);
  PressAt(moved);
  ChildReport("the corner clicked: " + CurveState());
  e2e::ClickItem(kItemCommit);
  POLY* dropped = SlabTop();
  ChildReport("dropped: tool " + std::to_string(ConstrActive ? CurConstr : 0) + ", the top has a curve " +
              std::to_string(dropped && dropped->curve != nullptr) + ", vertices " +
              std::to_string(dropped ? dropped->count : 0));
  e2e::Key(ViewWindow, 'U');
  e2e::Key(ViewWindow, 'U');
  now = SlabTop();
  e2e::Command(kCommandRedraw);
  ChildReport("U: the top has a curve " + std::to_string(now && now->curve != nullptr) +
              ", vertices " + std::to_string(now ? now->count : 0) + ", drawn as before " +
              std::to_string(DifferentPixels(before, e2e::ViewPixels()) == 0));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// The panel's switches of the curve tool. With the normal-plane switch (5176) a dragged node
// leaves the top's plane along the line across the curve's local plane; with the fixed-partner
// switch (5174) a dragged tangent handle leaves its partner as it was, and without it the
// partner turns into line with the handle, keeping its length. Escape drops the edit.
void CurveToolSwitches() {
  const int kItemFixedPartner = 5174, kItemNormalPlane = 5176;
  POLY* top = PlainSlabTop();
  if (!top) return;
  double z = top->edges->point->pos.z;
  e2e::ClickItem(kButtonFreeForm);
  e2e::ClickItem(kSubModifySurface);
  MoveMouseTo(Vec3{3, 4, z});
  PressAt(Vec3{3, 4, z});
  ChildReport("the edge clicked: " + CurveState());
  if (!EditCurve) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  auto nodeAt = [](double x, double y) {
    for (int32_t i = 0; i <= EditCurve->n; ++i) {
      const Vec3& p = EditCurve->nodes[i].position;
      if (fabs(p.x - x) + fabs(p.y - y) < 1e-6) return i;
    }
    return (int32_t)-1;
  };
  // the node at (6, 4) dragged with the normal-plane switch pressed: it rises from the top
  e2e::ClickItem(kItemNormalPlane);
  int32_t k = nodeAt(6, 4);
  Vec3 node = EditCurve->nodes[k].position;
  MoveMouseTo(node);
  PressAt(node);
  ChildReport("switch 5176 pressed " + std::to_string(GetPanelItemState(kItemNormalPlane) != 0) +
              ", the node pressed: tool " + std::to_string(CurConstr) + ", mode " +
              std::to_string(ModCurveMode()));
  for (int step = 1; step <= 5; ++step) MoveMouseTo(Vec3{node.x, node.y, node.z + 0.2 * step});
  PressAt(Vec3{node.x, node.y, node.z + 1});
  Vec3 moved = EditCurve->nodes[k].position;
  ChildReport("placed: " + CurveState() + ", the node moved by " + Rounded(moved.x - node.x) +
              " " + Rounded(moved.y - node.y) + " " + Rounded(moved.z - node.z));
  e2e::ClickItem(kItemNormalPlane);

  // the outgoing handle of the node at (0, 0), pressed on the curve just after the node
  int32_t b = nodeAt(0, 0);
  bool closed = (EditCurvePoly->attr & kPolyClosed) != 0;
  int32_t n = EditCurve->n;
  auto partner = [&]() -> Vec3* {
    if (b > 0) return &EditCurve->nodes[b].incoming;
    return closed ? &EditCurve->nodes[n].incoming : nullptr;
  };
  auto dragHandle = [&](const Vec3& by) {
    Vec3 at;
    CurvePoint(&at, EditCurve, b + 0.2);
    MoveMouseTo(at);
    PressAt(at);
    int mode = ModCurveMode();
    const Vec3& p = EditCurve->nodes[b].position;
    const Vec3& h = EditCurve->nodes[b].outgoing;
    Vec3 to = {p.x + h.x + by.x, p.y + h.y + by.y, p.z + h.z + by.z};
    for (int step = 1; step <= 4; ++step)
      MoveMouseTo(Vec3{p.x + h.x + by.x * step / 4, p.y + h.y + by.y * step / 4, z});
    PressAt(to);
    return mode;
  };
  e2e::ClickItem(kItemFixedPartner);
  Vec3 handleBefore = EditCurve->nodes[b].outgoing;
  Vec3 partnerBefore = partner() ? *partner() : Vec3{0, 0, 0};
  int mode = dragHandle(Vec3{1, -1, 0});
  Vec3 handle = EditCurve->nodes[b].outgoing;
  ChildReport("switch 5174 pressed " + std::to_string(GetPanelItemState(kItemFixedPartner) != 0) +
              ", mode " + std::to_string(mode) + ", the handle moved " +
              std::to_string(!VecEqual(&handle, &handleBefore)) + ", a partner " +
              std::to_string(partner() != nullptr) + " left as it was " +
              std::to_string(partner() && VecEqual(partner(), &partnerBefore)));
  e2e::ClickItem(kItemFixedPartner);
  double length = partner() ? VecLength(partner()) : 0;
  mode = dragHandle(Vec3{-1, 1.5, 0});
  Vec3 unitHandle, unitPartner;
  VecNormalize(&unitHandle, &EditCurve->nodes[b].outgoing);
  if (partner()) VecNormalize(&unitPartner, partner());
  Vec3 gap;
  VecSub(&gap, &unitHandle, &unitPartner);
  ChildReport("switch 5174 released " + std::to_string(GetPanelItemState(kItemFixedPartner) == 0) +
              ", mode " + std::to_string(mode) + ", the partner in line with the handle " +
              std::to_string(partner() && VecLength(&gap) < 1e-9) + ", its length kept " +
              std::to_string(partner() && length > 0.1 && fabs(VecLength(partner()) - length) < 1e-9));
  e2e::Key(ViewWindow, VK_ESCAPE);
  POLY* now = SlabTop();
  ChildReport("Escape: " + CurveState() + ", the top as it was " +
              std::to_string(now == top && !now->curve && now->count == 4));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// The slab's top selected with the selection tool, then a click on empty space with the
// modify-surface tool: a patch fills the top (built with the exact boundary, the switch left as
// it was); the right button puts the face in the top's place, and U takes it back.
void FillTheSelectedTop() {
  const int kItemExactBoundary = 5179;
  POLY* top = PlainSlabTop();
  if (!top) return;
  double z = top->edges->point->pos.z;
  e2e::ClickModelPoint(Vec3{3, 2, z});
  ChildReport("the top selected " + std::to_string(SelPoly == top));
  int exact = GetPanelItemState(kItemExactBoundary) ? 1 : 0;
  e2e::ClickItem(kButtonFreeForm);
  e2e::ClickItem(kSubModifySurface);
  MoveMouseTo(Vec3{14, 12, 0});
  PressAt(Vec3{14, 12, 0});
  ChildReport("empty space clicked: tool " + std::to_string(CurConstr) + ", " + EditState() +
              ", the top under edit " + std::to_string(EditSurfPoly == top) +
              ", the exact-boundary switch as it was " +
              std::to_string((GetPanelItemState(kItemExactBoundary) ? 1 : 0) == exact));
  POINT aside = e2e::PixelOf(Vec3{14, 12, 0});
  e2e::Click(ViewWindow, (int)aside.x, (int)aside.y, true);
  std::vector<POLY*> faces = SurfaceFaces(false);
  POLY* face = faces.size() == 1 ? faces[0] : nullptr;
  ChildReport("kept: faces " + std::to_string(faces.size()) + ", in the top's place " +
              std::to_string(face && face != top && SlabTop() == face) + ", mesh " +
              std::to_string(face && face->surface->triangles != nullptr));
  e2e::Key(ViewWindow, 'U');
  ChildReport("U: faces " + std::to_string(SurfaceFaces(false).size()));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// A constructor square drawn with the constructor tool and selected, filled with a patch by the
// modify-surface tool (a click on empty space) and kept with the right button: the face keeps
// the constructor bit aside. The face clicked again and the commit item pressed: the surface is
// dropped and the square is a constructor polygon again in the face's place; U gives the face
// back.
void DropTheSurface() {
  const int kButtonCnstr = 4396, kSubCnstrOutline = 4517, kButtonSelect = 4387;
  const int kItemCommit = 5181;
  const Vec3 corners[4] = {{1, 1, 0}, {7, 1, 0}, {7, 7, 0}, {1, 7, 0}};
  const int kCommandShowConstructors = 314;  // Display > Display Constructors
  if (!GetPanelItemState(kItemShowConstructors)) e2e::Command(kCommandShowConstructors);
  e2e::ClickItem(kButtonCnstr);
  e2e::ClickItem(kSubCnstrOutline);
  if (!CloseSwitch()) e2e::ClickItem(kItemClosePoly);
  for (const Vec3& c : corners) e2e::ClickModelPoint(c);
  e2e::ClickModelPoint(corners[0]);
  // the polygon of the constructor (the constructors hang under their own head)
  auto constructorPolygon = [] {
    POLY* found = nullptr;
    for (Node* c = CnstrHead.child; c; c = NextSibling(c))
      if (NodeKind(c) == kKindCnstr && static_cast<CNSTR*>(c)->chain)
        found = static_cast<POLY*>(static_cast<CNSTR*>(c)->chain);
    return found;
  };
  POLY* square = constructorPolygon();
  auto flags = [](const POLY* p) {
    return std::string("constructor ") + std::to_string(p && (p->attr & kPolyCnstr) != 0) +
           ", kept aside " + std::to_string(p && (p->drawFlags & kDrawKeptCnstr) != 0) +
           ", surface " + std::to_string(p && p->surface && p->surface->patches != nullptr);
  };
  ChildReport("drawn: " + flags(square));
  if (!square) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  e2e::ClickItem(kButtonSelect);
  e2e::ClickModelPoint(Vec3{4, 1, 0});
  ChildReport("constructors shown " + std::to_string(GetPanelItemState(kItemShowConstructors) != 0) +
              ", selected " + std::to_string(SelPoly == square));
  e2e::ClickItem(kButtonFreeForm);
  e2e::ClickItem(kSubModifySurface);
  MoveMouseTo(Vec3{12, 10, 0});
  PressAt(Vec3{12, 10, 0});
  ChildReport("empty space clicked: " + EditState());
  POINT aside = e2e::PixelOf(Vec3{12, 10, 0});
  e2e::Click(ViewWindow, (int)aside.x, (int)aside.y, true);
  POLY* face = constructorPolygon();
  ChildReport("kept: in the square's place " + std::to_string(face && face != square) + ", " +
              flags(face));
  if (!face || !face->surface) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  e2e::ClickItem(kSubModifySurface);
  const Vec3 inside = {4, 4, 0};
  MoveMouseTo(inside);
  PressAt(inside);
  ChildReport("the face clicked: " + EditState());
  e2e::ClickItem(kItemCommit);
  POLY* dropped = constructorPolygon();
  ChildReport("commit item: tool " + std::to_string(ConstrActive ? CurConstr : 0) +
              ", in the face's place " + std::to_string(dropped && dropped != face) + ", " +
              flags(dropped) + ", vertices " + std::to_string(dropped ? dropped->count : 0));
  e2e::Key(ViewWindow, 'U');
  POLY* back = constructorPolygon();
  ChildReport("U: the face back " + std::to_string(back == face) + ", " + flags(back));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(DropTheSurface) {
  e2e::StartDriven(DropTheSurface);
}

CHILD_SCENARIO(DragANode) {
  e2e::StartDriven(DragANode);
}

CHILD_SCENARIO(InsertAndEscape) {
  e2e::StartDriven(InsertAndEscape);
}

CHILD_SCENARIO(EditACurve) {
  e2e::StartDriven(EditACurve);
}

CHILD_SCENARIO(CurveToolSwitches) {
  e2e::StartDriven(CurveToolSwitches);
}

CHILD_SCENARIO(FillTheSelectedTop) {
  e2e::StartDriven(FillTheSelectedTop);
}

TEST(SurfaceModTool, AGridNodeDraggedAndKeptIsOneUndoStep) {
  e2e::ExpectReport("DragANode",
      "sheet made\n"
      "tool 122, editing 1 patches 3x2\n"
      "the face's wire is drawn 1\n"
      "its iso-curve pieces in the wire colour: before the edit 0 of 17, editing 17 of 17\n"
      "after a redraw while editing 17 of 17\n"
      "after the press on the node: tool 49\n"
      "after the second click: tool 122, node lifted by 1.2\n"
      "kept: faces 1, editing 0 patches none, the face's node lifted by 1.2, mesh 1, in the slab's place 1\n"
      "the picture changed 1\n"
      "U: faces 1, node lifted by 0.0, drawn as before 1\n"
      "Ctrl+U: node lifted by 1.2\n"
      "model check boxes 0\n");
}

TEST(SurfaceModTool, InsertAddsARowAndEscapeLeavesTheFaceAsItWas) {
  e2e::ExpectReport("InsertAndEscape",
      "editing 1 patches 3x2\n"
      "snap on a curve 1\n"
      "Insert: editing 1 patches 3x3\n"
      "Escape: editing 0 patches none, faces 1, the same face 1, its surface byte for byte 1, "
      "drawn as before 1\n"
      "model check boxes 0\n");
}

TEST(SurfaceModTool, ACurveNodeDraggedAndANodeInsertedBulgeThePolygon) {
  e2e::ExpectReport("EditACurve",
      "the edge clicked: tool 122, curve 4 segments, the top's curve 1\n"
      "the node pressed: tool 132, dragging a node 1\n"
      "placed: tool 122, curve 4 segments, the node moved by 1.0 1.0 0.0\n"
      "beside the curve: a snap of the tool's own 1, on the curve under edit 1, the mark on the "
      "snapped point 1, off the mouse 1, the mark drawn 1\n"
      "Insert: tool 122, curve 5 segments\n"
      "kept: tool 0, curve none, the top replaced 1, its curve 5 segments, vertices past the nodes 1\n"
      "the bulge is drawn 1\n"
      "the corner clicked: tool 122, curve 5 segments\n"
      "dropped: tool 0, the top has a curve 0, vertices 5\n"
      "U: the top has a curve 0, vertices 4, drawn as before 1\n"
      "model check boxes 0\n");
}

TEST(SurfaceModTool, TheCurveToolsSwitchesLiftANodeAndHoldATangentsPartner) {
  e2e::ExpectReport("CurveToolSwitches",
      "the edge clicked: tool 122, curve 4 segments\n"
      "switch 5176 pressed 1, the node pressed: tool 132, mode 1\n"
      "placed: tool 122, curve 4 segments, the node moved by 0.0 0.0 1.0\n"
      "switch 5174 pressed 1, mode 2, the handle moved 1, a partner 1 left as it was 1\n"
      "switch 5174 released 1, mode 2, the partner in line with the handle 1, its length kept 1\n"
      "Escape: tool 0, curve none, the top as it was 1\n"
      "model check boxes 0\n");
}

TEST(SurfaceModTool, AClickOnEmptySpaceFillsTheSelectedPolygon) {
  e2e::ExpectReport("FillTheSelectedTop",
      "the top selected 1\n"
      "empty space clicked: tool 122, editing 1 patches 1x1, the top under edit 1, the exact-boundary switch as it was 1\n"
      "kept: faces 1, in the top's place 1, mesh 1\n"
      "U: faces 0\n"
      "model check boxes 0\n");
}

TEST(SurfaceModTool, TheCommitItemGivesAConstructorPolygonBackWithoutItsSurface) {
  e2e::ExpectReport("DropTheSurface",
      "drawn: constructor 1, kept aside 0, surface 0\n"
      "constructors shown 1, selected 1\n"
      "empty space clicked: editing 1 patches 1x1\n"
      "kept: in the square's place 1, constructor 0, kept aside 1, surface 1\n"
      "the face clicked: editing 1 patches 1x1\n"
      "commit item: tool 0, in the face's place 1, constructor 1, kept aside 0, surface 0, vertices 4\n"
      "U: the face back 1, constructor 0, kept aside 1, surface 1\n"
      "model check boxes 0\n");
}

}  // namespace

