// The screen handles of the transformation tools, sized in pixels and turned into model
// lengths where they are drawn: the model length of a pixel count at a point, arrow heads, and
// the rotation handle (an arc about an axis with the axis line) that the revolution tool shows
// at its axis. Drawn in the current draw mode and colour.
#include "tools/tools.h"

#include "display/disp_device.h"
#include "display/display.h"

#include <math.h>

static const double kPi = 3.14159265358979323846;
static const double kHandleTol = 1e-12;
static const double kGizmoArcPixels = 40, kGizmoAxisPixels = 200, kGizmoHeadPixels = 12;

static double ScreenDistance(const Vec3& a, const Vec3& b) { return hypot(a.x - b.x, a.y - b.y); }

double PixelSizeAt(const Vec3* point, double pixels) {
  Vec3 p;
  ProjectPoint(&p, point);
  double step = 1.0, largest = 0;
  for (int pass = 0; pass < 64; ++pass) {
    Vec3 alongX = {point->x + step, point->y, point->z};
    Vec3 alongY = {point->x, point->y + step, point->z};
    Vec3 px, py;
    ProjectPoint(&px, &alongX);
    ProjectPoint(&py, &alongY);
    largest = fmax(ScreenDistance(px, p), fmax(ScreenDistance(py, p), ScreenDistance(px, py)));
    if (largest >= 2.0) break;
    step *= 4.0;
  }
  if (largest < kHandleTol) return pixels;
  return pixels * step / largest;
}

static void ScreenLineOf(const Vec3& a, const Vec3& b) {
  Vec3 p, q;
  ProjectPoint(&p, &a);
  ProjectPoint(&q, &b);
  DrawLine(&p, &q);
}

void DrawGizmoArrow(const Vec3* from, const Vec3* to, double size, int shaft) {
  Vec3 direction;
  VecSub(&direction, to, from);
  if (VecLength(&direction) < kHandleTol) return;
  VecNormalize(&direction, &direction);
  Vec3 up = {0, 0, 1}, side;
  VecCross(&side, &direction, &up);
  if (VecLength(&side) < 1e-9) {
    // a vertical arrow takes its width across the line of sight
    VecCross(&side, &direction, &ViewerDirection);
    if (VecLength(&side) < 1e-9) {
      Vec3 x = {1, 0, 0};
      VecCross(&side, &direction, &x);
    }
  }
  VecNormalize(&side, &side);
  Vec3 base = {to->x - size * direction.x, to->y - size * direction.y,
               to->z - size * direction.z};
  Vec3 left = {base.x + 0.5 * size * side.x, base.y + 0.5 * size * side.y,
               base.z + 0.5 * size * side.z};
  Vec3 right = {base.x - 0.5 * size * side.x, base.y - 0.5 * size * side.y,
                base.z - 0.5 * size * side.z};
  ScreenLineOf(*to, left);
  ScreenLineOf(left, right);
  ScreenLineOf(right, *to);
  if (shaft) ScreenLineOf(*from, *to);
}

void NewCopyGizmo(const Vec3* centre, const Vec3* point, const Vec3* direction) {
  Vec3 axisDir = {0, 0, 0};
  if (point)
    VecSub(&axisDir, point, centre);
  else if (direction)
    axisDir = *direction;
  if (VecLength(&axisDir) < kHandleTol) return;
  VecNormalize(&axisDir, &axisDir);
  Vec3 radius, z = {0, 0, 1};
  VecCross(&radius, &z, &axisDir);
  if (VecLength(&radius) < 1e-9) {
    Vec3 y = {0, 1, 0};
    VecCross(&radius, &y, &axisDir);
  }
  VecNormalize(&radius, &radius);
  VecScale(&radius, &radius, PixelSizeAt(centre, kGizmoArcPixels));
  LineRecord axis = {};
  axis.point = *centre;
  axis.direction = axisDir;
  Vec3 from, to;
  VecAdd(&from, centre, &radius);
  Vec3 before = from;
  for (int i = 0; i < 9; ++i) {
    RotateAboutAxis(&axis, kPi / 6, &from, &to);
    ScreenLineOf(from, to);
    before = from;
    from = to;
  }
  DrawGizmoArrow(&before, &from, PixelSizeAt(&from, kGizmoHeadPixels), 0);
  Vec3 half;
  VecScale(&half, &axisDir, PixelSizeAt(centre, kGizmoAxisPixels));
  Vec3 low, high;
  VecSub(&low, centre, &half);
  VecAdd(&high, centre, &half);
  ScreenLineOf(low, high);
  DrawGizmoArrow(&low, &high, PixelSizeAt(&high, kGizmoHeadPixels), 0);
}
