// The Break and Join tools of the constructor group. Break copies a picked outline and cuts the
// copy open at the picked edge or vertex (an open line is cut in two); Join walks click by
// click along picked outlines and builds one outline from the pieces between the clicks. The
// polygons picked are never changed: each result is a new constructor, recorded for undo.
#include "tools/outline_edit.h"

#include <math.h>

#include "core/core.h"
#include "display/display.h"
#include "geometry/geometry.h"
#include "interaction/interaction.h"
#include "shell/gravity_service.h"

namespace {

const double kOnPoint = 0.001;
const double kOffPlane = 1e-5;
const int kMsgVertexCountCaption = 9245, kMsgVertexCount = 9247;

double Gap(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return VecLength(&d);
}

// The source's redraw: its box (its father's for a hole) and the model.
void RedrawSource(POLY* source) {
  Node* father = (source->attr & kPolyHole) ? GetFather(source) : nullptr;
  if (father && NodeKind(father) == kKindPoly)
    MarkPolyRedraw(static_cast<POLY*>(father));
  else
    MarkPolyRedraw(source);
}

// ---- Break --------------------------------------------------------------------------------------

struct BreakState {
  POLY* source;
  VRTX* vertex;
  uint8_t state, attr;  // the source's flag bytes as they were
};
BreakState Brk;

int ScreenDistance2(const VRTX* p) {
  double dx = p->proj.x - CurrentPoint.x, dy = p->proj.y - CurrentPoint.y;
  return (int)(dx * dx + dy * dy);
}

EDGE* LastCell(POLY* p) {
  EDGE* e = p->edges;
  while (e && e->next) e = e->next;
  return e;
}

// The copy's chain turned to start after the node and end at it.
void StartAfter(POLY* p, EDGE* node) {
  if (!node->next) return;
  EDGE* first = p->edges;
  EDGE* last = LastCell(p);
  last->next = first;
  first->prev = last;
  p->edges = node->next;
  p->edges->prev = nullptr;
  node->next = nullptr;
}

int CountCells(const POLY* p) {
  int n = 0;
  for (EDGE* e = p->edges; e; e = e->next) ++n;
  return n;
}

int BreakIni() {
  POLY* hit = GravityHit.polygon;
  if (GravityHit.kind <= 0 || !hit || !GravityHit.point || hit->count < 2) return 0;
  Brk = BreakState{hit, GravityHit.point, hit->state, hit->attr};
  POLY* copy = CopyPoly(hit, kCopyOne);
  if (!copy) return 0;
  copy->state &= (uint8_t) ~(kStateSelected | kStateActive);
  bool closed = (copy->attr & kPolyClosed) != 0;
  copy->attr &= (uint8_t)~kPolyClosed;
  EDGE* at = HitNode(copy, Brk.vertex);
  if (!at) {
    DeletePoly(copy);
    return 0;
  }
  if (GravityHit.kind == kGravityEdge) {
    EDGE* following = at->next ? at->next : closed ? copy->edges : nullptr;
    if (following && ScreenDistance2(following->point) < ScreenDistance2(at->point)) {
      copy = ReversePoly(copy);
      at = following;
    }
  }
  if (closed) {
    StartAfter(copy, at);
  } else {
    if (at == copy->edges || !at->next) {
      DeletePoly(copy);
      return 0;
    }
    POLY* second = NewPoly();
    if (!second) {
      DeletePoly(copy);
      return 0;
    }
    if (copy->plane) InsertToPlane(second, copy->plane, 0);
    second->state = copy->state;
    second->attr = copy->attr;
    second->shade = copy->shade;
    second->wire = copy->wire;
    second->edges = at->next;
    second->edges->prev = nullptr;
    at->next = nullptr;
    copy->link = second;
    second->count = (uint16_t)CountCells(second);
    copy->count = (uint16_t)CountCells(copy);
    second->viewStamp = 0;
    ProjectPolygon(second);
  }
  copy->viewStamp = 0;
  ProjectPolygon(copy);
  TempPoly = copy;
  RedrawSource(hit);
  hit->state &= (uint8_t) ~(kStateSelected | kStateActive);
  DrawModel(&ModelHead);
  return 1;
}

int BreakDef() {
  if (RubberState >= 1 && TempPoly) {
    if (!(TempPoly->attr & kPolyOwnHyperPlane) && TempPoly->plane) {
      const PlaneEq& eq = TempPoly->plane->eq;
      const Vec3& p = CurrentPoint.point;
      if (fabs(eq.a * p.x + eq.b * p.y + eq.c * p.z + eq.d) > kOffPlane) {
        Warning(kMsgBreakCaption, kMsgBreakOffPlane);
        return 1;
      }
    }
    if (Gap(CurrentPoint.point, TempPoly->edges->point->pos) < kOnPoint) {
      Warning(kMsgBreakCaption, kMsgBreakOnStart);
      return 1;
    }
  }
  ++RubberState;
  return RubberState == 1 && !RightButton ? 1 : 0;
}

void RestoreSource() {
  if (!Brk.source) return;
  Brk.source->state = Brk.state;
  Brk.source->attr = Brk.attr;
  RedrawSource(Brk.source);
}

Node* AdoptRecorded(POLY* p, int mode) {
  Node* c = AdoptPolyAsCnstr(p, mode);
  if (c && UndoRecordingOn()) PushUndoElem(c);
  return c;
}

int BreakEnd() {
  POLY* line = TempPoly;
  if (!line) return 0;
  RestoreSource();
  TempPoly = nullptr;
  double b = Gap(CurrentPoint.point, line->edges->point->pos);
  double d = Gap(CurrentPoint.point, LastCell(line)->point->pos);
  if (d >= kOnPoint) {
    if (b >= kOnPoint) InsertVertexBefore(line, line->edges, &CurrentPoint.point);
  } else if (line->count >= 3) {
    line->attr |= kPolyClosed;  // two vertices make no closed outline: the line stays open
  }
  ClearTempPolyMarks(line);
  POLY* second = static_cast<POLY*>(line->link);
  line->link = nullptr;
  if (second) {
    AdoptRecorded(second, 1);
    AdoptRecorded(line, 2);
  } else {
    AdoptRecorded(line, 1);
  }
  CloseUndoStep();
  DrawModel(&ModelHead);
  Brk.source = nullptr;
  return 0;
}

void DrawOpen(POLY* p) {
  EDGE* last = nullptr;
  for (EDGE* e = p->edges; e; e = e->next) {
    if (last) RubberModelLine(last->point->pos, e->point->pos);
    last = e;
  }
}

// ---- Join ---------------------------------------------------------------------------------------

int SavedExtras = 0;
bool ExtrasSwitched = false;

// The outline an entry of the history was made from.
POLY* Previous(POLY* p) {
  return p && (p->kind & kLastSibling) ? static_cast<POLY*>(p->link) : nullptr;
}

void DropNewest() {
  POLY* p = TempPoly;
  if (!p) return;
  TempPoly = Previous(p);
  p->link = nullptr;
  p->kind &= (uint16_t)~kLastSibling;
  DeletePoly(p);
}

void DropHistory(POLY* p) {
  POLY* older = Previous(p);
  while (older) {
    POLY* next = Previous(older);
    older->link = nullptr;
    older->kind &= (uint16_t)~kLastSibling;
    DeletePoly(older);
    older = next;
  }
  if (p) {
    p->link = nullptr;
    p->kind &= (uint16_t)~kLastSibling;
  }
}

void RestoreExtras() {
  if (!ExtrasSwitched) return;
  DrawExtras(SavedExtras | kExtrasSet);
  ExtrasSwitched = false;
}

int JoinDef() {
  if (GravityHit.polygon && GravityHit.point) {
    ++RubberState;
    if (!JoinPolyStep()) {
      Beep();
      --RubberState;
      return RightButton ? 0 : 1;
    }
    if (!ExtrasSwitched) {
      SavedExtras = DisplayExtras & 0x07;
      ExtrasSwitched = true;
      DrawExtras(kExtrasSet);
    }
  } else if (!RightButton) {
    Beep();
  }
  return RightButton ? 0 : 1;
}

int JoinEnd() {
  POLY* outline = TempPoly;
  TempPoly = nullptr;
  if (!outline) return 0;
  DropHistory(outline);
  for (EDGE* e = outline->edges; e; e = e->next)
    if (e->flags & kEdgeClicked) e->flags |= kEdgeCopyMark;
  int left = DropMarkedVrtx(outline);
  if (left >= 2) outline = RemoveCollinearVrtx(outline);
  if (!outline || left < 2 || outline->count < 2) {
    if (outline) DeletePoly(outline);
    ShowHilight();
  } else {
    outline->viewStamp = 0;
    ProjectPolygon(outline);
    AdoptRecorded(outline, 1);
    CloseUndoStep();
    DrawModel(&ModelHead);
  }
  RestoreExtras();
  return 0;
}

}  // namespace

