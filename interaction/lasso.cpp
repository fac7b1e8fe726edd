// The lasso area: the closed screen contour drawn by the lasso tool, kept with its bounding
// rectangle so that the selection by area can test projected points against it. A point on
// the contour (within a tenth of a pixel) counts as outside.
#include "interaction/interaction.h"
#include "interaction/lower_hooks.h"

#include <math.h>
#include <string.h>

static Vec2* LassoPoints = nullptr;
static int LassoCount = 0;
static double LassoMinX, LassoMinY, LassoMaxX, LassoMaxY;

// How near the contour a point counts as lying on it.
static const double kOnContour = 0.1;

void SetLassoArea(const Vec2* points, int count) {
  FreeBlock(LassoPoints);
  LassoPoints = nullptr;
  LassoCount = 0;
  if (!points || count <= 0) return;
  LassoPoints = (Vec2*)Allocate(sizeof(Vec2) * (size_t)count);
  if (!LassoPoints) return;
  memcpy(LassoPoints, points, sizeof(Vec2) * (size_t)count);
  LassoCount = count;
  LassoMinX = LassoMaxX = points[0].x;
  LassoMinY = LassoMaxY = points[0].y;
  for (int i = 1; i < count; ++i) {
    if (points[i].x < LassoMinX) LassoMinX = points[i].x;
    if (points[i].x > LassoMaxX) LassoMaxX = points[i].x;
    if (points[i].y < LassoMinY) LassoMinY = points[i].y;
    if (points[i].y > LassoMaxY) LassoMaxY = points[i].y;
  }
}

int IsInLassoBox(double x, double y) {
  return LassoCount > 0 && x >= LassoMinX && x <= LassoMaxX && y >= LassoMinY && y <= LassoMaxY;
}

int IsBoxOutsideLasso(const Vec2* low, const Vec2* high) {
  if (LassoCount <= 0) return 1;
  return LassoMaxX < low->x || LassoMinX > high->x || LassoMaxY < low->y || LassoMinY > high->y;
}

// The crossings of the horizontal ray from the point towards smaller x; -1 when the point lies
// on the edge.
static int EdgeCrossing(const Vec2& a, const Vec2& b, double x, double y) {
  if (a.y == b.y) {
    double lo = a.x < b.x ? a.x : b.x, hi = a.x < b.x ? b.x : a.x;
    return fabs(y - a.y) < kOnContour && x >= lo && x <= hi ? -1 : 0;
  }
  double lowY = a.y < b.y ? a.y : b.y, highY = a.y < b.y ? b.y : a.y;
  if (y < lowY || y >= highY) return 0;  // the lower end counts, the upper does not
  if (a.x == b.x) {
    if (fabs(x - a.x) < kOnContour) return -1;
    return x > a.x ? 1 : 0;
  }
  if (x > a.x && x > b.x) return 1;
  if (x < a.x && x < b.x) return 0;
  double xi = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
  if (fabs(xi - x) < kOnContour) return -1;
  return xi < x ? 1 : 0;
}

// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetInteractionSurfacesHooks(), true);

int IsInsideLasso(double x, double y) {
  if (!IsInLassoBox(x, y)) return 0;
  int crossings = 0;
  for (int i = 0; i < LassoCount; ++i) {
    int c = EdgeCrossing(LassoPoints[i], LassoPoints[(i + 1) % LassoCount], x, y);
    if (c < 0) return 0;
    crossings += c;
  }
  return crossings & 1;
}

int LassoBoxOverlaps(double x0, double y0, double x1, double y1) {
  Vec2 low = {x0, y0}, high = {x1, y1};
  return !IsBoxOutsideLasso(&low, &high);
}

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetInteractionModelHooks(), true);
