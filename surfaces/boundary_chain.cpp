// The chain of boundary polygons that the boundary surfaces fill: where a new polygon joins it,
// whether it closes into one loop and how many segments the loop has, and the polygon of a
// surface's border or iso-curve taken as a boundary piece (with the surface's next row of
// control points, so that a new surface can continue it smoothly).
#include "surfaces/surfaces.h"

#include <math.h>
#include <string.h>

#include "model/model.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"

namespace {

const Vec3& FirstPoint(const POLY* p) { return p->edges->point->pos; }
const Vec3& LastPoint(const POLY* p) {
  EDGE* e = p->edges;
  while (e->next) e = e->next;
  return e->point->pos;
}
bool Reversed(const POLY* p) { return (p->drawFlags & kDrawChainReversed) != 0; }
void SetReversed(POLY* p, bool on) {
  if (on)
    p->drawFlags |= kDrawChainReversed;
  else
    p->drawFlags &= (uint16_t)~kDrawChainReversed;
}
bool Near(const Vec3& a, const Vec3& b) { return PointsNear(&a, &b) != 0; }
bool Pressed(int item) { return GetPanelItemState(item) != 0; }

// The start and the end of the polygon as the chain walks it.
const Vec3& WalkStart(const POLY* p) { return Reversed(p) ? LastPoint(p) : FirstPoint(p); }
const Vec3& WalkEnd(const POLY* p) { return Reversed(p) ? FirstPoint(p) : LastPoint(p); }

}  // namespace

POLY* NextInChain(const POLY* polygon) {
  if (!polygon || IsLastSibling(polygon)) return nullptr;
  return static_cast<POLY*>(polygon->link);
}

int ChainJoin(POLY* head, POLY* polygon) {
  if (!head) return 1;
  if (!polygon || !polygon->edges || !head->edges) return 0;
  POLY* last = head;
  for (POLY* q = NextInChain(head); q; q = NextInChain(q)) last = q;
  if (!last->edges) return 0;
  const Vec3 S = WalkStart(head), E = WalkEnd(last);
  const Vec3 F = FirstPoint(polygon), L = LastPoint(polygon);
  SetReversed(polygon, false);
  int result = 0;
  if (Near(E, F)) {
    result = 1;
  } else if (Near(E, L)) {
    SetReversed(polygon, true);
    result = 1;
  }
  if (result) {
    // it closes the loop when its far end, as it runs, comes back to the chain's start
    if (Near(S, Reversed(polygon) ? F : L)) result |= 2;
  } else if (Near(S, L)) {
    result = 2;
  } else if (Near(S, F)) {
    SetReversed(polygon, true);
    result = 2;
  }
  return result;
}

int32_t BoundaryVertexCount(const POLY* p, int single) {
  int32_t count = p->count;
  // one polygon whose list comes back to its first point closes on it: the repeated point
  // is no further segment
  if (single && !p->curve && count > 1 && Near(FirstPoint(p), LastPoint(p))) --count;
  return count;
}

int32_t LoopSegmentCount(POLY* head, int single, int32_t* total) {
  *total = 0;
  if (!head || !head->edges) return 0;
  int32_t sum = 0, polygons = 0;
  for (POLY* p = head; p; p = single ? nullptr : NextInChain(p)) {
    if (!p->edges) return 0;
    SetReversed(p, false);
    sum += p->curve ? p->curve->n + 1 : BoundaryVertexCount(p, single);
    ++polygons;
  }
  if (polygons > 1) {
    Vec3 end = FirstPoint(head);
    const Vec3 headLast = LastPoint(head);
    int32_t k = 1;
    for (POLY* p = NextInChain(head); p; p = NextInChain(p), ++k) {
      bool matched = false;
      for (int attempt = 0; attempt < (k == 1 ? 2 : 1) && !matched; ++attempt) {
        const Vec3 at = attempt == 0 ? end : headLast;
        if (Near(at, FirstPoint(p))) {
          end = LastPoint(p);
          matched = true;
        } else if (Near(at, LastPoint(p))) {
          SetReversed(p, true);
          end = FirstPoint(p);
          matched = true;
        }
        // the running end was the head's first point: the head then runs backwards
        if (matched && k == 1 && attempt == 0) SetReversed(head, true);
      }
      if (!matched) return 0;
    }
    if (!Near(end, WalkStart(head))) return 0;
    *total = sum - polygons;
  } else {
    if (!(head->attr & kPolyClosed) && !Near(FirstPoint(head), LastPoint(head))) return 0;
    *total = head->curve ? sum - 1 : sum;
  }
  if (sum <= 2 || *total < 2) {
    *total = 0;
    return 0;
  }
  int32_t result = *total;
  if (!Pressed(kItemSurfExactBoundary) && Pressed(kItemSurfFixedU))
    result = SurfacePanel.countU > polygons ? SurfacePanel.countU : polygons;
  return result < 2 ? 2 : result;
}

