// The lasso area of the selection by area.
#pragma once

#include "model/model.h"

// ---------------------------------------------------------------------------------------------
// The lasso area (lasso.cpp)
// ---------------------------------------------------------------------------------------------

// The area drawn with the lasso tool: a closed contour of screen points (the last point joins
// the first) and its bounding rectangle. SetLassoArea copies the points; count 0 clears it.
void SetLassoArea(const Vec2* points, int count);
// Whether a screen point lies in the bounding rectangle of the area (edges included).
int IsInLassoBox(double x, double y);
// Whether a screen point lies inside the area: an odd number of contour crossings of the ray
// from the point towards smaller x; a point within 0.1 pixel of the contour is outside.
int IsInsideLasso(double x, double y);
// 1 when the screen box from low to high lies wholly beside the area's bounding rectangle (or
// there is no area), else 0.
int IsBoxOutsideLasso(const Vec2* low, const Vec2* high);

// Whether the screen box from (x0, y0) to (x1, y1) meets the bounding rectangle of the area.
int LassoBoxOverlaps(double x0, double y0, double x1, double y1);
