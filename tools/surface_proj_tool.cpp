// The surface projection tool: closed polygons (drawn with the nested polygon input, or the
// active ones) projected along a direction onto the free-form face under the cursor become
// trim loops of that face: the face trimmed to the outline, or a hole cut. The direction is
// dragged with two clicks or taken from the panel; a preview shows the rays and the chords
// between their hits. The face is replaced by a copy with the new loops (one undo step).
// Owns the polygons to project, the target face, the preview and the direction.
#include "tools/surface_tools.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/drawing_tools.h"
#include "interaction/interaction.h"
#include "interaction/tool_state_service.h"
#include "model/model.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/cursor_service.h"
#include "shell/item_state_service.h"
#include "surfaces/surfaces.h"

namespace {

const int kPromptTrimBase = 8480, kPromptHoleBase = 8485, kPromptWallsBase = 8490;
const int kSubSurfHoleCommand = 4584;
const double kSameParam = 1e-5;
const double kNodeMergeDistance = 1e-4;
const double kSnapSteps = 1024, kSnapWindow = 0.1024;

struct PreviewSegment {
  PreviewSegment* next;
  Vec3 a, b;
  Vec3 sa, sb;
};

struct ProjToolState {
  POLY* target;
  LINK* polys;  // the item: a polygon; the value: its hole-loop flag
  PreviewSegment* preview;
  Vec3 start;
  Vec3 unitDir;
  int saved4002;
  int promptBase;
};
ProjToolState P = {nullptr, nullptr, nullptr, {0, 0, 0}, {0, 0, 1}, -1, kPromptTrimBase};

int PromptBase() {
  if (CurConstr == kToolSurfProjHole) return kPromptHoleBase;
  if (CurConstr == kToolSurfProjWalls) return kPromptWallsBase;
  return kPromptTrimBase;
}

bool HoleCommand() { return P.promptBase == kPromptHoleBase; }

// ---- the preview --------------------------------------------------------------------------------

void AddPreviewSegment(PreviewSegment** head, const Vec3& a, const Vec3& b) {
  PreviewSegment* s = (PreviewSegment*)Allocate(sizeof(PreviewSegment));
  if (!s) return;
  s->a = a;
  s->b = b;
  ProjectPoint(&s->sa, &a);
  ProjectPoint(&s->sb, &b);
  s->next = *head;
  *head = s;
}

void FreePreview() {
  while (P.preview) {
    PreviewSegment* next = P.preview->next;
    Free(P.preview);
    P.preview = next;
  }
}

// The first hit of the ray from the point along the direction on the face: 1 with its point,
// patch and parameters.
bool RayHit(POLY* face, const Vec3& from, int refine, Vec3* point, SurfacePatch** patch,
            double* u, double* v) {
  CollectSurfaceHits(face, &from, &P.unitDir);
  bool hit = NextSurfaceHit(refine, point, patch, u, v);
  EndSurfaceHits();
  return hit;
}

// A ray from each vertex of the polygon to its hit on the face, and a chord between the hits
// of neighbouring vertices.
void PreviewPolygon(PreviewSegment** head, POLY* face, POLY* polygon) {
  int k = 0;
  bool havePrevious = false;
  Vec3 previous = {0, 0, 0}, first = {0, 0, 0};
  bool haveFirst = false;
  for (EDGE* e = polygon->edges; e && k < polygon->count; e = e->next, ++k) {
    Vec3 hit;
    SurfacePatch* patch = nullptr;
    double u = 0, v = 0;
    if (!RayHit(face, e->point->pos, 0, &hit, &patch, &u, &v)) {
      havePrevious = false;
      continue;
    }
    AddPreviewSegment(head, e->point->pos, hit);
    if (havePrevious) AddPreviewSegment(head, previous, hit);
    if (!haveFirst) {
      first = hit;
      haveFirst = k == 0;
    }
    previous = hit;
    havePrevious = true;
  }
  if (havePrevious && haveFirst && (polygon->attr & kPolyClosed)) AddPreviewSegment(head, previous, first);
}

PreviewSegment* ProjectionPreview(POLY* face) {
  PreviewSegment* head = nullptr;
  if (!face || !face->surface || !face->surface->triangles) return nullptr;
  for (LINK* c = P.polys; c; c = c->next) PreviewPolygon(&head, face, static_cast<POLY*>(c->item));
  return head;
}

// ---- the polygons to project ------------------------------------------------------------------

bool BuildProjectionList() {
  FreeLinkList(&P.polys);
  if (TempPoly) {
    if (TempPoly->attr & kPolyClosed) AddLinkUnique(&P.polys, TempPoly);
  } else {
    for (LINK* a = ActiveHead; a; a = a->next) {
      Node* n = static_cast<Node*>(a->item);
      if (!n || NodeKind(n) != kKindPoly) continue;
      POLY* p = static_cast<POLY*>(n);
      if (!(p->attr & kPolyClosed)) {
        FreeLinkList(&P.polys);
        break;
      }
      AddLinkUnique(&P.polys, p);
    }
  }
  for (LINK* c = P.polys; c; c = c->next) {
    int hole = HoleCommand() ? 1 : 0;
    if (static_cast<POLY*>(c->item)->attr & kPolyHole) hole = 1 - hole;
    c->value = hole;
  }
  return P.polys != nullptr;
}

// ---- trim nodes from the laid outline ------------------------------------------------------------

struct RingPoint {
  SurfacePatch* patch;
  double u, v;
  bool own;
  Vec3 pos;
};

bool SameParams(const RingPoint& a, const RingPoint& b) {
  return a.patch == b.patch && fabs(a.u - b.u) < kSameParam && fabs(a.v - b.v) < kSameParam;
}

int SignOf(double d) { return fabs(d) < kSameParam ? 0 : d > 0 ? 1 : -1; }

bool NearWhole(double t) { return fabs(t - floor(t + 0.5)) < kSameParam; }

// The grid flag of a node at a whole-number parameter: the outline passes the line (the signs
// before and after are not opposite, and not both still).
bool CrossesLine(double t, int before, int after) {
  return NearWhole(t) && before * after >= 0 && !(before == 0 && after == 0);
}

// The points of the outline laid on the surface, in ring order: the polygon's own vertices
// (marked) and those the laying inserted, neighbours with the same parameters taken as one
// (an own vertex wins).
std::vector<RingPoint> LaidRing(POLY* q) {
  std::vector<RingPoint> ring;
  int k = 0;
  for (EDGE* e = q->edges; e && k < q->count; e = e->next, ++k) {
    VRTX* p = e->point;
    RingPoint r = {p->surfPatch, p->surfU, p->surfV, (e->flags & kOwnOutlineVertex) != 0, p->pos};
    if (!ring.empty() && SameParams(ring.back(), r)) {
      if (r.own && !ring.back().own) ring.back() = r;
      continue;
    }
    ring.push_back(r);
  }
  while (ring.size() > 1 && SameParams(ring.back(), ring.front())) {
    if (ring.back().own && !ring.front().own) ring.front() = ring.back();
    ring.pop_back();
  }
  return ring;
}

struct Crossing {
  double t;
  double u, v;
  uint8_t flags;
};

// The trim nodes of the ring, each put in front of the ones before (the finished ring runs
// against the polygon's order); the last one made, or null.
TrimNode* MakeTrimNodes(const std::vector<RingPoint>& ring, bool hole, TrimNode** lastMade) {
  TrimNode* head = nullptr;
  *lastMade = nullptr;
  size_t n = ring.size();
  if (n < 2) return nullptr;
  uint8_t holeFlag = hole ? kTrimHole : 0;
  auto push = [&](SurfacePatch* patch, double u, double v, uint8_t flags, const Vec3* point) {
    TrimNode* made = NewTrimNode(head, patch, u, v, flags, point);
    if (made != head) {
      if (!*lastMade) *lastMade = made;
      head = made;
    }
  };
  // the previous signs: those of the edge into the first point
  const RingPoint& last = ring[n - 1];
  int psu = SignOf(ring[0].u - last.u), psv = SignOf(ring[0].v - last.v);
  for (size_t i = 0; i < n; ++i) {
    const RingPoint& a = ring[i];
    const RingPoint& b = ring[(i + 1) % n];
    if (a.patch && a.patch == b.patch) {
      int su = SignOf(b.u - a.u), sv = SignOf(b.v - a.v);
      if (su == 0 && sv == 0) continue;
      uint8_t flags = holeFlag;
      if (a.own) flags |= kTrimPointValid;
      if (CrossesLine(a.u, psu, su)) flags |= kTrimOnULine;
      if (CrossesLine(a.v, psv, sv)) flags |= kTrimOnVLine;
      push(a.patch, a.u, a.v, flags, a.own ? &a.pos : nullptr);
      std::vector<Crossing> crossings;
      double du = b.u - a.u, dv = b.v - a.v;
      if (su) {
        double lo = fmin(a.u, b.u), hi = fmax(a.u, b.u);
        for (double line = ceil(lo); line <= hi; line += 1) {
          if (fabs(line - a.u) < kSameParam || fabs(line - b.u) < kSameParam) continue;
          double t = (line - a.u) / du;
          double v = a.v + t * dv;
          crossings.push_back({t, line, v, (uint8_t)(kTrimOnULine | (NearWhole(v) ? kTrimOnVLine : 0))});
        }
      }
      if (sv) {
        double lo = fmin(a.v, b.v), hi = fmax(a.v, b.v);
        for (double line = ceil(lo); line <= hi; line += 1) {
          if (fabs(line - a.v) < kSameParam || fabs(line - b.v) < kSameParam) continue;
          double t = (line - a.v) / dv;
          bool repeated = false;
          for (const Crossing& c : crossings) repeated = repeated || fabs(c.t - t) < 1e-12;
          if (repeated) continue;  // the u crossing there carries both flags
          double u = a.u + t * du;
          crossings.push_back({t, u, line, (uint8_t)(kTrimOnVLine | (NearWhole(u) ? kTrimOnULine : 0))});
        }
      }
      std::stable_sort(crossings.begin(), crossings.end(),
                       [](const Crossing& x, const Crossing& y) { return x.t < y.t; });
      for (const Crossing& c : crossings) push(a.patch, c.u, c.v, (uint8_t)(c.flags | holeFlag), nullptr);
      psu = su;
      psv = sv;
    } else {
      if (a.patch) {
        uint8_t flags = 0;
        if (a.u == 0 || a.u == a.patch->nu) flags |= kTrimOnULine;
        if (a.v == 0 || a.v == a.patch->nv) flags |= kTrimOnVLine;
        if (flags) {
          if (a.own) flags |= kTrimPointValid;
          push(a.patch, a.u, a.v, (uint8_t)(flags | holeFlag), a.own ? &a.pos : nullptr);
        }
        if (!b.patch) push(nullptr, 0, 0, (uint8_t)(kTrimPointValid | holeFlag), &b.pos);
      } else if (b.patch && !head) {
        push(nullptr, 0, 0, (uint8_t)(kTrimPointValid | holeFlag), &b.pos);
      }
      // the next same-patch edge gives the previous signs
      for (size_t j = 1; j < n; ++j) {
        const RingPoint& c = ring[(i + j) % n];
        const RingPoint& d = ring[(i + j + 1) % n];
        if (c.patch && c.patch == d.patch) {
          psu = SignOf(d.u - c.u);
          psv = SignOf(d.v - c.v);
          break;
        }
      }
    }
  }
  return head;
}

// A parameter within 0.1024/1024 of a 1/1024 step goes onto it.
double SnapParam(double t) {
  double k = floor(t);
  double x = (t - k) * kSnapSteps;
  double r = floor(x + 0.5);
  return fabs(x - r) < kSnapWindow ? k + r / kSnapSteps : t;
}

bool SameNode(const TrimNode* a, const TrimNode* b) {
  return a != b && a->patch == b->patch && a->u == b->u && a->v == b->v;
}

bool OnGrid(const TrimNode* n) { return (n->flags & (kTrimOnULine | kTrimOnVLine)) != 0; }

// Cleans the closed ring: nodes next to a grid node within 1e-4 go, the others are snapped to
// the 1/1024 steps, and a snapped node equal to a neighbour goes. The ring's head afterwards.
TrimNode* CleanRing(TrimNode* ring) {
  if (!ring) return nullptr;
  int count = 0;
  TrimNode* n = ring;
  do {
    ++count;
    n = n->next;
  } while (n != ring);
  TrimNode* f = ring;
  while (f->next != ring) f = f->next;  // the node before the head
  TrimNode* g = ring;
  for (int step = 0; step < count && count > 2; ++step) {
    TrimNode* h = g->next;
    bool remove = false;
    bool onU = (g->flags & kTrimOnULine) != 0, onV = (g->flags & kTrimOnVLine) != 0;
    if (!onU && !onV) {
      const TrimNode* neighbour = nullptr;
      if (f->patch == g->patch && OnGrid(f)) neighbour = f;
      else if (h->patch == g->patch && OnGrid(h)) neighbour = h;
      if (neighbour && hypot(neighbour->u - g->u, neighbour->v - g->v) < kNodeMergeDistance) {
        remove = true;
      } else {
        g->u = SnapParam(g->u);
        g->v = SnapParam(g->v);
        remove = SameNode(g, f) || SameNode(g, h);
      }
    } else if (onU != onV) {
      if (onU) {
        g->v = SnapParam(g->v);
        if (NearWhole(g->v) && g->v == floor(g->v)) g->flags |= kTrimOnVLine;
      } else {
        g->u = SnapParam(g->u);
        if (g->u == floor(g->u)) g->flags |= kTrimOnULine;
      }
      remove = SameNode(g, f) || SameNode(g, h);
    }
    if (remove) {
      f->next = h;
      if (g == ring) ring = h;
      Free(g);
      --count;
    } else {
      f = g;
    }
    g = h;
  }
  return ring;
}

// ---- the projection -------------------------------------------------------------------------------

SurfacePatch* PatchAtSamePlace(SurfacePatch* from, SurfacePatch* inList, SurfacePatch* toList) {
  for (SurfacePatch *a = inList, *b = toList; a && b; a = a->next, b = b->next)
    if (a == from) return b;
  return nullptr;
}

// Lays one polygon onto the face and gives the copied patches its trim loop: the loop, or null.
TrimLoop* ProjectOne(POLY* target, SurfacePatch* copied, POLY* q, bool hole) {
  q->viewStamp = 0;
  int k = 0;
  for (EDGE* e = q->edges; e && k < q->count; e = e->next, ++k) {
    VRTX* p = e->point;
    Vec3 hit;
    SurfacePatch* patch = nullptr;
    double u = 0, v = 0;
    p->surfPatch = nullptr;
    if (RayHit(target, p->pos, 1, &hit, &patch, &u, &v)) {
      p->surfPatch = patch;
      p->surfU = u;
      p->surfV = v;
    }
  }
  TrimLoop* loop = nullptr;
  if (ProjectPolyOutline(q, &P.unitDir)) {
    std::vector<RingPoint> ring = LaidRing(q);
    TrimNode* lastMade = nullptr;
    TrimNode* head = MakeTrimNodes(ring, hole, &lastMade);
    if (head) {
      lastMade->next = head;  // the first node made is the ring's end
      head = CleanRing(head);
      loop = NewTrimLoop(hole ? kLoopInverted : 0);
      if (!loop) {  // the warning is shown: the ring goes
        TrimNode* n = head;
        do {
          TrimNode* next = n->next;
          Free(n);
          n = next;
        } while (n != head);
      } else {
        loop->ring = head;
        TrimNode* n = head;
        do {
          if (n->patch) n->patch = PatchAtSamePlace(n->patch, target->surface->patches, copied);
          n = n->next;
        } while (n != head);
      }
    }
  }
  FreeUnmarkedVertices(q);
  for (EDGE* e = q->edges; e; e = e->next) e->flags &= (uint8_t)~kOwnOutlineVertex;
  if (!loop) return nullptr;
  loop->flags |= kLoopHasDirection;
  loop->direction = P.unitDir;
  loop->next = copied->loops;
  copied->loops = loop;
  ClassifyBorderSide(1, q, copied, loop);
  for (SurfacePatch* p = copied->next; p; p = p->next) {
    TrimLoop* linked = LinkBorderForPatch(loop, p);
    if (!linked) continue;
    linked->next = p->loops;
    p->loops = linked;
    ClassifyBorderSide(0, q, p, linked);
  }
  IndexTrimNodes(loop);
  q->viewStamp = 0;
  UpdatePolyView(q);
  return loop;
}

// The ring node that carries the model point of one of the projected polygon's own vertices.
TrimNode* NodeCarrying(TrimLoop* loop, const Vec3& point) {
  TrimNode* n = loop->ring;
  do {
    if ((n->flags & kTrimPointValid) && n->point.x == point.x && n->point.y == point.y &&
        n->point.z == point.z)
      return n;
    n = n->next;
  } while (n && n != loop->ring);
  return nullptr;
}

void AppendPoint(EdgeCursor* cells, const Vec3& point) {
  EDGE* e = AppendNewVertex(cells);
  if (e) e->point->pos = point;
}

// The side wall under the edge P1 -> P2: the surface points of the ring from P2's node back to
// P1's (none when either is missing or lies on no patch), then P1 and P2, flattened onto the
// plane through the edge along the projection direction and put on it. Null when the edge runs
// along the direction (the wall has no plane), when no ring node lies under it (two points
// make no wall) or the polygon could not be made.
POLY* SideWall(TrimLoop* loop, const Vec3& p1, const Vec3& p2) {
  POLY* wall = NewPoly();
  if (!wall) return nullptr;
  EdgeCursor cells = StartEdges(wall);
  TrimNode* from = NodeCarrying(loop, p2);
  TrimNode* to = NodeCarrying(loop, p1);
  if (from && to && from->patch && to->patch) {
    for (TrimNode* n = from;; n = n->next) {
      Vec3 on;
      if (n->patch) {
        InquireSurface(n->patch, n->u, n->v, 0, &on, 0);
        AppendPoint(&cells, on);
      }
      if (n == to) break;
    }
  }
  AppendPoint(&cells, p1);
  AppendPoint(&cells, p2);
  if (wall->count < 3) {  // no ring node under the edge: no wall, rather than a bare line
    DeletePolyQuiet(wall);
    return nullptr;
  }
  wall->attr |= kPolyClosed;
  Vec3 along, unitAlong, c, normal;
  VecSub(&along, &p2, &p1);
  if (!VecNormalize(&unitAlong, &along)) {
    DeletePolyQuiet(wall);
    return nullptr;
  }
  VecCross(&c, &unitAlong, &P.unitDir);
  if (!VecNormalize(&normal, &c)) {
    DeletePolyQuiet(wall);
    return nullptr;
  }
  double d = -VecDot(&normal, &p1);
  int k = 0;
  for (EDGE* e = wall->edges; e && k < wall->count; e = e->next, ++k) {
    Vec3& q = e->point->pos;
    double off = VecDot(&normal, &q) + d;
    if (fabs(off) > kSameParam) q = Vec3{q.x - off * normal.x, q.y - off * normal.y, q.z - off * normal.z};
  }
  PlaneEq eq = {normal.x, normal.y, normal.z, d};
  PLANE* plane = FindPlane(&eq, nullptr);
  if (!plane || !InsertToPlane(wall, plane, kInsertUnique | kInsertAboveFirst)) {
    DeletePolyQuiet(wall);
    return nullptr;
  }
  wall->shade = BuildDefaults.objectShade;
  return wall;
}

// The walls of the third command: one object under the target's father holding a wall below
// every edge of every polygon that made a loop; recorded for undo.
void BuildSideWalls(POLY* target, const std::vector<std::pair<POLY*, TrimLoop*>>& made) {
  Node* father = GetFather(target);
  if (!father) return;
  OBJCT* object = nullptr;
  for (auto& m : made) {
    POLY* q = m.first;
    int k = 0;
    for (EDGE* e = q->edges; e && k < q->count; e = e->next, ++k) {
      EDGE* next = e->next && k + 1 < q->count ? e->next : q->edges;
      POLY* wall = SideWall(m.second, e->point->pos, next->point->pos);
      if (!wall) continue;
      if (!object) object = NewObject();
      if (!object) {
        DeletePolyQuiet(wall);
        return;
      }
      AdoptPolys(object, wall);
      AppendDepthList(wall);
      UpdatePolyView(wall);
    }
  }
  if (!object) return;
  LinkChild(father, object);
  PushUndoElem(object);
}

}  // namespace

