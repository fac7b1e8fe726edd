// The model check and repair: walks the whole model under guarded steps, cuts out what cannot
// be read and repairs what is inconsistent (points, planes and their member lists, the element
// tree with its polygons, holes and constructor points, the animation links, plane references,
// flags and reference counts). Every finding goes to the trace window as a line naming the
// record by address, a repair as a following line beginning "=>"; the count of findings ends
// the log. Records cut out of the model are left unreachable, never freed.
#include "model/model.h"

#include <windows.h>

#include <float.h>
#include <inttypes.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "display/display.h"
#include "shell/shell.h"
#include "terrain/terrain.h"
#include "tools/tools.h"

#define ADDR "%08" PRIxPTR
#define A(p) ((uintptr_t)(p))

// A node or polygon met by the repair carries this mark in the high byte of its kind word while
// the repair runs, so that a node reached a second time (a chain or tree that loops, a node
// shared by two chains) is left out there instead of being walked again.
static const uint16_t kRepairSeen = 0x0200;

static int32_t RepairErrors = 0;
static void* CurElement = nullptr;  // the record being examined

// Points and planes sorted by address, for the validity of references; null when the table
// could not be made (the list is then searched instead).
static VRTX** PointTable = nullptr;
static long PointCount = 0;
static PLANE** PlaneTable = nullptr;
static long PlaneCount = 0;

static void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void Line(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  TraceToWindow("%s", text);
}

// Reads n bytes of a record, so that a wild record faults here, inside the guarded step, and
// not half way through a repair. Pending stores reach memory first.
static void Touch(const void* p, size_t n) {
  __asm__ __volatile__("" ::: "memory");
  const volatile char* src = (const volatile char*)p;
  char sum = 0;
  for (size_t i = 0; i < n; ++i) sum = (char)(sum ^ src[i]);
  (void)sum;
  __asm__ __volatile__("" ::: "memory");
}

static bool Suspicious(double c) { return !(c + 1e-5 > c); }

static void CheckCoordinates(const double* c, int n) {
  for (int i = 0; i < n; ++i)
    if (Suspicious(c[i])) Line("             Suspicious vector-coordinate has been found");
}

static bool Seen(const Node* n) { return (n->kind & kRepairSeen) != 0; }
static void MarkSeen(Node* n) { n->kind = (uint16_t)(n->kind | kRepairSeen); }

// Loop detection along a walk that only unlinks cells (Brent): true once the walk meets a
// record it has passed before.
namespace {
struct LoopCheck {
  const void* mark;
  unsigned power, steps;
};
}  // namespace
static void StartLoopCheck(LoopCheck* c) {
  c->mark = nullptr;
  c->power = 1;
  c->steps = 0;
}
static bool LoopSeen(LoopCheck* c, const void* p) {
  if (p == c->mark) return true;
  if (++c->steps == c->power) {
    c->mark = p;
    c->power *= 2;
    c->steps = 0;
  }
  return false;
}

// ---- the point and plane tables ----------------------------------------------------------------

static int CompareAddresses(const void* a, const void* b) {
  uintptr_t x = *(const uintptr_t*)a, y = *(const uintptr_t*)b;
  return x < y ? -1 : x > y ? 1 : 0;
}

template <typename T>
static T** MakeTable(T* head, long* count) {
  long n = 0;
  for (T* p = head; p; p = p->next) ++n;
  *count = 0;
  if (n == 0) return nullptr;
  T** table = (T**)Allocate((size_t)n * sizeof(T*));
  if (!table) return nullptr;
  long filled = 0;
  for (T* p = head; p && filled < n; p = p->next) table[filled++] = p;
  if (filled != n) {
    Free(table);
    return nullptr;
  }
  qsort(table, (size_t)n, sizeof(T*), CompareAddresses);
  *count = n;
  return table;
}

template <typename T>
static bool InTableOrList(T* item, T** table, long count, T* head) {
  if (!item) return false;
  if (table) return bsearch(&item, table, (size_t)count, sizeof(T*), CompareAddresses) != nullptr;
  for (T* p = head; p; p = p->next)
    if (p == item) return true;
  return false;
}

static bool ValidPoint(VRTX* p) { return InTableOrList(p, PointTable, PointCount, VrtxHead); }
static bool ValidPlane(PLANE* p) { return InTableOrList(p, PlaneTable, PlaneCount, PlaneHead); }

static bool InPlaneHead(const PLANE* plane) {
  if (!plane) return false;
  for (PLANE* p = PlaneHead; p; p = p->next)
    if (p == plane) return true;
  return false;
}

// ---- points ------------------------------------------------------------------------------------

struct PointWalk {
  VRTX* cur;
  VRTX* lastGood;
  int removed;
};

static void ResetPoint(void* data) {
  VRTX* p = ((PointWalk*)data)->cur;
  Touch(p, sizeof(VRTX));
  CheckCoordinates(&p->pos.x, 3);
  p->modelRefs = 0;
  p->undoRefs = 0;
  p->viewStamp = 0;
  p->flags = (uint8_t)(p->flags & ~kVrtxMark);
}

static void ReadPointLink(void* data) {
  PointWalk* w = (PointWalk*)data;
  Touch(&w->cur->next, sizeof w->cur->next);
  w->cur = w->cur->next;
}

