// The rounding tool (tool code 117, command 4417): edges and vertices of solids are picked on
// the model or taken from the selection, the rounding is previewed with the radius and the
// segment count of the panel selround, and committed into the model as one undo step: each
// involved element's faces replaced by their trimmed outlines, the bands and balls added to
// the element they were made from, its points welded and the new faces smoothed.
#include "tools/rounding.h"

#include <math.h>
#include <stdio.h>

#include <set>
#include <vector>

#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/cursor_service.h"
#include "shell/gravity_service.h"
#include "tools/tools.h"

VRoundStateRecord VRoundState = {};

namespace {

VRoundStateRecord& S() { return VRoundState; }

LINK* NextPair(LINK* pair) { return pair->next ? pair->next->next : nullptr; }
POLY* PairPoly(LINK* pair) { return pair->next ? static_cast<POLY*>(pair->next->item) : nullptr; }

VRTX* SideEnd(EDGE* node, POLY* polygon) { return (node->next ? node->next : polygon->edges)->point; }

void CopyPicks(LINK* from, LINK** to) {
  FreeRoundPicks(to);
  // kept in the same order: the pairs are collected and prepended backwards
  int n = CountRoundPicks(from);
  for (int k = n - 1; k >= 0; --k) {
    LINK* p = from;
    for (int i = 0; i < k; ++i) p = NextPair(p);
    AddRoundPick(to, p->item, PairPoly(p));
  }
}

// The live polygons of the model and the constructors.
std::set<POLY*> LivePolys() {
  std::set<POLY*> live;
  for (Node* head : {&ModelHead, &CnstrHead}) {
    ModelIter iter;
    for (POLY* p = IterFirst(&iter, head, nullptr, nullptr, kIterDescend | kIterHoles); p;
         p = IterNext(&iter))
      live.insert(p);
  }
  return live;
}

// Picks whose polygon left the model meanwhile (an undo, a deletion), or whose cell is no
// longer in its polygon, are dropped before they are read.
void DropStalePicks(LINK** list, const std::set<POLY*>& live, bool sides) {
  for (LINK* p = *list; p;) {
    LINK* next = NextPair(p);
    POLY* polygon = PairPoly(p);
    bool ok = polygon && live.count(polygon);
    if (ok) {
      bool found = false;
      for (EDGE* e = polygon->edges; e && !found; e = e->next)
        found = sides ? e == p->item : e->point == p->item;
      ok = found;
    }
    if (!ok) RemoveRoundPick(list, p);
    p = next;
  }
}

void Recompute() {
  VRoundStateRecord& s = S();
  std::set<POLY*> live = LivePolys();
  DropStalePicks(&s.edgePicks, live, true);
  DropStalePicks(&s.vertexPicks, live, false);
  DropStalePicks(&s.selEdges, live, true);
  DropStalePicks(&s.selVertices, live, false);
  s.result = FreePointPolygonList(s.result);
  s.result = RoundSelection(&s.edgePicks, &s.vertexPicks);
}

void DrawResult() {
  for (PointPolygon* p = S().result; p; p = p->next)
    for (int i = 0; i + 1 < p->count; ++i) RubberModelLine(p->points[i], p->points[i + 1]);
}

void DisableSwitches() {
  DisableItem(kItemVRoundUseEdges);
  DisableItem(kItemVRoundUseVertices);
}

void RestoreCursor() { SetCursorOverride(static_cast<HCURSOR>(S().savedCursor)); }

void FreeAll() {
  VRoundStateRecord& s = S();
  FreeRoundPicks(&s.edgePicks);
  FreeRoundPicks(&s.vertexPicks);
  FreeRoundPicks(&s.selEdges);
  FreeRoundPicks(&s.selVertices);
  s.result = FreePointPolygonList(s.result);
  FreeRoundTrimmedFaces();
}

void TogglePick() {
  VRoundStateRecord& s = S();
  POLY* polygon = GravityHit.polygon;
  int kind = GravityHit.kind;
  if (!polygon || kind == kGravityNone) return;
  if (kind == kGravityPoint) {
    for (LINK* p = s.vertexPicks; p; p = NextPair(p))
      if (SameVrtxPoint(static_cast<VRTX*>(p->item), GravityHit.point)) {
        RemoveRoundPick(&s.vertexPicks, p);
        return;
      }
    AddRoundPick(&s.vertexPicks, GravityHit.point, polygon);
    return;
  }
  if (kind != kGravityEdge) return;
  EDGE* node = polygon->edges;
  while (node && node->point != GravityHit.point) node = node->next;
  if (!node) return;
  VRTX* a = node->point;
  VRTX* b = SideEnd(node, polygon);
  for (LINK* p = s.edgePicks; p; p = NextPair(p)) {
    EDGE* other = static_cast<EDGE*>(p->item);
    VRTX* c = other->point;
    VRTX* d = SideEnd(other, PairPoly(p));
    if ((SameVrtxPoint(a, c) && SameVrtxPoint(b, d)) || (SameVrtxPoint(a, d) && SameVrtxPoint(b, c))) {
      RemoveRoundPick(&s.edgePicks, p);
      return;
    }
  }
  AddRoundPick(&s.edgePicks, node, polygon);
}

int Click() {
  VRoundStateRecord& s = S();
  int kind = GravityHit.kind;
  if (kind == kGravityEdge || kind == kGravityPoint || !RightButton) {
    if (!GravityHit.polygon || kind == kGravityNone) return 1;
    TogglePick();
    ClearGravity();
    Recompute();
    return 1;
  }
  if (s.edgePicks || s.vertexPicks) {
    RubberState = 1;
    Recompute();
    return 0;
  }
  EnableItem(kItemVRoundUseEdges);
  EnableItem(kItemVRoundUseVertices);
  CollectSelEdges(2, &s.selVertices, &s.selEdges);
  if (s.useEdges)
    CopyPicks(s.selEdges, &s.edgePicks);
  else
    FreeRoundPicks(&s.edgePicks);
  if (s.useVertices)
    CopyPicks(s.selVertices, &s.vertexPicks);
  else
    FreeRoundPicks(&s.vertexPicks);
  RubberState = 1;
  s.step = 1;
  Recompute();
  return 1;
}

int Set(int32_t arg) {
  VRoundStateRecord& s = S();
  if (!RubberState) return 0;
  if (arg == 2) {
    if (s.useEdges)
      CopyPicks(s.selEdges, &s.edgePicks);
    else
      FreeRoundPicks(&s.edgePicks);
    if (s.useVertices)
      CopyPicks(s.selVertices, &s.vertexPicks);
    else
      FreeRoundPicks(&s.vertexPicks);
  }
  EraseRubber(0);
  Recompute();
  DrawRubber(0);
  return 0;
}

// The holes of the source carried over to the polygon that replaces it.
void CarryHoles(POLY* source, POLY* target) {
  if (!source->chain) return;
  POLY* copy = CopyPoly(source, kCopyOne | kCopyHoles);
  if (!copy) return;
  if (copy->chain) {
    Node* last = copy->chain;
    while (!IsLastSibling(last)) last = last->link;
    last->link = target;
    target->chain = copy->chain;
    copy->chain = nullptr;
  }
  FreePolyChain(copy);
}

}  // namespace

