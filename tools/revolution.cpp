// The revolution tool's rules and its element: the step count of an angle, the full turn, the
// angle of the cursor about the axis with its quadrant and sense, and a profile turned (and
// lifted, for a helix) about an axis into the side faces of an element, with caps when asked.
#include "tools/tools.h"

#include "geometry/geometry.h"

#include <math.h>

#include <vector>

static const double kTwoPi = 6.283185307179586476925286766559;
static const double kRevTol = 1e-5;

int RevolutionSteps(double angle, int stepsPerTurn, int reduce) {
  if (stepsPerTurn < 1) stepsPerTurn = 1;
  const double step = kTwoPi / stepsPerTurn;
  int k = (int)ceil(angle / step - 1e-9);
  if (k < 1) k = 1;
  if (reduce && k > 1 && angle - (k - 1) * step < k * step - angle) --k;
  return k;
}

int IsFullTurn(double angle, double shift) {
  return (fabs(angle - kTwoPi) < kRevTol || fabs(angle + kTwoPi) < kRevTol) &&
         fabs(shift) <= kRevTol;
}

double RevolutionCursorAngle(const Vec3* centre, const Vec3* radial, const Vec3* third,
                             const Vec3* cursor, int* quadrant, int* previousQuadrant,
                             int* sense) {
  Vec3 r;
  VecSub(&r, cursor, centre);
  VecNormalize(&r, &r);
  double c = VecDot(radial, &r);
  if (c > 0.99999) c -= 1e-5;
  if (c < -0.99999) c += 1e-5;
  double angle = acos(c);
  double s = VecDot(third, &r);
  int q;
  if (c > 0)
    q = s > 0 ? 0 : 3;
  else
    q = s > 0 ? 1 : 2;
  if (q == 3 || q == 2) angle = kTwoPi - angle;
  if (*previousQuadrant == 3 && q == 0) *sense = 0;
  if (*previousQuadrant == 0 && q == 3) *sense = 1;
  *previousQuadrant = q;
  if (quadrant) *quadrant = q;
  return angle;
}

Node* BuildRevolution(POLY* profile, const LineRecord* axis, int steps, double angle,
                      double shift, int shiftIsTotal, int capEnds) {
  if (!profile || !axis || steps < 1) return nullptr;
  double perStep = shiftIsTotal ? shift / steps : shift;
  POLY* copies = HelixCopies(profile, axis, steps, angle, perStep);
  if (!copies) return nullptr;
  const bool caps = (profile->attr & kPolyClosed) && capEnds && !IsFullTurn(angle, shift);
  POLY* faces = LoftPolyChain(copies, caps ? 1 : 0);
  if (!faces) return nullptr;
  std::vector<POLY*> kept;
  for (POLY* p = faces; p; p = static_cast<POLY*>(p->link)) kept.push_back(p);
  for (POLY* p : kept) {
    p->link = nullptr;
    AttachWorkingPoly(p);
  }
  if (caps)
    for (size_t i = 0; i < 2 && i < kept.size(); ++i) kept[i]->viewStamp = 0;
  for (size_t i = 0; i + 1 < kept.size(); ++i) kept[i]->link = kept[i + 1];
  CreateElemFromPolys(kept[0]);
  Node* element = GetFather(kept[0]);
  if (element) WeldModelPoints(GetFather(element) ? GetFather(element) : element);
  return element;
}
