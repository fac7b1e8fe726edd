// Pairwise intersections of the Gis stack: the pair table and one function per pair of kinds
// that the stack can intersect, from plane-plane to the coplanar circle and conic. Each
// returns a new chain in the Gis slots or -1 and leaves its inputs alone. Spheres are centred
// at the origin, cones have their apex there and open along +x (or -x beyond 90 degrees).
// Planes used only as inputs along the way are local records; results taken along the way
// are freed before returning.
#include "geometry/gis_internal.h"

static const Vec3 kOrigin = {0, 0, 0};
static const Vec3 kConeAxis = {1, 0, 0};

// A point found on a line carries the line's plane, or the other element's when the line has
// none.
static const PlaneEq* CrossingPlane(const GisElement* line, const GisElement* other) {
  return line->hasPlane ? &line->plane : &other->plane;
}

// The crossing at parameter t of the line goes in front of the chain, unless it lies behind
// the start of a half-line.
static void AddCrossing(int* chain, const GisElement* line, double t, const PlaneEq* plane) {
  if (line->halfLine && t < 0) return;
  Vec3 p = Along(line->point, line->direction, t);
  GisPrependPoint(chain, &p, plane);
}

static void PrependLine(int* chain, const Vec3& point, const Vec3& direction,
                        const PlaneEq* plane, int halfLine) {
  int slot = GisNewLine(*chain, &point, &direction, plane, plane ? 1 : 0, halfLine);
  if (slot >= 0) *chain = slot;
}

// A plane element through the point with the given equation's normal.
static GisElement PlaneRecord(const Vec3& point, const PlaneEq& eq) {
  GisElement e = {};
  e.point = point;
  e.plane = PlaneThrough(NormalOf(eq), point);
  return e;
}

// The in-plane frame of a circle or conic: X its main axis, Y = n x X.
static Vec3 CrossAxis(const GisElement* curve) {
  return Cross(NormalOf(curve->plane), curve->direction);
}

int GisNoIntersection(const GisElement*, const GisElement*) { return -1; }

int GisSolveQuadratic(double a, double b, double c, double* r1, double* r2) {
  if (fabs(a) < kGisTol) {
    if (fabs(b) <= kGisTol) return 0;
    *r1 = -c / b;
    return 1;
  }
  double disc = b * b - 4 * a * c;
  if (fabs(disc) < 1e-12) {
    *r1 = -b / (2 * a);
    return 1;
  }
  if (disc < 0) return 0;
  double root = sqrt(disc);
  *r1 = (root - b) / (2 * a);
  *r2 = (-b - root) / (2 * a);
  return 2;
}

// ---- planes and lines ---------------------------------------------------------------------------

int GisPlanePlane(const GisElement* a, const GisElement* b) {
  Vec3 na = NormalOf(a->plane), nb = NormalOf(b->plane);
  Vec3 dir = Cross(na, nb);
  double len = Length(dir);
  if (len < kGisTol) return -1;

  // Eliminate the coordinate in which a's normal is largest; of the other two, set the one
  // in which the direction is larger to 0 and solve the last from both planes.
  double ca[3] = {na.x, na.y, na.z}, cb[3] = {nb.x, nb.y, nb.z}, cd[3] = {dir.x, dir.y, dir.z};
  double ax = fabs(na.x), ay = fabs(na.y), az = fabs(na.z);
  int e = ax >= ay && az <= ax ? 0 : ax < ay && az <= ay ? 1 : 2;
  int i = e == 0 ? 1 : 0, j = e == 2 ? 1 : 2;  // the other two, i before j
  int zero = fabs(cd[j]) > fabs(cd[i]) ? j : i;
  int m = zero == i ? j : i;
  double p[3];
  p[zero] = 0;
  p[m] = -(ca[e] * b->plane.d - cb[e] * a->plane.d) / (ca[e] * cb[m] - cb[e] * ca[m]);
  p[e] = -(ca[m] * p[m] + a->plane.d) / ca[e];

  Vec3 point = V3(p[0], p[1], p[2]), unit = Times(dir, 1.0 / len);
  return GisNewLine(-1, &point, &unit, &a->plane, 1, 0);
}

