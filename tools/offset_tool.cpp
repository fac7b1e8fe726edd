// The Offset tool: the edges of a planar outline moved sideways in its plane (every edge, or
// the picked one) and the result lifted along the plane's normal; the offset outline replaces
// the picked one in its element with its holes, or is added as constructor outlines. This file
// owns the tool's panel values and its item procedure.
#include "tools/outline_edit.h"

#include <math.h>

#include <initializer_list>

#include "core/core.h"
#include "display/display.h"
#include "geometry/geometry.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "shell/status_line_service.h"
#include "shell/view_service.h"

double OffsetDistance = 0, OffsetHeight = 0;

namespace {

const double kValueCut = 0.001;
const double kTiny = 1e-6;
const int kItemRelative = 4005, kItemPolar = 4030;

struct OffsetState {
  POLY* source;    // the picked polygon of the model
  VRTX* picked;    // the start of the picked edge, null without a pick
  Vec3 start;      // the cursor point of the first click
  Vec3 direction;  // the picked edge's direction
  Vec3 across;     // direction x plane normal: the side a positive distance moves to
  Vec3 normal;
  int moved;
  int statusSaved;
  StatusState status;
};
OffsetState Off;

bool Unusable(const POLY* p) {
  return !p || (p->attr & kPolyOwnHyperPlane) || !p->plane || p->plane == HyperPlane;
}

// Whether an edge of the offset runs against (or has shrunk to nothing from) its source edge:
// an inward offset past the outline's own width turns edges over, often without any crossing.
bool TurnsAnEdge(POLY* source, POLY* result) {
  bool closed = (source->attr & kPolyClosed) != 0;
  for (EDGE *s = source->edges, *r = result->edges; s && r; s = s->next, r = r->next) {
    EDGE* s2 = s->next ? s->next : closed ? source->edges : nullptr;
    EDGE* r2 = r->next ? r->next : closed ? result->edges : nullptr;
    if (!s2 || !r2 || s2 == s) continue;
    Vec3 a, b;
    VecSub(&a, &s2->point->pos, &s->point->pos);
    VecSub(&b, &r2->point->pos, &r->point->pos);
    if (VecLength(&a) > kTiny && VecDot(&a, &b) <= kTiny * VecLength(&a)) return true;
  }
  return false;
}

void DeleteOutlines(POLY** head) {
  POLY* p = *head;
  *head = nullptr;
  if (!p) return;
  POLY* second = static_cast<POLY*>(p->link);
  p->link = nullptr;
  DeletePoly(p);
  if (second) DeletePoly(second);
}

bool Crosses(const POLY* p) { return p && p->edges && p->edges->attr == -1; }

void EndFixing() {
  if (Off.statusSaved) RestoreStatusState(&Off.status);
  Off.statusSaved = 0;
}

// The first click's frame: the picked edge's direction (against the winding when it is the
// second one), the side a positive distance moves to and the plane normal.
bool EdgeFrame(POLY* source, VRTX* picked) {
  POLY* work = CopyPoly(source, kCopyOne);
  if (!work) return false;
  SetPolyDirection(work);
  EDGE* at = HitNode(work, picked);
  EDGE* next = at ? (at->next ? at->next : ((work->attr & kPolyClosed) ? work->edges : nullptr))
                  : nullptr;
  bool ok = false;
  if (next) {
    Vec3 d;
    VecSub(&d, &next->point->pos, &at->point->pos);
    if (VecLength(&d) >= kValueCut) {
      VecNormalize(&d, &d);
      if (work->attr & kPolyWindingB) VecScale(&d, &d, -1);
      const PlaneEq& eq = source->plane->eq;
      Off.normal = Vec3{eq.a, eq.b, eq.c};
      if (source->attr & kPolyFlipped) VecScale(&Off.normal, &Off.normal, -1);
      Off.direction = d;
      VecCross(&Off.across, &d, &Off.normal);
      VecNormalize(&Off.across, &Off.across);
      ok = true;
    }
  }
  DeletePoly(work);
  return ok;
}

int OffsIni() {
  Off.source = nullptr;
  Off.picked = nullptr;
  Off.moved = 0;
  Off.statusSaved = 0;
  if (GravityHit.kind == kGravityEdge && GravityHit.polygon && GravityHit.point) {
    if (Unusable(GravityHit.polygon)) {
      Warning(kMsgOffsetCaption, kMsgOffsetUnusable);
      return 0;
    }
    Off.source = GravityHit.polygon;
    Off.picked = GravityHit.point;
    Off.start = CurrentPoint.point;
    if (!EdgeFrame(Off.source, Off.picked)) return 0;
    SaveStatusState(&Off.status);
    Off.statusSaved = 1;
    Vec3 second;
    VecSub(&second, &Off.start, &Off.direction);
    SetRefPointDir(&Off.start, &second);
    FixCursorLine(&Off.start, &Off.across, 2);
    PressPanelItem(kItemRelative);
    PressPanelItem(kItemPolar);
    RubberState = 1;
    return 1;
  }
  return RightButton || DoubleClick ? 1 : 0;
}

// The offset outline(s) of the source for the values; null when none can be built or one
// crosses itself (check set).
POLY* BuildOutlines(double distance, double height, bool check) {
  bool oneEdge = GetPanelItemState(kItemOffsetOneEdge) != 0;
  EDGE* picked = oneEdge ? HitNode(Off.source, Off.picked) : nullptr;
  if (oneEdge && !picked) return nullptr;
  POLY* first = OffsetOutline(Off.source, picked ? picked->point : nullptr, distance, height);
  if (!first || (check && Crosses(first))) {
    if (first) DeletePoly(first);
    return nullptr;
  }
  if (GetPanelItemState(kItemOffsetBothSides) && fabs(distance) > kValueCut) {
    POLY* second =
        OffsetOutline(Off.source, picked ? picked->point : nullptr, -distance, height);
    if (!second || (check && Crosses(second))) {
      if (second) DeletePoly(second);
      DeletePoly(first);
      return nullptr;
    }
    first->link = second;
  }
  return first;
}

int OffsMove(bool click) {
  if (!Off.source || !Off.picked) return click ? 1 : 0;
  Vec3 v;
  VecSub(&v, &CurrentPoint.point, &Off.start);
  double distance = VecDot(&Off.across, &v), height = VecDot(&v, &Off.normal);
  if (fabs(distance) < kValueCut) distance = 0;
  if (fabs(height) < kValueCut) height = 0;
  if (!Off.moved && distance == 0 && height == 0) return click ? 1 : 0;
  Off.moved = 1;
  if (GetPanelItemState(kItemOffsetDistLock)) {
    distance = OffsetDistance;
  } else {
    OffsetDistance = distance;
    RedrawItem(kItemOffsetDist);
  }
  if (GetPanelItemState(kItemOffsetHeightLock)) {
    height = OffsetHeight;
  } else {
    OffsetHeight = height;
    RedrawItem(kItemOffsetHeight);
  }
  POLY* outlines = BuildOutlines(distance, height, true);
  if (outlines) {
    DeleteOutlines(&TempPoly);
    TempPoly = outlines;
    for (Node* n = outlines; n; n = n->link) ProjectPolygon(static_cast<POLY*>(n));
    SetPolyMarks(outlines);
  }
  return TempPoly ? 1 : 0;
}

int OffsDraw() {
  for (Node* n = TempPoly; n; n = n->link) {
    POLY* p = static_cast<POLY*>(n);
    EDGE* last = nullptr;
    for (EDGE* e = p->edges; e; e = e->next) {
      if (last) RubberModelLine(last->point->pos, e->point->pos);
      last = e;
    }
    if ((p->attr & kPolyClosed) && last && last != p->edges)
      RubberModelLine(last->point->pos, p->edges->point->pos);
  }
  return 1;
}

// The source's holes lifted with the outline and cut out of it; the outline (or the result
// of the cut) comes back.
POLY* LiftedHoles(POLY* outline, double height) {
  for (Node* h = Off.source->chain; h; h = NextSibling(h)) {
    POLY* hole = CopyPoly(static_cast<POLY*>(h), kCopyOne | kCopyOwnPoints);
    if (!hole) continue;
    for (EDGE* e = hole->edges; e; e = e->next) {
      e->point->pos.x += Off.normal.x * height;
      e->point->pos.y += Off.normal.y * height;
      e->point->pos.z += Off.normal.z * height;
    }
    if (hole->plane) RemoveFromPlane(hole, hole->plane);
    if (outline->plane) InsertToPlane(hole, outline->plane, 0);
    hole->viewStamp = 0;
    POLY* merged = MergeTwoPolys(hole, outline);
    DeletePoly(hole);
    if (merged) {
      DeletePoly(outline);
      outline = merged;
    }
  }
  return outline;
}

void AdoptAsCnstr(POLY* p, int mode) {
  Node* c = AdoptPolyAsCnstr(p, mode);
  if (c && UndoRecordingOn()) {
    PushUndoElem(c);
    SetUndoAction(kUndoNameOffset);
  }
}

// The active elements seen anew: each of their polygons projected again and its box redrawn,
// so that the active contours are outlined where they now lie.
int ReprojectForRedraw(Node* n) {
  POLY* p = static_cast<POLY*>(n);
  p->viewStamp = 0;
  UpdatePolyView(p);
  MarkPolyRedraw(p);
  return 1;
}

void ReprojectActive() {
  for (LINK* l = ActiveHead; l; l = l->next)
    if (Node* item = static_cast<Node*>(l->item)) RecurPolyOne(item, ReprojectForRedraw);
}

int OffsEnd() {
  if (IsCalledNested()) {
    if (TempPoly && TempPoly->link) {
      DeletePoly(static_cast<POLY*>(TempPoly->link));
      TempPoly->link = nullptr;
    }
    EndFixing();
    return 0;
  }
  if (RubberState == 0) {
    if (!(RightButton || DoubleClick) || !GetPanelItemState(kItemShowActiveContours)) return 0;
    int many = 0;
    POLY* p = SoleActivePolygon(&many);
    if (many) {
      Warning(kMsgOffsetCaption, kMsgManyActive);
      return 0;
    }
    if (!p) return 0;
    Off.source = p;
    Off.picked = nullptr;
  }
  if (!Off.source) return 0;
  if (!TempPoly) {
    if (Unusable(Off.source)) {
      Warning(kMsgOffsetCaption, kMsgOffsetUnusable);
      EndFixing();
      return 0;
    }
    if (GetPanelItemState(kItemOffsetOneEdge) && (!Off.picked || RubberState == 0)) {
      Warning(kMsgOffsetCaption, kMsgOffsetNoEdge);
      EndFixing();
      return 0;
    }
    if (fabs(OffsetDistance) < kTiny && fabs(OffsetHeight) < kTiny) {
      EndFixing();
      return 0;
    }
    if (RubberState == 0) {
      const PlaneEq& eq = Off.source->plane->eq;
      Off.normal = Vec3{eq.a, eq.b, eq.c};
      if (Off.source->attr & kPolyFlipped) VecScale(&Off.normal, &Off.normal, -1);
    }
    TempPoly = BuildOutlines(OffsetDistance, OffsetHeight, false);
    if (!TempPoly) {
      EndFixing();
      return 0;
    }
  }
  POLY* outline = TempPoly;
  POLY* second = static_cast<POLY*>(outline->link);
  TempPoly = nullptr;
  if ((Crosses(outline) || Crosses(second)) &&
      !AskYesNo(kMsgOffsetCrossCaption, kMsgOffsetCrossQuestion)) {
    DeleteOutlines(&outline);
    EndFixing();
    return 0;
  }
  outline->link = nullptr;
  if (GetPanelItemState(kItemShowActiveContours)) ReprojectActive();
  bool lifted = fabs(OffsetHeight) > kTiny;
  for (POLY* p : {outline, second}) {
    if (!p) continue;
    ClearTempPolyMarks(p);
    p->shade = Off.source->shade;
    p->wire = Off.source->wire;
    p->edges->attr = 0;
    p->viewStamp = 0;
    ProjectPolygon(p);
  }
  if (second) AdoptAsCnstr(second, 0);
  if (GetPanelItemState(kItemOffsetAsCnstr)) {
    AdoptAsCnstr(outline, 1);
  } else if (Off.source->attr & kPolyHole) {
    if (lifted) {
      AdoptAsCnstr(outline, 1);
    } else {
      outline->state |= kStateActive;
      if (!ReplaceOutline(Off.source, outline, 1)) DeletePoly(outline);
    }
  } else if (lifted) {
    outline = LiftedHoles(outline, OffsetHeight);
    for (Node* n = outline; n; n = n->link) n->state |= kStateActive;
    InsertPolysInModel(Off.source, outline);
  } else {
    outline->state |= kStateActive;
    if (!ReplaceOutline(Off.source, outline, 1)) DeletePoly(outline);
  }
  CloseUndoStep();
  DrawModel(&ModelHead);
  EndFixing();
  Off.source = nullptr;
  return 0;
}

}  // namespace