POLY* BorderCurvePoly(SurfacePatch* patch, double u, double v, int kind, int plainCopy) {
  if (!patch) return nullptr;
  const int32_t nu = patch->nu, nv = patch->nv;
  const uint8_t shape = patch->shapeFlags;
  int32_t index = -1;    // the iso-curve's index
  bool alongV = false;   // a v-iso-curve (u fixed), else a u-iso-curve (v fixed)
  if (kind == kGravitySurfacePoint) {
    if (u == 0 && v > 0 && v < nv && !(shape & kShapeCollapsedU0)) {
      index = 0, alongV = true;
    } else if (u == nu && v > 0 && v < nv && !(shape & kShapeCollapsedUn)) {
      index = nu, alongV = true;
    } else if (v == 0 && u > 0 && u < nu && !(shape & kShapeCollapsedV0)) {
      index = 0;
    } else if (v == nv && u > 0 && u < nu && !(shape & kShapeCollapsedVn)) {
      index = nv;
    }
  } else if (kind == kGravitySurfaceEdge) {
    if (u == floor(u) && u >= 0 && u <= nu && v >= 0 && v <= nv) {
      index = (int32_t)u, alongV = true;
    } else if (v == floor(v) && v >= 0 && v <= nv && u >= 0 && u <= nu) {
      index = (int32_t)v;
    }
  }
  if (index < 0) return nullptr;
  const CurveRecord* iso = alongV ? &patch->vIsoCurves[index] : &patch->uIsoCurves[index];
  const bool closed = (shape & (alongV ? kShapeClosedV : kShapeClosedU)) != 0;
  const int32_t n = iso->n;
  CurveRecord* curve = nullptr;
  bool strip = false;
  if (plainCopy) {
    curve = CopyCurve(iso, nullptr);
    if (!curve) return nullptr;
  } else if (patch->net) {
    curve = NewCurveStrip(n, 2);
    if (!curve) return nullptr;
    strip = true;
    memcpy(curve->nodes, iso->nodes, (size_t)(n + 1) * sizeof(CurveNode));
    const size_t stride = (size_t)(3 * nu + 1);
    const int32_t last = alongV ? nu : nv;
    // the line of the net along the curve, and the next one inwards (before it at the far edge)
    const int32_t line = 3 * index, inner = index == last ? line - 1 : line + 1;
    for (int32_t k = 0; k <= 3 * n; ++k) {
      size_t at = alongV ? (size_t)k * stride + (size_t)line : (size_t)line * stride + (size_t)k;
      size_t in = alongV ? (size_t)k * stride + (size_t)inner : (size_t)inner * stride + (size_t)k;
      StripRow(curve, 0)[k] = patch->net[at];
      StripRow(curve, 1)[k] = patch->net[in];
    }
  }
  POLY* p = NewPoly();
  if (!p) {
    FreeBlock(curve);
    return nullptr;
  }
  EdgeCursor cells = StartEdges(p);
  for (int32_t k = 0; k <= (closed ? n - 1 : n); ++k) {
    EDGE* e = AppendNewVertex(&cells);
    if (!e) {
      FreeBlock(curve);
      DeletePolyQuiet(p);
      return nullptr;
    }
    e->point->pos = iso->nodes[k].position;
  }
  p->curve = curve;
  if (strip) p->drawFlags |= kDrawBorderStrip;
  if (closed) p->attr |= kPolyClosed;
  return p;
}