int GisPlaneLine(const GisElement* plane, const GisElement* line) {
  double den = Dot(NormalOf(plane->plane), line->direction);
  double g = PlaneValue(plane->plane, line->point);
  if (fabs(den) < kGisTol) {
    if (fabs(g) > kGisTol) return -1;
    return GisNewLine(-1, &line->point, &line->direction, &plane->plane, 1, line->halfLine);
  }
  double t = -g / den;
  if (line->halfLine && t < 0) return -1;
  Vec3 p = Along(line->point, line->direction, t);
  return GisNewPoint(-1, &p, &plane->plane);
}

int GisLineLine(const GisElement* l1, const GisElement* l2) {
  Vec3 n = Cross(l1->direction, l2->direction);
  double len = Length(n);
  if (len < 1e-8) return -1;  // parallel, or the same line
  n = Times(n, 1.0 / len);
  if (fabs(Dot(n, l1->point) - Dot(n, l2->point)) > kGisTol) return -1;  // skew
  Vec3 m = Unit(Cross(n, l1->direction));  // across l1, in the lines' plane
  Vec3 gap = Minus(l2->point, l1->point);
  double t = -Dot(m, gap) / Dot(m, l2->direction);
  Vec3 p = Along(l2->point, l2->direction, t);
  double s = Dot(l1->direction, Minus(p, l1->point));
  if ((l2->halfLine && t < -kGisTol) || (l1->halfLine && s < -kGisTol)) return -1;
  const PlaneEq* plane = l2->hasPlane ? &l2->plane : l1->hasPlane ? &l1->plane : nullptr;
  return GisNewPoint(-1, &p, plane);
}

// ---- spheres and cones --------------------------------------------------------------------------

int GisPlaneSphere(const GisElement* plane, const GisElement* sphere) {
  double d = plane->plane.d, radius = sphere->size;
  if (fabs(d) > radius) return -1;
  Vec3 centre = Times(NormalOf(plane->plane), -d);  // the foot of the origin
  double r = sqrt(radius * radius - d * d);
  if (r < kGisTol) return GisNewPoint(-1, &centre, &plane->plane);
  return GisNewCircle(-1, &centre, &plane->plane, r);
}

int GisSphereLine(const GisElement* sphere, const GisElement* line) {
  const Vec3& p = line->point;
  const Vec3& u = line->direction;
  const PlaneEq* plane = line->hasPlane ? &line->plane : nullptr;
  double b = Dot(p, u), r = sphere->size;
  double disc = r * r + b * b - Dot(p, p);
  if (disc < -kGisTol) return -1;
  if (disc < kGisTol) {  // touching
    if (line->halfLine && b > 0) return -1;
    Vec3 q = Along(p, u, -b);
    return GisNewPoint(-1, &q, plane);
  }
  double s = sqrt(disc);
  int chain = -1;
  AddCrossing(&chain, line, -b - s, plane);
  AddCrossing(&chain, line, s - b, plane);
  return chain;
}

int GisSphereCone(const GisElement* sphere, const GisElement* cone) {
  double r = sphere->size, c = cos(cone->size);
  Vec3 centre = V3(r * c, 0, 0);
  PlaneEq plane = {c >= 0 ? 1.0 : -1.0, 0, 0, 0};
  return GisNewCircle(-1, &centre, &plane, r * sin(cone->size));
}

