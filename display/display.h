// The display pipeline: what other subsystems call. So far the depth list, the display list
// of the current model context that holds every polygon the view shows, with its pointer hash,
// the clear and redraw rectangles of the view, the model box, the view's working frame and the
// view direction that gives the eye side of a plane.
#pragma once

#include "model/model.h"
#include "display/view_transform.h"

// The depth list: LINK cells whose items are the POLY nodes shown; a polygon is held by one
// cell at most.
extern LINK* DepthListHead;
// Set when the pending entries of the depth list have been ordered.
extern int32_t DepthListOrdered;
// The pointer hash over the depth list's cells (sentinel: the address of DepthListHead).
extern PtrHash DepthHash;

// Makes a depth hash over DepthListHead (1024 buckets) whose cells are the model's LINK cells;
// it is ready (the list kept in its order) when the list it is made for is empty.
int InitDepthHash(PtrHash* hash);

// Takes a polygon out of the depth list and marks its screen box (when it was projected) in
// the clear rectangle; a polygon that is not in it is no error. While the depth hash is ready
// the polygon is found through its bucket.
void RemoveDepthList(POLY* polygon);
// Adds a polygon to the depth list without ordering it (once) and extends the model box by
// its points. While the depth hash is ready the cell goes where the hash keeps it.
void AppendDepthList(POLY* polygon);
// A batch of removals: between the two calls (nested, the outermost counts) the polygons
// removed are only noted, and they leave the list together when the batch ends (many in one
// pass over the list). A polygon appended meanwhile is taken off the note and stays listed.
void BeginDepthRemovals();
void EndDepthRemovals();
// The depth list leaves the hash's order (a pipeline that orders it calls this): the hash is
// emptied and the list is walked from then on, until ClearDepthList makes it ready again.
void DropDepthHash();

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
// Frees every cell of the depth list and empties the buckets of its hash.
void ClearDepthList();

// The box of the model's points; empty is minimum +1e10, maximum -1e10, not valid.
extern Vec3 ModelBoxMin, ModelBoxMax;
extern int32_t ModelBoxValid;
void ResetModelBox();
// The model box grows by a point and becomes valid.
void ExtendModelBox(const Vec3* point);
// The model box grows by a polygon's points.
void ExtendModelBoxBy(const POLY* polygon);

// The working frame of the view: the frame of the working plane that grids, snapping and the
// drawing tools use (origin, x axis, normal).
extern ORIGO WorkingFrame;
void SetWorkingFrame(const Vec3* origin, const Vec3* xAxis, const Vec3* normal);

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

#include "display/depth_order.h"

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

// ---------------------------------------------------------------------------------------------
// Drawing requests of the model store (draw_requests.cpp). The drawing engine itself is not
// part of this build yet: the outline requests are counted (in Repaints) so that the view can
// draw them once it exists.
// ---------------------------------------------------------------------------------------------

// Schedules a polygon for drawing: it enters the depth list (InsertDepthList) and its screen
// box goes into the redraw rectangle. The second argument is not used yet.
void RedisplayPoly(POLY* polygon, int flags);
// The outlines and marks drawn into the highlight layer.
void DrawPolyEdges(POLY* polygon, int colour, int mode);
void MarkCnstr(Node* constructor);

// ---- display modes and background (display_modes.cpp) -----------------------------------------

// The display switches that the menu commands 241 to 244 change.
const int kDisplayShaded = 0, kDisplayHidden = 1, kDisplayContours = 2, kDisplayFourth = 3;
extern int32_t DisplaySwitches[4];
// The smooth-shading switch (menu command 245): -1 only asks; returns the previous value.
int SetSmoothShading(int value);
// The background drawing mode (the Grid Setup option DrawGridType).
extern int32_t BgDrawMode;
void SetBgDrawMode(int mode);
// The pen cache of the palette indexes (draw_lines.cpp): makes the solid one-pixel pen of a
// palette index anew (after its colour changed), deleting the cached one; null before the
// display check made the cache or for an index out of range. GetIndexPen reads the cache.
HPEN CreateIndexPen(int index);
HPEN GetIndexPen(int index);

// ---- the view state block of early model files (view_state_block.cpp) ---------------------

// The switches of the view's accessories: shown while positive, hidden at 0. The status-line
// items 4023, 4019, 4020, 4021, 4022 and 4029 follow them.
struct AccessorySwitchRecord {
  int32_t baseGrid;
  int32_t planeGrid;  // the grid of the current plane
  int32_t origin;
  int32_t constructors;
  int32_t activeContours;
  int32_t selectedElements;
};
extern AccessorySwitchRecord AccessorySwitches;

// Model files before version 5 hold the view, the sun direction and the accessory switches in
// one block of 193 bytes; its layout follows the version of the file being read (LoadVersion):
// one for versions 2 to 4, an older one for version 1.
const int kViewStateBlockSize = 193;
struct ViewStateBlock {
  uint8_t bytes[kViewStateBlockSize];
};
// Allocates a block (uninitialised) and stores it, or null when memory is short; returns 193.
int MakeViewStateBlock(ViewStateBlock** block);
// 1 when every real the block's layout holds is finite (and the view kind known).
int ViewStateBlockIsSane(const ViewStateBlock* block);
// With apply set, the block becomes the current view (rebuilt at the next redraw), the sun
// direction and the accessory switches, the status line follows the switches and the camera
// state is saved. A block is freed in every case; a null block does nothing.
void ApplyViewStateBlock(ViewStateBlock* block, int apply);

// ---- unexpected states (unexpected_trace.cpp) -----------------------------------------------

// Writes the trace line "Something happened" for an unexpected state; the caller goes on.
void TraceUnexpected(int id);
