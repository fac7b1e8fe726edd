// ModPoly, the vertex editing tool of codes 8, 9 and 10: started on a vertex it moves the
// vertex (every polygon sharing the point follows), started on an edge it inserts a vertex, a
// vertex dropped on another vertex of its polygon removes the vertices between them, and a
// click inside a polygon away from its vertices and edges corrects the polygon.
#include "interaction/interaction.h"

#include <math.h>

#include <vector>

#include "display/display.h"
#include "geometry/geometry.h"
#include "shell/gravity_service.h"
#include "shell/pick_service.h"

namespace {

struct ModState {
  POLY* picked;      // the polygon being edited
  POLY* lastPicked;  // the polygon of the previous run
  EDGE* moving;      // the node of the moving point in the working copy
  VRTX* oldPoint;    // the moved vertex's point (null while inserting)
  int side;          // the other run between two vertices is removed
  int target;        // index of the vertex the moving one lies on, -1 when none
  std::vector<uint8_t> savedFlags;
};
ModState M;

const uint8_t kRunFlag = 0x01;
const double kOnPlaneTol = 1e-6;

int IndexOf(POLY* polygon, const EDGE* node) {
  int i = 0;
  for (EDGE* e = polygon->edges; e; e = e->next, ++i)
    if (e == node) return i;
  return -1;
}

EDGE* NodeAt(POLY* polygon, int index) {
  EDGE* e = polygon->edges;
  for (int i = 0; e && i < index; ++i) e = e->next;
  return e;
}

double PlaneGap(const PLANE* plane, const Vec3& p) {
  return fabs(plane->eq.a * p.x + plane->eq.b * p.y + plane->eq.c * p.z + plane->eq.d);
}

bool IsNonPlanar(const POLY* p) {
  return !p->plane || p->plane == HyperPlane || (p->attr & kPolyOnHyperPlane);
}

bool InCnstr(POLY* p) {
  for (Node* f = GetFather(p); f; f = GetFather(f))
    if (NodeKind(f) == kKindCnstr) return true;
  return false;
}

void ToHyperPlane(POLY* p) {
  if (!HyperPlane) return;
  if (p->plane) RemoveFromPlane(p, p->plane);
  p->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
  InsertToPlane(p, HyperPlane, 0);
}

// The positions of the run removed when the moving vertex lies on vertex b: the moving
// vertex and those between it and b (b stays), in the chosen direction.
std::vector<int> RunIndexes(POLY* copy, int a, int b) {
  std::vector<int> run;
  int n = copy->count;
  bool closed = (copy->attr & kPolyClosed) != 0;
  int forward = ((b - a) % n + n) % n;  // steps from a up to b
  int backward = n - forward;
  int dir;
  if (!closed) {
    dir = b > a ? 1 : -1;
  } else {
    dir = forward <= backward ? 1 : -1;
    if (M.side) dir = -dir;
  }
  int steps = dir > 0 ? forward : backward;
  if (!closed) steps = b > a ? b - a : a - b;
  for (int k = 0; k < steps; ++k) run.push_back(((a + dir * k) % n + n) % n);
  return run;
}

// The vertex of the picked polygon the cursor lies on (other than the moving one), or -1.
int TargetVertex() {
  if (!M.oldPoint) return -1;
  int moving = IndexOf(TempPoly, M.moving);
  if (GravityHit.kind == kGravityPoint && GravityHit.polygon == M.picked && GravityHit.point &&
      GravityHit.point != M.oldPoint) {
    int i = 0;
    for (EDGE* e = M.picked->edges; e; e = e->next, ++i)
      if (e->point == GravityHit.point && i != moving) return i;
  }
  int i = 0;
  for (EDGE* e = TempPoly->edges; e; e = e->next, ++i) {
    if (i == moving) continue;
    Vec3 d;
    VecSub(&d, &e->point->pos, &CurrentPoint.point);
    if (VecLength(&d) < kSamePointTol) return i;
  }
  return -1;
}

void MarkRun() {
  for (EDGE* e = TempPoly->edges; e; e = e->next) e->flags &= (uint8_t)~kRunFlag;
  M.target = TargetVertex();
  if (M.target < 0) return;
  for (int i : RunIndexes(TempPoly, IndexOf(TempPoly, M.moving), M.target))
    NodeAt(TempPoly, i)->flags |= kRunFlag;
}

int RemainingAfterRun() {
  if (M.target < 0) return TempPoly->count;
  return TempPoly->count -
         (int)RunIndexes(TempPoly, IndexOf(TempPoly, M.moving), M.target).size();
}

// ---- starting -----------------------------------------------------------------------------------

int StartOnHit() {
  POLY* picked = GravityHit.polygon;
  bool vertex = GravityHit.kind == kGravityPoint;
  if (vertex && picked->count < 2) return 0;
  int index = -1, i = 0;
  for (EDGE* e = picked->edges; e; e = e->next, ++i)
    if (e->point == GravityHit.point) {
      index = i;
      break;
    }
  if (index < 0) return 0;
  POLY* copy = CopyPoly(picked, kCopyOne);
  if (!copy) return 0;
  if (picked != M.lastPicked) M.side = 0;
  M.picked = M.lastPicked = picked;
  M.savedFlags.clear();
  for (EDGE* e = copy->edges; e; e = e->next) {
    M.savedFlags.push_back(e->flags);
    e->flags |= kStateTempMark;
  }
  copy->state |= kStateTempMark;
  EDGE* node = NodeAt(copy, index);
  if (vertex) {
    VRTX* moved = NewVrtxAt(&CurrentPoint.point);
    if (!moved) {
      DeletePoly(copy);
      return 0;
    }
    M.oldPoint = node->point;
    ReleaseVrtx(node->point);
    node->point = moved;
    Reproject(moved);
    M.moving = node;
  } else {
    if (!InsertVertexAfter(copy, node, &CurrentPoint.point)) {
      DeletePoly(copy);
      return 0;
    }
    M.savedFlags.insert(M.savedFlags.begin() + index + 1, 0);
    M.moving = node->next;
    M.oldPoint = nullptr;
  }
  M.target = -1;
  TempPoly = copy;
  return 1;
}

int ModIni() {
  M.picked = nullptr;
  M.moving = nullptr;
  M.oldPoint = nullptr;
  M.target = -1;
  if (GravityHit.kind != kGravityNone && GravityHit.polygon) return StartOnHit();
  POLY* under = PolyUnderCursor();
  if (under) CorrectPoly(under);
  return 0;
}

int ModDraw() {
  if (!TempPoly) return 0;
  EDGE* first = nullptr;
  EDGE* prev = nullptr;
  for (EDGE* e = TempPoly->edges; e; e = e->next) {
    if (e->flags & kRunFlag) continue;
    if (prev) RubberModelLine(prev->point->pos, e->point->pos);
    if (!first) first = e;
    prev = e;
  }
  if ((TempPoly->attr & kPolyClosed) && first && prev && first != prev)
    RubberModelLine(prev->point->pos, first->point->pos);
  return 1;
}

// ---- ending -------------------------------------------------------------------------------------

// Every node of the chain (and of each polygon's holes) that refers to the old point refers
// to the new one instead.
void ReplacePoint(POLY* chain, VRTX* oldPoint, VRTX* newPoint) {
  for (Node* n = chain; n; n = n->link) {
    POLY* p = static_cast<POLY*>(n);
    for (EDGE* e = p->edges; e; e = e->next)
      if (e->point == oldPoint) {
        e->point = RetainVrtx(newPoint);
        ReleaseVrtx(oldPoint);
      }
    for (Node* h = p->chain; h; h = NextSibling(h)) ReplacePoint(static_cast<POLY*>(h), oldPoint, newPoint);
    if (IsLastSibling(n)) break;
  }
}

bool UsesPoint(POLY* p, VRTX* point) {
  for (EDGE* e = p->edges; e; e = e->next)
    if (e->point == point) return true;
  return false;
}

void CollectUsers(Node* node, VRTX* point, std::vector<POLY*>* out) {
  for (Node* c = node->child; c; c = NextSibling(c)) {
    if (POLY** chain = PolyChainOf(c))
      for (Node* p = *chain; p && NodeKind(p) == kKindPoly; p = NextSibling(p)) {
        POLY* poly = static_cast<POLY*>(p);
        if (UsesPoint(poly, point)) out->push_back(poly);
        for (Node* h = poly->chain; h; h = NextSibling(h))
          if (UsesPoint(static_cast<POLY*>(h), point)) out->push_back(static_cast<POLY*>(h));
      }
    CollectUsers(c, point, out);
  }
}

// The triangle of the vertex with its neighbours and the rest in ring order, as a chain of two
// copies with the polygon's attributes; null when the point is not a vertex.
POLY* CutAtVertex(POLY* polygon, VRTX* point) {
  int index = 0;
  EDGE* at = polygon->edges;
  while (at && at->point != point) at = at->next, ++index;
  if (!at) return nullptr;
  if (polygon->count < 4) return CopyPoly(polygon, kCopyOne | kCopyHoles);
  int n = polygon->count;
  POLY* triangle = CopyPoly(polygon, kCopyOne);
  POLY* rest = CopyPoly(polygon, kCopyOne | kCopyHoles);
  if (!triangle || !rest) {
    if (triangle) DeletePoly(triangle);
    if (rest) DeletePoly(rest);
    return nullptr;
  }
  int keep[3] = {(index + n - 1) % n, index, (index + 1) % n};
  std::vector<EDGE*> drop;
  int i = 0;
  for (EDGE* e = triangle->edges; e; e = e->next, ++i)
    if (i != keep[0] && i != keep[1] && i != keep[2]) drop.push_back(e);
  for (EDGE* e : drop) RemoveEdge(e, triangle);
  RemoveEdge(NodeAt(rest, index), rest);
  triangle->link = rest;
  return triangle;
}

struct ReplaceCell {
  POLY* old;
  POLY* chain;
};

void CollectReplacement(POLY* old, POLY* chain, std::vector<ReplaceCell>* out) {
  if (chain) out->push_back(ReplaceCell{old, chain});
}

// The moved point off a polygon's plane: the triangle at the point on a plane of its own and
// the rest on the old plane.
void SplitAtMovedPoint(POLY* p, VRTX* oldPoint, VRTX* newPoint, std::vector<ReplaceCell>* out) {
  POLY* pieces = CutAtVertex(p, oldPoint);
  if (!pieces) return;
  ReplacePoint(pieces, oldPoint, newPoint);
  for (Node* n = pieces; n; n = n->link) {
    POLY* piece = static_cast<POLY*>(n);
    piece->viewStamp = 0;
    if (piece->count >= 3 && FitPolyPlane(piece, kFitLeaveOld) != 0) {
      Warning(kMsgPieceCaption, kMsgPieceCollinear);
      break;
    }
  }
  CollectReplacement(p, pieces, out);
}

void MovePointEverywhere() {
  std::vector<POLY*> users;
  CollectUsers(&ModelHead, M.oldPoint, &users);
  CollectUsers(&CnstrHead, M.oldPoint, &users);
  VRTX* newPoint = M.moving->point;
  std::vector<ReplaceCell> cells;
  for (POLY* p : users) {
    bool hole = (p->attr & kPolyHole) != 0;
    if (hole) continue;  // a hole follows inside its polygon's copy
    if (IsNonPlanar(p)) {
      POLY* copy = CopyPoly(p, kCopyOne | kCopyHoles);
      if (!copy) continue;
      ReplacePoint(copy, M.oldPoint, newPoint);
      ToHyperPlane(copy);
      CollectReplacement(p, copy, &cells);
    } else if (PlaneGap(p->plane, newPoint->pos) < kOnPlaneTol) {
      POLY* copy = CopyPoly(p, kCopyOne | kCopyHoles);
      if (!copy) continue;
      ReplacePoint(copy, M.oldPoint, newPoint);
      CollectReplacement(p, copy, &cells);
    } else if (InCnstr(p)) {
      POLY* copy = CopyPoly(p, kCopyOne | kCopyHoles);
      if (!copy) continue;
      ReplacePoint(copy, M.oldPoint, newPoint);
      ToHyperPlane(copy);
      CollectReplacement(p, copy, &cells);
    } else if ((p->attr & kPolyClosed) && p->count >= 3) {
      SplitAtMovedPoint(p, M.oldPoint, newPoint, &cells);
    }
  }
  for (const ReplaceCell& c : cells) {
    for (Node* n = c.chain; n; n = n->link) {
      POLY* q = static_cast<POLY*>(n);
      q->viewStamp = 0;
      ClearTempPolyMarks(q);
    }
    if (c.old == M.picked) c.chain->state |= kStateActive;
    POLY* cleaned = RemoveCollinearVrtx(c.chain);
    InsertPolysInModel(c.old, cleaned ? cleaned : c.chain);
  }
}

void RemoveRun() {
  int a = IndexOf(TempPoly, M.moving);
  int n = TempPoly->count;
  bool open = !(TempPoly->attr & kPolyClosed);
  if (open && ((a == 0 && M.target == n - 1) || (a == n - 1 && M.target == 0))) {
    TempPoly->attr |= kPolyClosed;  // the ends dropped on each other close the outline
    RemoveEdge(M.moving, TempPoly);
    return;
  }
  std::vector<EDGE*> run;
  for (int i : RunIndexes(TempPoly, a, M.target)) run.push_back(NodeAt(TempPoly, i));
  int expected = n - (int)run.size();
  for (EDGE* e : run) RemoveEdge(e, TempPoly);
  int listed = 0;
  for (EDGE* e = TempPoly->edges; e; e = e->next) ++listed;
  if (listed != TempPoly->count || listed != expected) {
    TraceToFile("poly->n = %d != %d\n", TempPoly->count, listed);
    Warning(kMsgRunCaption, kMsgRunCount);
  }
  if (TempPoly->count < 3) TempPoly->attr &= (uint8_t)~kPolyClosed;
}

int ModEnd() {
  POLY* copy = TempPoly;
  if (!copy || !M.picked) return 0;
  ClearVertexMark(M.moving);
  Vec3 moved = M.moving->point->pos;
  if (M.oldPoint && M.target >= 0) RemoveRun();  // works on TempPoly, the copy
  TempPoly = nullptr;
  if (M.oldPoint && M.target < 0) {
    MovePointEverywhere();
    DeletePoly(copy);
    CloseUndoStep();
    DrawModel(&ModelHead);
    return 0;
  }
  bool onPlane = M.picked->plane && PlaneGap(M.picked->plane, moved) < kOnPlaneTol;
  int i = 0;
  for (EDGE* e = copy->edges; e; e = e->next, ++i)
    e->flags = i < (int)M.savedFlags.size() ? M.savedFlags[i] & (uint8_t)~kStateTempMark : 0;
  ClearTempPolyMarks(copy);
  copy->viewStamp = 0;
  ProjectPolygon(copy);
  copy->state |= kStateActive;
  if (onPlane || IsNonPlanar(M.picked)) {
    ReplaceOutline(M.picked, copy, 1);
  } else if (InCnstr(M.picked)) {
    ToHyperPlane(copy);
    ReplaceOutline(M.picked, copy, 1);
  } else {
    POLY* pieces = CutAtVertex(copy, M.moving->point);  // inserting: the node is still there
    DeletePoly(copy);
    if (pieces) {
      for (Node* n = pieces; n; n = n->link)
        if (static_cast<POLY*>(n)->count >= 3) FitPolyPlane(static_cast<POLY*>(n), kFitLeaveOld);
      InsertPolysInModel(M.picked, pieces);
    }
  }
  CloseUndoStep();
  DrawModel(&ModelHead);
  return 0;
}

}  // namespace