POLY* OffsetOutline(POLY* source, VRTX* oneEdge, double distance, double height) {
  if (!source || !source->plane) return nullptr;
  POLY* work = CopyPoly(source, kCopyOne);
  if (!work) return nullptr;
  work = CleanPolyDirection(work);
  if (!work) return nullptr;
  for (EDGE* e = work->edges; e; e = e->next)
    e->roof = !oneEdge || e->point == oneEdge ? distance : 0;
  POLY* result = OffsetPoly(work, height);
  if (result && result->edges && TurnsAnEdge(work, result)) result->edges->attr = -1;
  DeletePoly(work);
  return result;
}

int32_t Offs(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return OffsIni();
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
        case TRC: TraceName = "Offs"; return 0;
        case HLP:
          if (Off.picked) return kPromptOffsetPicked;
          return GetPanelItemState(kItemOffsetOneEdge) ? kPromptOffsetOneEdge : kPromptOffset;
        case DONEBIT:
        case HOME: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case DEF:
      if (RightButton || DoubleClick || RubberState == 2) return 0;
      RubberState = 2;
      RefPoint = Off.start;
      RefDirection = Off.direction;
      RefPointSet = 1;
      return OffsMove(true);
    case MOV: return OffsMove(false);
    case DRW: return OffsDraw();
    case TRF:
      for (Node* n = TempPoly; n; n = n->link) {
        static_cast<POLY*>(n)->viewStamp = 0;
        ProjectPolygon(static_cast<POLY*>(n));
      }
      return 1;
    case END: return OffsEnd();
    case ESC:
      DeleteOutlines(&TempPoly);
      EndFixing();
      Off.source = nullptr;
      return 0;
    case INP:
      SetFocusItem(kItemOffsetDist);
      SetFocusItem(kItemOffsetHeight);
      return 1;
    case HOM:
      if (!Off.picked) return 1;
      RefPoint = Off.start;
      RefDirection = Off.direction;
      RefPointSet = 1;
      if (GetPanelItemState(kItemOffsetHeightLock) && fabs(OffsetHeight) >= kTiny)
        FixCursorPlane(&Off.start, &Off.direction, 2);
      else
        FixCursorLine(&Off.start, &Off.across, 2);
      PressPanelItem(kItemRelative);
      PressPanelItem(kItemPolar);
      return 1;
    default: return 0;
  }
}