int GisPlaneCone(const GisElement* plane, const GisElement* cone) {
  const Vec3 apex = kOrigin;
  Vec3 axis = kConeAxis;
  double ct = cos(cone->size);
  if (ct < 0) {  // the nappe that opens toward -x
    axis = Times(axis, -1);
    ct = -ct;
  }
  if (fabs(1 - ct) < kGisTol) {  // the cone shrinks to its axis ray
    GisElement ray = {};
    ray.point = apex;
    ray.direction = axis;
    ray.halfLine = 1;
    return GisPlaneLine(plane, &ray);
  }
  if (ct < kGisTol) {  // the cone opens into the plane across the axis
    GisElement across = PlaneRecord(apex, PlaneEq{axis.x, axis.y, axis.z, 0});
    return GisPlanePlane(plane, &across);
  }

  double k = sqrt(1 - ct * ct) / ct;  // tan of the half-angle
  const PlaneEq& eq = plane->plane;
  Vec3 n = NormalOf(eq);
  double h = -eq.d - Dot(n, apex);  // signed distance of the apex
  Vec3 foot = Along(apex, n, h);
  Vec3 w = Cross(axis, n);

  if (Length(w) < kGisTol) {  // the plane is square to the axis
    if (fabs(h) < kGisTol) return GisNewPoint(-1, &apex, &eq);
    if (Dot(n, axis) * h > 0) return GisNewCircle(-1, &foot, &eq, fabs(h * k));
    return -1;
  }

  // With u along v (the axis projected into the plane) from the foot and w across it, the
  // section is w^2 + e*u^2 + g*u - hh = 0.
  w = Unit(w);
  Vec3 v = Cross(n, w);
  double c = Dot(axis, v), c2 = c * c > 1 ? 1 : c * c;
  double s = sqrt(1 - c2);
  if (Dot(Cross(axis, v), w) < 0) s = -s;
  double e = s * s - c2 * k * k;
  double g = 2 * h * s * c * (1 + k * k);
  double hh = -h * h * (c2 - s * s * k * k);

  if (fabs(h) < kGisTol) {  // the plane passes through the apex
    if (fabs(e) < kGisTol) return GisNewLine(-1, &apex, &v, &eq, 1, 1);
    if (e > 0) return GisNewPoint(-1, &apex, &eq);
    double spread = sqrt(-e);
    int chain = -1;
    PrependLine(&chain, apex, Unit(Along(v, w, spread)), &eq, 1);
    PrependLine(&chain, apex, Unit(Along(v, w, -spread)), &eq, 1);
    return chain;
  }

  // An ellipse or a parabola lies wholly on one nappe of the double cone that the section
  // equation describes; the element has only the nappe that opens along the axis.
  if (fabs(e) < kGisTol) {
    Vec3 vertex = Along(foot, v, hh / g);
    if (Dot(axis, vertex) < 0) return -1;
    int slot = GisNewElement(kGisParabola, -1);
    if (slot < 0) return -1;
    GisElement& par = GisElem[slot];
    par.point = vertex;
    par.plane = PlaneThrough(n, vertex);
    par.direction = v;
    par.size = -g / 2;
    return slot;
  }
  double u0 = -g / (2 * e);
  double kk = e * u0 * u0 + hh;
  Vec3 centre = Along(foot, v, u0);
  int kind;
  double along, across;
  if (e > 0) {
    if (kk < 0 || Dot(axis, centre) < 0) return -1;
    kind = kGisEllipse;
    along = sqrt(kk / e);
    across = sqrt(kk);
  } else {
    if (kk > 0) return -1;
    kind = kGisHyperbola;
    along = sqrt(kk / e);
    across = sqrt(-kk);
  }
  int slot = GisNewElement(kind, -1);
  if (slot < 0) return -1;
  GisElement& conic = GisElem[slot];
  conic.point = centre;
  conic.plane = PlaneThrough(n, centre);
  conic.direction = v;
  conic.size = along;
  conic.across = across;
  return slot;
}

int GisConeLine(const GisElement* cone, const GisElement* line) {
  double ct = cos(cone->size);
  if (fabs(ct) < kGisTol) {  // the cone is the plane x = 0
    GisElement across = PlaneRecord(kOrigin, PlaneEq{1, 0, 0, 0});
    return GisPlaneLine(&across, line);
  }
  double sigma = ct > 0 ? 1 : -1;
  double c = fabs(ct) > 1 ? 1 : fabs(ct);
  double f = (1 - c * c) / (c * c);
  const Vec3& p = line->point;
  const Vec3& u = line->direction;
  const PlaneEq* plane = line->hasPlane ? &line->plane : nullptr;
  double a = u.y * u.y + u.z * u.z - f * u.x * u.x;
  double b = 2 * (u.y * p.y + u.z * p.z - f * u.x * p.x);
  double c0 = p.y * p.y + p.z * p.z - f * p.x * p.x;

  double t;
  if (fabs(a) >= kGisTol) {
    double disc = b * b - 4 * a * c0;
    if (disc < 0) return -1;
    if (disc >= kGisTol) {
      int chain = -1;
      double root = sqrt(disc);
      double ts[2] = {(-b - root) / (2 * a), (root - b) / (2 * a)};
      for (double ti : ts) {
        if (line->halfLine && ti < 0) continue;
        Vec3 q = Along(p, u, ti);
        if (sigma * q.x > 0) GisPrependPoint(&chain, &q, plane);
      }
      return chain;
    }
    t = -b / (2 * a);
  } else {
    if (fabs(b) < kGisTol) return -1;
    t = -c0 / b;
  }
  if (line->halfLine && t < 0) return -1;
  Vec3 q = Along(p, u, t);
  if (sigma * q.x < 0) return -1;
  return GisNewPoint(-1, &q, plane);
}