int DropMarkedVrtx(POLY* polygon) {
  if (!polygon) return 0;
  EDGE* e = polygon->edges;
  while (e) {
    EDGE* next = e->next;
    e->flags &= (uint8_t)~kEdgeMark;
    if (e->flags & kEdgeCrossing) RemoveEdge(e, polygon);
    e = next;
  }
  int cells = CountCells(polygon);
  if (cells != polygon->count) {
    Warning(kMsgVertexCountCaption, kMsgVertexCount);
    polygon->count = (uint16_t)cells;
  }
  return cells;
}

int32_t Break(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return BreakIni();
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
        case TRC: TraceName = "Break"; return 0;
        case HLP: return RubberState >= 1 ? kPromptBreakNext : kPromptBreakFirst;
        default: return 0;
      }
    case DRW:
      if (!TempPoly) return 0;
      DrawOpen(TempPoly);
      if (TempPoly->link) DrawOpen(static_cast<POLY*>(TempPoly->link));
      RubberModelLine(RubberDrawPoint(), TempPoly->edges->point->pos);
      return 1;
    case MOV: return 1;
    case DEF: return BreakDef();
    case TRF:
      for (Node* n = TempPoly; n; n = n->link) {
        static_cast<POLY*>(n)->viewStamp = 0;
        ProjectPolygon(static_cast<POLY*>(n));
      }
      return 1;
    case END: return BreakEnd();
    case ESC:
      if (TempPoly) {
        POLY* second = static_cast<POLY*>(TempPoly->link);
        TempPoly->link = nullptr;
        DeletePoly(TempPoly);
        if (second) DeletePoly(second);
      }
      TempPoly = nullptr;
      RestoreSource();
      DrawModel(&ModelHead);
      Brk.source = nullptr;
      return 0;
    default: return 0;
  }
}

