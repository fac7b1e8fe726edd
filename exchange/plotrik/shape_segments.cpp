// Outlines to segments: the curve record of a shape outline cut into straight pieces and
// curved runs, each run fitted with an ellipse whose axes lie along x and y (a circle when the
// two agree), split where the fit stops, measured, and every segment given the cross-section
// profile of the edge it starts on.
#include "exchange/plotrik/plotrik.h"

#include <math.h>
#include <string.h>

#include "core/core.h"
#include "geometry/geometry.h"
#include "model/model.h"
#include "surfaces/surface_attachment_service.h"

namespace {

const double kTangentTol = 1e-5;
const double kFitTol = 0.005;
const double kPi = 3.14159265358979323846;
const double kTwoPi = 2 * kPi;

double Cross2(const Vec3& a, const Vec3& b) {
  Vec3 c;
  VecCross(&c, &a, &b);
  return VecLength(&c);
}

struct Sample {
  double x, y, k;
};

// Up to three nodes after first (last included) whose tangent is neither along x nor along y.
int TakeSamples(const CurveNode* first, const CurveNode* last, Sample out[3]) {
  int n = 0;
  for (const CurveNode* c = first + 1; c <= last && n < 3; ++c) {
    const Vec3& t = c == last ? c->incoming : c->outgoing;
    double len = hypot(t.x, t.y);
    if (len <= 0) continue;
    double tx = t.x / len, ty = t.y / len;
    if (fabs(tx) > kTangentTol && fabs(ty) > kTangentTol)
      out[n++] = Sample{c->position.x, c->position.y, ty / tx};
  }
  return n;
}

// Inserts a new arc from a to b after the segment; the new cell, or null.
ShapeSegment* InsertArcAfter(ShapeSegment* s, const CurveNode* a, const CurveNode* b) {
  ShapeSegment* n = NewShapeSegment(0, a, b);
  if (!n) return nullptr;
  n->next = s->next;
  s->next = n;
  return n;
}

void FillArc(ShapeSegment* s, double cx, double cy, double a, double b, double length) {
  s->left = cx - a;
  s->top = cy + b;
  s->right = cx + a;
  s->bottom = cy - b;
  s->length = length;
  const Vec3& f = s->firstNode->position;
  const Vec3& l = s->lastNode->position;
  if (length >= 0) {
    s->x1 = f.x, s->y1 = f.y, s->x2 = l.x, s->y2 = l.y;
  } else {
    s->x1 = l.x, s->y1 = l.y, s->x2 = f.x, s->y2 = f.y;
  }
  s->filled = 1;
}

// Fits the arc segment's run; false when it cannot be fitted.
bool FitArc(ShapeSegment* s) {
  const CurveNode* F = s->firstNode;
  const CurveNode* L = s->lastNode;
  Sample p[3];
  if (TakeSamples(F, L, p) < 3) return false;
  const double x1 = p[0].x, y1 = p[0].y, k1 = p[0].k;
  const double x2 = p[1].x, y2 = p[1].y, k2 = p[1].k;
  const double x3 = p[2].x, y3 = p[2].y, k3 = p[2].k;
  double A = ((x2 - x3) * k1 + (x3 - x1) * k2 + (x1 - x2) * k3) * k1;
  double B = ((x1 - x3) * k2 * (y1 + y2) + (x2 - x1) * k3 * (y1 + y3) + 2 * k1 * y1 * (x3 - x2)) * k1;
  double C = ((x1 - x2) * k3 * y1 * y3 + (x3 - x1) * k2 * y1 * y2 + (x2 - x3) * k1 * y1 * y1) * k1;
  double D = B * B - 4 * A * C;
  if (D < 0 || fabs(A) <= 1e-5) return false;
  double cys[2] = {-0.5 * (B - sqrt(D)) / A, -0.5 * (B + sqrt(D)) / A};
  const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (double cy : cys) {
    double den = (y2 - cy) * k2 - (y1 - cy) * k1;
    if (fabs(den) < 1e-12) continue;
    double cx = ((y2 - cy) * k2 * x1 - (y1 - cy) * k1 * x2) / den;
    for (const auto& pr : pairs) {
      double a, b;
      if (!EllipseAxesThroughPoints(p[pr[0]].x - cx, p[pr[0]].y - cy, p[pr[1]].x - cx,
                                    p[pr[1]].y - cy, &a, &b))
        continue;
      const CurveNode* end = FitEllipseRun(F, L, cx, cy, a, b);
      if (!end) continue;
      if (end != L) {
        InsertArcAfter(s, end, L);
        s->lastNode = end;
      }
      double start, stop;
      double length = ArcAnglesAndLength(F, end, cx, cy, a, b, &start, &stop);
      if (!Plotrik.fullCircleEnabled && fabs(fabs(stop - start) - kTwoPi) < 1e-5) {
        // a closed circle is written as two halves
        const CurveNode* M = F + (end - F) / 2;
        if (M != F && M != end) {
          ShapeSegment* half = InsertArcAfter(s, M, end);
          s->lastNode = M;
          length = ArcAnglesAndLength(F, M, cx, cy, a, b, &start, &stop);
          if (half) {
            double l2 = ArcAnglesAndLength(M, end, cx, cy, a, b, &start, &stop);
            FillArc(half, cx, cy, a, b, l2);
          }
        }
      }
      FillArc(s, cx, cy, a, b, length);
      return true;
    }
  }
  return false;
}

double ParamOf(const Vec3& p, double cx, double cy, double b) {
  double s = (p.y - cy) / b;
  s = s < -1 ? -1 : s > 1 ? 1 : s;
  double t = asin(s);
  if (p.x - cx < 0) t = kPi - t;
  if (t < 0) t += kTwoPi;
  return t;
}

}  // namespace