// ---- a plane and a curve ------------------------------------------------------------------------

typedef int (*LineCurveProc)(const GisElement* line, const GisElement* curve);

// The line where the plane meets the curve's plane, then its crossings with the curve. The
// line carries the given plane, or with curvePlaneFirst the curve's.
static int PlaneCurve(const GisElement* plane, const GisElement* curve, LineCurveProc proc,
                      bool curvePlaneFirst) {
  GisElement own = PlaneRecord(curve->point, curve->plane);
  int line = curvePlaneFirst ? GisPlanePlane(&own, plane) : GisPlanePlane(plane, &own);
  if (line < 0) return -1;
  int result = proc(&GisElem[line], curve);
  GisFree(line);
  return result;
}

int GisPlaneCircle(const GisElement* plane, const GisElement* circle) {
  return PlaneCurve(plane, circle, GisLineCircle, false);
}

int GisPlaneEllipse(const GisElement* plane, const GisElement* ellipse) {
  return PlaneCurve(plane, ellipse, GisLineEllipse, false);
}

int GisPlaneHyperbola(const GisElement* plane, const GisElement* hyperbola) {
  return PlaneCurve(plane, hyperbola, GisLineHyperbola, false);
}

int GisPlaneParabola(const GisElement* plane, const GisElement* parabola) {
  return PlaneCurve(plane, parabola, GisLineParabola, true);
}

// ---- a line and a curve in its plane ------------------------------------------------------------

static bool LineInCurvePlane(const GisElement* line, const GisElement* curve) {
  return fabs(Dot(NormalOf(curve->plane), line->direction)) <= kGisTol &&
         fabs(PlaneValue(curve->plane, line->point)) <= kGisTol;
}

int GisLineCircle(const GisElement* line, const GisElement* circle) {
  if (!LineInCurvePlane(line, circle)) return -1;
  const PlaneEq* plane = CrossingPlane(line, circle);
  const Vec3& centre = circle->point;
  double r = circle->size;
  Vec3 d = Minus(centre, line->point);
  int chain = -1;
  if (Length(d) >= kGisTol) {
    double q = Dot(line->direction, d);
    double m = r * r - (Dot(d, d) - q * q);
    if (m < -kGisTol) return -1;
    if (m > kGisTol) {
      AddCrossing(&chain, line, q + sqrt(m), plane);
      AddCrossing(&chain, line, q - sqrt(m), plane);
    } else {
      AddCrossing(&chain, line, q, plane);
    }
  } else {  // the line runs through the centre
    Vec3 p = Along(centre, line->direction, r);
    GisPrependPoint(&chain, &p, plane);
    if (!line->halfLine) {
      p = Along(centre, line->direction, -r);
      GisPrependPoint(&chain, &p, plane);
    }
  }
  return chain;
}

// The line's start and direction in the curve's frame.
struct CurveFrameLine {
  double x, y, ux, uy;
};

static CurveFrameLine InCurveFrame(const GisElement* line, const GisElement* curve) {
  Vec3 xAxis = curve->direction, yAxis = CrossAxis(curve);
  Vec3 rel = Minus(line->point, curve->point);
  return CurveFrameLine{Dot(xAxis, rel), Dot(yAxis, rel), Dot(xAxis, line->direction),
                        Dot(yAxis, line->direction)};
}

