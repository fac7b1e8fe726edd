// Smooth curves on the screen: a polygon's curve record (piecewise cubic Hermite segments)
// drawn segment by segment with the line routine of the current draw mode. A segment whose two
// tangents are parallel is one line; any other is split at its middle parameter and each half
// split again until its projected middle lies within half a pixel of its chord. Constructor
// polygons that show their curve are outlined this way.
#include "display/disp_device.h"

#include <math.h>

#include "surfaces/surface_attachment_service.h"

const double kStraightCross = 1e-5;  // tangents whose cross product is shorter: a straight segment
const double kChordTolerance = 0.5;  // pixels between a projected middle and its chord
const int kMostSplits = 8;           // halvings of one segment at most (256 lines)

// The point at parameter t of the segment from node a to node b.
static Vec3 HermitePoint(const CurveNode& a, const CurveNode& b, double t) {
  double t2 = t * t, t3 = t2 * t;
  double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  const Vec3 &p0 = a.position, &m0 = a.outgoing, &p1 = b.position, &m1 = b.incoming;
  return Vec3{h00 * p0.x + h10 * m0.x + h01 * p1.x + h11 * m1.x,
              h00 * p0.y + h10 * m0.y + h01 * p1.y + h11 * m1.y,
              h00 * p0.z + h10 * m0.z + h01 * p1.z + h11 * m1.z};
}

// A point of the curve with its screen point.
struct CurvePoint {
  Vec3 model;
  Vec3 screen;
};

static CurvePoint Projected(const Vec3& p) {
  CurvePoint c;
  c.model = p;
  ProjectPoint(&c.screen, &p);
  return c;
}

// The line between two curve points; one behind the eye is replaced by the cut at the near plane.
static void CurveLine(const CurvePoint& a, const CurvePoint& b) {
  bool aNear = IsNearPoint(&a.screen) != 0, bNear = IsNearPoint(&b.screen) != 0;
  if (aNear == bNear) {
    DrawLine(&a.screen, &b.screen);
    return;
  }
  VRTX va = {}, vb = {};
  va.pos = a.model;
  vb.pos = b.model;
  Vec3 cut;
  ClipEdgeAtEye(&va, &vb, &cut);
  DrawLine(&cut, aNear ? &b.screen : &a.screen);
}

// Whether the screen point m lies within the tolerance of the chord from a to b.
static bool NearChord(const Vec3& a, const Vec3& b, const Vec3& m) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length = sqrt(dx * dx + dy * dy);
  if (length < 1e-12) return hypot(m.x - a.x, m.y - a.y) <= kChordTolerance;
  return fabs((m.x - a.x) * dy - (m.y - a.y) * dx) / length <= kChordTolerance;
}

static void DrawPiece(const CurveNode& n0, const CurveNode& n1, double t0, double t1,
                      const CurvePoint& p0, const CurvePoint& p1, int splits) {
  double tm = (t0 + t1) / 2;
  CurvePoint pm = Projected(HermitePoint(n0, n1, tm));
  bool front = !IsNearPoint(&p0.screen) && !IsNearPoint(&p1.screen) && !IsNearPoint(&pm.screen);
  if (splits >= kMostSplits || (front && NearChord(p0.screen, p1.screen, pm.screen))) {
    CurveLine(p0, p1);
    return;
  }
  DrawPiece(n0, n1, t0, tm, p0, pm, splits + 1);
  DrawPiece(n0, n1, tm, t1, pm, p1, splits + 1);
}

void DrawCurveBySegments(const CurveRecord* curve, int colour) {
  if (!curve || curve->n < 1 || !curve->nodes) return;
  if (colour >= 0) SetDrawColor(colour);
  for (int32_t i = 0; i < curve->n; ++i) {
    const CurveNode& n0 = curve->nodes[i];
    const CurveNode& n1 = curve->nodes[i + 1];
    CurvePoint p0 = Projected(n0.position), p1 = Projected(n1.position);
    Vec3 cross;
    VecCross(&cross, &n0.outgoing, &n1.incoming);
    if (VecLength(&cross) < kStraightCross) {
      CurveLine(p0, p1);
      continue;
    }
    CurvePoint pm = Projected(HermitePoint(n0, n1, 0.5));
    DrawPiece(n0, n1, 0, 0.5, p0, pm, 1);
    DrawPiece(n0, n1, 0.5, 1, pm, p1, 1);
  }
}