void ResetVRound() {
  FreeAll();
  VRoundState.step = 0;
  VRoundState.newPolys = nullptr;
}

void CommitRounding() {
  VRoundStateRecord& s = S();
  PointPolygon* result = s.result;
  s.result = nullptr;
  if (!result) {
    FreeRoundTrimmedFaces();
    return;
  }
  // the element of every new face, found while its source polygon is still in the model
  std::vector<Node*> elements;
  for (PointPolygon* p = result; p; p = p->next) elements.push_back(RoundElementOf(p->source));
  std::vector<Node*> touched;
  SetUndoAction(kCmdVRound);
  for (LINK* l = RoundTrimmedFaces; l; l = l->next) {
    PointPolygon* r = static_cast<PointPolygon*>(l->item);
    POLY* source = r->source;
    // a face without a plane of its own is left as it is
    if (!source || r->count < 3 || !source->plane || source->plane == HyperPlane) continue;
    Node* element = RoundElementOf(source);
    POLY* polygon = PointPolygonToPoly(r);
    if (!polygon) continue;
    ClearTempPolyMarks(polygon);
    polygon->link = nullptr;
    CopyPolyLooks(source, polygon);
    CarryHoles(source, polygon);
    InsertPolysInModel(source, polygon);
    bool known = false;
    for (Node* e : touched) known = known || e == element;
    if (element && !known) touched.push_back(element);
  }
  FreeRoundTrimmedFaces();
  // the bands and balls, each into the element it was made from; they become the selected
  // polygons for the smoothing
  FreeSelPolyList();
  size_t k = 0;
  for (PointPolygon* p = result; p; p = p->next, ++k) {
    Node* element = elements[k];
    // a face too small to have a plane of its own is left out
    Vec3 normal = {p->plane.a, p->plane.b, p->plane.c};
    if (!element || VecLength(&normal) < 0.5) continue;
    POLY* polygon = PointPolygonToPolyAttr(p);
    if (!polygon) continue;
    polygon->link = nullptr;
    ClearTempPolyMarks(polygon);
    InsertDepthList(polygon);
    AdoptPolys(element, polygon);
    SetUndoAction(kCmdVRound);
    PushUndoElem(polygon);
    AddLinkUnique(&SelPolyHead, polygon);
    bool known = false;
    for (Node* e : touched) known = known || e == element;
    if (!known) touched.push_back(element);
  }
  FreePointPolygonList(result);
  for (Node* e : touched) WeldModelPoints(e);
  // the new faces smoothed: within one segment's turn and a degree
  int segments = RoundSettings.segments;
  double degrees = segments >= 8 ? 360.0 / segments + 1 : 45;
  SmoothPolyListAngle(degrees * acos(-1.0) / 180);
  FreeSelPolyList();
}

