// The trim loops a projected outline leaves on the patches of a surface: the loop a further
// patch gets when the ring passes over it (sharing the ring), and the side of the trim curve
// that is kept, found from a sample point of the surface beside the curve tested against the
// projected polygon in a frame across the projection direction.
#include "surfaces/surfaces.h"

#include <math.h>
#include <string.h>

#include "model/model.h"

namespace {

const double kShortTrimSegment = 0.01;  // (u, v) length below which a segment gives no sample
const double kPatchMargin = 0.01;       // a sample keeps this far inside the patch
const double kNearOtherSegment = 0.01;  // a sample this close to another segment is refused
const double kParallelToDirection = 0.1;
const double kSampleSteps[5] = {0.5, 1.0, 1.5, 2.0, 2.5};
const uint8_t kLoopSampleSide = 0x20;

bool InsidePatch(const SurfacePatch* p, double u, double v) {
  return u >= kPatchMargin && u <= p->nu - kPatchMargin && v >= kPatchMargin &&
         v <= p->nv - kPatchMargin;
}

// The frame across the projection direction: x = unit(dir x base x axis) (or x the base
// normal when the direction runs along x), y = unit(x x dir).
void DirectionFrame(const Vec3& direction, Vec3* x, Vec3* y) {
  Vec3 dir, c;
  VecNormalize(&dir, &direction);
  const Vec3 xAxis = {1, 0, 0}, zAxis = {0, 0, 1};
  VecCross(&c, &dir, &xAxis);
  if (!VecNormalize(x, &c)) {
    VecCross(&c, &dir, &zAxis);
    VecNormalize(x, &c);
  }
  VecCross(&c, x, &dir);
  VecNormalize(y, &c);
}

// The polygon's vertices in the frame, relative to its first vertex, kept as the working
// coordinates the point-in-polygon test reads: (P - P0).y and (P - P0).x.
void PutPolygonInFrame(POLY* polygon, const Vec3& x, const Vec3& y) {
  if (!polygon || !polygon->edges || !polygon->edges->point) return;
  Vec3 origin = polygon->edges->point->pos;
  int k = 0;
  for (EDGE* e = polygon->edges; e && k < polygon->count; e = e->next, ++k) {
    VRTX* p = e->point;
    if (!p) continue;
    Vec3 d;
    VecSub(&d, &p->pos, &origin);
    p->proj = Vec3{VecDot(&d, &y), VecDot(&d, &x), 0};
    p->viewStamp = 0;  // the view projects it again before it is drawn
  }
  polygon->viewStamp = 0;
}

bool OnPatch(const TrimNode* n, const SurfacePatch* patch) { return n && n->patch == patch; }

// Whether p comes within the refusal distance of a trim segment r -> succ on the patch other
// than the one from q.
bool NearOtherSegment(const TrimLoop* loop, const SurfacePatch* patch, const TrimNode* q,
                      double pu, double pv) {
  const TrimNode* r = loop->ring;
  do {
    const TrimNode* s = r->next;
    if (r != q && OnPatch(r, patch) && OnPatch(s, patch)) {
      double wu = pu - r->u, wv = pv - r->v;
      if (hypot(wu, wv) < kNearOtherSegment) return true;
      double eu = s->u - r->u, ev = s->v - r->v, length = hypot(eu, ev);
      if (length > 1e-8 && fabs(eu * wv - ev * wu) < kNearOtherSegment * length) {
        double along = (eu * wu + ev * wv) / (length * length);  // the foot within the segment
        if (along > 0 && along < 1) return true;
      }
    }
    r = s;
  } while (r && r != loop->ring);
  return false;
}

}  // namespace