ShapeSegment* NewShapeSegment(int kind, const CurveNode* first, const CurveNode* last) {
  ShapeSegment* s = (ShapeSegment*)Allocate(sizeof(ShapeSegment));
  if (!s) return nullptr;
  memset(s, 0, sizeof *s);
  s->kind = kind;
  s->firstNode = first;
  s->lastNode = last;
  return s;
}

int EllipseAxesThroughPoints(double x1, double y1, double x2, double y2, double* a, double* b) {
  double d = x1 * x1 - x2 * x2;
  if (fabs(d) < 1e-5) return 0;
  double bb = (x1 * x1 * y2 * y2 - x2 * x2 * y1 * y1) / d;
  if (bb < 0) return 0;
  double e = bb - y1 * y1;
  if (fabs(e) < 1e-5) return 0;
  double aa = x1 * x1 * bb / e;
  if (aa < 0) return 0;
  // the semi-axes in x, y order, so that an ellipse standing upright fits as well
  *a = sqrt(aa);
  *b = sqrt(bb);
  return 1;
}

const CurveNode* FitEllipseRun(const CurveNode* first, const CurveNode* last, double cx,
                               double cy, double a, double b) {
  // the foci lie on the longer axis
  bool alongX = a >= b;
  double major = alongX ? a : b, f = sqrt(fabs(a * a - b * b));
  Vec3 f1 = alongX ? Vec3{cx + f, cy, 0} : Vec3{cx, cy + f, 0};
  Vec3 f2 = alongX ? Vec3{cx - f, cy, 0} : Vec3{cx, cy - f, 0};
  int counted = 0;
  const CurveNode* good = nullptr;
  const CurveNode* stop = nullptr;
  for (const CurveNode* c = first; c <= last; ++c) {
    const Vec3& p = c->position;
    double dev = fabs(hypot(p.x - f1.x, p.y - f1.y) + hypot(p.x - f2.x, p.y - f2.y) - 2 * major);
    if (dev > kFitTol) {
      stop = c;
      break;
    }
    ++counted;
    good = c;
    if (c == last || (c != first && dev > 1e-5)) {
      stop = c;
      break;
    }
  }
  if (stop == last) return last;
  return counted >= 5 ? good : nullptr;
}

double ArcAnglesAndLength(const CurveNode* first, const CurveNode* last, double cx, double cy,
                          double a, double b, double* start, double* end) {
  double ts = ParamOf(first->position, cx, cy, b);
  double tm = ParamOf((first + 1)->position, cx, cy, b);
  double te = ParamOf(last->position, cx, cy, b);
  bool below = tm < ts && tm < te, above = tm > ts && tm > te;
  if (below || above) {
    // a closed run (ts equal to te) turns the way its middle node says
    if (ts > te || (ts == te && above)) ts -= kTwoPi;
    else te -= kTwoPi;
  }
  *start = ts;
  *end = te;
  if (fabs(a - b) < kFitTol) return (te - ts) * a;
  double lo = te >= ts ? ts : te, hi = te >= ts ? te : ts;
  double previous = 0, sum = 0;
  for (int n = 16; n <= (1 << 20); n *= 2) {
    sum = 0;
    double step = (hi - lo) / n;
    for (int k = 0; k < n; ++k) {
      double t0 = lo + k * step, t1 = t0 + step;
      sum += hypot(a * (cos(t1) - cos(t0)), b * (sin(t1) - sin(t0)));
    }
    if (fabs(sum - previous) <= kFitTol) break;
    previous = sum;
  }
  return te >= ts ? sum : -sum;
}

