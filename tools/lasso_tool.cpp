// The Lasso tool: a closed contour drawn on the screen by clicks or free-hand while the left
// button is held, whose kept points become the lasso area of the selection; a single click
// without a contour is handed on as a click selection. Free-hand points that lie on a straight
// stroke are dropped, so that only the points shaping the contour stay.
#include "tools/outline_edit.h"

#include <math.h>

#include <vector>

#include "core/core.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "surfaces/surfaces.h"

LassoPoint* LassoHead = nullptr;
int32_t LassoMade = 0;
LassoSelectHooks LassoSelect = {nullptr, nullptr};

namespace {

const double kStraightStroke = 2.0;  // pixels off the stroke that keep a free-hand point

StatusState SavedStatus;
int32_t SavedSnap = 0;
int FreeHand = 0;  // the left button was held at the last drawing

void PushPoint(int x, int y, int kept) {
  LassoPoint* p = (LassoPoint*)Allocate(sizeof(LassoPoint));
  if (!p) return;
  p->next = LassoHead;
  p->x = (int16_t)x;
  p->y = (int16_t)y;
  p->kept = (int16_t)kept;
  LassoHead = p;
}

void FreePoints() {
  while (LassoHead) {
    LassoPoint* next = LassoHead->next;
    FreeBlock(LassoHead);
    LassoHead = next;
  }
}

int PointCount() {
  int n = 0;
  for (LassoPoint* p = LassoHead; p; p = p->next) ++n;
  return n;
}

bool AtNewest(int x, int y) { return LassoHead && LassoHead->x == x && LassoHead->y == y; }

// The click-selection cases of a first click with item 4154 pressed.
bool ActsAsClick() {
  POLY* p = GravityHit.polygon;
  if (p && GravityHit.point && (GravityHit.kind == kGravityPoint || GravityHit.kind == kGravityEdge)) {
    if (!(p->state & kStateSelected)) return false;
    if (!(p->state & kStateVrtxSelected)) return true;
    EDGE* node = HitNode(p, GravityHit.point);
    if (!node || !(node->flags & kEdgeSelected)) return false;
    if (GravityHit.kind == kGravityPoint) return true;
    EDGE* next = node->next ? node->next : (p->attr & kPolyClosed) ? p->edges : nullptr;
    return next && (next->flags & kEdgeSelected);
  }
  if (CurSubTool == kSubVertices) return false;
  POLY* current = GetCurSurfacePoly();
  if (!current) current = LastSelPoly;
  return current && (current->state & kStateSelected) && !(current->state & kStateVrtxSelected);
}

int LassoDef() {
  if (!AtNewest(CurrentPoint.x, CurrentPoint.y)) {
    PushPoint(CurrentPoint.x, CurrentPoint.y, 1);
    ++RubberState;
    if (PointCount() >= 2 && !DoubleClick) LassoMade = 1;
  }
  if (RubberState == 1 && GetPanelItemState(kItemAreaReplaces) &&
      (CurSubTool == kSubPolygons || CurSubTool == kSubElements || CurSubTool == kSubVertices) &&
      ActsAsClick())
    return 0;
  return DoubleClick || RightButton ? 0 : 1;
}

void LassoMove() {
  if (!ViewLeftHeld || !LassoHead || AtNewest(CurrentPoint.x, CurrentPoint.y)) return;
  PushPoint(CurrentPoint.x, CurrentPoint.y, 0);
  LassoMade = 1;
  LassoPoint* fresh = LassoHead;
  // the newest kept point, from the second newest on
  LassoPoint* k = fresh->next;
  while (k && !k->kept) k = k->next;
  if (!k) return;
  double dx = fresh->x - k->x, dy = fresh->y - k->y, length = sqrt(dx * dx + dy * dy);
  if (length <= 1) return;
  dx /= length;
  dy /= length;
  for (LassoPoint* p = fresh->next; p && p != k; p = p->next) {
    double off = (p->x - k->x) * dy - (p->y - k->y) * dx;
    if (fabs(off) > kStraightStroke) {
      fresh->next->kept = 1;
      return;
    }
  }
}

int LassoDraw(int arg) {
  if (!RubberState || !LassoHead) return 0;
  if (!RubberOn) FreeHand = ViewLeftHeld;
  int cx = RubberOn ? DrawnPoint.x : CurrentPoint.x;
  int cy = RubberOn ? DrawnPoint.y : CurrentPoint.y;
  if (arg) {
    for (LassoPoint* p = LassoHead; p->next; p = p->next)
      DrawLine2D(p->next->x, p->next->y, p->x, p->y);
    if (!FreeHand) DrawLine2D(cx, cy, LassoHead->x, LassoHead->y);
  } else if (FreeHand) {
    if (!RubberOn && LassoHead->next)
      DrawLine2D(LassoHead->next->x, LassoHead->next->y, LassoHead->x, LassoHead->y);
  } else {
    DrawLine2D(cx, cy, LassoHead->x, LassoHead->y);
  }
  return 1;
}

// The kept points (the newest always) become the lasso area; the others are freed.
void KeepShapingPoints() {
  if (LassoHead) LassoHead->kept = 1;
  LassoPoint** at = &LassoHead;
  while (*at) {
    if ((*at)->kept) {
      at = &(*at)->next;
    } else {
      LassoPoint* gone = *at;
      *at = gone->next;
      FreeBlock(gone);
    }
  }
  std::vector<Vec2> area;
  for (LassoPoint* p = LassoHead; p; p = p->next) area.push_back(Vec2{(double)p->x, (double)p->y});
  SetLassoArea(area.empty() ? nullptr : area.data(), (int)area.size());
}

void SelectInLasso(int made) {
  static const int kAreaGiven = 1;
  SelectAtCursor(made ? &kAreaGiven : nullptr);
}

void HandToSelection(int made) {
  if (CurConstr == kToolSurfaceLasso) {
    if (LassoSelect.surfacePoints)
      LassoSelect.surfacePoints(made);
    else
      MarkCtrlPoints(made);
  } else if (CurMainTool == kMainScene && CurSubTool != kSubPaint && CurSubTool != kSubTexture) {
    if (LassoSelect.lights)
      LassoSelect.lights(made);
    else
      TraceToFile("Lasso: no selection of lights\n");
  } else {
    SelectInLasso(made);
  }
}

void LassoFinish() {
  RestoreStatusState(&SavedStatus);
  FreePoints();
  SetLassoArea(nullptr, 0);
  GravityEnabled = SavedSnap;
  RefPointSet = 2;
}

}  // namespace

