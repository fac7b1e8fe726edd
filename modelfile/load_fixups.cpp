// Repairs at the end of reading a model file's polygons: holes that the file stores without
// plane are put on their father's plane. A hole whose points lie on that plane keeps its
// points (shared with its neighbours) and simply joins the plane; one that does not is
// replaced by its projection onto the plane, which takes the hole's place in the polygon table
// so that later indices of the file reach the new hole.
#include "model/member_upkeep.h"
#include "modelfile/modelfile.h"

#include <math.h>


// The holes noted while the polygons are read; item the hole, value its table index.
static LINK* PlanelessHoles = nullptr;

// Distance of a point from a plane within which it lies on the plane.
static const double kOnPlaneTol = 1e-5;

// How far a vertex of a line may lie from a stored plane and still be on it: the distance and
// angle within which the plane hash takes two planes as one, for the point's distance from the
// origin.
static const double kStoredPlaneSine = 0.0087265;  // half a degree

// A polygon lies on a plane when the plane of its vertices is that plane within the tolerances
// of equal planes; a line, when both its ends lie on it.
bool LiesOnPlane(const POLY* p, const PLANE* plane) {
  if (!plane || plane == HyperPlane) return false;
  const PlaneEq& q = plane->eq;
  if (p->count >= 3) {
    PlaneEq eq, canonical;
    if (!ComputePolyPlane(const_cast<POLY*>(p), &eq)) return false;
    PlaneFromNormal(&eq, &canonical);
    double distance = 0, cosine = 0;
    GetPlaneTolerances(&distance, &cosine);
    return fabs(canonical.d - q.d) <= distance &&
           canonical.a * q.a + canonical.b * q.b + canonical.c * q.c > cosine;
  }
  for (const EDGE* e = p->edges; e; e = e->next) {
    const Vec3& v = e->point->pos;
    double radius = sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    double tol = kOnPlaneTol * (1 + radius) + kStoredPlaneSine * radius;
    if (!(fabs(q.a * v.x + q.b * v.y + q.c * v.z + q.d) <= tol)) return false;
  }
  return true;
}

void PutOnOwnHyperPlane(POLY* p) {
  p->attr = (uint8_t)(p->attr | kPolyOwnHyperPlane | kPolyOnHyperPlane);
  if (!HyperPlane || p->plane == HyperPlane) return;
  if (p->plane) RemoveFromPlane(p, p->plane);
  p->plane = nullptr;
  if (FindLink(HyperPlane->members, p)) {  // listed already: it takes the plane
    p->plane = HyperPlane;
    RefPlaneChecked(HyperPlane);
    return;
  }
  InsertToPlane(p, HyperPlane, kInsertByDepth);
}

void MatchCurveMark(POLY* p) {
  p->drawFlags = (uint16_t)((p->drawFlags & ~kDrawHasCurve) | (p->curve ? kDrawHasCurve : 0));
}