int GisLineEllipse(const GisElement* line, const GisElement* ellipse) {
  if (!LineInCurvePlane(line, ellipse)) return -1;
  CurveFrameLine f = InCurveFrame(line, ellipse);
  double a2 = ellipse->size * ellipse->size, b2 = ellipse->across * ellipse->across;
  double qa = b2 * f.ux * f.ux + a2 * f.uy * f.uy;
  double qb = 2 * (a2 * f.uy * f.y + b2 * f.ux * f.x);
  double qc = a2 * f.y * f.y + b2 * f.x * f.x - a2 * b2;
  double disc = qb * qb - 4 * qa * qc;
  if (disc < -kGisTol) return -1;
  const PlaneEq* plane = CrossingPlane(line, ellipse);
  int chain = -1;
  if (disc >= kGisTol) {
    AddCrossing(&chain, line, (sqrt(disc) - qb) / (2 * qa), plane);
    AddCrossing(&chain, line, (-qb - sqrt(disc)) / (2 * qa), plane);
  } else {
    AddCrossing(&chain, line, -qb / (2 * qa), plane);
  }
  return chain;
}

int GisLineHyperbola(const GisElement* line, const GisElement* hyperbola) {
  if (!LineInCurvePlane(line, hyperbola)) return -1;
  CurveFrameLine f = InCurveFrame(line, hyperbola);
  double a2 = hyperbola->size * hyperbola->size, b2 = hyperbola->across * hyperbola->across;
  double qa = b2 * f.ux * f.ux - a2 * f.uy * f.uy;
  double qb = 2 * (b2 * f.ux * f.x - a2 * f.uy * f.y);
  double qc = b2 * f.x * f.x - a2 * f.y * f.y - a2 * b2;
  double ts[2];
  int count = 0;
  if (fabs(qa) < kGisTol) {
    // A line parallel to an asymptote meets the branch at most once: qb * t + qc = 0.
    // Along the asymptote itself there is no crossing.
    if (fabs(qb) < kGisTol) return -1;
    ts[count++] = -qc / qb;
  } else {
    double disc = qb * qb - 4 * qa * qc;
    if (disc < -kGisTol) return -1;
    if (disc >= kGisTol) {
      ts[count++] = (sqrt(disc) - qb) / (2 * qa);
      ts[count++] = (-qb - sqrt(disc)) / (2 * qa);
    } else {
      ts[count++] = -qb / (2 * qa);
    }
  }
  const PlaneEq* plane = CrossingPlane(line, hyperbola);
  int chain = -1;
  for (int i = 0; i < count; ++i)
    if (f.x + ts[i] * f.ux >= 0) AddCrossing(&chain, line, ts[i], plane);  // on the branch
  return chain;
}

int GisLineParabola(const GisElement* line, const GisElement* parabola) {
  if (!LineInCurvePlane(line, parabola)) return -1;
  CurveFrameLine f = InCurveFrame(line, parabola);
  double p = parabola->size;
  double r1 = 0, r2 = 0;
  int count = GisSolveQuadratic(f.uy * f.uy, 2 * (f.uy * f.y - f.ux * p),
                                f.y * f.y - 2 * p * f.x, &r1, &r2);
  int chain = -1;
  if (count == 2) AddCrossing(&chain, line, r2, &parabola->plane);
  if (count >= 1) AddCrossing(&chain, line, r1, &parabola->plane);
  return chain;
}

// ---- a sphere and a curve -----------------------------------------------------------------------