int32_t Dyn_Offset(int32_t id, int32_t notification, intptr_t argument) {
  char* text = (char*)argument;
  bool press = notification == kNotifyPressed || notification == kNotifyKeyPressed;
  bool release = notification == kNotifyReleased || notification == kNotifyKeyReleased;
  bool running = ConstrActive && CurProc == Offs;
  if (id == kItemOffsetOneEdge && (press || release)) {
    ShowCurrentPrompt();
    return id;
  }
  if (running && press && (id == kItemOffsetDistLock || id == kItemOffsetHeightLock)) {
    CallRubberProc(HOM, 0);
    ForceRubberMove();
    return id;
  }
  if (running && release && id == kItemOffsetHeightLock && Off.picked) {
    RefPoint = Off.start;
    RefPointSet = 1;
    FixCursorPlane(&Off.start, &Off.direction, 2);
    ForceRubberMove();
    return id;
  }
  if (id == kItemOffsetDist || id == kItemOffsetHeight) {
    double* value = id == kItemOffsetDist ? &OffsetDistance : &OffsetHeight;
    int lock = id == kItemOffsetDist ? kItemOffsetDistLock : kItemOffsetHeightLock;
    if (notification == kNotifySetText) {
      double v = 0;
      if (ReadLength(id, text, &v)) *value = v;
      if (!GetPanelItemState(lock))
        PressPanelItem(lock);
      else if (running)
        ForceRubberMove();
      return id;
    }
    return LengthText(id, notification, text, *value);
  }
  return id;
}

void OffsetPanelReset() {
  OffsetDistance = OffsetHeight = 0;
  for (int id : {kItemOffsetBothSides, kItemOffsetAsCnstr, kItemOffsetOneEdge, kItemOffsetDistLock})
    ReleasePanelItem(id);
  PressPanelItem(kItemOffsetHeightLock);
  RedrawItem(kItemOffsetDist);
  RedrawItem(kItemOffsetHeight);
}
