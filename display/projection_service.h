// The view's working frame, view direction and projection, and the cursor: what the model and
// geometry read of the current view.
#pragma once

#include "model/model.h"

// The working frame of the view: the frame of the working plane that grids, snapping and the
// drawing tools use (origin, x axis, normal).
extern ORIGO WorkingFrame;
void SetWorkingFrame(const Vec3* origin, const Vec3* xAxis, const Vec3* normal);

// The direction the eye looks in, in model coordinates; straight down until a view sets it.
extern Vec3 ViewDirection;
// The eye side of a plane: 1 when the view direction and the plane's normal point the same
// way (positive dot product), else 0.
int PlaneFacesEye(const PLANE* plane);

// ---------------------------------------------------------------------------------------------
// The view's projection and the cursor (projection.cpp)
// ---------------------------------------------------------------------------------------------

// The generation of the current view: a point, plane or polygon whose view stamp differs from
// it is projected again. Never 0, so that a stamp of 0 always forces a new projection.
extern uint8_t ViewGeneration;
// The view transformation: a model point times this matrix gives screen x, y and depth.
extern Matrix4 ViewMatrix;
// Makes the matrix the view transformation and starts a new view generation.
void SetViewMatrix(const Matrix4* matrix);
// The screen x, y and depth of a model point for the current view.
void ProjectPoint(Vec3* screen, const Vec3* point);
// Projects a point for the current view into its projected field and sets its view stamp,
// unless it was already projected for this generation.
void ProjectVertex(VRTX* point);
// Brings a polygon's projection (its points and holes, its screen box) up to date; with a
// stamp of 0 its points are projected anew and its model box is set as well.
void UpdatePolyView(POLY* polygon);

// The cursor's position in the view, in screen pixels.
extern Vec2 CursorPoint;
// The polygon under the cursor: the snapped one, else the first polygon of the depth list that
// is not hidden and whose projected outline contains the cursor; null when there is none.
POLY* PolyUnderCursor();
