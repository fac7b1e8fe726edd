// Ray hits through the triangle mesh of a free-form face: the triangles a ray passes through,
// the nearest six in order of depth with their interpolated surface parameters, refined onto
// the surface on request. While a hit walk runs the mesh's cached screen coordinates hold
// ray-frame coordinates; ending the walk projects them again. Owns the hit table.
#include "surfaces/surfaces.h"

#include <math.h>

#include "display/projection_service.h"

static SurfaceHit Hits[kMaxSurfaceHits];
static int32_t HitCount = 0, HitRead = 0;
static bool HitsActive = false;
static POLY* HitPolygon = nullptr;
static Vec3 HitOrigin = {0, 0, 0}, HitDirection = {0, 0, 1};
static TessTriangle* HitTriangle = nullptr;

// Below this a triangle seen along the ray has no area, and its hit no weights.
const double kFlatTriangle = 1e-12;

void ReprojectVertexList(TessVertex* first) {
  for (TessVertex* v = first; v; v = v->next) {
    Vec3 s;
    ProjectPoint(&s, &v->pos);
    v->u = s.x;
    v->v = s.y;
    v->third = s.z;
  }
}

static void InsertHit(const SurfaceHit& hit) {
  if (HitCount >= kMaxSurfaceHits) return;  // the table is full: the hit is dropped
  int32_t at = 0;
  while (at < HitCount && Hits[at].depth <= hit.depth) ++at;
  for (int32_t k = HitCount; k > at; --k) Hits[k] = Hits[k - 1];
  Hits[at] = hit;
  ++HitCount;
}

static bool AllOneSide(double a, double b, double c) {
  return (a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0);
}

// The edge function of the ray's point (0, 0) against the edge p -> q in the frame plane.
static double EdgeAtOrigin(const TessVertex* p, const TessVertex* q) {
  return (q->u - p->u) * (0 - p->v) - (q->v - p->v) * (0 - p->u);
}

void CollectSurfaceHits(POLY* polygon, const Vec3* origin, const Vec3* direction) {
  HitsActive = false;
  SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  if (!s || !s->vertices || !s->triangles) return;
  Vec3 d, x, y;
  if (!VecNormalize(&d, direction)) return;
  const Vec3 xAxis = {1, 0, 0}, zAxis = {0, 0, 1};
  VecCross(&x, &d, &xAxis);
  if (!VecNormalize(&x, &x)) {
    VecCross(&x, &d, &zAxis);
    VecNormalize(&x, &x);
  }
  VecCross(&y, &x, &d);
  VecNormalize(&y, &y);
  for (TessVertex* v = s->vertices; v; v = v->next) {
    Vec3 r;
    VecSub(&r, &v->pos, origin);
    v->u = VecDot(&r, &y);
    v->v = VecDot(&r, &x);
    v->third = VecDot(&r, &d);
  }
  HitsActive = true;
  HitPolygon = polygon;
  HitOrigin = *origin;
  HitDirection = d;
  HitCount = HitRead = 0;
  HitTriangle = nullptr;
  for (TessTriangle* t = s->triangles; t; t = t->next) {
    TessVertex *a = t->corner[0], *b = t->corner[1], *c = t->corner[2];
    if (!a || !b || !c) continue;
    if (AllOneSide(a->u, b->u, c->u) || AllOneSide(a->v, b->v, c->v)) continue;
    double ea = EdgeAtOrigin(b, c), eb = EdgeAtOrigin(c, a), ec = EdgeAtOrigin(a, b);
    bool inside = (ea <= 0 && eb <= 0 && ec <= 0) || (ea >= 0 && eb >= 0 && ec >= 0);
    double sum = ea + eb + ec;
    if (!inside || fabs(sum) < kFlatTriangle) continue;
    // the weights of the corners at the ray's point: depth and parameters interpolated
    double wa = ea / sum, wb = eb / sum, wc = ec / sum;
    SurfaceHit hit;
    hit.triangle = t;
    hit.depth = wa * a->third + wb * b->third + wc * c->third;
    hit.u = wa * a->uf + wb * b->uf + wc * c->uf;
    hit.v = wa * a->vf + wb * b->vf + wc * c->vf;
    InsertHit(hit);
  }
}

bool NextSurfaceHit(int refine, Vec3* point, SurfacePatch** patch, double* u, double* v) {
  if (!HitsActive || HitRead >= HitCount) return false;
  const SurfaceHit& hit = Hits[HitRead++];
  Vec3 p;
  VecScale(&p, &HitDirection, hit.depth);
  VecAdd(&p, &p, &HitOrigin);
  SurfacePatch* on = hit.triangle->patch;
  double hu = hit.u, hv = hit.v;
  HitTriangle = hit.triangle;
  bool ok = true;
  if (refine && on) {
    PickRay.origin = HitOrigin;
    PickRay.direction = HitDirection;
    ok = FindSurfaceParams(on, &hu, &hv, &p, DistToPickRay, 0, 0);
  }
  if (point) *point = p;
  if (patch) *patch = on;
  if (u) *u = hu;
  if (v) *v = hv;
  return ok;
}

void EndSurfaceHits() {
  if (!HitsActive) return;
  if (HitPolygon && HitPolygon->surface) ReprojectVertexList(HitPolygon->surface->vertices);
  HitsActive = false;
}

int32_t SurfaceHitCount() { return HitCount; }

const SurfaceHit* SurfaceHitAt(int32_t k) {
  return k >= 0 && k < HitCount ? &Hits[k] : nullptr;
}

TessTriangle* CurrentHitTriangle() { return HitTriangle; }
