// The lasso area: the closed screen contour drawn by the lasso tool, kept with its bounding
// rectangle so that the selection by area can test projected points against it.
#include "interaction/interaction.h"

#include <string.h>

static Vec2* LassoPoints = nullptr;
static int LassoCount = 0;
static double LassoMinX, LassoMinY, LassoMaxX, LassoMaxY;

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

int IsInsideLasso(double x, double y) {
  int inside = 0;
  for (int i = 0, j = LassoCount - 1; i < LassoCount; j = i++) {
    const Vec2& a = LassoPoints[i];
    const Vec2& b = LassoPoints[j];
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) inside ^= 1;
  }
  return inside;
}

int LassoBoxOverlaps(double x0, double y0, double x1, double y1) {
  return LassoCount > 0 && x0 <= LassoMaxX && x1 >= LassoMinX && y0 <= LassoMaxY &&
         y1 >= LassoMinY;
}