int32_t Join(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      ExtrasSwitched = false;
      return GravityHit.polygon && GravityHit.point ? 1 : 0;
    case ASK:
      switch (arg) {
        case SUB: return Previous(TempPoly) ? 1 : 0;
        case TRC: TraceName = "Join"; return 0;
        case HLP: return TempPoly ? kPromptJoinNext : kPromptJoinFirst;
        default: return 0;
      }
    case DRW:
      if (!TempPoly) return 0;
      DrawOpen(TempPoly);
      if ((TempPoly->attr & kPolyClosed) && TempPoly->count > 2)
        RubberModelLine(LastCell(TempPoly)->point->pos, TempPoly->edges->point->pos);
      return 1;
    case MOV: return 1;
    case DEF: return JoinDef();
    case TRF:
      if (TempPoly) {
        TempPoly->viewStamp = 0;
        ProjectPolygon(TempPoly);
      }
      return 1;
    case SUB:
      if (Previous(TempPoly)) {
        DropNewest();
        --RubberState;
      }
      return 1;
    case END: return JoinEnd();
    case ESC:
      if (TempPoly) {
        DropHistory(TempPoly);
        DeletePoly(TempPoly);
        TempPoly = nullptr;
        ShowHilight();
        RestoreExtras();
      }
      return 0;
    default: return 0;
  }
}
