// The path sweep's building steps: profiles joined from several polygons and split again, a
// picked path aligned to its profile, working polygons attached to the model's planes, and the
// swept chain turned into an element with its end placements kept, dropped or left as the
// active constructor. Owns the shared CapEnds switch.
#include "tools/tools.h"

#include "geometry/geometry.h"

#include <math.h>

#include <vector>

int32_t CapEnds = 1;

static const uint8_t kEdgePartEnd = 0x01;  // last cell of a part of a joined profile

static EDGE* LastCell(POLY* polygon) {
  EDGE* e = polygon->edges;
  while (e && e->next) e = e->next;
  return e;
}

POLY* JoinActivePolys(LINK* list, int* parts) {
  if (parts) *parts = 0;
  if (!list || !list->item) return nullptr;
  POLY* joined = NewPoly();
  if (!joined) return nullptr;
  EDGE* tail = nullptr;
  int count = 0, n = 0;
  PlaneEq last = {0, 0, 0, 0};
  bool hasPlane = false;
  for (LINK* c = list; c; c = c->next) {
    Node* item = static_cast<Node*>(c->item);
    if (!item || NodeKind(item) != kKindPoly) continue;
    POLY* copy = CopyPolyGeometry(static_cast<POLY*>(item));
    if (!copy || !copy->edges) {
      if (copy) FreePolyNext(copy);
      continue;
    }
    if (copy->attr & kPolyClosed) {
      EDGE* back = NewEdgeOnVrtx(copy->edges->point);
      if (back) {
        LinkEdgePair(LastCell(copy), back);
        ++copy->count;
      }
    }
    EDGE* end = LastCell(copy);
    end->flags |= kEdgePartEnd;
    if (tail)
      LinkEdgePair(tail, copy->edges);
    else
      joined->edges = copy->edges;
    tail = end;
    count += copy->count;
    if (copy->plane) {
      last = copy->plane->eq;
      hasPlane = true;
    }
    if (n == 0) {
      joined->state = copy->state;
      joined->drawFlags = copy->drawFlags;
      joined->shade = copy->shade;
    }
    ++n;
    copy->edges = nullptr;
    copy->count = 0;
    FreePolyNext(copy);
  }
  joined->count = (uint16_t)count;
  if (hasPlane) SetPrivatePlane(joined, &last);
  if (parts) *parts = n;
  return joined;
}

POLY* SplitJoinedPoly(POLY* joined, POLY** first) {
  if (first) *first = nullptr;
  if (!joined) return nullptr;
  POLY *head = nullptr, *prev = nullptr;
  EDGE* e = joined->edges;
  while (e) {
    POLY* piece = NewPoly();
    if (!piece) break;
    piece->state = joined->state;
    piece->attr = joined->attr;
    piece->drawFlags = joined->drawFlags;
    piece->shade = joined->shade;
    piece->wire = joined->wire;
    if (joined->plane) SetPrivatePlane(piece, &joined->plane->eq);
    piece->edges = e;
    e->prev = nullptr;
    int n = 1;
    while (e->next && !(e->flags & kEdgePartEnd)) {
      e = e->next;
      ++n;
    }
    EDGE* next = e->next;
    e->next = nullptr;
    piece->count = (uint16_t)n;
    if (prev)
      prev->link = piece;
    else
      head = piece;
    prev = piece;
    e = next;
  }
  joined->edges = nullptr;
  joined->count = 0;
  FreePolyNext(joined);
  if (first) *first = head;
  return prev;
}

// ---- path alignment ------------------------------------------------------------------------------

static bool OnProfileVertex(const Vec3& p, POLY* profile) {
  for (EDGE* e = profile->edges; e; e = e->next)
    if (fabs(e->point->pos.x - p.x) <= kGeomTol && fabs(e->point->pos.y - p.y) <= kGeomTol &&
        fabs(e->point->pos.z - p.z) <= kGeomTol)
      return true;
  return false;
}

// Makes cell the first of the path's (open) list, keeping the ring order.
static void StartPathAt(POLY* path, EDGE* cell) {
  if (cell == path->edges) return;
  EDGE* last = LastCell(path);
  last->next = path->edges;
  path->edges->prev = last;
  cell->prev->next = nullptr;
  cell->prev = nullptr;
  path->edges = cell;
}