static void RepairPoints() {
  PointWalk w = {VrtxHead, nullptr, 0};
  LoopCheck loop;
  StartLoopCheck(&loop);
  while (w.cur) {
    CurElement = w.cur;
    if (LoopSeen(&loop, w.cur)) {  // a list that loops ends behind the last point before it
      if (w.lastGood)
        w.lastGood->next = nullptr;
      else
        VrtxHead = nullptr;
      break;
    }
    if (RunGuarded(ResetPoint, &w)) {
      w.lastGood = w.cur;
      w.cur = w.cur->next;
      continue;
    }
    // unreadable: the walk goes on behind it when its link can be read
    VRTX* bad = w.cur;
    Line("Vrtx(" ADDR "): is invalid", A(bad));
    w.removed = 1;
    if (!RunGuarded(ReadPointLink, &w) || w.cur == bad) w.cur = nullptr;
    if (w.lastGood)
      w.lastGood->next = w.cur;
    else
      VrtxHead = w.cur;
  }
  if (w.removed) Line("=>          Invalid vertices have been removed");
  // the back links follow the list that is left
  VRTX* before = nullptr;
  for (VRTX* p = VrtxHead; p; p = p->next) {
    p->prev = before;
    before = p;
  }
}

// ---- planes --------------------------------------------------------------------------------------

struct PlaneWalk {
  PLANE* cur;
  PLANE* lastGood;
};

static void ResetPlanes(void* data) {
  PlaneWalk* w = (PlaneWalk*)data;
  LoopCheck loop;
  StartLoopCheck(&loop);
  while (w->cur) {
    PLANE* p = w->cur;
    CurElement = p;
    Touch(p, sizeof(PLANE));
    if (LoopSeen(&loop, p)) {
      w->lastGood->next = nullptr;  // a loop: cut behind the last plane before it
      w->cur = nullptr;
      return;
    }
    CheckCoordinates(&p->eq.a, 4);
    CheckCoordinates(&p->origin.x, 3);
    CheckCoordinates(&p->uAxis.x, 3);
    CheckCoordinates(&p->normal.x, 3);
    p->refs = 0;
    p->viewStamp = 0;
    w->lastGood = p;
    w->cur = p->next;
  }
}

static bool NormaliseEq(PlaneEq* eq) {
  double len = sqrt(eq->a * eq->a + eq->b * eq->b + eq->c * eq->c);
  if (!(len > 1e-12)) return false;
  eq->a /= len;
  eq->b /= len;
  eq->c /= len;
  eq->d /= len;  // the same plane: the whole equation is scaled
  return true;
}

static void NormaliseVec(Vec3* v) {
  Vec3 u;
  if (VecNormalize(&u, v)) *v = u;
}

// The special plane against its reference equation: its flag when it passes; otherwise its
// name and role are taken away.
static int CheckSpecialPlane(PLANE** special, const PlaneEq& ref, uint8_t flag, const char* name,
                             double dist, double cosine) {
  PLANE* p = *special;
  if (!p) return 0;
  double dot = p->eq.a * ref.a + p->eq.b * ref.b + p->eq.c * ref.c;
  if (dot >= cosine && fabs(p->eq.d - ref.d) < dist) {
    p->flags |= flag;
    return 0;
  }
  RemovePlaneName(p);
  p->flags = (uint8_t)(p->flags & ~flag);
  *special = nullptr;
  if (p == CurPlane) CurPlane = nullptr;
  Line("Plane(" ADDR "): wrong coeff or attr (%s)", A(p), name);
  return 1;
}

// Puts PlaneHead in order of the offsets again (stable: equal offsets keep their order).
static void SortPlaneHead() {
  PLANE* sorted = nullptr;
  PLANE* p = PlaneHead;
  while (p) {
    PLANE* next = p->next;
    PLANE** at = &sorted;
    while (*at && (*at)->eq.d <= p->eq.d) at = &(*at)->next;
    p->next = *at;
    *at = p;
    p = next;
  }
  PlaneHead = sorted;
}

static bool PlaneHeadInOrder() {
  for (PLANE* p = PlaneHead; p && p->next; p = p->next)
    if (p->eq.d > p->next->eq.d) return false;
  return true;
}

static bool PlaneOrderChanged = false;

