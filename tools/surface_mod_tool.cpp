// The surface modification tool: a free-form face clicked is copied into the surface edit, its
// grid nodes and tangents are dragged with the Grid tool, Insert adds an iso-curve on the
// patch under the snap; END puts a copy of the face with the edited patches in the face's
// place (one undo step), ESC drops the edit and leaves the face as it was. A click on an edge
// or vertex of a polygon edits the polygon's curve instead (its nodes and tangents dragged
// with the curve tool, Insert and Delete adding and removing nodes), flattened back at END.
// A click on empty space with a polygon selected fills it with a patch and edits that.
// Owns the curve under edit and the counts and tolerance saved at the start.
#include "tools/surface_tools.h"
#include "tools/tools.h"

#include <math.h>
#include <string.h>

#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/drawing_tools.h"
#include "interaction/interaction.h"
#include "interaction/tool_state_service.h"
#include "model/model.h"
#include "panels/panels.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "surfaces/boundary_fill.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"
#include "tools/curve_poly_service.h"

CurveRecord* EditCurve = nullptr;
POLY* EditCurvePoly = nullptr;

namespace {

const int kPromptModSurf = 8495, kPromptModSurfEditing = 8496;
const int kKeyInsert = 10285, kKeyDelete = 10286;
const int kAskHitTest = 20;
const double kNodeTolerance = 0.0001;
// The state flag of a polygon whose curve is under edit, and the mark asking to drop its curve.
const uint8_t kStateCurveEdited = 0x80, kStateDropCurve = 0x40;

struct ModSurfSaved {
  int32_t countU, countV;
};
ModSurfSaved Saved;

void RedrawCountItems() {
  RedrawItem(kItemSurfCountU);
  RedrawItem(kItemSurfCountV);
}

void DisableCountItems() {
  DisableItem(kItemSurfFixedU);
  DisableItem(kItemSurfCountU);
  DisableItem(kItemSurfFixedV);
  DisableItem(kItemSurfCountV);
}

// The end of every branch of ESC and END: the counts and the tolerance as they were before
// the tool (a tolerance typed meanwhile stays: it went into SavedTessTolerance too).
void RestoreSettings() {
  EnableItem(kItemSurfCountU);
  EnableItem(kItemSurfFixedU);
  EnableItem(kItemSurfCountV);
  EnableItem(kItemSurfFixedV);
  SurfacePanel.countU = Saved.countU;
  SurfacePanel.countV = Saved.countV;
  DefaultTessTolerance = SurfacePanel.tessTolerance = SavedTessTolerance;
  RedrawCountItems();
  RedrawItem(kItemSurfTolerance);
}

bool SnapOnPolygon() {
  return (GravityHit.kind == kGravityEdge || GravityHit.kind == kGravityPoint) &&
         GravityHit.polygon && GravityHit.point;
}

// The polygon a surface is made inside: the one selected last while it is still selected (the
// view's picking under the mouse takes LastSelPoly over, so that a click on empty space finds
// none there), else LastSelPoly.
POLY* PolygonToFill() {
  if (SelPoly && (SelPoly->state & kStateSelected) && NodeKind(SelPoly) == kKindPoly) return SelPoly;
  return LastSelPoly;
}

bool CurrentSurfaceHasPatches() {
  POLY* s = GetCurSurfacePoly();
  return s && s->surface && s->surface->patches;
}

void SendCursorMovedToView() {
  if (ViewWindow) SendMessageA(ViewWindow, kViewMsgCursorMoved, 0, 0);
}

// ---- starting an edit ---------------------------------------------------------------------------

int StartCurveEdit() {
  POLY* p = GravityHit.polygon;
  CurveRecord* curve = nullptr;
  if (p->curve) {
    curve = CopyCurve(p->curve, nullptr);
  } else if (MakePolyCurve(p, 0)) {
    curve = p->curve;  // the polygon's new curve is taken away from it
    p->curve = nullptr;
  }
  if (!curve) return 0;
  EditCurve = curve;
  EditCurvePoly = p;
  SurfacePanel.countU = curve->n;
  SurfacePanel.countV = 0;
  RedrawCountItems();
  DisableCountItems();
  ClearGravity();
  RemoveDepthList(p);
  p->state = (uint8_t)((p->state | kStateCurveEdited) & ~kStateDropCurve);
  DrawModel(&ModelHead);
  return 1;
}

// The edit of the patches in EditPatches over EditSurfPoly begins: the counts shown are the
// first patch's, the polygon leaves the depth list while its wire is drawn.
int BeginEdit() {
  SurfacePanel.countU = EditPatches->nu;
  SurfacePanel.countV = EditPatches->nv;
  RedrawCountItems();
  DisableCountItems();
  RemoveDepthList(EditSurfPoly);
  ResetSurfGravity();
  SurfEditMode = 1;
  DrawModel(&ModelHead);
  DrawEditSurface();
  return 1;
}

int StartSurfaceEdit() {
  POLY* surface = GetCurSurfacePoly();
  if (!surface || !surface->surface || !surface->surface->patches) return 0;
  EditSurfPoly = surface;
  EditPatches = CopyPatches(surface->surface->patches, surface, nullptr);
  if (!EditPatches) {
    EditSurfPoly = nullptr;
    return 0;
  }
  if (surface->surface->tessTolerance > 0)
    DefaultTessTolerance = SurfacePanel.tessTolerance = surface->surface->tessTolerance;
  RedrawItem(kItemSurfTolerance);
  return BeginEdit();
}

// A surface made inside the selected polygon: a cap for three vertices, else one patch over
// its four sides, built with the exact boundary and the polygon alone as the boundary loop.
// The polygon stays EditSurfPoly even without a surface, so that END puts a plain copy of it
// in its place.
int StartSurfaceInPolygon() {
  POLY* p = PolygonToFill();
  EditSurfPoly = p;
  Node* link = p->link;
  uint16_t kind = p->kind, drawFlags = p->drawFlags;
  p->link = nullptr;
  p->kind |= kLastSibling;
  bool pressed = GetPanelItemState(kItemSurfExactBoundary) != 0;
  if (!pressed) PressPanelItem(kItemSurfExactBoundary);
  SurfacePatch* patch = p->count == 3 ? BuildCapPatch(p, 1) : BuildPatchFromBoundary(p, 1);
  if (!pressed) ReleasePanelItem(kItemSurfExactBoundary);
  p->link = link;
  p->kind = kind;
  p->drawFlags = drawFlags;
  if (!patch) return 0;
  patch->poly = p;
  EditPatches = patch;
  return BeginEdit();
}

int32_t HitTest(int32_t kind);

// The snap on the curve under edit at the mouse: a node, else a point of the curve. The view's
// snapping knows only the model's polygons, so the tool tests its own curve as the mouse moves
// and at a click.
bool SnapOnEditCurve() { return HitTest(-2) || HitTest(-1); }

bool SnapOnCurve() { return SurfSnapState == kSurfSnapCurve || SurfSnapState == kSurfSnapNode; }

int Click(int32_t flags) {
  if (EditCurve) {
    if (flags & kClickRight) return 0;
    if (SnapOnCurve() || SnapOnEditCurve()) CallRubber(kToolModCurve, 1, flags);
    return 1;
  }
  if (!CurrentSurfaceHasPatches() && SnapOnPolygon() && !SurfEditMode) return StartCurveEdit();
  if (SurfEditMode) {
    if (flags & kClickRight) return 0;
    if (SurfSnapState == kSurfSnapCurve || SurfSnapState == kSurfSnapNode) {
      SurfEditMode = 2;
      CallRubber(kToolGrid, 1, flags);
    }
    return 1;
  }
  if (!CurrentSurfaceHasPatches()) {
    if (GravityHit.kind == kGravityNone && PolygonToFill()) return StartSurfaceInPolygon();
    return 0;
  }
  return StartSurfaceEdit();
}

// ---- keys ---------------------------------------------------------------------------------------

// A node in the middle of the segment under t (not at a node): the segment halved by de
// Casteljau's rule, the neighbours' tangents on that side halved.
CurveRecord* CurveWithNodeAt(const CurveRecord* c, double t) {
  int32_t n = c->n;
  int32_t k = (int32_t)(t + 0.5);
  if (!(fabs(t - k) > kNodeTolerance) || t < 0 || t > n) return nullptr;
  int32_t m = (int32_t)(t + 1);
  if (m > n) m = n;
  CurveRecord* out = NewCurve(n + 1);
  if (!out) return nullptr;
  for (int32_t i = 0; i < m; ++i) out->nodes[i] = c->nodes[i];
  for (int32_t i = m; i <= n; ++i) out->nodes[i + 1] = c->nodes[i];
  const CurveNode &a = c->nodes[m - 1], &b = c->nodes[m];
  Vec3 p0 = a.position, p3 = b.position, p1, p2;
  VecScale(&p1, &a.outgoing, 1.0 / 3);
  VecAdd(&p1, &p0, &p1);
  VecScale(&p2, &b.incoming, 1.0 / 3);
  VecSub(&p2, &p3, &p2);
  Vec3 q0, q1, q2, r0, r1, s;
  auto mid = [](Vec3* o, const Vec3& x, const Vec3& y) {
    *o = Vec3{(x.x + y.x) / 2, (x.y + y.y) / 2, (x.z + y.z) / 2};
  };
  mid(&q0, p0, p1);
  mid(&q1, p1, p2);
  mid(&q2, p2, p3);
  mid(&r0, q0, q1);
  mid(&r1, q1, q2);
  mid(&s, r0, r1);
  CurveNode& fresh = out->nodes[m];
  fresh.position = s;
  VecSub(&fresh.incoming, &s, &r0);
  VecScale(&fresh.incoming, &fresh.incoming, 3);
  VecSub(&fresh.outgoing, &r1, &s);
  VecScale(&fresh.outgoing, &fresh.outgoing, 3);
  VecScale(&out->nodes[m - 1].outgoing, &out->nodes[m - 1].outgoing, 0.5);
  VecScale(&out->nodes[m + 1].incoming, &out->nodes[m + 1].incoming, 0.5);
  return out;
}

// The curve without node k (at a node only, more than one segment): the tangents of the
// neighbours on that side doubled.
CurveRecord* CurveWithoutNode(const CurveRecord* c, double t) {
  int32_t n = c->n;
  int32_t k = (int32_t)(t + 0.5);
  if (!(fabs(t - k) < kNodeTolerance) || k < 0 || k > n || n <= 1) return nullptr;
  CurveRecord* out = NewCurve(n - 1);
  if (!out) return nullptr;
  for (int32_t i = 0, o = 0; i <= n; ++i)
    if (i != k) out->nodes[o++] = c->nodes[i];
  if (k > 0) VecScale(&out->nodes[k - 1].outgoing, &out->nodes[k - 1].outgoing, 2);
  if (k < n) VecScale(&out->nodes[k].incoming, &out->nodes[k].incoming, 2);
  return out;
}

void ReplaceEditCurve(CurveRecord* curve) {
  EraseRubber(1);
  FreeBlock(EditCurve);
  EditCurve = curve;
  SurfacePanel.countU = curve->n;
  RedrawItem(kItemSurfCountU);
  DrawRubber(1);
  SendCursorMovedToView();
}

// Insert on an iso-curve: the snapped patch refined at the snapped parameter along the curve.
void InsertIsoCurve() {
  SurfacePatch* p = SurfSnap.patch;
  if (!p || !SurfSnap.curve) return;
  bool onV = SurfSnap.i >= 0;  // a v-iso-curve (u fixed): its parameter is v
  double t = SurfSnap.t;
  SurfacePatch* refined = onV ? InsertVIsoCurve(p, t) : InsertUIsoCurve(p, t);
  if (refined == p) return;
  ResetSurfGravity();
  EraseRubber(1);
  DrawModel(&ModelHead);
  DrawEditSurface();
  DrawRubber(1);
  SendCursorMovedToView();
}

int32_t Key(int32_t key) {
  if (key != kKeyInsert && key != kKeyDelete) return 0;
  if (EditCurve) {
    CurveRecord* c = nullptr;
    if (key == kKeyInsert && SurfSnapState == kSurfSnapCurve)
      c = CurveWithNodeAt(EditCurve, SurfSnap.t);
    else if (key == kKeyDelete && SurfSnapState == kSurfSnapNode)
      c = CurveWithoutNode(EditCurve, SurfSnap.t);
    if (c) ReplaceEditCurve(c);
  } else if (key == kKeyInsert && SurfEditMode && EditPatches && SurfSnapState == kSurfSnapCurve) {
    InsertIsoCurve();
  }
  return ASKED_FEATURE_HANDLED;
}

// ---- the end ------------------------------------------------------------------------------------

// The polygon moved to the plane its points span; false when they span none (a constructor
// polygon then goes onto the HyperPlane).
bool PutOnOwnPlane(POLY* copy) {
  PlaneEq eq;
  if (ComputePolyPlane(copy, &eq)) {
    PLANE* plane = FindPlane(&eq, nullptr);
    if (plane) {
      if (copy->plane != plane) {
        if (copy->plane) RemoveFromPlane(copy, copy->plane);
        AddToPlane(copy, plane);
      }
      return true;
    }
  }
  if (!(copy->attr & kPolyCnstr)) return false;
  if (copy->plane) RemoveFromPlane(copy, copy->plane);
  AddToPlane(copy, HyperPlane);
  copy->attr |= kPolyOnHyperPlane | kPolyOwnHyperPlane;
  return true;
}

void WriteCurveBack() {
  POLY* p = EditCurvePoly;
  p->state &= (uint8_t)~kStateCurveEdited;
  CurveRecord* keptCurve = p->curve;
  EDGE* keptEdges = p->edges;
  uint16_t keptCount = p->count;
  p->curve = nullptr;
  p->edges = nullptr;
  p->count = 0;
  POLY* copy = CopyPoly(p, 1);
  p->curve = keptCurve;
  p->edges = keptEdges;
  p->count = keptCount;
  if (!copy) {
    FreeBlock(EditCurve);
    EditCurve = nullptr;
    RedisplayPoly(p, 0);
    return;
  }
  copy->curve = EditCurve;
  EditCurve = nullptr;
  if (p->state & kStateDropCurve) {
    CurveToPoly(copy, 0);
    FreeBlock(copy->curve);
    copy->curve = nullptr;
  } else {
    CurveToPoly(copy, DefaultTessTolerance);
  }
  copy->state &= (uint8_t)~kStateDropCurve;
  p->state &= (uint8_t)~kStateDropCurve;
  if (!PutOnOwnPlane(copy)) {
    DeletePoly(copy);
    RedisplayPoly(p, 0);
    return;
  }
  UpdatePolyView(copy);
  CloseUndoStep();  // the written curve is a step of its own, whatever was done before it
  if (p->attr & kPolyHole) {
    Node* father = GetFather(p);
    if (father && NodeKind(father) == kKindPoly) {
      POLY* outer = static_cast<POLY*>(father);
      POLY* merged = CopyPoly(outer, 1);
      for (Node* h = outer->chain; merged && h; h = NextSibling(h)) {
        POLY* hole = h == p ? copy : static_cast<POLY*>(h);
        POLY* next = MergeTwoPolys(hole, merged);
        DeletePoly(merged);
        merged = next;
      }
      DeletePoly(copy);
      if (merged) InsertPolysInModel(outer, merged);
    } else {
      InsertPolysInModel(p, copy);
    }
  } else {
    POLY* merged = copy;
    for (Node* h = p->chain; merged && h; h = NextSibling(h)) {
      POLY* next = MergeTwoPolys(static_cast<POLY*>(h), merged);
      if (merged != copy) DeletePoly(merged);
      merged = next;
    }
    if (merged != copy) DeletePoly(copy);
    if (merged)
      InsertPolysInModel(p, merged);
    else
      RedisplayPoly(p, 0);
  }
  DrawModel(&ModelHead);
}

// A polygon that carries patches is a face: a constructor polygon's bit waits in its draw
// flags until the surface is dropped again.
void KeepConstructorBitAside(POLY* p) {
  if (!(p->attr & kPolyCnstr)) return;
  p->attr &= (uint8_t)~kPolyCnstr;
  p->drawFlags |= kDrawKeptCnstr;
}

bool CarriesPatches(const POLY* p) { return p->surface && p->surface->patches; }

void WriteSurfaceBack() {
  if (!EditSurfPoly) {
    FreeSurfacePatches(EditPatches);
    EditPatches = nullptr;
    EndSurfaceEdit(0);
    return;
  }
  POLY* copy = CopyPolyWithoutSurface(EditSurfPoly, 0);
  // the face itself (back in the model without a copy, else held for undo) keeps its flags as
  // they were: the commit item took the bit back on it for the copy, which drops the surface
  if (CarriesPatches(EditSurfPoly)) KeepConstructorBitAside(EditSurfPoly);
  if (!copy) {
    FreeSurfacePatches(EditPatches);
    EditPatches = nullptr;
    EndSurfaceEdit(0);  // the face goes back where it was
    return;
  }
  if (EditPatches) {
    // only a copy that gets patches is a face; without them it is the polygon it was made from
    KeepConstructorBitAside(copy);
    for (SurfacePatch* p = EditPatches; p; p = p->next) p->poly = copy;
    copy->attr |= kPolyClosed;
    if (!copy->plane) AddToPlane(copy, BasePlane);
  }
  CloseUndoStep();  // the edited surface is a step of its own
  InsertPolysInModel(EditSurfPoly, copy);
  RemoveDepthList(copy);  // the end of the edit puts it into the depth list with its new mesh
  EditSurfPoly = copy;
  EndSurfaceEdit(1);
}

void EndTool(bool commit) {
  if (EditCurve) {
    if (commit) {
      WriteCurveBack();
    } else {
      FreeBlock(EditCurve);
      EditCurve = nullptr;
      EditCurvePoly->state &= (uint8_t)~(kStateCurveEdited | kStateDropCurve);
      RedisplayPoly(EditCurvePoly, 0);
      DrawModel(&ModelHead);
    }
  } else if (commit) {
    WriteSurfaceBack();
  } else {
    FreeSurfacePatches(EditPatches);
    EditPatches = nullptr;
    EndSurfaceEdit(0);
  }
  // the polygons of this edit are not the next tool's
  EditSurfPoly = nullptr;
  EditCurvePoly = nullptr;
  RestoreSettings();
}

// ---- the curve under edit: drawing and the hit test --------------------------------------------

void DrawEditedCurve() {
  if (!EditCurve) return;
  DrawCurveRange(EditCurve, 0, EditCurve->n);
  for (int32_t i = 0; i <= EditCurve->n; ++i) DrawPointMark(&EditCurve->nodes[i].position);
}

int32_t HitTest(int32_t kind) {
  if (!EditCurve) return 0;
  if (kind == -2) {
    SurfSnapState = 0;  // a hit of an earlier test does not outlive this one
    for (int32_t i = 0; i <= EditCurve->n; ++i) {
      Vec3 s;
      ProjectPoint(&s, &EditCurve->nodes[i].position);
      if (NearCursor(&s)) {
        SurfSnap = SurfSnapResult{nullptr, i, -1, EditCurve, (double)i, 0, 0,
                                  EditCurve->nodes[i].position};
        SurfSnapState = kSurfSnapNode;
        return 1;
      }
    }
    return 0;
  }
  if (kind == -1) {
    CurveToScreenSegments(EditCurve, 0, EditCurve->n, SurfGravityTestSeg);
    if (!SurfSegHit) return 0;
    Vec3 point;
    CurvePoint(&point, EditCurve, SurfSegParam);
    SurfSnap = SurfSnapResult{nullptr, -1, -1, EditCurve, SurfSegParam, 0, 0, point};
    SurfSnapState = kSurfSnapCurve;
    return 1;
  }
  return 0;
}

}  // namespace