static bool OnSegment(const Vec3& x, const Vec3& p, const Vec3& q) {
  Vec3 d, v, c;
  VecSub(&d, &q, &p);
  VecSub(&v, &x, &p);
  VecCross(&c, &d, &v);
  return VecLength(&c) <= kGeomTol && VecDot(&d, &v) >= 0 && VecLength(&v) <= VecLength(&d);
}

void AlignPathToProfile(POLY* path, POLY* profile) {
  if (!path || !profile || !path->edges || !profile->edges) return;
  const bool closed = (path->attr & kPolyClosed) != 0;
  if (closed) {
    for (EDGE* e = path->edges; e; e = e->next)
      if (OnProfileVertex(e->point->pos, profile)) {
        StartPathAt(path, e);
        return;
      }
  } else {
    if (OnProfileVertex(path->edges->point->pos, profile)) return;
    if (OnProfileVertex(LastCell(path)->point->pos, profile)) {
      ReversePoly(path);
      return;
    }
    return;
  }
  if (!profile->plane || (path->plane && path->plane == profile->plane)) return;
  const PlaneEq plane = profile->plane->eq;
  for (EDGE* e = path->edges; e; e = e->next) {
    EDGE* to = e->next ? e->next : path->edges;
    Vec3 x;
    if (SegmentPlaneIntersect(&e->point->pos, &to->point->pos, &plane, &x) != 1) continue;
    for (EDGE* f = profile->edges; f; f = f->next) {
      EDGE* g = f->next ? f->next : ((profile->attr & kPolyClosed) ? profile->edges : nullptr);
      if (!g || !OnSegment(x, f->point->pos, g->point->pos)) continue;
      EDGE* cell = NewEdge();
      if (!cell) return;
      cell->point = NewVrtx();
      if (!cell->point) {
        FreeEdge(cell);
        return;
      }
      cell->point->pos = x;
      // the new vertex goes between e and its successor, then starts the ring
      cell->next = e->next;
      if (e->next) e->next->prev = cell;
      e->next = cell;
      cell->prev = e;
      ++path->count;
      StartPathAt(path, cell);
      return;
    }
  }
}

// ---- into the model ------------------------------------------------------------------------------

void AttachWorkingPoly(POLY* polygon) {
  if (!polygon) return;
  PLANE* block = polygon->plane;
  if (block && block->refs == 0 && !block->members && block != HyperPlane) {
    PlaneEq eq = block->eq;
    polygon->plane = nullptr;
    FreeMem(block);
    Vec3 n = {eq.a, eq.b, eq.c};
    if (VecLength(&n) > kGeomTol) {
      SetPolyPlaneEq(polygon, &eq);
      return;
    }
  }
  if (!polygon->plane && FitPolyPlane(polygon, 0) != 0 && HyperPlane) {
    polygon->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
    InsertToPlane(polygon, HyperPlane, 0);
  }
}

// A working polygon made a registered constructor polygon.
static Node* KeepAsCnstr(POLY* polygon) {
  polygon->link = nullptr;
  AttachWorkingPoly(polygon);
  Node* cnstr = MakeCnstrOfPoly(polygon);
  if (cnstr) RegisterNewElem(cnstr);
  return cnstr;
}

// A part of a split profile that runs back to its first point is closed instead.
static void CloseReturnedPart(POLY* part) {
  EDGE* last = LastCell(part);
  if (!last || last == part->edges || part->count < 4) return;
  const Vec3& a = part->edges->point->pos;
  const Vec3& b = last->point->pos;
  if (fabs(a.x - b.x) > kGeomTol || fabs(a.y - b.y) > kGeomTol || fabs(a.z - b.z) > kGeomTol)
    return;
  last->prev->next = nullptr;
  FreeEdge(last);
  --part->count;
  part->attr |= kPolyClosed;
}

