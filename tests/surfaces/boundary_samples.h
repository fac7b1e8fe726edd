// Inputs of the boundary surface tests: loose polygons through given points and a plane patch
// whose border along x = 0 a new surface can continue.
#pragma once

#include <vector>

#include "model/model.h"
#include "surfaces/surfaces.h"

namespace boundary_test {

// A new polygon in no element through the points, closed when told.
inline POLY* PolyThrough(const std::vector<Vec3>& points, bool closed) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
  if (closed) p->attr |= kPolyClosed;
  return p;
}

// A plane patch z = slope x of 2 x 2 cells over x -2 .. 0, y 0 .. 2 with its net (its border
// u = nu runs along x = 0 from y = 0 to y = 2); null when memory runs out.
inline SurfacePatch* PlanePatchLeftOfX0(double slope) {
  SurfacePatch* patch = NewSurfacePatch(2, 2);
  if (!patch) return nullptr;
  for (int32_t j = 0; j <= 2; ++j)
    for (int32_t i = 0; i <= 2; ++i) {
      Vec3 p = {-2.0 + i, (double)j, slope * (-2.0 + i)};
      patch->uIsoCurves[j].nodes[i] = CurveNode{p, {1, 0, slope}, {1, 0, slope}};
      patch->vIsoCurves[i].nodes[j] = CurveNode{p, {0, 1, 0}, {0, 1, 0}};
    }
  BuildControlNets(patch);
  return patch;
}

}  // namespace boundary_test