POLY* CopyPolyWithoutSurface(POLY* polygon, int withChildren) {
  if (!polygon) return nullptr;
  SurfaceAttachment* s = polygon->surface;
  SurfacePatch* patches = s ? s->patches : nullptr;
  TessVertex* vertices = s ? s->vertices : nullptr;
  SurfaceTriangle* triangles = s ? s->triangles : nullptr;
  if (s) {
    s->patches = nullptr;
    s->vertices = nullptr;
    SetSurfaceTriangles(polygon, nullptr);
  }
  POLY* copy = CopyPoly(polygon, withChildren ? 0x83 : 3);
  if (s) {
    s->patches = patches;
    s->vertices = vertices;
    SetSurfaceTriangles(polygon, triangles);
  }
  return copy;
}

int32_t ModSurf(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: {
      EditCurve = nullptr;
      EditCurvePoly = nullptr;
      bool accepted = CurrentSurfaceHasPatches() || SnapOnPolygon() ||
                      (GravityHit.kind == kGravityNone && PolygonToFill() && PolygonToFill()->count >= 3);
      if (!accepted) return 0;
      EditSurfPoly = nullptr;
      Saved.countU = SurfacePanel.countU;
      Saved.countV = SurfacePanel.countV;
      SavedTessTolerance = DefaultTessTolerance;
      return 1;
    }
    case ASK:
      if (arg == MOV) return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y ? 0 : 1;
      if (arg == TRC) {
        TraceName = "ModSurf";
        return 0;
      }
      if (arg == HLP) return SurfEditMode ? kPromptModSurfEditing : kPromptModSurf;
      if (arg == kAskHitTest) return EditCurve ? ASKED_FEATURE_HANDLED : 0;
      return 0;
    case DRW:
      DrawEditedCurve();
      return 1;
    case DEF: return Click(arg);
    case MOV:
      if (EditCurve) SnapOnEditCurve();
      return 1;
    case RET:
      if (SurfEditMode) SurfEditMode = 1;
      if (SurfEditMode && EditPatches) {  // the wire as the Grid tool left it, drawn anew
        DrawModel(&ModelHead);
        DrawEditSurface();
      }
      return 1;
    case ESC:
      EndTool(false);
      return 1;
    case END:
      EndTool(true);
      return 1;
    case KEY: return Key(arg);
    case kAskHitTest: return HitTest(arg);
    default: return 1;
  }
}

int32_t ModSurfHitTest(int32_t kind) { return HitTest(kind); }

namespace {

// A tool works over the surface edit while any tool runs but the one holding the edit: the
// Grid tool drags the wire it changes itself.
int ToolOverSurfaceEdit() { return CurConstr && CurConstr != kToolModSurf ? 1 : 0; }

}  // namespace

// The view's snapping asks the running tool for a snap on the curve under edit, which is not
// in the model: a node, else a point of the curve, with its point. The snap mark then stands
// on the curve as on the model's edges.
int EditCurveSnap(Vec3* point) {
  if (CurConstr != kToolModSurf || !EditCurve || !SnapOnEditCurve()) return 0;
  *point = SurfSnap.point;
  return 1;
}

void InstallModSurfHooks() {
  GravityHooks.toolOwnSnap = RunningToolOwnSnap;
  SurfaceWireHooks.toolOverEdit = ToolOverSurfaceEdit;
}
