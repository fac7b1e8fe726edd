// The Grid tool: drags a grid node of the edited surface (with its seam copies, its pole and
// the joined patches), the group of marked nodes together, or one tangent handle of an
// iso-curve with its opposite handle; ESC puts every node and handle back as it was, END
// rebuilds the control nets from the curves.
#include "tools/surface_tools.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "display/view_transform.h"
#include "interaction/drawing_tools.h"
#include "interaction/interaction.h"
#include "interaction/tool_state_service.h"
#include "model/model.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/item_state_service.h"
#include "shell/status_line_service.h"
#include "surfaces/surfaces.h"

namespace {

const int kPromptGridNode = 8497, kPromptGridGroup = 8498, kPromptGridTangent = 8499;
// Drag modes: a node; the incoming or outgoing tangent of a u-iso-curve node; the same of a
// v-iso-curve node.
const int kGridNode = 1, kGridUIn = 2, kGridUOut = 4, kGridVIn = 8, kGridVOut = 16;

struct GridToolState {
  int mode;
  bool group;
  SurfacePatch* patch;
  int32_t i, j;
  Vec3 start;
  Vec3* dragged;
  Vec3* opposite;
  Vec3* draggedMirror;
  Vec3* oppositeMirror;
  Vec3 draggedStart, oppositeStart;
  StatusState status;
};
GridToolState G;

// The iso-curve nodes of every edited patch and the nodes of the surface's join curves as they
// stood at the start, so that ESC gives the surface back exactly, seam and pole copies and
// joined borders included, even where those copies did not agree before the drag.
struct SavedCurves {
  std::vector<std::pair<CurveNode*, std::vector<CurveNode>>> blocks;
};
SavedCurves Saved;

void SaveCurves() {
  Saved.blocks.clear();
  for (SurfacePatch* p = EditPatches; p; p = p->next) {
    CurveNode* at = p->uIsoCurves[0].nodes;
    size_t n = 2 * (size_t)(p->nu + 1) * (size_t)(p->nv + 1);
    Saved.blocks.push_back({at, std::vector<CurveNode>(at, at + n)});
  }
  for (PatchJoinGroup* g = EditPatches ? EditPatches->joinGroups : nullptr; g; g = g->next)
    if (g->curve)
      Saved.blocks.push_back(
          {g->curve->nodes, std::vector<CurveNode>(g->curve->nodes, g->curve->nodes + g->curve->n + 1)});
}

void RestoreCurves() {
  for (auto& b : Saved.blocks) memcpy(b.first, b.second.data(), b.second.size() * sizeof(CurveNode));
  Saved.blocks.clear();
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

bool Incoming() { return G.mode == kGridUIn || G.mode == kGridVIn; }

// The tip of a handle as shown: node + tangent, node - tangent for an incoming one.
Vec3 Tip(const Vec3* handle, bool incoming) {
  Vec3 node = *GridNodePoint(G.patch, G.i, G.j);
  return incoming ? Sub(node, *handle) : Add(node, *handle);
}

void MoveNode(SurfacePatch* patch, int32_t i, int32_t j, const Vec3& point) {
  SetGridNode(patch, i, j, &point);
  PropagateToJoined(patch->first ? patch->first : patch, patch, i, j, &point);
}

Vec3 NodeNormal(SurfacePatch* patch, int32_t i, int32_t j) {
  Vec3 r[3], n;
  InquireSurface(patch, i, j, 1, r, 1);
  Vec3 c;
  VecCross(&c, &r[1], &r[2]);
  VecNormalize(&n, &c);
  return n;
}

// ---- start ------------------------------------------------------------------------------------

// The screen box of the edited surface's wire, a mark's width wider on each side.
const int kWireMargin = 4;
ScreenRect WireBox;

int ExtendWireBox(const Vec3* a, const Vec3* b) {
  Vec3 lo = {fmin(a->x, b->x) - kWireMargin, fmin(a->y, b->y) - kWireMargin, 0};
  Vec3 hi = {fmax(a->x, b->x) + kWireMargin, fmax(a->y, b->y) + kWireMargin, 0};
  ExtendRectByLine(&WireBox, &lo, &hi);
  return 0;
}

// The wire of the edited surface leaves the picture: its screen box is cleared and the model
// drawn there again without the edit, so that only the tool's own wire (drawn in exclusive-or)
// shows the surface while the drag lasts.
void ClearSurfaceFromScreen() {
  EmptyRect(&WireBox);
  for (SurfacePatch* p = EditPatches; p; p = p->next) {
    for (int32_t j = 0; j <= p->nv; ++j) CurveToScreenSegments(&p->uIsoCurves[j], 0, p->nu, ExtendWireBox);
    for (int32_t i = 0; i <= p->nu; ++i) CurveToScreenSegments(&p->vIsoCurves[i], 0, p->nv, ExtendWireBox);
  }
  if (IsEmptyRect(&WireBox)) return;
  AddRectToRedraw(&WireBox, 1);
  SurfacePatch* kept = EditPatches;
  EditPatches = nullptr;
  DrawModel();
  EditPatches = kept;
}

// The mouse pointer onto a model point of the view.
void PutPointerOn(const Vec3& point) {
  if (!ViewWindow) return;
  Vec3 s;
  ProjectPoint(&s, &point);
  POINT at = {(LONG)floor(s.x + 0.5), (LONG)floor(s.y + 0.5)};
  if (KX_CHECK(ClientToScreen(ViewWindow, &at))) KX_CHECK(SetCursorPos(at.x, at.y));
}

void StartGroup() {
  G.group = false;
  if (!IsCtrlPointMarked(SurfSnap.patch, SurfSnap.i, SurfSnap.j)) return;
  G.group = true;
  for (SurfacePatch* p = EditPatches; p; p = p->next) {
    FreeBlock(p->dragMarks);
    size_t size = (size_t)(p->nu + 1) * (size_t)(p->nv + 1);
    p->dragMarks = (uint8_t*)Allocate(size);
    if (p->dragMarks) memset(p->dragMarks, 0, size);
  }
  for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next) {
    SurfacePatch* p = m->patch;
    Vec3* node = GridNodePoint(p, m->i, m->j);
    if (!node || !p->dragMarks) continue;
    m->saved = *node;
    int32_t w = p->nu + 1;
    p->dragMarks[m->i + m->j * w] = 1;
    if ((m->j == 0 && (p->shapeFlags & kShapeCollapsedV0)) ||
        (m->j == p->nv && (p->shapeFlags & kShapeCollapsedVn)))
      for (int32_t i = 0; i <= p->nu; ++i) p->dragMarks[i + m->j * w] = 1;
    if ((m->i == 0 && (p->shapeFlags & kShapeCollapsedU0)) ||
        (m->i == p->nu && (p->shapeFlags & kShapeCollapsedUn)))
      for (int32_t j = 0; j <= p->nv; ++j) p->dragMarks[m->i + j * w] = 1;
  }
}

// The handles of a tangent hit on the curve at t: the dragged one at the nearer node, the
// opposite one on the other side of that node (across a closed seam at the curve's ends), and
// the mirror handles on the seam's other curve.
bool StartTangent() {
  SurfacePatch* p = SurfSnap.patch;
  double t = SurfSnap.t;
  int32_t k = (int32_t)t, g = (int32_t)(t + 0.5);
  bool alongV = SurfSnap.i >= 0;  // a v-iso-curve: i fixed
  CurveRecord* curve = SurfSnap.curve;
  if (!curve) return false;
  int32_t n = curve->n;
  bool closed = (p->shapeFlags & (alongV ? kShapeClosedV : kShapeClosedU)) != 0;
  uint8_t startPole = alongV ? kShapeCollapsedV0 : kShapeCollapsedU0;
  uint8_t endPole = alongV ? kShapeCollapsedVn : kShapeCollapsedUn;
  CurveNode* nodes = curve->nodes;
  G.opposite = nullptr;
  if (g == k) {
    G.mode = alongV ? kGridVOut : kGridUOut;
    G.dragged = &nodes[g].outgoing;
    if (g > 0) G.opposite = &nodes[g].incoming;
    else if (closed && !(p->shapeFlags & startPole)) G.opposite = &nodes[n].incoming;
  } else {
    G.mode = alongV ? kGridVIn : kGridUIn;
    G.dragged = &nodes[g].incoming;
    if (g < n) G.opposite = &nodes[g].outgoing;
    else if (closed && !(p->shapeFlags & endPole)) G.opposite = &nodes[0].outgoing;
  }
  // the mirror curve across the other direction's seam
  G.draggedMirror = G.oppositeMirror = nullptr;
  int32_t index = alongV ? SurfSnap.i : SurfSnap.j;
  int32_t last = alongV ? p->nu : p->nv;
  bool otherClosed = (p->shapeFlags & (alongV ? kShapeClosedU : kShapeClosedV)) != 0;
  if (otherClosed && (index == 0 || index == last)) {
    CurveRecord* mirror = alongV ? &p->vIsoCurves[last - index] : &p->uIsoCurves[last - index];
    G.draggedMirror = (Vec3*)((char*)mirror->nodes + ((char*)G.dragged - (char*)nodes));
    if (G.opposite)
      G.oppositeMirror = (Vec3*)((char*)mirror->nodes + ((char*)G.opposite - (char*)nodes));
  }
  G.i = alongV ? SurfSnap.i : g;
  G.j = alongV ? g : SurfSnap.j;
  G.draggedStart = *G.dragged;
  G.oppositeStart = G.opposite ? *G.opposite : Vec3{0, 0, 0};
  return true;
}

int Start() {
  G = GridToolState{};
  if (SurfSnapState != kSurfSnapNode && SurfSnapState != kSurfSnapCurve) return 0;
  if (!SurfSnap.patch) return 0;
  G.patch = SurfSnap.patch;
  if (SurfSnapState == kSurfSnapNode) {
    G.i = SurfSnap.i;
    G.j = SurfSnap.j;
    if (!GridNodePoint(G.patch, G.i, G.j)) return 0;
    StartGroup();
  } else if (!StartTangent()) {
    return 0;
  }
  G.start = *GridNodePoint(G.patch, G.i, G.j);
  SaveCurves();
  SaveStatusState(&G.status);
  Vec3 normal = NodeNormal(G.patch, G.i, G.j);
  bool planeDrag = GetPanelItemState(kItemSurfNormalPlane) != 0;
  if (SurfSnapState == kSurfSnapNode) {
    ClearSurfaceFromScreen();
    if (planeDrag)
      FixCursorPlane(&G.start, &normal, 1);
    else
      FixCursorLine(&G.start, &normal, 2);
    G.mode = kGridNode;
    return 1;
  }
  if (!planeDrag) {
    Vec3 across, unit;
    VecCross(&across, &normal, G.dragged);
    if (!VecNormalize(&unit, &across)) {
      G.mode = 0;
      Saved.blocks.clear();
      RestoreStatusState(&G.status);
      return 0;
    }
    normal = unit;
  }
  ClearSurfaceFromScreen();
  // relative input counts from the node along the handle; clicks leave that reference
  Vec3 along = Incoming() ? Vec3{-G.dragged->x, -G.dragged->y, -G.dragged->z} : *G.dragged;
  RefPoint = ConstraintOrigin = G.start;
  if (!VecNormalize(&RefDirection, &along)) RefDirection = Vec3{1, 0, 0};
  RefPointSet = 2;
  FixCursorPlane(&G.start, &normal, 1);
  PutPointerOn(Tip(G.dragged, Incoming()));
  return 1;
}

// ---- moves --------------------------------------------------------------------------------------

void MoveGroup(const Vec3& to) {
  Vec3 d = Sub(to, G.start);
  for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next)
    MoveNode(m->patch, m->i, m->j, Add(m->saved, d));
}

