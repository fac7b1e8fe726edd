// Moving one grid node of a patch consistently: both iso-curves through it, its copy across a
// closed seam, the whole edge when the node lies on a collapsed edge, and the nodes and border
// curves of the patches joined to it.
#include "surfaces/surfaces.h"

static void SetBoth(SurfacePatch* p, int32_t i, int32_t j, const Vec3& point) {
  p->uIsoCurves[j].nodes[i].position = point;
  p->vIsoCurves[i].nodes[j].position = point;
}

void SetGridNode(SurfacePatch* p, int32_t i, int32_t j, const Vec3* point) {
  if (!p || !point || i < 0 || j < 0 || i > p->nu || j > p->nv) return;
  const Vec3 q = *point;
  int32_t nu = p->nu, nv = p->nv;
  SetBoth(p, i, j, q);
  if ((p->shapeFlags & kShapeClosedU) && (i == 0 || i == nu)) SetBoth(p, nu - i, j, q);
  if ((p->shapeFlags & kShapeClosedV) && (j == 0 || j == nv)) SetBoth(p, i, nv - j, q);
  if ((j == 0 && (p->shapeFlags & kShapeCollapsedV0)) ||
      (j == nv && (p->shapeFlags & kShapeCollapsedVn)))
    for (int32_t k = 0; k <= nu; ++k) SetBoth(p, k, j, q);
  if ((i == 0 && (p->shapeFlags & kShapeCollapsedU0)) ||
      (i == nu && (p->shapeFlags & kShapeCollapsedUn)))
    for (int32_t k = 0; k <= nv; ++k) SetBoth(p, i, k, q);
}

static const uint8_t kEdgeMask = kShapeCollapsedAny;

void PropagateToJoined(SurfacePatch* first, SurfacePatch* patch, int32_t i, int32_t j,
                       const Vec3* point) {
  if (!first || !patch || !point) return;
  for (PatchJoinGroup* g = first->joinGroups; g; g = g->next)
    for (int32_t m = 0; m < g->count; ++m) {
      PatchJoin* join = GroupJoins(g)[m];
      if (!join) continue;
      SurfacePatch* other;
      uint8_t ownEdge, otherEdge;
      int mine, theirs;
      bool apex = !join->b && join->a == first;
      if (apex) {
        other = patch;
        ownEdge = join->edgeA;
        otherEdge = join->edgeB;
        mine = theirs = 1;
      } else if (join->a == patch) {
        other = join->b;
        ownEdge = join->edgeA;
        otherEdge = join->edgeB;
        mine = 1;
        theirs = 2;
      } else if (join->b == patch) {
        other = join->a;
        ownEdge = join->edgeB;
        otherEdge = join->edgeA;
        mine = 2;
        theirs = 1;
      } else {
        continue;
      }
      ownEdge &= kEdgeMask;
      otherEdge &= kEdgeMask;
      int32_t along = (ownEdge & (kShapeCollapsedU0 | kShapeCollapsedUn)) ? j : i;
      int16_t* cells = JoinCells(join);
      CurveRecord* border = g->curve;
      auto setBorder = [&](int32_t node) {
        if (border && node >= 0 && node <= border->n) border->nodes[node].position = *point;
      };
      for (int32_t q = 0; q < join->count; ++q) {
        if (cells[3 * q + mine] != along) continue;
        int32_t index = cells[3 * q + theirs];
        if (other) {
          int32_t i2 = -1, j2 = -1;
          switch (otherEdge) {
            case kShapeCollapsedU0: i2 = 0, j2 = index; break;
            case kShapeCollapsedV0: i2 = index, j2 = 0; break;
            case kShapeCollapsedUn: i2 = other->nu, j2 = index; break;
            case kShapeCollapsedVn: i2 = index, j2 = other->nv; break;
            default: break;
          }
          if (i2 >= 0) {
            if (apex) {
              for (SurfacePatch* s = first; s; s = s->next)
                if (s != patch) SetGridNode(s, i2, j2, point);
            } else {
              SetGridNode(other, i2, j2, point);
            }
          }
        }
        setBorder(cells[3 * q]);
      }
      if (patch->shapeFlags & ownEdge)
        for (int32_t q = 0; q < join->count; ++q) setBorder(cells[3 * q]);
    }
}