TrimNode* CleanProjectedRing(TrimNode* ring) { return CleanRing(ring); }

void ApplySurfaceProjection() {
  ResetSurfGravity();
  POLY* target = P.target;
  if (!target || !target->surface || !target->surface->patches) return;
  SurfacePatch* copied = CopyPatches(target->surface->patches, target, nullptr);
  if (!copied) return;
  POLY* copy = CopyPolyWithoutSurface(target, 0);
  if (!copy) {
    FreeSurfacePatches(copied);
    return;
  }
  for (SurfacePatch* p = copied; p; p = p->next) {
    p->poly = copy;
    p->surfFlags |= 0x80;
  }
  copy->attr |= kPolyClosed;
  if (!SetSurfacePatches(copy, copied)) {
    DeletePoly(copy);
    FreeSurfacePatches(copied);
    return;
  }
  std::vector<std::pair<POLY*, TrimLoop*>> made;
  for (LINK* c = P.polys; c; c = c->next) {
    POLY* q = static_cast<POLY*>(c->item);
    if (TrimLoop* loop = ProjectOne(target, copied, q, c->value != 0)) made.push_back({q, loop});
  }
  int loops = (int)made.size();
  CloseUndoStep();  // the projection's result is a step of its own, walls and face together
  if (CurConstr == kToolSurfProjWalls) BuildSideWalls(target, made);
  TessVertex* vertices = nullptr;
  TessTriangle* triangles = TessellateSurfacePoly(copied, DefaultTessTolerance, &vertices);
  SetSurfaceMesh(copy, triangles, vertices);
  copy->surface->tessTolerance = TessToleranceInUse();
  InsertPolysInModel(target, copy);
  P.target = nullptr;
  UpdatePolyView(copy);
  DrawModel(&ModelHead);
  TraceMasked(1, "SurfProj: %d trim loops made\n", loops);
}

