// Arc lengths of curve segments: the integral of the speed of one cubic Hermite segment,
// summed by Gauss-Legendre rules over halves until two levels agree.
#include "render/path_length_service.h"

#include <math.h>

#include "surfaces/surfaces.h"

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
static const double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                  -0.9061798459386640, 0.9061798459386640};
static const double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                  0.2369268850561891, 0.2369268850561891};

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

double PathSegmentLength(const CurveRecord* curve, int32_t segment) {
  if (!curve || !curve->nodes || segment < 0 || segment >= curve->n) return 0;
  double a = segment, b = segment + 1.0;
  return AdaptiveLength(curve, a, b, SpeedIntegral(curve, a, b), 0);
}