int CorrectPoly(POLY* polygon) {
  int counts = polygon->count, holes = 0;
  for (Node* h = polygon->chain; h; h = NextSibling(h)) holes += static_cast<POLY*>(h)->count;
  POLY* copy = CopyPoly(polygon, kCopyOne | kCopyHoles);
  if (!copy) return -1;
  copy = RemoveCollinearVrtx(copy);
  std::vector<POLY*> copyHoles;
  for (Node* h = copy ? copy->chain : nullptr; h; h = NextSibling(h))
    copyHoles.push_back(static_cast<POLY*>(h));
  for (POLY* h : copyHoles) RemoveCollinearVrtx(h);
  POLY* result = copy;
  if (result && result->count < 3) result = nullptr;
  int resultHoles = 0;
  for (Node* h = result ? result->chain : nullptr; h; h = NextSibling(h))
    resultHoles += static_cast<POLY*>(h)->count;
  if (!result) {
    if (copy) DeletePoly(copy);
    TraceToWindow("Correction of poly has been failed\n");
    ShowInfo("Correction of poly has been failed");
    return -1;
  }
  if (result->count == counts && resultHoles == holes) {
    DeletePoly(result);
    TraceToWindow("Correction not needed\n");
    ShowInfo("Correction not needed");
    return 0;
  }
  result->viewStamp = 0;
  InsertPolysInModel(polygon, result);
  CloseUndoStep();
  TraceToWindow("Polygon has been corrected\n");
  ShowInfo("Polygon has been corrected");
  return 1;
}