int32_t Lasso(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: {
      SaveStatusState(&SavedStatus);
      if (!DoubleClick && !RightButton) {
        StatusState free = SavedStatus;
        ClearStatusConstraints(&free);
        RestoreStatusState(&free);
      }
      SavedSnap = GravityEnabled;
      GravityEnabled = 0;
      FreePoints();
      LassoMade = 0;
      RubberState = 0;
      return 1;
    }
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
        case SUB: return ViewLeftHeld ? 0 : 1;
        case TRC: TraceName = "Lasso"; return 0;
        case kAskMoveWhileShift: return ASKED_FEATURE_HANDLED;
        case HLP:
          if (GetPanelItemState(kItemPickDeselects))
            return LassoHead ? kPromptLassoDeselectNext : kPromptLassoDeselect;
          if (GetPanelItemState(kItemAreaReplaces))
            return LassoHead ? kPromptLassoReplaceNext : kPromptLassoReplace;
          return kPromptLasso;
        default: return 0;
      }
    case DEF: return LassoDef();
    case MOV: LassoMove(); return 1;
    case DRW: return LassoDraw(arg);
    case SUB:
      if (LassoHead && LassoHead->next) {
        LassoPoint* gone = LassoHead;
        LassoHead = gone->next;
        FreeBlock(gone);
        --RubberState;
      }
      return 1;
    case TRF: return 1;
    case END: {
      RestoreStatusState(&SavedStatus);
      int made = LassoMade;
      if (made) KeepShapingPoints();
      RubberState = 0;
      HandToSelection(made);
      LassoFinish();
      return 0;
    }
    case ESC: LassoFinish(); return 0;
    default: return 0;
  }
}
