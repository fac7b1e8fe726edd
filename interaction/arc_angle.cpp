// The arc-angle input: the cursor's angle about an axis, unwrapped so that the angle grows past
// a half turn and beyond a whole one as the cursor goes round.
#include "interaction/arc_angle_service.h"

#include <math.h>

#include "interaction/rubber.h"

namespace {

const double kTwoPi = 6.283185307179586476925286766559;

struct ArcAngleState {
  Vec3 axis;    // unit
  Vec3 centre;
  Vec3 x, y;    // the start direction and the one a quarter turn on, both across the axis
  int divisions;
  double angle;
  bool valid;
} ArcInput = {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0.0, false};

}  // namespace

void StartArcAngle(const Vec3* axis, const Vec3* centre, const Vec3* start, int divisions,
                   int, int) {
  ArcInput.valid = false;
  ArcInput.angle = 0.0;
  ArcInput.divisions = divisions > 0 ? divisions : 1;
  ArcInput.centre = *centre;
  if (!VecNormalize(&ArcInput.axis, axis)) return;
  Vec3 d;
  VecSub(&d, start, centre);
  Vec3 across;
  VecScale(&across, &ArcInput.axis, VecDot(&d, &ArcInput.axis));
  VecSub(&d, &d, &across);
  if (!VecNormalize(&ArcInput.x, &d)) return;
  VecCross(&ArcInput.y, &ArcInput.axis, &ArcInput.x);
  ArcInput.valid = true;
}

int TrackArcAngleAt(const Vec3* point, double* angle, double* start, double* step) {
  *start = 0.0;
  if (!ArcInput.valid) {
    *angle = 0.0;
    *step = 0.0;
    return 0;
  }
  Vec3 d;
  VecSub(&d, point, &ArcInput.centre);
  const double px = VecDot(&d, &ArcInput.x), py = VecDot(&d, &ArcInput.y);
  double a = ArcInput.angle;
  if (px * px + py * py > 1e-16) {
    a = atan2(py, px);
    // the nearest turn to the angle before: the angle runs on past a half turn
    a += kTwoPi * floor((ArcInput.angle - a) / kTwoPi + 0.5);
  }
  const int changed = a != ArcInput.angle;
  ArcInput.angle = a;
  *angle = a;
  *step = a / ArcInput.divisions;
  return changed;
}

int TrackArcAngle(double* angle, double* start, double* step) {
  return TrackArcAngleAt(&CurrentPoint.point, angle, start, step);
}