int32_t VRound(int32_t msg, int32_t arg) {
  VRoundStateRecord& s = S();
  switch (msg) {
    case INI:
      FreeAll();
      RubberState = 0;
      s.step = 0;
      {
        HCURSOR current = SetCursorOverride(nullptr);
        SetCursorOverride(current);
        s.savedCursor = current;
      }
      return 1;
    case ASK:
      if (arg == TRC) {
        TraceName = "Round";
        return -1;
      }
      if (arg == HLP) return kPromptVRound + s.step;
      return 0;
    case DRW: DrawResult(); return 1;
    case DEF: return Click();
    case SUB:
    case TRC: return 0;
    case SET: return Set(arg);
    case ESC:
      RestoreCursor();
      DisableSwitches();
      s.step = 0;
      FreeAll();
      return 0;
    case END:
      CloseUndoStep();
      RestoreCursor();
      DisableSwitches();
      CommitRounding();
      DrawModel(&ModelHead);
      FreeAll();
      s.step = 0;
      return 1;
    case INP:
      SetFocusItem(kItemVRoundCount);
      SetFocusItem(kItemVRoundRadius);
      return 1;
    default: return 1;
  }
}

int32_t Dyn_VRound(int32_t id, int32_t notification, intptr_t argument) {
  char* text = reinterpret_cast<char*>(argument);
  VRoundStateRecord& s = VRoundState;
  switch (id) {
    case kItemVRoundRadius:
      if (!text) return notification;
      if (notification == kNotifySetText) {
        double v;
        if (!ParseItemValue(id, text, &v) && sscanf(text, "%lf", &v) != 1) return 0;
        RoundSettings.radius = v;
        return CurProc == VRound ? VRound(SET, 1) : 0;
      }
      if (notification == kNotifyGetText) {
        if (!FormatItemValue(id, text, RoundSettings.radius))
          snprintf(text, kValueTextSize, "%4.1lf", RoundSettings.radius);
        return 0;
      }
      if (notification == kNotifyWidestText) {
        if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "33.3");
        return 0;
      }
      return notification;
    case kItemVRoundCount:
      if (!text) return notification;
      if (notification == kNotifySetText) {
        int n;
        if (sscanf(text, "%d", &n) != 1) return 0;
        RoundSettings.segments = n;
        return CurProc == VRound ? VRound(SET, 1) : 0;
      }
      if (notification == kNotifyGetText) {
        snprintf(text, kValueTextSize, "%3d", RoundSettings.segments);
        return 0;
      }
      if (notification == kNotifyWidestText) {
        snprintf(text, kValueTextSize, "%3d", 999);
        return 0;
      }
      return notification;
    case kItemVRoundUseEdges:
    case kItemVRoundUseVertices: {
      int32_t& sw = id == kItemVRoundUseEdges ? s.useEdges : s.useVertices;
      sw = notification == 0 ? 1 : 0;
      return CurProc == VRound ? VRound(SET, 2) : 0;
    }
    default: return notification;
  }
}
