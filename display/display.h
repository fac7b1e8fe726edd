// The display pipeline: what other subsystems call. So far the depth list, the display list
// of the current model context that holds every polygon the view shows, with its pointer hash,
// the clear and redraw rectangles of the view, the model box, the view's working frame and the
// view direction that gives the eye side of a plane.
#pragma once

#include "model/model.h"

// The depth list: LINK cells whose items are the POLY nodes shown; a polygon is held by one
// cell at most.
extern LINK* DepthListHead;
// Set when the pending entries of the depth list have been ordered.
extern int32_t DepthListOrdered;
// The pointer hash over the depth list's cells (sentinel: the address of DepthListHead).
extern PtrHash DepthHash;

// Makes a depth hash over DepthListHead (1024 buckets) whose cells are the model's LINK cells.
int InitDepthHash(PtrHash* hash);

// Takes a polygon out of the depth list; a polygon that is not in it is no error.
void RemoveDepthList(POLY* polygon);

// A rectangle of the view in screen pixels; right and bottom lie outside it.
struct ScreenRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// What the next flush clears and what it draws again.
extern ScreenRect ClearRect;
extern ScreenRect RedrawRect;
// The size of the view's drawing area in pixels; 0 until the view window exists.
extern int32_t ViewWidth;
extern int32_t ViewHeight;

// The rectangle becomes the whole view.
void GetViewRect(ScreenRect* rect);
// The redraw rectangle grows to take a screen box (x and y of its corners).
void AddToRedrawRect(const Vec3* min, const Vec3* max);
// Frees every cell of the depth list and empties the buckets of its hash.
void ClearDepthList();

// The box of the model's points; empty is minimum +1e10, maximum -1e10.
extern Vec3 ModelBoxMin, ModelBoxMax;
void ResetModelBox();

// The working frame of the view: the frame of the working plane that grids, snapping and the
// drawing tools use (origin, x axis, normal).
extern ORIGO WorkingFrame;
void SetWorkingFrame(const Vec3* origin, const Vec3* xAxis, const Vec3* normal);

// The direction the eye looks in, in model coordinates; straight down until a view sets it.
extern Vec3 ViewDirection;
// The eye side of a plane: 1 when the view direction and the plane's normal point the same
// way (positive dot product), else 0.
int PlaneFacesEye(const PLANE* plane);

// ---- display modes, background and palette pens (display_modes.cpp) -------------------------

// The display switches that the menu commands 241 to 244 change.
const int kDisplayShaded = 0, kDisplayHidden = 1, kDisplayContours = 2, kDisplayFourth = 3;
extern int32_t DisplaySwitches[4];
// The smooth-shading switch (menu command 245): -1 only asks; returns the previous value.
int SetSmoothShading(int value);
// The background drawing mode (the Grid Setup option DrawGridType).
extern int32_t BgDrawMode;
void SetBgDrawMode(int mode);
// Makes the one-pixel pen of a palette slot again after its colour changed; null when there is
// no palette or the slot is out of range.
HPEN CreateIndexPen(int index);
HPEN GetIndexPen(int index);
// Invalidates the whole view window; nothing while there is none.
extern HWND ViewWindow;
void DrawFullPicture();