// The sphere is cut by the curve's plane; the cut is compared with the curve.
static int SphereCurve(const GisElement* sphere, const GisElement* curve, int32_t kind) {
  GisElement own = PlaneRecord(curve->point, curve->plane);
  int cut = GisPlaneSphere(&own, sphere);
  if (cut < 0) return -1;
  int result = -1;
  const GisElement& c = GisElem[cut];
  if (GisKind[cut] == kGisPoint) {
    Vec3 rel = Minus(c.point, curve->point);
    double x = Dot(curve->direction, rel), y = Dot(CrossAxis(curve), rel);
    double a = curve->size, b = curve->across;
    bool on = false;
    switch (kind) {
      case kGisCircle:
        if (fabs(Length(rel) - curve->size) <= kGisTol) return cut;  // the cut point itself
        break;
      case kGisEllipse:
        on = fabs(1 - x * x / (a * a) - y * y / (b * b)) < kGisTol;
        break;
      case kGisHyperbola:
        on = fabs(1 - x * x / (a * a) + y * y / (b * b)) < kGisTol;
        break;
      case kGisParabola:
        on = fabs(y * y - 2 * curve->size * x) < kGisTol;
        break;
    }
    if (on) result = GisNewPoint(-1, &c.point, &curve->plane);
  } else if (kind == kGisCircle) {
    // Two circles in one plane: the curve (centre, r) and the cut (cutCentre, rs).
    const Vec3& centre = curve->point;
    double r = curve->size, rs = c.size;
    Vec3 d = Minus(c.point, centre);
    double dd = Length(d);
    if (dd >= kGisTol) {
      Vec3 toward = Times(d, 1.0 / dd);
      double gap = dd - r - rs;
      if (gap >= -kGisTol) {
        if (gap < kGisTol) {  // touching from outside
          Vec3 p = Along(centre, toward, r);
          result = GisNewPoint(-1, &p, &curve->plane);
        }
      } else {
        double x = (dd * dd + r * r - rs * rs) / (2 * dd);
        if (r * r - x * x >= 0) {
          Vec3 side = Times(Cross(toward, NormalOf(curve->plane)), sqrt(r * r - x * x));
          Vec3 mid = Along(centre, toward, x);
          Vec3 p1 = Plus(mid, side), p2 = Minus(mid, side);
          GisPrependPoint(&result, &p1, &curve->plane);
          GisPrependPoint(&result, &p2, &curve->plane);
        }
      }
    }
  } else if (kind == kGisEllipse) {
    result = GisCircleEllipse(&c, curve);
  } else if (kind == kGisHyperbola) {
    result = GisCircleHyperbola(&c, curve);
  } else {
    result = GisCircleParabola(&c, curve);
  }
  GisFree(cut);
  return result;
}

int GisSphereCircle(const GisElement* sphere, const GisElement* circle) {
  return SphereCurve(sphere, circle, kGisCircle);
}

int GisSphereEllipse(const GisElement* sphere, const GisElement* ellipse) {
  return SphereCurve(sphere, ellipse, kGisEllipse);
}

int GisSphereHyperbola(const GisElement* sphere, const GisElement* hyperbola) {
  return SphereCurve(sphere, hyperbola, kGisHyperbola);
}

int GisSphereParabola(const GisElement* sphere, const GisElement* parabola) {
  return SphereCurve(sphere, parabola, kGisParabola);
}

// ---- a circle and a conic in one plane ----------------------------------------------------------

// Only a circle centred on the conic's main axis is handled, which every sphere cut of a
// cone section is. The roots x along the axis give the points (x, +yy) and (x, -yy); the
// roots are taken last first and each point put in front, so the chain runs from the first
// root's (x, -yy) on.
static int CircleConic(const GisElement* circle, const GisElement* conic, int32_t kind) {
  Vec3 xAxis = conic->direction, yAxis = CrossAxis(conic);
  Vec3 rel = Minus(circle->point, conic->point);
  double x0 = Dot(xAxis, rel), y0 = Dot(yAxis, rel);
  if (fabs(y0) >= kGisTol) return -1;
  double r = circle->size, a = conic->size, b = conic->across;
  double qa, qb, qc;
  if (kind == kGisEllipse) {
    qa = 1 - b * b / (a * a);
    qb = -2 * x0;
    qc = b * b + x0 * x0 - r * r;
  } else if (kind == kGisHyperbola) {
    qa = 1 + b * b / (a * a);
    qb = -2 * x0;
    qc = x0 * x0 - b * b - r * r;
  } else {
    double p = conic->size;
    qa = 1;
    qb = 2 * (p - x0);
    qc = x0 * x0 - r * r;
  }
  double roots[2] = {0, 0};
  int count = GisSolveQuadratic(qa, qb, qc, &roots[0], &roots[1]);
  int chain = -1;
  for (int i = count - 1; i >= 0; --i) {
    double x = roots[i], square;
    if (kind == kGisEllipse) {
      square = b * b * (1 - x * x / (a * a));
    } else if (kind == kGisHyperbola) {
      if (x <= 0) continue;
      // A root inside the vertex (x < a) solves the equation with a negative square: the
      // circle stops short of the branch there.
      square = b * b * (x * x / (a * a) - 1);
    } else {
      if (x <= 0) continue;
      square = 2 * conic->size * x;
    }
    if (square < 0) continue;
    double yy = sqrt(square);
    Vec3 base = Along(conic->point, xAxis, x);
    Vec3 plus = Along(base, yAxis, yy), minus = Along(base, yAxis, -yy);
    GisPrependPoint(&chain, &plus, &conic->plane);
    GisPrependPoint(&chain, &minus, &conic->plane);
  }
  return chain;
}