namespace {

void EndProjection() {
  FreePreview();
  FreeLinkList(&P.polys);
  if (TempPoly && !(TempPoly->state & kStateMark)) DeletePoly(TempPoly);
  TempPoly = nullptr;
  SnapToTempPoly = 0;
  if (P.saved4002 == 1) PressPanelItem(kItem3DCursor);
  if (P.saved4002 == 0) ReleasePanelItem(kItem3DCursor);
  P.saved4002 = -1;
  SetCursorOverride(nullptr);
  SetPromptBase(0);
}

int32_t Returned(int32_t arg) {
  SetPromptBase(0);
  if (arg == 0) return 0;
  TempPoly = ReturnedPoly;
  ReturnedPoly = nullptr;
  SnapToTempPoly = 1;
  if (!BuildProjectionList()) return 0;
  P.saved4002 = GetPanelItemState(kItem3DCursor) ? 1 : 0;
  RubberState = 1;
  if (SurfacePanel.projFromPanel) {
    if (!VecNormalize(&P.unitDir, &SurfacePanel.projDirection)) return 0;
    RubberState = 3;
    PressPanelItem(kItem3DCursor);
  }
  return 1;
}

int32_t Moved() {
  if (RubberState < 2) return 0;
  POLY* under = GetCurSurfacePoly();
  if (SurfacePanel.projFromPanel && under == P.target && P.preview) return 0;
  FreePreview();
  P.target = under;
  if (!SurfacePanel.projFromPanel) {
    Vec3 d;
    VecSub(&d, &CurrentPoint.point, &P.start);
    SurfacePanel.projDirection = d;
    for (int id = kItemSurfProjFirst; id < kItemSurfProjFirst + 3; ++id) RedrawItem(id);
    if (!VecNormalize(&P.unitDir, &d)) return 0;
  }
  if (P.target) P.preview = ProjectionPreview(P.target);
  if (SurfacePanel.projFromPanel) SetCursorOverride(P.preview ? GetNamedCursor("OkCursor") : nullptr);
  return 1;
}

void Draw() {
  if (RubberState >= 1 && TempPoly) {
    int k = 0;
    EDGE* first = TempPoly->edges;
    for (EDGE* e = first; e && k < TempPoly->count; e = e->next, ++k) {
      EDGE* next = e->next && k + 1 < TempPoly->count ? e->next
                   : (TempPoly->attr & kPolyClosed)   ? first
                                                      : nullptr;
      if (next) RubberModelLine(e->point->pos, next->point->pos);
    }
  }
  if (RubberState >= 2)
    for (PreviewSegment* s = P.preview; s; s = s->next) RubberModelLine(s->a, s->b);
  if (RubberState >= 2 && !SurfacePanel.projFromPanel) RubberModelLine(P.start, CurrentPoint.point);
}

}  // namespace

