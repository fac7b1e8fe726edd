// The area and outline sums of a free-form face, taken from its triangle mesh: the surface's
// area and the area of its shadow along a direction, and the length of its outline (the patch
// borders and the trim curves) and of that outline's shadow.
#include "surfaces/surfaces.h"

#include <math.h>

#include "model/model.h"

namespace {

const double kShortestNormal = 1e-8;

// Adds an outline edge: its length, and with a direction the length of its shadow.
void AddEdge(const TessVertex* a, const TessVertex* b, const Vec3* direction, double outline[2]) {
  Vec3 e;
  VecSub(&e, &b->pos, &a->pos);
  outline[0] += VecLength(&e);
  if (direction) {
    Vec3 across;
    VecCross(&across, &e, direction);
    outline[1] += VecLength(&across);
  }
}

bool OnBorder(const TessVertex* v) { return (v->flags & kTessBorder) != 0; }
bool OnTrim(const TessVertex* v) { return (v->flags & kTessOnTrim) != 0; }
// Two border vertices on one border line of the patch.
bool SameBorderLine(const TessVertex* a, const TessVertex* b) {
  return OnBorder(b) && (a->uf == b->uf || a->vf == b->vf);
}

}  // namespace

void MeasureSurfacePoly(const POLY* polygon, const Vec3* direction, double outline[2],
                        double area[2], double extra[2]) {
  outline[0] = outline[1] = area[0] = area[1] = extra[0] = extra[1] = 0;
  const SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  if (!s || !s->vertices || !s->triangles) return;
  for (const TessTriangle* t = s->triangles; t; t = t->next) {
    const TessVertex *p0 = t->corner[0], *p1 = t->corner[1], *p2 = t->corner[2];
    if (!p0 || !p1 || !p2) continue;
    Vec3 a, b, c;
    VecSub(&a, &p0->pos, &p2->pos);
    VecSub(&b, &p1->pos, &p2->pos);
    VecCross(&c, &a, &b);
    double length = VecLength(&c);
    area[0] += length * 0.5;
    if (direction && length > kShortestNormal) area[1] += fabs(VecDot(&c, direction)) * 0.5;
    if (OnBorder(p0)) {
      if (SameBorderLine(p0, p1)) AddEdge(p0, p1, direction, outline);
      if (SameBorderLine(p0, p2)) AddEdge(p0, p2, direction, outline);
    } else if (OnBorder(p1) && SameBorderLine(p1, p2)) {
      AddEdge(p1, p2, direction, outline);
    }
    if ((t->edges & kTessEdge01) && OnTrim(p0) && OnTrim(p1)) AddEdge(p0, p1, direction, outline);
    if ((t->edges & kTessEdge12) && OnTrim(p1) && OnTrim(p2)) AddEdge(p1, p2, direction, outline);
    if ((t->edges & kTessEdge20) && OnTrim(p2) && OnTrim(p0)) AddEdge(p2, p0, direction, outline);
  }
}