int GisCircleEllipse(const GisElement* circle, const GisElement* ellipse) {
  return CircleConic(circle, ellipse, kGisEllipse);
}

int GisCircleHyperbola(const GisElement* circle, const GisElement* hyperbola) {
  return CircleConic(circle, hyperbola, kGisHyperbola);
}

int GisCircleParabola(const GisElement* circle, const GisElement* parabola) {
  return CircleConic(circle, parabola, kGisParabola);
}

// ---- a cone and a circle ------------------------------------------------------------------------

int GisConeCircle(const GisElement* cone, const GisElement* circle) {
  GisElement own = PlaneRecord(circle->point, circle->plane);
  int section = GisPlaneCone(&own, cone);
  if (section < 0) return -1;
  int result = -1;
  switch (GisKind[section]) {
    case kGisLine: {
      result = GisLineCircle(&GisElem[section], circle);
      int second = GisNext[section];
      if (second >= 0) {  // two half-lines
        result = GisJoinChains(result, GisLineCircle(&GisElem[second], circle));
        GisStackError(kGisAtConeCircle);
      }
      break;
    }
    case kGisEllipse:
      result = GisCircleEllipse(circle, &GisElem[section]);
      break;
    case kGisHyperbola:
      result = GisCircleHyperbola(circle, &GisElem[section]);
      break;
    case kGisParabola:
      result = GisCircleParabola(circle, &GisElem[section]);
      break;
    default:  // a circle or a point
      break;
  }
  GisFree(section);
  return result;
}

// ---- the pair table -----------------------------------------------------------------------------

#define NO GisNoIntersection
const GisPairProc GisPairTable[kGisKindCount][kGisKindCount] = {
    // free slot
    {NO, NO, NO, NO, NO, NO, NO, NO, NO, NO},
    // plane
    {NO, GisPlanePlane, GisPlaneSphere, GisPlaneCone, GisPlaneLine, GisPlaneCircle,
     GisPlaneEllipse, GisPlaneHyperbola, GisPlaneParabola, NO},
    // sphere
    {NO, GisPlaneSphere, NO, GisSphereCone, GisSphereLine, GisSphereCircle, GisSphereEllipse,
     GisSphereHyperbola, GisSphereParabola, NO},
    // cone
    {NO, GisPlaneCone, GisSphereCone, NO, GisConeLine, GisConeCircle, NO, NO, NO, NO},
    // line
    {NO, GisPlaneLine, GisSphereLine, GisConeLine, GisLineLine, GisLineCircle, GisLineEllipse,
     GisLineHyperbola, GisLineParabola, NO},
    // circle
    {NO, GisPlaneCircle, GisSphereCircle, GisConeCircle, GisLineCircle, NO, NO, NO, NO, NO},
    // ellipse
    {NO, GisPlaneEllipse, GisSphereEllipse, NO, GisLineEllipse, NO, NO, NO, NO, NO},
    // hyperbola
    {NO, GisPlaneHyperbola, GisSphereHyperbola, NO, GisLineHyperbola, NO, NO, NO, NO, NO},
    // parabola
    {NO, GisPlaneParabola, GisSphereParabola, NO, GisLineParabola, NO, NO, NO, NO, NO},
    // point
    {NO, NO, NO, NO, NO, NO, NO, NO, NO, NO},
};
#undef NO