static int RepairPlaneRecords() {
  int errors = 0;
  double dist, cosine;
  GetPlaneTolerances(&dist, &cosine);
  PlaneWalk w = {PlaneHead, nullptr};
  if (!RunGuarded(ResetPlanes, &w)) {
    Line("PlaneHead has one or more invalid planes (from " ADDR " lastgood=" ADDR ")",
         A(CurElement), A(w.lastGood));
    if (w.lastGood)
      w.lastGood->next = nullptr;
    else
      PlaneHead = nullptr;
    Line("=>           Invalid planes have been removed");
    ++errors;
  }
  bool offsetsChanged = false;
  for (PLANE* p = PlaneHead; p; p = p->next) {
    if (p == HyperPlane) {
      if (fabs(p->eq.a) > dist || fabs(p->eq.b) > dist || fabs(p->eq.c) > dist ||
          fabs(p->eq.d) > dist) {
        Line("Plane(" ADDR "): wrong coeff-length (HyperPlane)", A(p));
        p->eq = PlaneEq{0, 0, 0, 0};
        Line("=>           wrong coeff-length corrected");
        ++errors;
        offsetsChanged = true;
      }
      p->flags |= kPlaneHyper;
      continue;
    }
    Vec3 n = {p->eq.a, p->eq.b, p->eq.c};
    if (fabs(1 - VecLength(&n)) > dist) {
      Line("Plane(" ADDR "): wrong coeff-length", A(p));
      if (NormaliseEq(&p->eq)) offsetsChanged = true;
      Line("=>           wrong coeff-length corrected");
      ++errors;
    }
    if (fabs(1 - VecLength(&p->normal)) > dist) {
      Line("Plane(" ADDR "): wrong z-axis-length", A(p));
      NormaliseVec(&p->normal);
      Line("=>           wrong z-axis-length corrected");
      ++errors;
    }
    if (p == BasePlane)
      errors += CheckSpecialPlane(&BasePlane, PlaneEq{0, 0, 1, 0}, kPlaneBase, "BasePlane", dist,
                                  cosine);
    else if (p == YZPlane)
      errors += CheckSpecialPlane(&YZPlane, PlaneEq{1, 0, 0, 0}, kPlaneAxis, "YZPlane", dist,
                                  cosine);
    else if (p == ZXPlane)
      errors += CheckSpecialPlane(&ZXPlane, PlaneEq{0, 1, 0, 0}, kPlaneAxis, "ZXPlane", dist,
                                  cosine);
    else
      p->flags = (uint8_t)(p->flags & ~(kPlaneAxis | kPlaneBase | kPlaneHyper));
    if (fabs(1 - VecLength(&p->uAxis)) > dist) {
      Line("Plane(" ADDR "): wrong x-axis-length", A(p));
      NormaliseVec(&p->uAxis);
      Line("=>           wrong x-axis-length corrected");
      ++errors;
    }
    Vec3 unit = {p->eq.a, p->eq.b, p->eq.c};
    if (VecDot(&unit, &p->normal) < cosine) {
      Line("Plane(" ADDR "): wrong z-axis-dir", A(p));
      p->normal = unit;
      Line("=>           wrong z-axis-dir corrected");
    }
  }
  // changed offsets, or a plane whose offset was wrong, must not leave PlaneHead out of order
  if (offsetsChanged || !PlaneHeadInOrder()) {
    SortPlaneHead();
    PlaneOrderChanged = true;
  }
  if (!InPlaneHead(HyperPlane) || !InPlaneHead(BasePlane) || !InPlaneHead(YZPlane) ||
      !InPlaneHead(ZXPlane)) {
    Line("             Some special planes haven't been found");
    if (!InPlaneHead(HyperPlane)) HyperPlane = nullptr;
    if (!InPlaneHead(BasePlane)) BasePlane = nullptr;
    if (!InPlaneHead(YZPlane)) YZPlane = nullptr;
    if (!InPlaneHead(ZXPlane)) ZXPlane = nullptr;
    CreateSpecialPlanes();
    Line("=>           wrong special planes have been corrected");
    ++errors;
  }
  if (!InPlaneHead(CurPlane)) CurPlane = BasePlane;
  return errors;
}

// ---- plane members -----------------------------------------------------------------------------

struct MemberWalk {
  PLANE* plane;
  LINK* cur;
  LINK* lastGood;
};

static void UnlinkFromWalk(LINK** head, LINK* lastGood, LINK* cell) {
  if (lastGood)
    lastGood->next = cell->next;
  else
    *head = cell->next;
}

static void CheckMembers(void* data) {
  MemberWalk* w = (MemberWalk*)data;
  LoopCheck loop;
  StartLoopCheck(&loop);
  w->cur = w->plane->members;
  while (w->cur) {
    LINK* cell = w->cur;
    CurElement = cell;
    Touch(cell, sizeof(LINK));
    if (LoopSeen(&loop, cell)) {
      if (w->lastGood)
        w->lastGood->next = nullptr;
      else
        w->plane->members = nullptr;
      return;
    }
    LINK* next = cell->next;
    Node* item = (Node*)cell->item;
    if (!item) {
      Line("Plane(" ADDR "): NULL cnstr element is linked", A(w->plane));
      UnlinkFromWalk(&w->plane->members, w->lastGood, cell);
      Line("=>           NULL cnstr link has been omitted");
      ++RepairErrors;
    } else {
      Touch(item, sizeof(Node));
      int kind = NodeKind(item);
      if (kind == kKindPoly) {
        Touch(item, sizeof(POLY));
        item->state = (uint8_t)(item->state & ~kStateMark);
        w->lastGood = cell;
      } else if (kind == kKindCvrtx) {
        Touch(item, sizeof(CVRTX));
        w->lastGood = cell;
      } else {
        Line("Plane(" ADDR "): cnstr element of wrong type found: " ADDR " -> " ADDR,
             A(w->plane), A(cell), A(item));
        UnlinkFromWalk(&w->plane->members, w->lastGood, cell);
        Line("=>           cnstr element of wrong type has been omitted: " ADDR " -> " ADDR,
             A(cell), A(item));
        ++RepairErrors;
      }
    }
    w->cur = next;
  }
}

static void RepairPlaneMembers() {
  for (PLANE* p = PlaneHead; p; p = p->next) {
    MemberWalk w = {p, nullptr, nullptr};
    if (!RunGuarded(CheckMembers, &w)) {
      Line("Plane(" ADDR "): has invalid cnstr element: " ADDR, A(p), A(CurElement));
      if (w.lastGood)
        w.lastGood->next = nullptr;
      else
        p->members = nullptr;
      Line("===>  Invalid cnstr elements have been removed");
      ++RepairErrors;
    }
  }
}

// ---- the tree ------------------------------------------------------------------------------------

// Puts a polygon on a plane, or only gives it the plane when the plane lists it already.
static PLANE* PutOnPlane(POLY* p, PLANE* plane) {
  if (FindLink(plane->members, p)) {
    p->plane = plane;
    return plane;
  }
  PLANE* result = InsertToPlane(p, plane, kInsertUnique);
  if (result == HyperPlane) p->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
  return result;
}

// A sibling chain rebuilt from the nodes kept.
struct ChainBuild {
  Node* first;
  Node* last;
};

static void AppendKept(ChainBuild* b, Node* n) {
  if (b->last) {
    b->last->kind = (uint16_t)(b->last->kind & ~kLastSibling);
    b->last->link = n;
  } else {
    b->first = n;
  }
  b->last = n;
}

static Node* EndChain(ChainBuild* b, Node* father) {
  if (b->last) {
    b->last->kind |= kLastSibling;
    b->last->link = father;
  }
  return b->first;
}

