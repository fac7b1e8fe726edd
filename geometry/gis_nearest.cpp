// Nearest-point queries of the Gis stack: the element point nearest to a point (the cursor's
// model point) and nearest to a line (the viewing ray under the mouse), per element and over
// a chain. Exact for planes, spheres, lines, circles and points; the conics answer with the
// point on the ray from their centre or focus. Owns the line point of the last line query.
#include "geometry/gis_internal.h"

#include "geometry/geometry_hooks.h"

Vec3 GisLinePoint = {0, 0, 0};

static const Vec3 kOrigin = {0, 0, 0};

// Nearest point on a line element (its ray when halfLine is set).
static double NearestOnLine(const GisElement& e, const Vec3& p, Vec3* out) {
  double s = Dot(Minus(p, e.point), e.direction);
  if (e.halfLine && s < 0) s = 0;
  *out = Along(e.point, e.direction, s);
  return Length(Minus(*out, p));
}

// The unit normal of the plane through the cone's apex that holds its axis and the point q,
// given f, the point of the axis nearest to q. f x q is the normal unless f is the apex
// itself (q square to the axis at the apex); axis x q is the same plane then.
static Vec3 AxisPlaneNormal(const Vec3& axis, const Vec3& f, const Vec3& q) {
  Vec3 n;
  Vec3 fq = Cross(f, q);
  if (VecNormalize(&n, &fq)) return n;
  Vec3 aq = Cross(axis, q);
  VecNormalize(&n, &aq);
  return n;
}

// The section of the cone by the plane through the apex with that normal, searched for the
// point nearest to q; kNoValue when the section cannot be made.
static double NearestOnConeSection(const GisElement& cone, const Vec3& normal, const Vec3& q,
                                   Vec3* out) {
  GisElement cut = {};
  cut.plane = PlaneEq{normal.x, normal.y, normal.z, 0};
  int section = GisPlaneCone(&cut, &cone);
  if (section < 0) return kNoValue;
  double d = GisNearestPoint(section, &q, out);
  GisFree(section);
  return d;
}

// Point on the ray from the hyperbola's focus through (x, y), or on the branch straight
// across from (x, y) beyond the focus.
static bool HyperbolaPoint(double a, double b, double x, double y, double* px, double* py) {
  double cf = sqrt(a * a + b * b);
  if (x > cf) {
    *px = x;
    *py = b * sqrt(x * x / (a * a) - 1);
    if (y < 0) *py = -*py;
    return true;
  }
  double dx = x - cf, r1 = 0, r2 = 0;
  int n = GisSolveQuadratic((b * dx) * (b * dx) - (a * y) * (a * y), 2 * cf * b * b * dx,
                            b * b * b * b, &r1, &r2);
  if (n == 0) return false;
  double s = n == 2 && r2 > 0 ? r2 : r1;
  *px = cf + s * dx;
  *py = s * y;
  return true;
}

// Point on the ray from the parabola's focus through (x, y), or straight across beyond it.
static bool ParabolaPoint(double p, double x, double y, double* px, double* py) {
  if (x > p / 2) {
    *px = x;
    *py = sqrt(2 * p * x);
    if (y < 0) *py = -*py;
    return true;
  }
  if (fabs(y) < 1e-8) {  // on the axis behind the focus: the vertex
    *px = *py = 0;
    return true;
  }
  double r1 = 0, r2 = 0;
  int n = GisSolveQuadratic(1, -(2 * p * (x - p / 2) / y), -p * p, &r1, &r2);
  if (n == 0) return false;
  *py = n == 2 && r2 * y > 0 ? r2 : r1;
  *px = *py * *py / (2 * p);
  return true;
}

double GisNearestOnElement(int slot, const Vec3* point, Vec3* out) {
  const GisElement& e = GisElem[slot];
  const Vec3& p = *point;
  Vec3 n = NormalOf(e.plane);
  double g = PlaneValue(e.plane, p);
  Vec3 inPlane = Along(p, n, -g);  // p projected into the element's plane

  switch (GisKind[slot]) {
    case kGisPlane:
      *out = inPlane;
      return fabs(g);
    case kGisSphere: {
      Vec3 d = Minus(p, e.point);
      double h = Length(d);
      if (h < kGisTol) return kNoValue;  // the centre: every point is as near
      *out = Along(e.point, d, e.size / h);
      return fabs(h - e.size);
    }
    case kGisCone: {
      GisElement axis = {};
      axis.point = kOrigin;
      axis.direction = e.direction;
      Vec3 f;
      double h = NearestOnLine(axis, p, &f);
      if (h >= kNoValue || h <= kGisTol) return kNoValue;  // on the axis
      return NearestOnConeSection(e, AxisPlaneNormal(e.direction, f, p), p, out);
    }
    case kGisLine:
      return NearestOnLine(e, p, out);
    case kGisCircle: {
      Vec3 d = Minus(inPlane, e.point);
      double h = Length(d);
      if (h < kGisTol) return kNoValue;  // over the centre
      *out = Along(e.point, d, e.size / h);
      return sqrt((h - e.size) * (h - e.size) + g * g);
    }
    case kGisEllipse: {
      Vec3 d = Minus(inPlane, e.point);
      if (Length(d) < kGisTol) return kNoValue;  // over the centre: no ray to follow
      double x = Dot(d, e.direction) / e.size, y = Dot(d, Cross(n, e.direction)) / e.across;
      *out = Along(e.point, d, 1.0 / sqrt(x * x + y * y));
      return Length(Minus(*out, p));
    }
    case kGisHyperbola:
    case kGisParabola: {
      Vec3 d = Minus(inPlane, e.point);
      Vec3 yAxis = Cross(n, e.direction);
      double x = Dot(d, e.direction), y = Dot(d, yAxis), px, py;
      bool found = GisKind[slot] == kGisHyperbola
                       ? HyperbolaPoint(e.size, e.across, x, y, &px, &py)
                       : ParabolaPoint(e.size, x, y, &px, &py);
      if (!found) return kNoValue;
      *out = Along(Along(e.point, e.direction, px), yAxis, py);
      return Length(Minus(*out, p));
    }
    case kGisPoint:
      *out = e.point;
      return Length(Minus(p, e.point));
  }
  return kNoValue;
}