ShapeSegment* BuildCurveSegments(const CurveRecord* curve) {
  if (!curve || curve->n <= 0 || !curve->nodes) return nullptr;
  const CurveNode* nodes = curve->nodes;
  ShapeSegment* head = nullptr;
  ShapeSegment** tail = &head;
  auto append = [&](int kind, const CurveNode* a, const CurveNode* b) {
    ShapeSegment* s = NewShapeSegment(kind, a, b);
    if (!s) return;  // the cell is left out; the list stays whole
    *tail = s;
    tail = &s->next;
  };
  const CurveNode* run = nullptr;
  for (int i = 1; i <= curve->n; ++i) {
    const CurveNode* a = &nodes[i - 1];
    const CurveNode* b = &nodes[i];
    if (Cross2(a->outgoing, b->incoming) >= kTangentTol) {
      if (!run) run = a;
      continue;
    }
    if (run) {
      append(0, run, a);
      run = nullptr;
    }
    append(1, a, b);
  }
  if (run) append(0, run, &nodes[curve->n]);
  for (ShapeSegment* s = head; s; s = s->next) {
    if (s->kind > 0) {
      s->x1 = s->firstNode->position.x;
      s->y1 = s->firstNode->position.y;
      s->x2 = s->lastNode->position.x;
      s->y2 = s->lastNode->position.y;
    } else if (s->kind == 0 && !s->filled && !FitArc(s)) {
      s->kind = -1;
    }
  }
  // lines too short to see are dropped
  for (ShapeSegment** at = &head; *at;) {
    ShapeSegment* s = *at;
    if (s->kind > 0 && fabs(s->x1 - s->x2) < kFitTol && fabs(s->y1 - s->y2) < kFitTol) {
      *at = s->next;
      FreeBlock(s);
    } else {
      at = &s->next;
    }
  }
  return head;
}

ShapeSegment* BuildShapeSegments(const POLY* polygon) {
  return polygon ? BuildCurveSegments(polygon->curve) : nullptr;
}

ProfileCell* AssignSegmentProfiles(POLY* polygon, ShapeSegment* segments, const Matrix4& frame,
                                   double thickness) {
  if (!polygon || !polygon->count) return nullptr;
  int count = polygon->count;
  ProfileBlock** profiles = (ProfileBlock**)Allocate(sizeof(ProfileBlock*) * (size_t)count);
  if (!profiles) return nullptr;
  memset(profiles, 0, sizeof(ProfileBlock*) * (size_t)count);
  ProfileCell* list = UnpackEdgeProfiles(polygon, profiles, count);
  if (!list) {
    FreeBlock(profiles);
    return nullptr;
  }
  bool hole = (polygon->attr & kPolyHole) != 0;
  int k = 0;
  for (EDGE* e = polygon->edges; e && k < count; e = e->next, ++k) {
    const ProfileBlock* p = profiles[k];
    double offset = 0;
    const float* pairs = p ? &p->pair[0][0] : nullptr;
    if (p && p->n >= 2 && fabs(pairs[2 * (p->n - 1) + 1]) > 1e-12)
      offset = -(double)pairs[0] * thickness / (double)pairs[2 * (p->n - 1) + 1];
    e->roof = hole ? -offset : offset;
  }
  POLY* moved = OffsetPoly(polygon, 0);
  if (moved && moved->count == polygon->count) {
    ShapeSegment* s = segments;
    int at = 0;
    EDGE* from = moved->edges;
    while (s && from) {
      EDGE* e = from;
      int i = at;
      for (; e; e = e->next, ++i) {
        Vec3 q, d;
        MatTransformPoint(&q, &frame, &e->point->pos);
        VecSub(&d, &q, &s->firstNode->position);
        if (VecLength(&d) <= kFitTol) break;
      }
      if (!e) break;
      s->profile = profiles[i];
      s = s->next;
      from = e->next;
      at = i + 1;
    }
  }
  for (EDGE* e = polygon->edges; e; e = e->next) e->roof = 0;
  if (moved) DeletePoly(moved);
  FreeBlock(profiles);
  return list;
}

void FreeShapeSegments(ShapeSegment* segments, ProfileCell* profiles) {
  while (segments) {
    ShapeSegment* next = segments->next;
    FreeBlock(segments);
    segments = next;
  }
  FreeProfileList(&profiles);
}
