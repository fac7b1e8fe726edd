// The rubber engine and the drawing tools: what other subsystems call. So far the lasso area
// of the selection by area, and the replacing of a polygon of an element by new polygons.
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

// ---------------------------------------------------------------------------------------------
// Replacing polygons (replace_poly.cpp)
// ---------------------------------------------------------------------------------------------

// Puts a loose chain of new polygons in the place of a polygon of the element's polygon chain
// (or of a polygon's hole chain); the polygon is left loose for the caller. 1 when replaced;
// 0 and no change when the polygon is not in that chain or an argument is missing.
int ReplacePolyInElem(Node* element, POLY* polygon, POLY* chain);
