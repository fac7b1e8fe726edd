// Redraw requests of the display: the clear and redraw rectangles, the model box, the highlight
// layer and repainting, and the drawing requests of the model store.
#pragma once

#include "model/model.h"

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
// A rectangle grows to take a screen box (x and y of its corners); an empty one becomes it.
void ExtendRectByLine(ScreenRect* rect, const Vec3* min, const Vec3* max);
// The redraw rectangle grows to take a screen box (x and y of its corners).
void AddToRedrawRect(const Vec3* min, const Vec3* max);
void AddToClearRect(const Vec3* min, const Vec3* max);

// The box of the model's points; empty is minimum +1e10, maximum -1e10, not valid.
extern Vec3 ModelBoxMin, ModelBoxMax;
extern int32_t ModelBoxValid;
void ResetModelBox();
// The model box grows by a point and becomes valid.
void ExtendModelBox(const Vec3* point);
// The model box grows by a polygon's points.
void ExtendModelBoxBy(const POLY* polygon);

// ---------------------------------------------------------------------------------------------
// The highlight layer and repainting (highlight.cpp)
// ---------------------------------------------------------------------------------------------

// The view window; null until it exists. Repaints invalidate it when it does.
extern HWND ViewWindow;
// The colour the highlight layer is drawn in; 0 is the colour of the selection.
extern int32_t HilightColor;
void SetHilightColor(int32_t colour);
// Set when the highlight layer must be shown anew.
extern int HilightStale;
// Draws an item's highlight in a colour; colour 0 draws it away (its box is drawn again).
void MarkPoly(Node* item, int colour);
void MarkSelect(LINK* list, int colour);
// How often the highlight layer, the whole picture and the model were drawn again.
struct RepaintCounts {
  int32_t hilights;
  int32_t fullPictures;
  int32_t models;
  int32_t polyOutlines;  // DrawPolyEdges
  int32_t polyMarks;     // MarkPoly, MarkSelect
};
extern RepaintCounts Repaints;
// Redraws the highlight layer (which calls back the highlight of the current element) and
// flushes.
void ShowHilight();
// The whole view is cleared and drawn again at once.
void DrawFullPicture();
// Set when the whole picture is to be drawn again at the next paint.
extern int FullRedrawPending;
// Redraws the model below the head: the whole view for ModelHead (or null), else the screen
// boxes of its polygons.
void DrawModel(Node* head);
// Schedules a polygon for erasing: it leaves the depth list and its screen box is cleared.
void EraseDisplayedPoly(POLY* polygon);
// Points: a box of 5 pixels around a projected point's screen position goes into the redraw or
// the clear rectangle (view_rects.cpp).
void MarkVertexRedraw(VRTX* point);
void MarkVertexClear(VRTX* point);
// A projected polygon's screen box goes into the redraw rectangle.
void MarkPolyRedraw(const POLY* polygon);

// Drawing requests of the model store (draw_requests.cpp, poly_draw.cpp); the outlines drawn
// are counted in Repaints.
// Schedules a polygon for drawing: it enters the depth list (InsertDepthList) and its screen
// box goes into the redraw rectangle. The second argument is not used yet.
void RedisplayPoly(POLY* polygon, int flags);
// The outline of a polygon in the current draw mode: colour -1 is the polygon's own edge colour,
// -2 or less the current colour; withHoles 1 draws its holes too.
void DrawPolyEdges(POLY* polygon, int colour, int withHoles);
void MarkCnstr(Node* constructor);
