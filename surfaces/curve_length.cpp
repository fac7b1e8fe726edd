// Arc lengths of curve records: the integral of the speed between two parameters, summed by
// Gauss-Legendre rules over halves until two levels agree; the length of a whole path and the
// parameter at which a length from the start is reached (constant-speed camera motion).
#include "surfaces/curve_length.h"

#include <math.h>

#include "surfaces/surfaces.h"

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
static const double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                  -0.9061798459386640, 0.9061798459386640};
static const double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                  0.2369268850561891, 0.2369268850561891};

// Lengths below this count as nothing; the parameter search stops this close to its length.
static const double kLengthTolerance = 1e-9;
static const double kSearchTolerance = 1e-10;

static double SpeedIntegral(const CurveRecord* curve, double a, double b) {
  double half = 0.5 * (b - a), mid = 0.5 * (a + b), sum = 0;
  for (int k = 0; k < 5; ++k) {
    Vec3 d;
    CurveDerivative(&d, curve, mid + half * kGaussX[k]);
    sum += kGaussW[k] * VecLength(&d);
  }
  return sum * half;
}

static double AdaptiveLength(const CurveRecord* curve, double a, double b, double whole,
                             int depth) {
  double m = 0.5 * (a + b);
  double left = SpeedIntegral(curve, a, m), right = SpeedIntegral(curve, m, b);
  double split = left + right;
  if (depth >= 12 || fabs(split - whole) <= 1e-13 * (1 + fabs(split))) return split;
  return AdaptiveLength(curve, a, m, left, depth + 1) +
         AdaptiveLength(curve, m, b, right, depth + 1);
}

static int UsableCurve(const CurveRecord* curve) { return curve && curve->nodes && curve->n > 0; }

double SegmentArcLength(const CurveRecord* curve, double t0, double t1) {
  if (!UsableCurve(curve)) return 0;
  t0 = t0 < 0 ? 0 : (t0 > curve->n ? curve->n : t0);
  t1 = t1 < 0 ? 0 : (t1 > curve->n ? curve->n : t1);
  if (t1 <= t0) return 0;
  // a piece never straddles a node: the speed has a kink there
  double sum = 0;
  for (double a = t0; a < t1;) {
    double b = floor(a) + 1.0;
    if (b > t1) b = t1;
    sum += AdaptiveLength(curve, a, b, SpeedIntegral(curve, a, b), 0);
    a = b;
  }
  return sum;
}

double PathSegmentLength(const CurveRecord* curve, int32_t segment) {
  if (!UsableCurve(curve) || segment < 0 || segment >= curve->n) return 0;
  return SegmentArcLength(curve, segment, segment + 1.0);
}

double PathLength(const CurveRecord* curve) {
  if (!UsableCurve(curve)) return 0;
  double sum = 0;
  for (int32_t i = 0; i < curve->n; ++i) sum += PathSegmentLength(curve, i);
  return sum;
}

double PathParamAtLength(const CurveRecord* curve, double s) {
  if (!UsableCurve(curve)) return 0;
  if (s < 0) return curve->n;
  double acc = 0;
  for (int32_t i = 0; i < curve->n; ++i) {
    double length = PathSegmentLength(curve, i);
    if (length <= kLengthTolerance || acc + length < s) {  // zero-length segments are skipped
      acc += length;
      continue;
    }
    // bisection within the segment on the length measured from its start
    double lo = i, hi = i + 1.0, want = s - acc;
    if (want <= 0) return lo;
    for (int step = 0; step < 64 && hi - lo > 1e-15; ++step) {
      double mid = 0.5 * (lo + hi);
      double at = SegmentArcLength(curve, i, mid);
      if (fabs(at - want) <= kSearchTolerance) return mid;
      if (at >= want) hi = mid;
      else lo = mid;
    }
    return 0.5 * (lo + hi);
  }
  // s equal to the whole length (within rounding) ends at the last node
  return curve->n;
}
