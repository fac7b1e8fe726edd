// The flat stand-in of a patch cell: the four-vertex polygon in the surface's tangent plane at a
// point, as wide and as high as the cell's two iso-curve pieces through that point are long, so
// that a texture placed on it lies on the cell as the texture tool places it on a plane.
#include <math.h>

#include "model/model.h"
#include "surfaces/curve_length.h"
#include "surfaces/surfaces.h"

namespace {

// The cell of a parameter, and the parameter within it: the last cell for the far border, or,
// across the seam of a closed patch, the first.
int32_t CellOf(double* t, int32_t n, bool closed) {
  int32_t cell = (int32_t)trunc(*t);
  if (cell < n) return cell < 0 ? 0 : cell;
  if (closed) {
    *t -= n;
    return 0;
  }
  return n - 1;
}

Vec3 Along(const Vec3& o, const Vec3& a, double s, const Vec3& b, double t) {
  return Vec3{o.x + a.x * s + b.x * t, o.y + a.y * s + b.y * t, o.z + a.z * s + b.z * t};
}

}  // namespace

POLY* SurfaceCellQuad(POLY* source, SurfacePatch* patch, double u, double v) {
  if (!patch || patch->nu < 1 || patch->nv < 1) return nullptr;
  Vec3 r[3];
  InquireSurface(patch, u, v, 1, r, 1);
  const Vec3 &point = r[0], &sv = r[1], &su = r[2];
  Vec3 n, e1, e2;
  VecCross(&n, &su, &sv);
  if (!VecNormalize(&n, &n) || !VecNormalize(&e1, &su)) return nullptr;
  VecCross(&e2, &n, &e1);
  int32_t iu = CellOf(&u, patch->nu, (patch->shapeFlags & kShapeClosedU) != 0);
  int32_t iv = CellOf(&v, patch->nv, (patch->shapeFlags & kShapeClosedV) != 0);
  double lu = PathSegmentLength(&patch->uIsoCurves[iv], iu);
  double lv = PathSegmentLength(&patch->vIsoCurves[iu], iv);
  Vec3 origin = Along(point, e1, -(u - iu) * lu, e2, -(v - iv) * lv);
  const Vec3 corners[4] = {origin, Along(origin, e1, lu, e2, 0), Along(origin, e1, lu, e2, lv),
                           Along(origin, e1, 0, e2, lv)};
  POLY* quad = NewPoly();
  if (!quad) return nullptr;
  for (const Vec3& c : corners) {
    EDGE* e = AppendNewVertex(quad);
    if (!e) {
      DeletePolyQuiet(quad);
      return nullptr;
    }
    e->point->pos = c;
  }
  quad->attr |= kPolyClosed;
  PlaneEq eq = {n.x, n.y, n.z, -VecDot(&n, &point)};
  int flipped = 0;
  PLANE* plane = FindPlane(&eq, &flipped);
  if (!plane || !InsertToPlane(quad, plane, kInsertUnique | kInsertAboveFirst)) {
    DeletePolyQuiet(quad);
    return nullptr;
  }
  if (flipped) quad->attr |= kPolyFlipped;
  if (source) {
    quad->shade = source->shade;
    quad->wire = source->wire;
    if (source->surface && source->surface->texMapping) {
      quad->surface = NewSurfaceAttachment();
      if (quad->surface) quad->surface->texMapping = DupTexMapping(source->surface->texMapping);
      if (!quad->surface || !quad->surface->texMapping) {
        DeletePolyQuiet(quad);
        return nullptr;
      }
    }
  }
  return quad;
}