struct EdgeWalk {
  POLY* poly;
  EDGE* cur;
  EDGE* first;
  EDGE* last;
  int count;
};

static void WalkEdges(void* data) {
  EdgeWalk* w = (EdgeWalk*)data;
  // a cell met again carries the polygon's address in its back link
  EDGE* const seen = (EDGE*)(void*)w->poly;
  while (w->cur) {
    EDGE* cell = w->cur;
    Touch(cell, sizeof(EDGE));
    if (cell->prev == seen || cell == w->last) {
      Line("Poly (" ADDR "): invalid edge has been found: " ADDR, A(w->poly), A(cell));
      Line("=>           Invalid edge has been removed");
      ++RepairErrors;
      w->cur = nullptr;
      return;
    }
    EDGE* next = cell->next;
    cell->prev = seen;
    if (ValidPoint(cell->point)) {
      cell->roof = 0;
      cell->attr = 0;
      if (w->last)
        w->last->next = cell;
      else
        w->first = cell;
      w->last = cell;
      ++w->count;
    } else {
      Line("Poly(" ADDR "):  wrong vrtx has been found: " ADDR, A(w->poly), A(cell->point));
      Line("=>           Edge with wrong vrtx has been removed");
      ++RepairErrors;
    }
    w->cur = next;
  }
}

static void RepairVertexList(POLY* p) {
  EdgeWalk w = {p, p->edges, nullptr, nullptr, 0};
  if (!RunGuardedStep(WalkEdges, &w)) {
    Line("Poly (" ADDR "): invalid edge has been found: " ADDR, A(p), A(w.cur));
    Line("=>           Invalid edge has been removed");
    ++RepairErrors;
  }
  if (w.last) w.last->next = nullptr;
  EDGE* before = nullptr;
  for (EDGE* e = w.first; e; e = e->next) {
    e->prev = before;
    before = e;
  }
  p->edges = w.first;
  p->count = (uint16_t)w.count;
}

static bool HeldByMembers(PLANE* plane, const void* item) {
  return plane && FindLink(plane->members, const_cast<void*>(item)) != nullptr;
}

// Plane references of a polygon (steps after the flags): invalid ones removed, missing ones
// found from the points, holes on their owner's plane, the polygon listed on its plane.
// A plane reference that is not a plane of the model is taken away before anything reads it.
static bool DropInvalidPlane(POLY* p) {
  if (!p->plane || ValidPlane(p->plane)) return false;
  Line("Poly (" ADDR "): invalid plane reference has been found: " ADDR, A(p), A(p->plane));
  p->plane = nullptr;
  Line("=>           Invalid plane reference has been removed");
  ++RepairErrors;
  return true;
}

static void RepairPolyPlane(POLY* p, POLY* holeOwner, bool droppedInvalid) {
  if (!p->plane && !droppedInvalid) {
    Line("Poly (" ADDR "): no plane reference has been found", A(p));
    ++RepairErrors;
  }
  if (holeOwner && holeOwner->plane) {
    if (!p->plane) {
      if (PutOnPlane(p, holeOwner->plane))
        Line("=>           Missing plane reference has been corrected");
    } else if (p->plane != holeOwner->plane) {
      Line("Poly (" ADDR "): plane of hole differs from that of its parent: " ADDR " (" ADDR ")",
           A(p), A(p->plane), A(holeOwner->plane));
      LINK* prev = nullptr;
      LINK* cell = FindLinkPrev(&p->plane->members, &prev, p);
      if (cell) FreeLink(cell);
      p->plane = nullptr;
      PutOnPlane(p, holeOwner->plane);
      Line("=>           wrong plane reference of hole has been corrected");
      ++RepairErrors;
    }
  }
  if (!p->plane) {
    if (p->count > 2) {
      PlaneEq eq;
      if (ComputePolyPlane(p, &eq)) {
        int flipped = 0;
        PLANE* plane = FindPlane(&eq, &flipped);
        if (plane && plane != HyperPlane && PutOnPlane(p, plane)) {
          if (flipped)
            p->attr |= kPolyFlipped;
          else
            p->attr = (uint8_t)(p->attr & ~kPolyFlipped);
          Line("=>           Missing plane reference has been corrected");
        }
      } else {
        Line("Poly (" ADDR "): plane can't be made for (inaccurate vertices)", A(p));
      }
    }
    if (!p->plane) {
      Line("Poly (" ADDR "): missing plane reference can't be corrected", A(p));
      p->attr |= kPolyOwnHyperPlane | kPolyCnstr | kPolyOnHyperPlane;
      if (HyperPlane) PutOnPlane(p, HyperPlane);
      Line("=>           Poly with missing plane reference has been added to HyperPlane");
      ++RepairErrors;
    }
  }
  if (p->plane && !HeldByMembers(p->plane, p)) {
    Line("Poly (" ADDR "): not found on cnstr chain of its plane " ADDR, A(p), A(p->plane));
    InsertToPlane(p, p->plane, 0);
    Line("=>           added to the cnstr chain of its plane");
  }
}