TrimLoop* LinkBorderForPatch(TrimLoop* loop, SurfacePatch* patch) {
  if (!loop || !loop->ring || !patch) return nullptr;
  TrimNode* n = loop->ring;
  do {
    if (n->patch == patch) {
      TrimLoop* linked = (TrimLoop*)Allocate(sizeof(TrimLoop));
      if (!linked) return nullptr;
      memset(linked, 0, sizeof *linked);
      linked->partner = loop;
      linked->ring = loop->ring;
      linked->flags = (uint8_t)(loop->flags | kLoopLinked);
      if (loop->flags & kLoopHasDirection) linked->direction = loop->direction;
      return linked;
    }
    n = n->next;
  } while (n && n != loop->ring);
  return nullptr;
}

void ClassifyBorderSide(int recompute, POLY* polygon, SurfacePatch* patch, TrimLoop* loop) {
  if (!loop || !loop->ring || !patch) return;
  Vec3 x, y;
  DirectionFrame(loop->direction, &x, &y);
  if (recompute) PutPolygonInFrame(polygon, x, y);
  Vec3 dir;
  VecNormalize(&dir, &loop->direction);

  // a sample point beside a long enough segment, inside the patch, where the surface faces the
  // direction, away from the other segments
  double pu = 0.5, pv = 0.5;
  const TrimNode* from = nullptr;
  bool anyLong = false;
  TrimNode* q = loop->ring;
  do {
    TrimNode* s = q->next;
    if (OnPatch(q, patch) && OnPatch(s, patch)) {
      double du = s->u - q->u, dv = s->v - q->v;
      if (hypot(du, dv) > kShortTrimSegment) {
        anyLong = true;
        for (double t : kSampleSteps) {
          double cu = q->u + du / 2 - t * dv, cv = q->v + dv / 2 + t * du;  // left
          if (!InsidePatch(patch, cu, cv)) {
            cu = q->u + du / 2 + t * dv;  // right
            cv = q->v + dv / 2 - t * du;
            if (!InsidePatch(patch, cu, cv)) break;
          }
          pu = cu;
          pv = cv;
          Vec3 r[3], normal, c;
          InquireSurface(patch, cu, cv, 1, r, 1);
          VecCross(&c, &r[1], &r[2]);
          VecNormalize(&normal, &c);
          if (fabs(VecDot(&normal, &dir)) <= kParallelToDirection) continue;
          if (NearOtherSegment(loop, patch, q, cu, cv)) continue;
          from = q;
          break;
        }
      }
    }
    if (from) break;
    q = s;
  } while (q && q != loop->ring);
  if (!anyLong) pu = pv = 0.5;
  loop->refU = pu;
  loop->refV = pv;

  // the side: the surface point at the sample inside the projected polygon or not; the point
  // at the stored sample itself, so that the sample and the test agree
  Vec3 s;
  InquireSurface(patch, pu, pv, 0, &s, 0);
  uint8_t flags = loop->flags;
  if (polygon && polygon->edges && polygon->edges->point) {
    Vec3 d;
    VecSub(&d, &s, &polygon->edges->point->pos);
    int inside = PointInPoly(polygon, VecDot(&d, &y), VecDot(&d, &x), 1);
    bool inverted = (flags & kLoopInverted) != 0;
    if (inside != 0) {
      if (!inverted) flags |= kLoopSampleSide;
    } else if (inverted) {
      flags |= kLoopSampleSide;
    }
  }
  if (from) {
    const TrimNode* succ = from->next;
    double c = (succ->u - pu) * (from->v - pv) - (succ->v - pv) * (from->u - pu);
    bool sampleSide = (flags & kLoopSampleSide) != 0;
    if ((c > 0 && sampleSide) || (c < 0 && !sampleSide)) {
      flags |= kLoopReversed;
      TrimNode* n = loop->ring;
      do {
        if (n->patch == patch) n->flags |= kTrimReversed;
        n = n->next;
      } while (n && n != loop->ring);
    }
  }
  flags |= kLoopInOneCell;
  TrimNode* n = loop->ring;
  do {
    if (n->patch == patch && (n->flags & (kTrimOnULine | kTrimOnVLine))) {
      flags &= (uint8_t)~kLoopInOneCell;
      break;
    }
    n = n->next;
  } while (n && n != loop->ring);
  loop->flags = flags;
}