int32_t ModPoly(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return ModIni();
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y ? 0 : 1;
        case TRC: TraceName = "ModPoly"; return 0;
        case HLP:
          if (RubberState == 0) return kPromptModPoly;
          return M.oldPoint ? kPromptModMove : kPromptModInsert;
        default: return 0;
      }
    case DRW: return ModDraw();
    case MOV:
      if (!TempPoly || !M.moving) return 1;
      M.moving->point->pos = CurrentPoint.point;
      Reproject(M.moving->point);
      if (M.oldPoint) MarkRun();
      return 1;
    case DEF:
      if (M.target >= 0 && (TempPoly->attr & kPolyClosed) && RemainingAfterRun() < 3) return 1;
      return RubberState++ == 0 ? 1 : 0;
    case CHG:
      if (M.target < 0) return 1;
      M.side = !M.side;
      DrawnPoint.x = -1;
      RubberMove();
      return ASKED_FEATURE_HANDLED;
    case TRF:
      for (EDGE* e = TempPoly ? TempPoly->edges : nullptr; e; e = e->next) Reproject(e->point);
      return 1;
    case ESC:
      if (TempPoly) DeletePoly(TempPoly);
      TempPoly = nullptr;
      M.picked = nullptr;
      return 1;
    case END: return ModEnd();
    default: return 0;
  }
}