POLY* RepairPoly(POLY* p, POLY* holeOwner) {
  RepairVertexList(p);
  bool droppedInvalid = DropInvalidPlane(p);
  p->viewStamp = 0;
  CleanPolyDirection(p);
  p->state |= kStateMark;
  p->state = (uint8_t)(p->state &
                       ~(kStateVrtxSelected | kStateActive | kStateSelected | kStateHidden));
  const uint8_t holeFlags = kPolyCnstr | kPolyHole | kPolyClosed;
  if (holeOwner) {
    if ((p->attr & holeFlags) != holeFlags) {
      if (p->count < 3) {
        Line("Poly (" ADDR "): hole with less than 3 vertices has been found", A(p));
        Line("=>           Invalid hole has been omitted");
        ++RepairErrors;
        p->state = (uint8_t)(p->state & ~kStateMark);
        return nullptr;
      }
      Line("Poly (" ADDR "): invalid hole attributes have been found", A(p));
      p->attr |= holeFlags;
      Line("=>           Invalid hole attributes have been corrected");
      ++RepairErrors;
    }
  } else {
    if (p->attr & kPolyHole) {
      Line("Poly (" ADDR "): Hole attribute is set incorrectly", A(p));
      p->attr = (uint8_t)(p->attr & ~kPolyHole);
      Line("=>           Incorrectly set hole attribute has been reset");
      ++RepairErrors;
    }
    if (!(p->attr & (kPolyCnstr | kPolyClosed))) {
      if (p->count < 3) {
        Line("Poly (" ADDR "): less than 3 vertices has been found for a face", A(p));
        Line("=>           Invalid face has been omitted");
        ++RepairErrors;
        p->state = (uint8_t)(p->state & ~kStateMark);
        return nullptr;
      }
      Line("Poly (" ADDR "): Closed attribute is not set for a face", A(p));
      p->attr |= kPolyClosed;
      Line("=>           Closed attribute has been set");
      ++RepairErrors;
    }
  }
  RepairPolyPlane(p, holeOwner, droppedInvalid);
  if (holeOwner) {
    if (p->chain) {
      Line("Poly (" ADDR "): Hole of a hole has been found: " ADDR, A(p), A(p->chain));
      p->chain = nullptr;
      Line("=>           Hole of a hole has been removed");
    }
    if (p->child) {
      Line("Poly (" ADDR "): Child of a hole has been found: " ADDR, A(p), A(p->child));
      p->child = nullptr;
      Line("=>           Child of a hole has been removed");
    }
  } else {
    p->child = RepairNodeChain(p->child, p);
    if (p->chain) p->chain = RepairPolyChain(p->chain, p, p);
  }
  if (!p->link) Line("Poly (" ADDR "): No next of poly found", A(p));
  if (!HeldByMembers(HyperPlane, p)) p->attr = (uint8_t)(p->attr & ~kPolyOnHyperPlane);
  return p;
}

struct PolyWalk {
  POLY* cur;
  POLY* next;
  int nextKnown;
  POLY* holeOwner;
  ChainBuild kept;
};

static void WalkPolys(void* data) {
  PolyWalk* w = (PolyWalk*)data;
  while (w->cur) {
    POLY* p = w->cur;
    CurElement = p;
    w->nextKnown = 0;
    Touch(p, sizeof(Node));
    w->next = IsLastSibling(p) ? nullptr : static_cast<POLY*>(p->link);
    w->nextKnown = 1;
    Touch(p, sizeof(POLY));
    if (Seen(p)) {  // met before: the chain loops, or runs into another one; it ends here
      w->cur = nullptr;
      return;
    }
    if (NodeKind(p) != kKindPoly) {
      // a node of another kind: left out
      Line("Poly (" ADDR "): is invalid", A(p));
      Line("=>           Invalid poly has been removed");
      ++RepairErrors;
    } else {
      MarkSeen(p);
      POLY* r = RepairPoly(p, w->holeOwner);
      if (r) AppendKept(&w->kept, r);
    }
    w->cur = w->next;
  }
}

POLY* RepairPolyChain(POLY* chain, Node* father, POLY* holeOwner) {
  PolyWalk w = {chain, nullptr, 0, holeOwner, {nullptr, nullptr}};
  while (w.cur && !RunGuardedStep(WalkPolys, &w)) {
    Line("Poly (" ADDR "): is invalid", A(CurElement));
    Line("=>           Invalid poly has been removed");
    ++RepairErrors;
    // the later siblings are carried on with when the faulty one's link could be read
    w.cur = w.nextKnown && w.next != w.cur ? w.next : nullptr;
  }
  return static_cast<POLY*>(EndChain(&w.kept, father));
}

// ---- constructor points --------------------------------------------------------------------------

struct CvrtxWalk {
  CVRTX* set;
  LINK* cur;
  LINK* first;
  LINK* last;
};

static bool InKept(const CvrtxWalk* w, const LINK* cell) {
  for (LINK* c = w->first; c; c = c == w->last ? nullptr : c->next)
    if (c == cell) return true;
  return false;
}

static void WalkCvrtxPoints(void* data) {
  CvrtxWalk* w = (CvrtxWalk*)data;
  while (w->cur) {
    LINK* cell = w->cur;
    Touch(cell, sizeof(LINK));
    if (InKept(w, cell)) {  // a list that loops ends here
      w->cur = nullptr;
      return;
    }
    LINK* next = cell->next;
    VRTX* point = (VRTX*)cell->item;
    if (ValidPoint(point)) {
      if (w->last)
        w->last->next = cell;
      else
        w->first = cell;
      w->last = cell;
    } else {
      Line("CVRTX(" ADDR "):  wrong vrtx has been found: " ADDR, A(w->set), A(point));
      Line("=>            Wrong vrtx has been removed");
      ++RepairErrors;
    }
    w->cur = next;
  }
}

static void RepairCvrtx(CVRTX* set) {
  CvrtxWalk w = {set, set->points, nullptr, nullptr};
  if (!RunGuardedStep(WalkCvrtxPoints, &w)) {
    Line("CVRTX (" ADDR "): has invalid link", A(set));
    Line("=>            Invalid link has been removed");
    ++RepairErrors;
  }
  if (w.last) w.last->next = nullptr;
  set->points = w.first;
  if (!set->plane || !ValidPlane(set->plane)) {
    Line("CVRTX (" ADDR "): Null plane found", A(set));
    set->plane = HyperPlane;
    Line("=>            added to the hyperplane");
  }
  if (set->plane && !HeldByMembers(set->plane, set)) {
    Line("CVRTX (" ADDR "): not found on cnstr chain of its plane " ADDR, A(set), A(set->plane));
    LINK* cell = NewLink();
    if (cell) {
      cell->item = set;
      cell->next = set->plane->members;
      set->plane->members = cell;
    }
    Line("=>           added to the cnstr chain of its plane");
  }
}