double GisNearestPoint(int chain, const Vec3* point, Vec3* out) {
  GisStackError(kGisAtNearestPoint);
  if (chain == -1) chain = GisStackInd;
  double best = kNoValue;
  for (int i = chain; i >= 0; i = GisNext[i]) {
    Vec3 candidate;
    double d = GisNearestOnElement(i, point, &candidate);
    if (d < best) {
      best = d;
      *out = candidate;
    }
  }
  return best;
}

// The query line as a line element: a full line without a plane.
static GisElement QueryLine(const Vec3& q, const Vec3& u) {
  GisElement line = {};
  line.point = q;
  line.direction = u;
  return line;
}

// The line point of the query line nearest to a point element.
static double PointToLine(const GisElement& e, const Vec3& q, const Vec3& u, Vec3* out) {
  *out = e.point;
  GisLinePoint = Along(q, u, Dot(Minus(*out, q), u));
  return Length(Minus(GisLinePoint, *out));
}

// Nearest points of a line element and the query line; no point for parallel lines.
static double LineToLine(const GisElement& e, const Vec3& q, const Vec3& u, Vec3* out) {
  double m = Dot(e.direction, u);
  if (fabs(m) > 0.999999) return kNoValue;
  Vec3 d = Minus(e.point, q);
  double f = (m * Dot(d, u) - Dot(d, e.direction)) / (1 - m * m);
  if (e.halfLine && f < 0) f = 0;
  *out = Along(e.point, e.direction, f);
  GisLinePoint = Along(q, u, Dot(d, u) + m * f);
  return Length(Minus(GisLinePoint, *out));
}

double GisNearestToLineOnElement(int slot, const Vec3* linePoint, const Vec3* lineDirection,
                                 Vec3* out) {
  const GisElement& e = GisElem[slot];
  const Vec3& q = *linePoint;
  const Vec3& u = *lineDirection;
  GisElement query = QueryLine(q, u);
  int32_t kind = GisKind[slot];

  switch (kind) {
    case kGisPlane:
    case kGisSphere:
    case kGisCone: {
      int crossing = kind == kGisPlane    ? GisPlaneLine(&e, &query)
                     : kind == kGisSphere ? GisSphereLine(&e, &query)
                                          : GisConeLine(&e, &query);
      if (crossing >= 0) {
        *out = GisElem[crossing].point;
        GisLinePoint = *out;
        GisFree(crossing);
        return 0;
      }
      if (kind == kGisPlane) return kNoValue;
      if (kind == kGisSphere) {
        GisElement centre = {};
        centre.point = e.point;
        Vec3 unused;
        if (PointToLine(centre, q, u, &unused) >= kNoValue) return kNoValue;
        Vec3 from = GisLinePoint;
        return GisNearestOnElement(slot, &from, out);
      }
      GisElement axis = {};
      axis.point = kOrigin;
      axis.direction = e.direction;
      Vec3 f;
      double h = LineToLine(axis, q, u, &f);
      if (h >= kNoValue || h <= kGisTol) return kNoValue;
      Vec3 from = GisLinePoint;
      return NearestOnConeSection(e, AxisPlaneNormal(e.direction, f, from), from, out);
    }
    case kGisLine:
      return LineToLine(e, q, u, out);
    case kGisPoint:
      return PointToLine(e, q, u, out);
    case kGisCircle:
    case kGisEllipse:
    case kGisHyperbola:
    case kGisParabola: {
      GisElement own = {};
      own.point = e.point;
      own.plane = e.plane;
      int crossing = GisPlaneLine(&own, &query);
      if (crossing < 0) return kNoValue;  // parallel to the curve's plane and apart
      GisLinePoint = GisElem[crossing].point;
      GisFree(crossing);
      Vec3 from = GisLinePoint;
      return GisNearestOnElement(slot, &from, out);
    }
  }
  return kNoValue;
}

double GisNearestLine(int chain, const Vec3* linePoint, const Vec3* lineDirection, Vec3* out) {
  int traced = HookSetInputTrace(0);
  if (traced) {
    TraceToFile("GisNearestLine(%d,(%7.2lf,%7.2lf,%7.2lf),(%7.2lf,%7.2lf,%7.2lf))\n", chain,
                linePoint->x, linePoint->y, linePoint->z, lineDirection->x, lineDirection->y,
                lineDirection->z);
    GisDumpChain(chain);
  }
  GisStackError(kGisAtNearestLine);
  int first = chain == -1 ? GisStackInd : chain;
  double best = kNoValue;
  for (int i = first; i >= 0; i = GisNext[i]) {
    Vec3 candidate;
    double d = GisNearestToLineOnElement(i, linePoint, lineDirection, &candidate);
    if (d < best) {
      best = d;
      *out = candidate;
    }
  }
  if (traced) {
    TraceToFile("GisNearestLine result %lf (%7.2lf,%7.2lf,%7.2lf)\n", best, out->x, out->y,
                out->z);
    HookSetInputTrace(traced);
  }
  return best;
}