// A polygon fitted on a plane of its own, or on the HyperPlane when it is not planar.
void FitLoadedPoly(POLY* p) {
  if (FitPolyPlane(p, 0) == 0 && p->plane) {
    p->attr = (uint8_t)(p->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
    return;
  }
  p->attr = (uint8_t)(p->attr | kPolyCnstr);
  PutOnOwnHyperPlane(p);
}

void NotePlanelessHole(POLY* hole, int32_t index) {
  LINK* cell = NewLink();
  if (!cell) {
    FitLoadedPoly(hole);
    return;
  }
  cell->item = hole;
  cell->value = index;
  cell->next = PlanelessHoles;
  PlanelessHoles = cell;
}

void ForgetPlanelessHoles() {
  while (PlanelessHoles) {
    LINK* next = PlanelessHoles->next;
    FreeLink(PlanelessHoles);
    PlanelessHoles = next;
  }
}

// The polygon whose hole chain holds the hole, or null; the walk is bounded by the table, as a
// damaged file may link its holes in a circle.
static POLY* FatherPolygon(POLY* hole) {
  Node* n = hole;
  for (int32_t step = 0; n && step <= LoadCounts[kCountPoly]; ++step) {
    if (IsLastSibling(n)) {
      Node* father = n->link;
      return father && NodeKind(father) == kKindPoly ? static_cast<POLY*>(father) : nullptr;
    }
    n = n->link;
  }
  return nullptr;
}

static bool OnPlane(const POLY* p, const PLANE* plane) {
  const PlaneEq& eq = plane->eq;
  for (EDGE* e = p->edges; e; e = e->next) {
    const Vec3& v = e->point->pos;
    if (!(fabs(eq.a * v.x + eq.b * v.y + eq.c * v.z + eq.d) <= kOnPlaneTol)) return false;
  }
  return true;
}

// A chain handed over to a new owner: its last node links to the new owner.
static void EndChainAtOwner(Node* chain, Node* owner) {
  Node* n = chain;
  for (int32_t step = 0; n && step <= LoadCounts[kCountPoly] + LoadCounts[kCountObjct]; ++step) {
    if (IsLastSibling(n)) {
      n->link = owner;
      return;
    }
    n = n->link;
  }
}

// The hole projected along its father plane's normal; the projection takes the hole's colours,
// drawing order, vertex words, holes and placed objects, and the hole's table entry.
static void ReplaceByProjection(POLY* hole, int32_t index, POLY* father) {
  PLANE* plane = father->plane;
  Vec3 direction = {plane->eq.a, plane->eq.b, plane->eq.c};
  POLY* image = ProjectPolyAlongDir(hole, &plane->eq, &direction);
  if (!image) {
    FitLoadedPoly(hole);
    return;
  }
  for (EDGE *from = hole->edges, *to = image->edges; from && to; from = from->next, to = to->next)
    to->word = from->word;
  image->shade = hole->shade;
  image->wire = hole->wire;
  image->depth = hole->depth;
  image->state = hole->state;
  image->attr = (uint8_t)(hole->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
  PlaneEq eq = plane->eq;
  SetPolyPlaneEq(image, &eq);
  AdoptPolys(father, image);
  image->chain = hole->chain;
  hole->chain = nullptr;
  EndChainAtOwner(image->chain, image);
  image->child = hole->child;
  hole->child = nullptr;
  EndChainAtOwner(image->child, image);
  image->viewStamp = 0;
  HookUpdatePolyView(image);
  if (index >= 0 && index < LoadCounts[kCountPoly] &&
      IndexTables[kCountPoly].nodes[index] == hole)
    IndexTables[kCountPoly].nodes[index] = image;
  for (LINK* c = ActiveHead; c; c = c->next)
    if (c->item == hole) c->item = image;
  RemovePoly(hole);
}

void FixPlanelessHoles() {
  while (PlanelessHoles) {
    LINK* cell = PlanelessHoles;
    PlanelessHoles = cell->next;
    POLY* hole = static_cast<POLY*>(cell->item);
    int32_t index = cell->value;
    FreeLink(cell);
    POLY* father = FatherPolygon(hole);
    uint8_t depth = hole->depth;  // the drawing order as saved, whatever the plane listing gives
    PLANE* plane = father ? father->plane : nullptr;
    if (!plane || plane == HyperPlane || (father->attr & kPolyOwnHyperPlane)) {
      FitLoadedPoly(hole);  // no plane to lie on: a plane of its own, as any other polygon
    } else if (OnPlane(hole, plane)) {
      InsertToPlane(hole, plane, kInsertUnique | kInsertByDepth);
      hole->attr = (uint8_t)(hole->attr & ~(kPolyOwnHyperPlane | kPolyOnHyperPlane));
    } else {
      ReplaceByProjection(hole, index, father);
      continue;
    }
    SetMemberDepth(hole, depth);
  }
}
