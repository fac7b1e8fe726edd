// The view's working frame, the eye side of a plane, the view transformation and cursor
// picking: what the model and geometry read of the current view.
#pragma once

#include "model/model.h"
#include "model/model_box.h"
// The view transformation and projection of points, planes and polygons.
#include "display/view_transform.h"

// The working frame of the view is the model store's (model/model_box.h).

// The eye side of a plane: 1 when the view direction (ViewDirection, the way the eye looks)
// and the plane's normal point the same way (positive dot product), else 0.
int PlaneFacesEye(const PLANE* plane);
// 1 when the plane's normal points toward the viewer (ViewerDirection), else 0.
int PlaneFacesViewer(const PLANE* plane);

// ---------------------------------------------------------------------------------------------
// Cursor picking (cursor_pick.cpp)
// ---------------------------------------------------------------------------------------------

// A polygon with this state is neither drawn nor picked (as one with kStateHidden).
const uint8_t kStateNotShown = 0x01;
// The cursor's position in the view, in screen pixels.
extern Vec2 CursorPoint;
// The polygon under the cursor: while status item 4002 (plane picking) is pressed the snapped
// polygon, else the last selected one; otherwise the snapped polygon, else the first polygon
// of the working plane that is shown, not active and holds the cursor (ScreenPointInPoly);
// null when there is none.
POLY* PolyUnderCursor();
// 0 when the window point lies strictly inside the polygon's projection (holes are outside),
// 0x8000 otherwise, at once for an open polygon or one whose plane is seen edge-on.
int ScreenPointInPoly(POLY* polygon, double x, double y);
// 1 when the planes are one record or their offsets and normals differ by less than 0.001.
int PlanesCoincide(const PLANE* a, const PLANE* b);