// ---- element nodes -------------------------------------------------------------------------------

static size_t NodeRecordSize(int kind) {
  switch (kind) {
    case kKindParcl: return sizeof(PARCL);
    case kKindSlab: return sizeof(SLAB);
    case kKindWall: return sizeof(WALL);
    case kKindRoof: return sizeof(ROOF);
    case kKindBuild: return sizeof(BUILD);
    case kKindFloor: return sizeof(FLOOR);
    case kKindObjct: return sizeof(OBJCT);
    case kKindCnstr: return sizeof(CNSTR);
    case kKindCvrtx: return sizeof(CVRTX);
    default: return sizeof(Node);
  }
}

struct NodeWalk {
  Node* cur;
  Node* next;
  int nextKnown;
  ChainBuild kept;
};

static void WalkNodes(void* data) {
  NodeWalk* w = (NodeWalk*)data;
  while (w->cur) {
    Node* n = w->cur;
    CurElement = n;
    w->nextKnown = 0;
    Touch(n, sizeof(Node));
    w->next = IsLastSibling(n) ? nullptr : n->link;
    w->nextKnown = 1;
    int kind = NodeKind(n);
    Touch(n, NodeRecordSize(kind));
    bool keep = true;
    if (Seen(n)) {  // met before: the chain loops, or runs into another one; it ends here
      w->cur = nullptr;
      return;
    } else {
      switch (kind) {
        case kKindParcl:
        case kKindSlab:
        case kKindWall:
        case kKindRoof:
        case kKindObjct:
        case kKindCnstr: {
          MarkSeen(n);
          POLY** polys = PolyChainOf(n);
          *polys = RepairPolyChain(*polys, n, nullptr);
          n->child = RepairNodeChain(n->child, n);
          break;
        }
        case kKindBuild:
        case kKindFloor:
          MarkSeen(n);
          n->child = RepairNodeChain(n->child, n);
          break;
        case kKindCvrtx:
          MarkSeen(n);
          RepairCvrtx(static_cast<CVRTX*>(n));
          break;
        default:
          Line("Node(" ADDR "): wrong node type %04x", A(n), (unsigned)n->kind);
          keep = false;
          break;
      }
    }
    if (keep) {
      n->state = (uint8_t)(n->state & ~(kStateActive | kStateSelected | kStateHidden));
      AppendKept(&w->kept, n);
    }
    w->cur = w->next;
  }
}

Node* RepairNodeChain(Node* chain, Node* father) {
  NodeWalk w = {chain, nullptr, 0, {nullptr, nullptr}};
  // a fault leaves the faulty node out; the walk goes on with the siblings behind it
  while (w.cur && !RunGuardedStep(WalkNodes, &w))
    w.cur = w.nextKnown && w.next != w.cur ? w.next : nullptr;
  return EndChain(&w.kept, father);
}

static void ClearSeenMarks(Node* chain);

static void ClearSeenPolys(POLY* chain) {
  for (Node* p = chain; p; p = IsLastSibling(p) ? nullptr : p->link) {
    p->kind = (uint16_t)(p->kind & ~kRepairSeen);
    ClearSeenPolys(static_cast<POLY*>(p)->chain);
    ClearSeenMarks(p->child);
  }
}

static void ClearSeenMarks(Node* chain) {
  for (Node* n = chain; n; n = IsLastSibling(n) ? nullptr : n->link) {
    n->kind = (uint16_t)(n->kind & ~kRepairSeen);
    int kind = NodeKind(n);
    if (kind == kKindCvrtx) continue;
    POLY** polys = PolyChainOf(n);
    if (polys) ClearSeenPolys(*polys);
    ClearSeenMarks(n->child);
  }
}

static void RepairTree(void*) {
  ModelHead.child = RepairNodeChain(ModelHead.child, &ModelHead);
  CnstrHead.child = RepairNodeChain(CnstrHead.child, &CnstrHead);
}

// ---- the animation links -----------------------------------------------------------------------

struct AnimWalk {
  LINK* lastGood;
};

static void CheckAnimLinks(void* data) {
  AnimWalk* w = (AnimWalk*)data;
  LoopCheck loop;
  StartLoopCheck(&loop);
  for (LINK* cell = AnimHead; cell;) {
    CurElement = cell;
    Touch(cell, sizeof(LINK));
    if (LoopSeen(&loop, cell)) {
      if (w->lastGood)
        w->lastGood->next = nullptr;
      else
        AnimHead = nullptr;
      return;
    }
    LINK* next = cell->next;
    Node* item = (Node*)cell->item;
    bool good = false;
    if (!item) {
      Line("Link(" ADDR "): NULL anim-child is linked", A(cell));
      UnlinkFromWalk(&AnimHead, w->lastGood, cell);
      Line("=>          NULL anim-child has been omitted");
      ++RepairErrors;
    } else {
      Touch(item, sizeof(Node));
      Node* second = nullptr;
      if (NodeKind(item) == kKindPoly) {
        Touch(item, sizeof(POLY));
        second = item->link;
        if (second) Touch(second, sizeof(Node));
      }
      if (NodeKind(item) != kKindPoly) {
        Line("Link(" ADDR "):  anim-child with wrong type has been found: " ADDR, A(cell),
             A(item));
        UnlinkFromWalk(&AnimHead, w->lastGood, cell);
        Line("=>           anim-child with wrong type has been omitted");
        ++RepairErrors;
      } else if (second && NodeKind(second) == kKindPoly) {
        Touch(second, sizeof(POLY));
        item->state |= kStateMark;
        second->state |= kStateMark;
        second->link = nullptr;
        good = true;
      } else {
        Line("Link(" ADDR "):  anim-child with wrong type has been found: " ADDR, A(cell),
             A(second));
        UnlinkFromWalk(&AnimHead, w->lastGood, cell);
        Line("=>           anim-child with wrong type has been omitted");
        ++RepairErrors;
      }
    }
    if (good) w->lastGood = cell;
    cell = next;
  }
}