// The parts of a joined end piece, each closed when it runs back to its start and attached to
// its plane, in order.
static std::vector<POLY*> SplitAndAttach(POLY* piece) {
  std::vector<POLY*> parts;
  if (!piece) return parts;
  POLY* first = nullptr;
  SplitJoinedPoly(piece, &first);
  for (POLY* p = first; p;) {
    POLY* next = static_cast<POLY*>(p->link);
    p->link = nullptr;
    p->attr &= (uint8_t)~kPolyClosed;
    for (EDGE* e = p->edges; e; e = e->next) e->flags &= (uint8_t)~kEdgePartEnd;
    CloseReturnedPart(p);
    AttachWorkingPoly(p);
    parts.push_back(p);
    p = next;
  }
  return parts;
}

Node* BuildPathSweep(POLY* profile, POLY* path, int girderMode) {
  return BuildPathSweep(profile, path, SweepBuildMode{girderMode, 0, 0, 0});
}

Node* BuildPathSweep(POLY* profile, POLY* path, const SweepBuildMode& how) {
  if (!profile || !path) return nullptr;
  const int girderMode = how.girderMode;
  const bool closedPath = (path->attr & kPolyClosed) != 0;
  const bool closedProfile =
      how.fromActive ? how.profileClosed != 0 : (profile->attr & kPolyClosed) != 0;
  POLY* chain = SweepAlongPath(profile, path);
  if (!chain) {
    Warning(kMsgSweepCaption, kMsgSweepNothing);
    return nullptr;
  }
  POLY *startPiece = nullptr, *endPiece = nullptr, *faces = chain;
  if (!closedPath) {
    // the chain starts with the start and end placements
    startPiece = chain;
    endPiece = static_cast<POLY*>(chain->link);
    faces = endPiece ? static_cast<POLY*>(endPiece->link) : nullptr;
    startPiece->link = nullptr;
    if (endPiece) endPiece->link = nullptr;
  }
  std::vector<POLY*> kept;
  for (POLY* p = faces; p; p = static_cast<POLY*>(p->link)) kept.push_back(p);
  for (POLY* p : kept) {
    p->link = nullptr;
    AttachWorkingPoly(p);
  }
  Node* active = nullptr;
  std::vector<POLY*> activeParts;
  if (!closedPath) {
    if (girderMode) {
      FreePolyNext(startPiece);
      if (endPiece) FreePolyNext(endPiece);
    } else if (how.fromActive) {
      // the end piece's parts become the active elements
      activeParts = SplitAndAttach(endPiece);
      SetActive(nullptr);
      if (CapEnds && closedProfile) {
        std::vector<POLY*> front = activeParts;
        if (how.keptCnstr) {
          std::vector<POLY*> start = SplitAndAttach(startPiece);
          front.insert(front.begin(), start.begin(), start.end());
        } else {
          FreePolyNext(startPiece);
        }
        kept.insert(kept.begin(), front.begin(), front.end());
      } else {
        FreePolyNext(startPiece);
        Node* cnstr = nullptr;
        for (POLY* part : activeParts) {
          part->attr |= kPolyCnstr;
          if (!cnstr) {
            cnstr = MakeCnstrOfPoly(part);
          } else {
            AdoptPolys(cnstr, part);
          }
        }
        if (cnstr) RegisterNewElem(cnstr);
      }
    } else if (CapEnds && closedProfile) {
      AttachWorkingPoly(startPiece);
      AttachWorkingPoly(endPiece);
      kept.insert(kept.begin(), endPiece);
      kept.insert(kept.begin(), startPiece);
      active = endPiece;
    } else {
      FreePolyNext(startPiece);
      if (endPiece) active = KeepAsCnstr(endPiece) ? endPiece : nullptr;
    }
  }
  if (kept.empty()) {
    if (active) SetActive(active);
    return nullptr;
  }
  for (size_t i = 0; i + 1 < kept.size(); ++i) kept[i]->link = kept[i + 1];
  CreateElemFromPolys(kept[0]);
  Node* element = GetFather(kept[0]);
  if (element) WeldModelPoints(GetFather(element) ? GetFather(element) : element);
  if (active) SetActive(active);
  for (size_t i = activeParts.size(); i-- > 0;) PushActive(activeParts[i]);
  return element;
}