void MoveTangent(const Vec3& to) {
  Vec3 v = Sub(to, G.start);
  if (Incoming()) v = Vec3{-v.x, -v.y, -v.z};
  *G.dragged = v;
  if (G.draggedMirror) *G.draggedMirror = v;
  Vec3 unit;
  if (GetPanelItemState(kItemSurfFlagB) || !G.opposite || !VecNormalize(&unit, &v)) return;
  VecScale(G.opposite, &unit, VecLength(G.opposite));
  if (G.oppositeMirror) *G.oppositeMirror = *G.opposite;
}

void Move(const Vec3& to) {
  if (G.mode == kGridNode && G.group)
    MoveGroup(to);
  else if (G.mode == kGridNode)
    MoveNode(G.patch, G.i, G.j, to);
  else if (G.mode)
    MoveTangent(to);
}

void PutBack() {
  if (!Saved.blocks.empty()) {
    RestoreCurves();
    return;
  }
  if (G.mode == kGridNode && G.group) {
    for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next) MoveNode(m->patch, m->i, m->j, m->saved);
  } else if (G.mode == kGridNode) {
    MoveNode(G.patch, G.i, G.j, G.start);
  } else if (G.mode) {
    *G.dragged = G.draggedStart;
    if (G.draggedMirror) *G.draggedMirror = G.draggedStart;
    if (G.opposite) *G.opposite = G.oppositeStart;
    if (G.oppositeMirror) *G.oppositeMirror = G.oppositeStart;
  }
}