static void RepairAnimLinks() {
  AnimWalk w = {nullptr};
  if (!RunGuarded(CheckAnimLinks, &w)) {
    Line("AnimHead: has invalid element: " ADDR, A(CurElement));
    if (w.lastGood)
      w.lastGood->next = nullptr;
    else
      AnimHead = nullptr;
    Line("=>        Invalid elements have been removed");
    ++RepairErrors;
  }
}

// ---- unused and duplicate members, reference counts ---------------------------------------------

static void DropUnusedMembers() {
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    LINK* prev = nullptr;
    for (LINK* cell = plane->members; cell;) {
      LINK* next = cell->next;
      Node* item = (Node*)cell->item;
      // a constructor point set counts as used when the tree walk reached it
      bool unused = NodeKind(item) == kKindPoly ? !(item->state & kStateMark)
                                                : NodeKind(item) == kKindCvrtx && !Seen(item);
      if (unused) {
        Line("Plane(" ADDR "): cnstr element (" ADDR ") is not used", A(plane), A(item));
        UnlinkFromWalk(&plane->members, prev, cell);
        FreeLink(cell);
        Line("=>           unused cnstr element has been omitted");
        ++RepairErrors;
      } else {
        prev = cell;
      }
      cell = next;
    }
  }
}

static void DropDuplicateMembers() {
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    LINK* prev = nullptr;
    for (LINK* cell = plane->members; cell;) {
      LINK* next = cell->next;
      Node* item = (Node*)cell->item;
      bool dropped = false;
      if (NodeKind(item) == kKindPoly && static_cast<POLY*>(item)->plane == plane) {
        if (!(item->state & kStateMark)) {
          Line("Plane(" ADDR "): cnstr element (" ADDR ") linked more times", A(plane), A(item));
          UnlinkFromWalk(&plane->members, prev, cell);
          FreeLink(cell);
          Line("=>           superfluous link has been omitted");
          ++RepairErrors;
          dropped = true;
        }
        item->state = (uint8_t)(item->state & ~kStateMark);
      }
      if (!dropped) prev = cell;
      cell = next;
    }
  }
}

static bool Repairing = false;

// While the repair runs only points of its table are counted: a polygon kept by an animation
// entry has not had its vertex list repaired.
static bool CountablePoint(VRTX* point) { return point && (!Repairing || ValidPoint(point)); }

void RecountReferences() {
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) plane->refs = 0;
  for (VRTX* v = VrtxHead; v; v = v->next) v->modelRefs = 0;
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    int cells = 0;
    for (LINK* cell = plane->members; cell; cell = cell->next) {
      ++cells;
      Node* item = (Node*)cell->item;
      if (!item) continue;
      // each holder counts once: on its own plane, not on the HyperPlane that lists it too
      if (NodeKind(item) == kKindPoly) {
        POLY* p = static_cast<POLY*>(item);
        if (p->plane != plane) continue;
        for (EDGE* e = p->edges; e; e = e->next)
          if (CountablePoint(e->point)) ++e->point->modelRefs;
      } else if (NodeKind(item) == kKindCvrtx) {
        CVRTX* set = static_cast<CVRTX*>(item);
        if (set->plane != plane) continue;
        for (LINK* c = set->points; c; c = c->next)
          if (CountablePoint(static_cast<VRTX*>(c->item)))
            ++static_cast<VRTX*>(c->item)->modelRefs;
      }
    }
    plane->refs = (uint16_t)(cells > 0xFFFE ? 0xFFFE : cells);
  }
}

// ---- holes that do not fit their polygon ---------------------------------------------------------

int SamePolyPoints(POLY* a, POLY* b) {
  if (!a || !b || a->count != b->count) return 0;
  EDGE* x = a->edges;
  EDGE* y = b->edges;
  for (; x && y; x = x->next, y = y->next)
    if (x->point != y->point && !SamePoint3D(&x->point->pos.x, &y->point->pos.x)) return 0;
  return !x && !y;
}

static Node* NextInChain(Node* n) { return IsLastSibling(n) ? nullptr : n->link; }

static void ClearViewFields(POLY* p) {
  for (POLY* q = p; q; q = q == p ? p->chain : static_cast<POLY*>(NextInChain(q))) {
    q->viewStamp = 0;
    for (EDGE* e = q->edges; e; e = e->next) {
      e->roof = 0;
      e->attr = 0;
      if (e->point) e->point->viewStamp = 0;
    }
  }
}

// Every hole of the polygon matches a different hole of the copy, with none left over.
static bool SameHoles(POLY* p, POLY* c) {
  int own = 0, other = 0;
  for (Node* h = p->chain; h; h = NextInChain(h)) ++own;
  for (Node* h = c->chain; h; h = NextInChain(h)) {
    h->state = (uint8_t)(h->state & ~kStateMark);
    ++other;
  }
  if (own != other) return false;
  for (Node* h = p->chain; h; h = NextInChain(h)) {
    Node* match = nullptr;
    for (Node* g = c->chain; g && !match; g = NextInChain(g))
      if (!(g->state & kStateMark) &&
          SamePolyPoints(static_cast<POLY*>(h), static_cast<POLY*>(g)))
        match = g;
    if (!match) return false;
    match->state |= kStateMark;
  }
  for (Node* g = c->chain; g; g = NextInChain(g)) g->state = (uint8_t)(g->state & ~kStateMark);
  return true;
}

