// The curve tool: drags a node of the curve under edit by the surface modification tool, or one
// of a node's two tangent handles, the opposite handle kept in line (a smooth node) unless the
// panel says otherwise. The click that started it is its first; the next one finishes it. The
// cursor is held to the curve's local plane through the node (or, with the normal-plane switch,
// to the line across it for a node and the plane along the handle for a tangent). ESC puts the
// node or the handles back. The curve is changed in place.
#include "tools/surface_tools.h"

#include <math.h>
#include <windows.h>

#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/drawing_tools.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "model/planes.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/item_state_service.h"
#include "shell/status_line_service.h"
#include "surfaces/surfaces.h"

namespace {

// Drag modes: none, the node's position, its outgoing tangent, its incoming tangent.
const int kCurveIdle = 0, kCurveNode = 1, kCurveOutgoing = 2, kCurveIncoming = 4;

struct CurveToolState {
  int mode;
  int32_t node;
  Vec3* handle;   // the dragged tangent (tangent modes)
  Vec3* partner;  // the tangent kept in line with it, or null
  Vec3 savedPosition, savedHandle, savedPartner;
  StatusState status;
};
CurveToolState C;

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Neg(const Vec3& a) { return Vec3{-a.x, -a.y, -a.z}; }

bool Closed() { return EditCurvePoly && (EditCurvePoly->attr & kPolyClosed); }

CurveNode* Nodes() { return EditCurve->nodes; }

// The tip of a handle as shown: node + outgoing tangent, node - incoming tangent.
Vec3 Tip(const Vec3* tangent, bool incoming) {
  const Vec3& at = Nodes()[C.node].position;
  return incoming ? Sub(at, *tangent) : Add(at, *tangent);
}

void MovePointerTo(const Vec3& point) {
  if (!ViewWindow) return;
  Vec3 s;
  ProjectPoint(&s, &point);
  POINT p = {(LONG)floor(s.x + 0.5), (LONG)floor(s.y + 0.5)};
  if (KX_CHECK(ClientToScreen(ViewWindow, &p))) KX_CHECK(SetCursorPos(p.x, p.y));
}

// w = (neighbour - node) x saved handle, with a second neighbour or the polygon's plane normal
// when the first gives no direction; false when none does.
bool LocalNormal(Vec3* w) {
  const CurveNode* nodes = Nodes();
  int32_t b = C.node, n = EditCurve->n;
  Vec3 c, d;
  int32_t first = b < n ? b + 1 : b - 1;
  d = Sub(nodes[first].position, nodes[b].position);
  VecCross(&c, &d, &C.savedHandle);
  if (VecNormalize(w, &c)) return true;
  if (n > 1) {
    int32_t second = b == n - 1 ? b - 2 : b > 0 ? b - 1 : b + 2;
    if (second >= 0 && second <= n) {
      d = Sub(nodes[second].position, nodes[b].position);
      VecCross(&c, &d, &C.savedHandle);
      if (VecNormalize(w, &c)) return true;
    }
  }
  PLANE* plane = EditCurvePoly ? EditCurvePoly->plane : nullptr;
  if (!plane || (EditCurvePoly->attr & kPolyOnHyperPlane)) plane = BasePlane;
  Vec3 normal = plane ? plane->normal : Vec3{0, 0, 1};
  VecCross(&c, &normal, &C.savedHandle);
  return VecNormalize(w, &c) != 0;
}

// The cursor held to the curve's local plane through the node, or across it with the
// normal-plane switch.
void ConstrainCursor() {
  ClearFixing();
  Vec3 w;
  if (!LocalNormal(&w)) return;
  const Vec3& at = Nodes()[C.node].position;
  if (!GetPanelItemState(kItemSurfNormalPlane)) {
    FixCursorPlane(&at, &w, 1);
  } else if (C.mode == kCurveNode) {
    FixCursorLine(&at, &w, 2);
  } else {
    Vec3 c, across;
    VecCross(&c, &w, &C.savedHandle);
    if (VecNormalize(&across, &c)) FixCursorPlane(&at, &across, 1);
  }
}

int Start() {
  C = CurveToolState{};
  if (!EditCurve || (SurfSnapState != kSurfSnapNode && SurfSnapState != kSurfSnapCurve)) return 0;
  CurveNode* nodes = Nodes();
  int32_t n = EditCurve->n;
  double t = SurfSnap.t;
  int32_t b = (int32_t)(t + 0.5);
  if (b < 0 || b > n) return 0;
  C.node = b;
  if (SurfSnapState == kSurfSnapNode) {
    C.mode = kCurveNode;
    C.savedHandle = b < n ? nodes[b].outgoing : nodes[b].incoming;
  } else {
    int32_t c = (int32_t)t;
    if (b == c) {
      C.mode = kCurveOutgoing;
      C.handle = &nodes[b].outgoing;
      C.partner = b > 0 ? &nodes[b].incoming : Closed() ? &nodes[n].incoming : nullptr;
    } else {
      C.mode = kCurveIncoming;
      C.handle = &nodes[b].incoming;
      C.partner = b < n ? &nodes[b].outgoing : Closed() ? &nodes[0].outgoing : nullptr;
    }
    C.savedHandle = *C.handle;
    if (C.partner) C.savedPartner = *C.partner;
  }
  C.savedPosition = nodes[b].position;
  SaveStatusState(&C.status);
  if (C.mode != kCurveNode) {
    CurrentPoint.point = SurfSnap.point;
    MovePointerTo(Tip(C.handle, C.mode == kCurveIncoming));
  }
  RefPoint = nodes[b].position;
  Vec3 direction = C.mode == kCurveIncoming ? Neg(C.savedHandle) : C.savedHandle;
  if (!VecNormalize(&RefDirection, &direction)) RefDirection = Vec3{1, 0, 0};
  RefPointSet = 2;
  ConstrainCursor();
  return 1;
}

// The node's position, with its twin at the other end of a closed curve.
void PlaceNode(const Vec3& at) {
  CurveNode* nodes = Nodes();
  int32_t n = EditCurve->n;
  nodes[C.node].position = at;
  if (Closed() && (C.node == 0 || C.node == n)) nodes[C.node == 0 ? n : 0].position = at;
}

void Move(const Vec3& to) {
  if (C.mode == kCurveNode) {
    PlaceNode(to);
    return;
  }
  Vec3 v = Sub(to, Nodes()[C.node].position);
  if (C.mode == kCurveIncoming) v = Neg(v);
  *C.handle = v;
  Vec3 unit;
  if (GetPanelItemState(kItemSurfFlagB) || !C.partner || !VecNormalize(&unit, &v)) return;
  VecScale(C.partner, &unit, VecLength(C.partner));
}

void PutBack() {
  if (C.mode == kCurveNode) {
    PlaceNode(C.savedPosition);
  } else if (C.mode) {
    *C.handle = C.savedHandle;
    if (C.partner) *C.partner = C.savedPartner;
  }
}

void Finish() {
  if (C.mode) RestoreStatusState(&C.status);
  C.mode = kCurveIdle;
}

void Draw() {
  if (!C.mode || !EditCurve) return;
  DrawCurveRange(EditCurve, 0, EditCurve->n);
  for (int32_t i = 0; i <= EditCurve->n; ++i) DrawPointMark(&Nodes()[i].position);
  if (C.mode == kCurveNode) return;
  const Vec3& at = Nodes()[C.node].position;
  bool incoming = C.mode == kCurveIncoming;
  Vec3 tip = Tip(C.handle, incoming);
  RubberModelLine(at, tip);
  DrawPointMark(&tip);
  if (C.partner && !GetPanelItemState(kItemSurfFlagB)) {
    Vec3 other = Tip(C.partner, !incoming);
    RubberModelLine(at, other);
    DrawPointMark(&other);
  }
}

}  // namespace

int32_t ModCurve(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return Start();
    case ASK:
      if (arg == MOV) return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y ? 0 : 1;
      if (arg == TRC) {
        TraceName = "ModCurve";
        return 0;
      }
      return 0;
    case DRW: Draw(); return 1;
    case MOV:
      if (C.mode) Move(CurrentPoint.point);
      return 1;
    case DEF:
      ++RubberState;
      if (C.mode && RubberState >= 2) return 0;
      RefPointSet = 2;
      return 1;
    case SUB: return 0;
    case HOM:
      if (C.mode) ConstrainCursor();
      return 1;
    case ESC:
      PutBack();
      Finish();
      return 1;
    case END: Finish(); return 1;
    default: return 1;
  }
}

int32_t ModCurveMode() { return C.mode; }
