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
// from the point towards +x.
int IsInsideLasso(double x, double y);

// Whether the screen box from (x0, y0) to (x1, y1) meets the bounding rectangle of the area.
int LassoBoxOverlaps(double x0, double y0, double x1, double y1);