static void RepairHoles(POLY* p) {
  POLY* c = CopyPoly(p, kCopyOne);
  if (!c) return;
  for (Node* h = p->chain; h; h = NextInChain(h)) {
    POLY* r = MergeTwoPolys(static_cast<POLY*>(h), c);
    if (!r) continue;
    POLY* rest = static_cast<POLY*>(r->link);
    r->link = nullptr;
    r->kind = (uint16_t)(r->kind & ~kLastSibling);
    if (rest) DeletePoly(rest);
    DeletePoly(c);
    c = r;
    ClearViewFields(c);
  }
  if (SamePolyPoints(p, c) && SameHoles(p, c)) {
    DeletePoly(c);
    return;
  }
  Line("Poly(" ADDR "):  with wrong holes have been found", A(p));
  Node* father = GetFather(p);
  c->child = p->child;
  p->child = nullptr;
  if (c->child) {
    Node* last = c->child;
    while (!IsLastSibling(last)) last = last->link;
    last->link = c;
  }
  POLY** polys = PolyChainOf(father);
  c->link = *polys;
  c->kind = (uint16_t)(c->kind & ~kLastSibling);
  *polys = c;
  DetachPoly(p);
  EraseDisplayedPoly(p);
  DeletePoly(p);
  UpdatePolyView(c);
  InsertDepthList(c);
  Line("=>           poly with wrong holes has been corrected as (" ADDR ")", A(c));
  ++RepairErrors;
}

static bool HoleRepairCandidate(Node* item, PLANE* plane) {
  if (NodeKind(item) != kKindPoly) return false;
  POLY* p = static_cast<POLY*>(item);
  if (p->plane != plane || (p->attr & (kPolyHole | kPolyCnstr)) || !p->chain) return false;
  Node* father = GetFather(p);
  if (!father) return false;
  int kind = NodeKind(father);
  return kind == kKindParcl || kind == kKindSlab || kind == kKindWall || kind == kKindRoof ||
         kind == kKindObjct;
}

static void RepairAllHoles() {
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    if (plane == HyperPlane) continue;
    LINK* cell = plane->members;
    while (cell && !HoleRepairCandidate((Node*)cell->item, plane)) cell = cell->next;
    while (cell) {
      // the next candidate is found first: the repair may take this one away
      LINK* next = cell->next;
      while (next && !HoleRepairCandidate((Node*)next->item, plane)) next = next->next;
      POLY* nextPoly = next ? (POLY*)next->item : nullptr;
      RepairHoles((POLY*)cell->item);
      cell = nextPoly ? FindLink(plane->members, nextPoly) : nullptr;
    }
  }
}

// ---- the driver ----------------------------------------------------------------------------------

static void ResetUndoStep(void*) { ResetUndo(); }

static void ForgetSelectionAndLists() {
  CurParcel = nullptr;
  CurBuild = nullptr;
  CurFloor = nullptr;
  CurSlab = nullptr;
  CurPoly = nullptr;
  SelPolyHead = SelNodeHead = nullptr;
  LastSelPoly = nullptr;
  LastSelPlane = nullptr;
  ActiveHead = ActiveCell = SaveActiveHead = HideHead = nullptr;
  ObjectList = nullptr;
  RememberedPlane = nullptr;
  ClearPickState();
  GroupLists[0] = GroupLists[1] = nullptr;
  SetSelDirty();
}

void CheckAndRepairModel() {
  TraceToWindow("= = = = = = Checking the model = = = = = =");
  HCURSOR oldCursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
  RepairErrors = 0;
  _clearfp();
  _fpreset();
  RunGuarded(ResetUndoStep, nullptr);
  ForgetSelectionAndLists();
  UndoRecord* undoCurrent = Undo.current;
  Undo.current = nullptr;

  RepairPoints();
  PointTable = MakeTable(VrtxHead, &PointCount);

  int kept = RepairErrors;
  PlaneOrderChanged = false;
  int planeErrors = RepairPlaneRecords();
  if (planeErrors || PlaneOrderChanged) {
    RebuildPlaneHash();
    Line("=>           PlaneHash has been reordered");
  }
  RepairErrors = kept + planeErrors;
  PlaneTable = MakeTable(PlaneHead, &PlaneCount);

  RepairPlaneMembers();
  RunGuardedStep(RepairTree, nullptr);
  RepairAnimLinks();
  if (CurTerrain) {
    POLY** walls = PolyChainOf(CurTerrain);
    if (walls) *walls = RepairPolyChain(*walls, CurTerrain, nullptr);
  }
  DropUnusedMembers();
  ClearSeenMarks(ModelHead.child);
  ClearSeenMarks(CnstrHead.child);
  if (CurTerrain && PolyChainOf(CurTerrain)) ClearSeenPolys(*PolyChainOf(CurTerrain));
  DropDuplicateMembers();
  Repairing = true;
  RecountReferences();
  Repairing = false;
  RepairAllHoles();

  Free(PointTable);
  Free(PlaneTable);
  PointTable = nullptr;
  PlaneTable = nullptr;
  PointCount = PlaneCount = 0;
  Undo.current = undoCurrent;
  if (RepairErrors) SetModelModified();
  SetCursor(oldCursor);
  DrawFullPicture();
  ClearGravity();
  TraceToWindow("=========== %d number of errors found ===========", (int)RepairErrors);
}
