// Redraw requests of the display: the clear and redraw rectangles, the model box, the highlight
// layer and repainting, and the drawing requests of the model store.
#pragma once

#include "model/model.h"
#include "model/model_box.h"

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
// A rectangle grows to take a screen box (x and y of its corners), clipped to the view, the
// pixel after the truncated far corner included; an empty one becomes it.
void ExtendRectByLine(ScreenRect* rect, const Vec3* min, const Vec3* max);
// The redraw rectangle (and with clear the clear rectangle) takes a rectangle as it stands.
void AddRectToRedraw(const ScreenRect* rect, int clear);
// The redraw rectangle grows to take a screen box (x and y of its corners).
void AddToRedrawRect(const Vec3* min, const Vec3* max);
void AddToClearRect(const Vec3* min, const Vec3* max);

// The box of the model's points is the model store's (model/model_box.h).

// ---------------------------------------------------------------------------------------------
// The highlight layer and repainting (highlight.cpp)
// ---------------------------------------------------------------------------------------------

// The view window; null until it exists. Repaints invalidate it when it does.
extern HWND ViewWindow;
// The colour the highlight layer is drawn in; 0 is the colour of the selection. Setting it
// invalidates the highlights: the next flush restores their area and draws them again. A
// colour outside the highlight range (other than 0) is only traced. Returns 0.
extern int32_t HilightColor;
int SetHilightColor(int32_t colour);
// Set when the highlight layer must be shown anew.
extern int HilightStale;
// Outlines the polygons of a list (or one item) in the highlight draw mode and the colour at
// once; a colour of 0 or below draws with XOR in colour -colour, which erases earlier marks.
// Their boxes also go into the redraw rectangle. Nothing is drawn while active and selection
// highlighting are both off.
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
// The highlight layer: the active list and the selection outlined (used by the flush).
void DrawHilights();
// The edges between selected vertices of a polygon in colour, a diamond around each selected
// vertex without a selected neighbour; a free-form face as its surface wire in curveColour.
void DrawSelectedVertices(POLY* polygon, int colour, int curveColour);
// The whole view is cleared and drawn again at once.
void DrawFullPicture();
// Set when the whole picture is to be drawn again at the next paint.
extern int FullRedrawPending;
// Redraws the model below the head: the whole view for ModelHead (or null), else the screen
// boxes of its polygons.
void DrawModel(Node* head);
// Schedules a polygon for erasing: it leaves the depth list and its screen box is cleared.
void EraseDisplayedPoly(POLY* polygon);
// A changed polygon drawn again: one neither selected nor active enters the depth list anew;
// a selected or active one has its screen box redrawn (a selected hole: its owner anew).
void UpdateDisplayedPoly(POLY* polygon);
// A polygon taken out of the picture: one neither selected nor active leaves the depth list;
// otherwise its screen box (a selected hole's owner's) is cleared.
void RemoveDisplayedPoly(POLY* polygon);
// The screen points of a polygon of at least 2 vertices (3 when closed), truncated toward
// zero, as allocated pairs of x and y with the first point repeated at the end when closed;
// the number of pairs, or 0 (out stays null). The caller frees the pairs.
int PolyScreenPoints(POLY* polygon, int** out, int closed);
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
// -2 or less the current colour; withHoles 1 draws its holes too. An edge whose vertex node has
// the flag kEdgeNotDrawn is left out.
const uint8_t kEdgeNotDrawn = 0x01;
void DrawPolyEdges(POLY* polygon, int colour, int withHoles);

// ---------------------------------------------------------------------------------------------
// The constructor layer (accessories.cpp): grid of the working plane, origin symbol,
// constructors and link handles in the constructor draw mode. The show and erase routines
// draw or erase at once (a flush of their own); the Draw routines are the flush's.
// ---------------------------------------------------------------------------------------------

// One constructor item drawn (nothing while constructors are not shown).
void MarkCnstr(Node* constructor);
void ShowCurConstructors();
void ClearCurConstructors();
void ShowCurGrid();
void ClearCurGrid();
// The highlight and constructor layers drawn again over the whole view at the next flush.
void ShowAccessories();
void ShowCurPlane();
// Removes the constructor-layer drawings of one palette index (0: all); an index outside the
// palette is reported (9570 at 9575) and taken as 0. 1 when the special buffer swept it.
int EraseConstrColor(int index);
void DrawConstrLayer();
void DrawConstructor(Node* item);
void DrawCurConstructors();
void DrawAlwaysVisibleConstructors();
// Nothing on the base plane (the base plane's net is drawn with the model).
void DrawCurGrid();
void DrawOrigin();
// The axes of an origin record from its projected origin, the longest one size pixels long
// (size > 0); boxFlags 1, 2, 4 frame the x, y and z letters. The scale, or 0 when nothing was
// drawn (origin beyond the depth range or axes of no length).
double DrawOriginSymbol(const ORIGO* origin, int size, int boxFlags);
void DrawLinkHandles();
// Squares of 2 x half + 1 pixels outlined around screen points (x, y of each; a point behind
// the eye is left out), drawn over the picture in the marker colour at once with a flush of
// their own. The next redraw of their area takes them away.
void ShowMarkSquares(const Vec3* points, int count, int half);