int32_t SurfProj(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: {
      FreeLinkList(&P.polys);
      FreePreview();
      P.target = nullptr;
      P.saved4002 = -1;
      P.promptBase = PromptBase();
      SurfacePanel.projFromPanel = GetPanelItemState(kItemSurfProjFromPanel) ? 1 : 0;
      SetPromptBase(P.promptBase + 4);
      return CallRubber(1, 1, kWaitForClick);
    }
    case ASK:
      if (arg == MOV) return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y ? 0 : 1;
      if (arg == SUB) return RubberState == 2 || RubberState == 3 ? 1 : 0;
      if (arg == TRC) {
        TraceName = "SurfProj";
        return 0;
      }
      if (arg == HLP) return PromptBase() + (ConstrActive ? RubberState : 0);
      if (arg == MOREPOLY) return ASKED_FEATURE_HANDLED;
      return 0;
    case RET: return Returned(arg);
    case MOV: return Moved();
    case DEF:
      if (RubberState == 1) {
        P.start = CurrentPoint.point;
        VecNormalize(&P.unitDir, &SurfacePanel.projDirection);
        PressPanelItem(kItem3DCursor);
        RubberState = 2;
        return 1;
      }
      if (RubberState == 2) return 0;
      if (RubberState == 3) return P.preview ? 0 : 1;
      return 1;
    case TRF:
      for (PreviewSegment* s = P.preview; s; s = s->next) {
        ProjectPoint(&s->sa, &s->a);
        ProjectPoint(&s->sb, &s->b);
      }
      return 1;
    case DRW:
      Draw();
      return 1;
    case SUB:
      if (SurfacePanel.projFromPanel) return 1;
      EraseRubber(1);
      RubberState = 1;
      ShowCurrentPrompt();
      DrawRubber(1);
      return 1;
    case SET:
      if (RubberState != 2 && RubberState != 3) return 1;
      EraseRubber(1);
      RubberState = SurfacePanel.projFromPanel ? 3 : 1;
      VecNormalize(&P.unitDir, &SurfacePanel.projDirection);
      FreePreview();
      if (P.target) P.preview = ProjectionPreview(P.target);
      ShowCurrentPrompt();
      DrawRubber(1);
      return 1;
    case END:
      ApplySurfaceProjection();
      EndProjection();
      return 1;
    case ESC:
      EndProjection();
      return 1;
    case INP:
      SetFocusItem(kItemSurfProjFirst);
      SetFocusItem(kItemSurfProjFirst + 1);
      SetFocusItem(kItemSurfProjFirst + 2);
      if (!ConstrActive || RubberState == 0) NotifyToolSelected(1);
      return 1;
    default: return 1;
  }
}