void CommonEnd() {
  for (SurfacePatch* p = EditPatches; p; p = p->next) {
    FreeBlock(p->dragMarks);
    p->dragMarks = nullptr;
  }
  if (G.mode) RestoreStatusState(&G.status);
  Saved.blocks.clear();
  G.mode = 0;
  RubberClicks = 0;
}

// ---- drawing ------------------------------------------------------------------------------------

void DrawHandles() {
  if (G.mode == kGridNode || !G.mode) return;
  Vec3 node = *GridNodePoint(G.patch, G.i, G.j);
  Vec3 tip = Tip(G.dragged, Incoming());
  RubberModelLine(node, tip);
  DrawPointMark(&tip);
  if (G.opposite && !GetPanelItemState(kItemSurfFlagB)) {
    Vec3 other = Tip(G.opposite, !Incoming());
    RubberModelLine(node, other);
    DrawPointMark(&other);
  }
}

void Draw(int32_t whole) {
  if (!G.mode) return;
  for (SurfacePatch* p = EditPatches; p; p = p->next) {
    if (whole) {
      for (int32_t j = 0; j <= p->nv; ++j) {
        if ((j == 0 && (p->shapeFlags & kShapeCollapsedV0)) ||
            (j == p->nv && (p->shapeFlags & kShapeCollapsedVn)))
          continue;
        DrawCurveRange(&p->uIsoCurves[j], 0, p->nu);
      }
      for (int32_t i = 0; i <= p->nu; ++i) {
        if ((i == 0 && (p->shapeFlags & kShapeCollapsedU0)) ||
            (i == p->nu && (p->shapeFlags & kShapeCollapsedUn)))
          continue;
        DrawCurveRange(&p->vIsoCurves[i], 0, p->nv);
      }
    } else if (G.group && p->dragMarks) {
      int32_t w = p->nu + 1;
      for (int32_t i = 0; i <= p->nu; ++i)
        for (int32_t j = 0; j <= p->nv; ++j)
          if (p->dragMarks[i + j * w]) {
            DrawCurveRange(&p->vIsoCurves[i], j - 1, j + 1);
            DrawCurveRange(&p->uIsoCurves[j], i - 1, i + 1);
            DrawPointMark(GridNodePoint(p, i, j));
          }
    } else if (p == G.patch) {
      DrawCurveRange(&p->uIsoCurves[G.j], G.i - 1, G.i + 1);
      DrawCurveRange(&p->vIsoCurves[G.i], G.j - 1, G.j + 1);
    }
  }
  DrawHandles();
}

}  // namespace

int32_t Grid(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return Start();
    case ASK:
      if (arg == MOV) return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y ? 0 : 1;
      if (arg == TRC) {
        TraceName = "Grid";
        return 0;
      }
      if (arg == HLP)
        return G.mode > kGridNode ? kPromptGridTangent : G.group ? kPromptGridGroup : kPromptGridNode;
      return 0;
    case SUB: return 0;
    case DRW: Draw(arg); return 1;
    case MOV:
      if (G.mode) Move(CurrentPoint.point);
      return 1;
    case DEF:  // the engine has counted the click
      if (G.mode && RubberClicks >= 2) return 0;
      if (G.mode) RefPointSet = 2;
      return 1;
    case ESC:
      PutBack();
      CommonEnd();
      return 1;
    case END:
      CommonEnd();
      BuildControlNets(EditPatches);
      return 1;
    default: return 1;
  }
}
