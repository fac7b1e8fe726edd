// The display device layer: the display state with its buffers and device-context stack, the
// configuration decided at start-up, the raster primitives under every line, the draw modes
// with their line routines and requests, the off-screen buffers and their flushes, and the
// display check with its calibration. Everything here runs on the GUI thread.
#pragma once

#include <windows.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "display/display.h"
#include "display/palette_device_service.h"

// ---- rectangles and the display state (disp_state.cpp) --------------------------------------

void EmptyRect(ScreenRect* rect);
int IsEmptyRect(const ScreenRect* rect);
int IsViewRect(const ScreenRect* rect);
void UnionRect16(ScreenRect* rect, const ScreenRect* other);
int RectNotInside(const ScreenRect* a, const ScreenRect* b);
void ClipWinRect(ScreenRect* out, const RECT* rect);
void ExtendRectBySegment(ScreenRect* rect, const double p[2], const double q[2]);
// The view rectangle as it stands in the display state (not the size of the view window).
ScreenRect* GetDispRect16(ScreenRect* rect);

struct DrawBitmap;

// The whole display state, saved and swapped by those that draw into bitmaps of their own.
struct DispState {
  int32_t width;
  int32_t height;
  int32_t rowBytes;
  int32_t bufferSize;
  int32_t viewLeft, viewTop, viewRight, viewBottom;
  int32_t colourUse;  // 1 palette indexes, 0 RGB quads
  int32_t hiddenPass;
  int32_t shaded;
  int32_t hidden;
  int32_t depthBuffer;
  int32_t contours;
  uint8_t* auxBuffer;
  uint8_t* specialBuffer;
  uint8_t* drawPixels;
  int16_t* depthValues;
  DrawBitmap* drawBitmap;
  ScreenRect view;
  ScreenRect mod;
  ScreenRect clr;
  ScreenRect clp;
};
extern DispState Disp;

// The display configuration, decided once by InitDisplay.
struct DispConfig {
  int32_t initialised;
  int32_t paletteSize;  // 256, or 16 on a device with a smaller palette
  int32_t speed;        // 0 .. 7
  uint8_t useDib;
  int32_t useBuffer;
  int32_t useAuxBuffer;
  uint8_t useAuxForZBuffer;
  int32_t useSpecBuffer;
  uint8_t useExtraZBuffer;
  uint8_t useXorRubber;
  int32_t usePaletteAnim;
  int32_t useMovieHilight;
  uint8_t useHandleHilight;
  uint8_t depthStale;
  int32_t specAnim;
  // facts of the device
  uint64_t memorySize;  // physical memory in bytes
  int32_t rasterCaps;   // raster display
  int32_t paletteCaps;
  int32_t bitBltCaps;
  int32_t dibCaps;
  int32_t largeBitmapCaps;  // bitmaps over 64 KB
  int32_t horzRes, vertRes, colourPlanes, bitsPixel, physPaletteSize;
};
extern DispConfig DispCfg;

// One device-context state; the stack holds the outer ones while an inner one is current.
struct DispDCState {
  HDC dc;
  HPEN savedPen;
  HPEN currentPen;
  HPALETTE savedPalette;
  int32_t rop;
  int32_t drawMode;
  int32_t xorDraw;
  int32_t currentColour;
  PLANE* depthPlane;
};
const int kDispDCStackSize = 8;
extern DispDCState DispDC;
extern int32_t DispDCDepth;
extern DispDCState DispDCStack[kDispDCStackSize];

// Report numbers of the display layer.
const int kMsgDisplayError = 9570;
const int kMsgDisplayMemory = 9572;
const int kPlaceDispShutdown = 9572, kPlaceAuxBuffer = 9573, kPlaceDepthBuffer = 9574;
const int kPlaceSmallPalette = 9604, kPlaceNoBuffer = 9605, kPlacePenCache = 9606;
const int kPlaceDrawBitmap = 9608, kPlaceDCStack = 9609;

HDC GetDispDC(HWND window);
void ReleaseDispDC(HWND window, HDC dc);
HDC BeginDispPaint(HWND window, PAINTSTRUCT* paint);
void EndDispPaint(HWND window, PAINTSTRUCT* paint);
int SetDispRect(int left, int top, int right, int bottom);
DispState* SaveDispState(DispState* state);
void RestoreDispState(const DispState* state);
void GetDispViewRect(int32_t rect[4]);
void SetDispViewRect(const int32_t rect[4]);
// Frees the buffers of the display state (shutdown and size changes).
void FreeDispBuffers();

// The palette that GetDispDC selects; set by the palette set-up (colour subsystem).
extern HPALETTE DispPalette;

// ---- raster primitives (raster_lines.cpp) ----------------------------------------------------

// The line registers: the clipped segment in window pixels and depth units.
struct LineRegisters {
  double x0, y0, z0, x1, y1, z1;
};
extern LineRegisters LineReg;
extern uint8_t MajorAxisY;  // 1 when the last line was walked along y
extern uint8_t HilightPresent;
extern uint8_t RubberKeep;

typedef void (*PixelRoutine)(int32_t x, int32_t y, int32_t offset);
typedef void (*LineRoutine)(const Vec3* p, const Vec3* q);

// The near flag of a screen point: bit 0 of the lowest byte of its x.
inline int IsNearPoint(const Vec3* p) {
  uint64_t bits;
  memcpy(&bits, &p->x, sizeof bits);
  return (int)(bits & 1);
}
void SetNearFlag(Vec3* p, int on);
// floor and ceil worked out inline (the library calls cost more than the tests of a small
// polygon that use them): the same values, but for the sign of a zero, so the same answers
// in comparisons. NaN, infinities and values of 2^52 or more come back as they are.
inline double FloorForTest(double v) {
  if (!(fabs(v) < 4503599627370496.0)) return v;
  double t = (double)(int64_t)v;
  return t > v ? t - 1 : t;
}
inline double CeilForTest(double v) {
  if (!(fabs(v) < 4503599627370496.0)) return v;
  double t = (double)(int64_t)v;
  return t < v ? t + 1 : t;
}
int ClipSegmentAtNear(const Vec3* p, const Vec3* q, double* x1, double* y1, double* z1,
                      double* x2, double* y2, double* z2);
int ClipLine(const Vec3* p, const Vec3* q);
int ClipLineZ(const Vec3* p, const Vec3* q);
void GetClippedLineZ(double out1[3], double out2[3]);
void WalkLine(PixelRoutine pixel);
void WalkLineZ(PixelRoutine pixel);
int16_t DepthValue(double z);

void PutNormalPixel(int32_t x, int32_t y, int32_t offset);
void PutCurrentPixel(int32_t x, int32_t y, int32_t offset);
void PutHilightPixel(int32_t x, int32_t y, int32_t offset);
void PutHilightLayer(int32_t x, int32_t y, int32_t offset);
void PutConstrLayer(int32_t x, int32_t y, int32_t offset);
void ToggleRubberLayer(int32_t x, int32_t y, int32_t offset);
void PutMarkPixel(int32_t x, int32_t y, int32_t offset);
void RestoreCurrentPixel(int32_t x, int32_t y, int32_t offset);
void RestoreHilightPixel(int32_t x, int32_t y, int32_t offset);
void RestoreConstrPixel(int32_t x, int32_t y, int32_t offset);
void RemoveHilightLayer(int32_t x, int32_t y, int32_t offset);
void RemoveRubberLayer(int32_t x, int32_t y, int32_t offset);
void RemoveConstrLayer(int32_t x, int32_t y, int32_t offset);
void PutDepthPixel(int32_t x, int32_t y, int32_t offset);
void TestDepthConstrLayer(int32_t x, int32_t y, int32_t offset);
void TestDepthCurrentPixel(int32_t x, int32_t y, int32_t offset);
void SetDCHilightPixel(int32_t x, int32_t y, int32_t offset);
void SetDCCurrentPixel(int32_t x, int32_t y, int32_t offset);
void SetDCBufferPixel(int32_t x, int32_t y, int32_t offset);

int SelectIndexPen(int index, int rop);
void GdiRubberLine(const Vec3* p, const Vec3* q);
void GdiXorLine(const Vec3* p, const Vec3* q);
void GdiPenLine(const Vec3* p, const Vec3* q);
void GdiCopyLine(const Vec3* p, const Vec3* q);
void SweepRubberLayer(int colour);
void SweepConstrLayer(int colour);
void StepMovieHilight();

// The walked line routines (ClipLine then WalkLine with one pixel routine).
void WalkNormalLine(const Vec3* p, const Vec3* q);
void WalkCurrentLine(const Vec3* p, const Vec3* q);
void WalkHilightLine(const Vec3* p, const Vec3* q);
void WalkHilightLayerLine(const Vec3* p, const Vec3* q);
void WalkConstrLayerLine(const Vec3* p, const Vec3* q);
void WalkRubberLayerLine(const Vec3* p, const Vec3* q);
void WalkMarkLine(const Vec3* p, const Vec3* q);
void WalkDCHilightLine(const Vec3* p, const Vec3* q);
void WalkDCCurrentLine(const Vec3* p, const Vec3* q);
void WalkRemoveHilightLine(const Vec3* p, const Vec3* q);
void WalkRestoreHilightLine(const Vec3* p, const Vec3* q);
void WalkRemoveRubberLine(const Vec3* p, const Vec3* q);
void WalkRemoveConstrLine(const Vec3* p, const Vec3* q);
void WalkRestoreConstrLine(const Vec3* p, const Vec3* q);
void WalkRestoreCurrentLine(const Vec3* p, const Vec3* q);
void WalkDCBufferLine(const Vec3* p, const Vec3* q);
void DepthNormalLine(const Vec3* p, const Vec3* q);
void DepthConstrLayerLine(const Vec3* p, const Vec3* q);
void DepthCurrentLine(const Vec3* p, const Vec3* q);

// ---- draw modes, pens and lines (draw_lines.cpp) --------------------------------------------

enum DrawMode { kModeNormal = 0, kModeHilight, kModeRubber, kModeConstr, kModeAux, kModeExtra };
const int kModeCount = 6;

// The flush request word (OUT_MOD is the plain copy bit; OUT is taken by the system headers).
const uint32_t DRW_MOD = 0x01, DRW_HI = 0x02, DRW_CO = 0x04, DRW_RU = 0x08, OUT_MOD = 0x10,
               OUT_HI = 0x20, OUT_CO = 0x40, OUT_RU = 0x80, RESTORE = 0x0200,
               HILITES_INVALID = 0x0400;
extern uint32_t FlushRequest;

// Rectangles the line routines grow.
extern ScreenRect DrawnRect, HiliteRect, RubberRect, ConstrRect, AuxRect;

// One colour slot per draw mode (palette indexes).
extern int32_t ModeColor[kModeCount];
// The highlight index range [low, high).
extern uint8_t HilightIndexLow, HilightIndexHigh;
// Line routines: plain [0..5] and XOR [6..11]; a null slot draws nothing.
extern LineRoutine LineRoutines[2 * kModeCount];
// The pen cache: one pen per palette index, null until the display check allocates it.
extern HPEN* PenCache;

int SetDrawMode(int mode);
int SetDrawColor(int index);
PLANE* SetDrawPattern(PLANE* plane);
int SetXorDraw(int flag);
void DrawLine(const Vec3* p, const Vec3* q);
// Whether DrawLine in the present mode, colour and routines hands its segments to
// DepthNormalLine and only adds them to the drawn rectangle and requests: then
// DrawDepthNormalLine draws a segment as DrawLine would, without choosing again.
bool DrawsDepthNormalLines();
void DrawDepthNormalLine(const Vec3* p, const Vec3* q);
void DrawLine2D(int x1, int y1, int x2, int y2);
int AllocPenCache();
HPEN CreateIndexPenIfNoSpec(int index);
HPEN CreateRubberPen(int index);
void FreePenCache();
void ChooseLineRoutines();
void SetDefaultLineRoutines();
void BeginHiddenLines();
void EndHiddenLines();
void BeginShadedLines();
void EndShadedLines();
void BeginDepthConstrLines();
void EndDepthConstrLines();
int SetHiddenPass(int value);
void SetFastPolygonDraw(int flag);
extern int32_t FastPolygonDrawOn;

// ---- off-screen buffers (draw_buffers.cpp) ---------------------------------------------------

// A device-independent bitmap in one allocated block; the caller frees it with Free.
struct DrawBitmap {
  void* link;
  int32_t rowBytes;
  int32_t width;
  int32_t height;
  BITMAPINFO* info;
  uint8_t* pixels;
};
DrawBitmap* CreateDrawBitmap(int width, int height, int bits, int colourCount, int colourUse);
// Row bytes of a bitmap of that width and depth: rows are padded to 32 bits.
int32_t BitmapRowBytes(int width, int bits);
// The buffer row of a window row, following the row order of the buffers.
inline int32_t BufferRow(int32_t y) { return DispCfg.useDib ? Disp.viewBottom - 1 - y : y; }
// The clip rectangle kept inside the view: what a fill may touch; false when it is empty.
inline bool FillClip(ScreenRect* clip) {
  *clip = Disp.clp;
  if (clip->left < Disp.view.left) clip->left = Disp.view.left;
  if (clip->top < Disp.view.top) clip->top = Disp.view.top;
  if (clip->right > Disp.view.right) clip->right = Disp.view.right;
  if (clip->bottom > Disp.view.bottom) clip->bottom = Disp.view.bottom;
  return clip->left < clip->right && clip->top < clip->bottom;
}
void StoreBuffer();
void RestoreBuffer();
void ClearBuffer(int index);
void FlushBuffer();
void FlushAuxRect();
void FlushHiliteRect();
void FlushRubberRect(int emptyIt);
void FlushDrawnRect();
// Set by the demo recorder while it captures the screen: told the rectangle every FlushBuffer
// is about to copy (flags 0). Null otherwise.
extern void (*DemoCaptureHook)(const ScreenRect* rect, int flags);
// Set while a Flush runs (the redraw cycle sets it); FlushRubberRect then does nothing.
extern int32_t FlushRunning;
// The bands of the last non-DIB flush without large-bitmap capability: their count and the
// height of the first and of the last (tests and the trace read them).
struct FlushBandInfo {
  int32_t bands;
  int32_t bandHeight;
  int32_t lastHeight;
};
extern FlushBandInfo LastFlushBands;
// The band height a non-DIB flush of h rows uses without large-bitmap capability.
int32_t FlushBandHeight(int32_t rowBytes, int32_t h);

// ---- triangle and span rasteriser (fill_triangle.cpp) ---------------------------------------

// FillTriangle's modes: smooth takes a colour vector per point (red and green in cube levels
// 0..5, blue 0..4); solid fills with one palette index (colour); any other mode is flat: colour
// is packed 0x00BBGGRR, gamma-corrected and dithered.
const int kFillFlat = 0, kFillSmooth = 1, kFillSolid = 3;
const int kDitherLevels = 9;
// Mask k of the fractional level k has 2k bits set; the bit of pixel (x, y) is 0x8000 shifted
// right by 4 * (y & 3) + (x & 3).
extern const uint16_t DitherMasks[kDitherLevels];
// 16 palette indexes, entry 4 * (y & 3) + (x & 3).
extern uint8_t DitherPattern[16];
// Fills a screen triangle (window x, y and depth) into the drawing bitmap inside clp: rows from
// the ceiling of the top y to the floor of the bottom y, in each row the pixels from the
// ceiling of the left edge's x to the floor of the right edge's x (both ends included, so two
// triangles sharing an edge both take the pixels whose centres lie on it). Depth-tested by the
// display switches; only while shading or drawing hidden lines.
void FillTriangle(const Vec3* p0, const Vec3* p1, const Vec3* p2, int mode, uint32_t colour,
                  const double* c0, const double* c1, const double* c2);
void MakeDitherPattern(uint32_t rgb);
// Between BeginQueuedFills and EndQueuedFills (a drawing walk of the shaded picture) the flat
// depth-tested triangles of FillTriangle are queued: the queue is filled before any other fill
// or outline (FlushQueuedFills) and at the end, a queue of FillThreadsFrom triangles or more in
// bands of rows split between a few threads (counted in QueuedFillsThreaded). Each row gets
// its triangles in the order they came: the picture is the one filled triangle by triangle.
void BeginQueuedFills();
void EndQueuedFills();
void FlushQueuedFills();
extern size_t FillThreadsFrom;
extern uint32_t QueuedFillsThreaded;
// The pattern of a shade colour (linear 0..1) lit with intensity t by the ambient and sun light.
void MakeLitDitherPattern(const double colour[3], double t);
// The gamma table and the colour system set up with the view's gamma (once at start-up).
void InitDisplayGamma();

// One span of a flat fill in the current dither pattern, from column xs to xe (both included,
// inside the clip rectangle) of window row y with depths za and zb at its ends: depth-tested,
// or the hidden-line fill, by the same switches as FillTriangle.
void FillColourSpan(int32_t y, int32_t xs, int32_t xe, double za, double zb);

// Bounds of the depth buffer kept while a drawing walk fills it: depth-tested spans lying wholly
// behind what is drawn are passed over. BeginDepthBounds makes them from the depth buffer (false
// when they are kept already, or cannot be: nothing to end then); while they are kept, depths
// may only be brought nearer (a clear ends them). SpansPassedOver counts the spans passed over.
bool BeginDepthBounds();
void EndDepthBounds();
void FreeDepthBounds();
extern uint32_t SpansPassedOver;

// The render target: while set (the shadowed picture sets it), every span of FillTriangle and
// FillColourSpan goes to this routine instead of the drawing bitmap. A span is window row y,
// columns xs to xe (both included, inside the clip rectangle) with the depths za and zb at its
// ends; rgb is a flat fill's colour (0x00BBGGRR, before gamma; kNoSpanColour when the fill
// gives none), ca and cb a smooth fill's colours at the ends (colour-cube units, else null).
const uint32_t kNoSpanColour = 0xFFFFFFFFu;
struct TargetSpan {
  int32_t y, xs, xe;
  double za, zb;
  uint32_t rgb;
  const double* ca;
  const double* cb;
};
extern void (*RenderTargetSpan)(const TargetSpan& span);

// ---- polygon drawing and shading (poly_draw.cpp) ----------------------------------------------

// Fill and outline of one polygon by the display switches (hidden lines: the background fill
// and the depth-tested outline; shaded: the lit fill, with contours its outline in the shade's
// contour colour; wire frame: the outline only).
void DisplayPolygon(POLY* polygon);
// Calls item for every polygon of the objects placed on the polygon (its child objects and the
// objects inside them) that is not peeled, hidden or hidden by its layer, its projection brought
// up to date. DisplayPolygon draws them after the polygon itself.
void ForEachPlacedPoly(POLY* polygon, void (*item)(POLY*));
// The fill only: triangles and quadrilaterals through FillTriangle, free-form faces through
// their surface triangles, any other polygon by the scanline fill (even-odd between its rings).
void DrawPolygon(POLY* polygon);
// The polygon DrawPolygon is filling (null outside it); render targets read its shade.
extern POLY* FillingPolygon;
void DrawPolyTriangle(POLY* polygon, EDGE* e0, EDGE* e1, EDGE* e2);
void DrawSurfacePolygon(POLY* polygon);
void DrawSurfaceEdges(POLY* polygon, int colour);
// The screen point where the segment between two vertices meets the near plane (near flag
// clear); the second also interpolates an attribute of three doubles.
void ClipEdgeAtEye(const VRTX* v0, const VRTX* v1, Vec3* out);
void ClipEdgeAtEyeAttr(const VRTX* v0, const VRTX* v1, const double a0[3], const double a1[3],
                       double aOut[3], Vec3* out);
// The screen ring of a closed polygon cut at the near plane, the first point repeated at the
// end; the count includes the repetition, 0 for none. The points stay valid until the next call.
int ClipPolyAtEye(POLY* polygon, Vec3** points);
// Diffuse intensities 0..1 from the sun (SunPosition) seen from the eye of the view in use.
double PolyLightIntensity(const POLY* polygon);
double PointLightIntensity(const Vec3* point, const Vec3* normal);
void VertexLightIntensities(const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* n0,
                            const Vec3* n1, const Vec3* n2, double out[3]);
// Frees the near-plane point buffer and the row buckets of the scanline fill.
void FreePolyDrawBuffers();

// ---- the terrain (terrain_draw.cpp) ------------------------------------------------------------

// The current terrain by the display switches, unless it is hidden (by the terrain display or
// its layer): the grid net or the wire frame as its visible grid edges in the terrain contour
// colour, shaded as its visible triangles lit flat or (smooth switch) per vertex, hidden lines
// as the triangles filled with the background and the grid edges over them.
void DrawTerrain();
// The grid as rubber of the terrain tools, in the colour given and the present draw mode; each
// sets GridRubberShown and leaves palette entry 10 as the draw colour. Every grid line that is
// not hidden; the visible u- and v-edges of every point marked by draping (flag 0x08 or 0x10);
// every edge of a block of perRow x rows grid records, without visibility tests.
void DrawTerrainGridRubber(int colour);
void DrawMarkedGridLines(int colour);
void DrawPointGrid(const TerrainPoint* points, int perRow, int rows);

// ---- smooth curves (curve_draw.cpp) ------------------------------------------------------------

struct CurveRecord;
// Draws a curve record in a palette index (below 0: the current colour) with the line routine
// of the current draw mode: each segment with parallel tangents as one line, any other halved
// until every piece's projected middle lies within half a pixel of its chord (at most 256
// pieces); a piece reaching behind the eye is cut at the near plane.
void DrawCurveBySegments(const CurveRecord* curve, int colour);

// ---- curves and surface wires (surface_wire.cpp) --------------------------------------------------

struct SurfacePatch;
struct MarkedCtrlPoint;
// The palette indexes of the surface wires: cell borders, trim loops and alternate pieces of
// trimmed iso-curves (1), the other net and iso-curve lines (2), marked grid nodes, and the
// colour a mark is erased with.
extern int32_t SurfLineColor1, SurfLineColor2, MarkedNodeColor, MarkerEraseColor;
// A curve in flat screen pieces (each piece's projected middle within two pixels of its chord)
// with the line of the current draw mode: whole in the colour; segments i0 .. i1 - 1 (i0
// raised to 0, i1 lowered to n; nothing when i0 >= i1) in the current colour; or as a smooth
// polygon outline, a segment with parallel end tangents as one line.
void DrawCurve(const CurveRecord* curve, int colour);
void DrawCurveRange(const CurveRecord* curve, int32_t i0, int32_t i1);
void DrawPolyCurve(const CurveRecord* curve, int colour);
// A 7 x 7 pixel square outline around the projected point, in the current colour.
void DrawPointMark(const Vec3* point);
// A marked grid node as its point mark, in the colour (0: the erase colour), flushed at once.
void DrawMarkedCtrlPoint(const MarkedCtrlPoint* mark, int colour);
// The wire of the surface being edited (EditPatches): every iso-curve, broken at the trim
// nodes of its grid line into pieces of alternate colours when the surface has trim loops; the
// marked grid nodes; the first patch's unlinked trim loops (a line between consecutive nodes
// on one patch). Flushed at once, the cursor marks taken away around it; nothing without an
// edited surface, nor while a tool works over the edit.
void DrawEditSurface();
// The calls DrawEditSurface makes upwards, filled at start-up (null: nothing is done): the
// shell's cursor marks erased before and shown after the direct drawing, and the tools' answer
// whether a tool works over the surface edit now (the Grid tool drags the wire itself).
struct SurfaceWireHookTable {
  void (*eraseCursorMarks)();
  void (*showCursorMarks)();
  int (*toolOverEdit)();
};
extern SurfaceWireHookTable SurfaceWireHooks;
// The control nets of a patch list: each row and column a polyline, cell borders in colour 1.
void DrawSurfaceNets(SurfacePatch* first);

// ---- base plane and horizon (base_plane.cpp) ---------------------------------------------------

// The window row of the horizon, and 1 when it was computed for the current view.
extern int32_t HorizonRow;
extern int32_t HorizonValid;
// The background draw mode from the net colours: 1 when NetColor and XNetColor are one RGB
// colour, else 3 (BgDrawMode).
void SetBgDrawMode();
void ComputeHorizon();
// The ground z = 0 as a net at the grid steps (Grid Setup RasterSizeX and RasterSizeY) in the
// NetColor and XNetColor indexes, with the horizon line in perspective views.
void DrawBasePlane();
// The net lines of one family entering the view through one edge of it (perspective views).
void Sweep(int axis, int stopAtDense, int horizontal, const double from[3], const double to[3],
           double out[3], double step, int coord, double lo, double hi, double edge);
// The screen lines through a1, a2 and through b1, b2 meet at out (depth 0): 1, or 0 when they
// are parallel.
int IntersectLines2D(Vec3* out, const Vec3* a1, const Vec3* a2, const Vec3* b1, const Vec3* b2);
// The net lines Sweep has drawn since start-up (tests read it).
extern int32_t SweepLines;

// ---- flush requests and the redraw cycle (redraw_cycle.cpp) ---------------------------------

// The steps of a redraw that other parts draw, filled in at start-up; each starts as a seam
// that only writes a trace line.
struct RedrawHooks {
  void (*displayPolygon)(POLY* polygon);  // fill and outline of one polygon
  void (*drawBasePlane)();
  void (*drawTerrain)();                  // draws the terrain unless it is hidden
  int (*oglDrawDepthList)();              // 1 when the OpenGL view drew the depth list
  void (*drawHilights)();
  void (*drawConstrLayer)();  // grid, origin, constructors, link handles, camera and lights
  void (*redrawRubbers)();
  int (*eyeAtOrAboveGround)();   // the eye point of the current view at height 0 or above
  int (*depthRangeStale)();      // the near and far distances no longer suit eye and model
  void (*updateDepthRange)();    // new view steps and view transformation for them
  void (*reorderDepthList)();
};
extern RedrawHooks Redraw;

// What the last flush did: its request word, how many copies to the window, restores,
// clears and stores it made, and the clip rectangle its copies used.
struct FlushRecord {
  uint32_t request;
  int32_t copies, restores, clears, stores;
  ScreenRect clp;
};
extern FlushRecord LastFlush;
// 0: peeled polygons come back at the next drawing; the view's paint sets it to 1.
extern int32_t KeepMarks;

// Carries out the pending requests on the current display DC, then clears the request word,
// empties clr and mod and sets clp to the view. A flush started inside another does nothing.
void Flush();
// The full redraw of the view (a DC of its own); RedrawModel repaints from the buffers.
void DrawModel();
void RedrawModel();
void DrawDepthList();
void ShowDepthList(int slow);
void DrawPolyItem(POLY* polygon);
void DrawPolyEdgesItem(POLY* polygon);
void SetDisplayMode(int shaded, int hidden, int depthBuffer, int contours);
void DrawFlushFrames(uint32_t request, const ScreenRect* clr, const ScreenRect* mod);

// ---- work split between threads (work_split.cpp) ---------------------------------------------

// The parts a split uses at most: up to four, one on a single core.
unsigned SplitThreads();
// Runs job(context, k) for every part k of `parts`, part 0 on the calling thread and the others
// on kept worker threads; returns when all are done. Parts must not touch the same data. A split
// asked for while one runs (from another thread) runs its parts one after another.
void RunSplit(unsigned parts, void (*job)(void* context, unsigned part), void* context);
template <class Part>
inline void RunSplitParts(unsigned parts, Part& part) {
  RunSplit(parts, [](void* context, unsigned k) { (*static_cast<Part*>(context))(k); }, &part);
}
// The maker of the worker threads: CreateThread, or in a test one that fails. A worker that
// cannot be made is traced as a failed system call and its parts are done by the threads there
// are (the calling thread at the least); starts are tried again after some splits.
typedef HANDLE(WINAPI* SplitThreadMakerProc)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE,
                                             LPVOID, DWORD, LPDWORD);
extern SplitThreadMakerProc SplitThreadMaker;
// The worker threads started and kept.
unsigned SplitWorkers();
// Ends the kept workers and waits for them (no split may be running); the next split starts
// workers again.
void EndSplitWorkers();

// ---- the drawing walk over the depth list (depth_walk.cpp) ----------------------------------

// Calls item for every polygon of the depth list in list order, from a copy of the list that
// is taken again whenever the list changed, with the polygons' records fetched ahead.
void ForEachDepthPoly(void (*item)(POLY*));
// The same polygons with the listed polygons of a plane of two or more members handed over
// together where the first of them stands in the list, in the plane's order when it faces away
// from the viewer and reversed otherwise (the walk of the depth-buffer picture: of two
// overlapping polygons of one plane the later one shows); polygons of the HyperPlane one by
// one. The order is made again only when the list or a member list of its planes changed.
// Items must not change the list or the planes' member lists. passOver, when given, names the
// polygons for which the item would do nothing at all (it must only read the polygon, and its
// answer must not change during the walk): a large walk may leave those out.
void ForEachDepthPolyByPlane(void (*item)(POLY*), bool (*passOver)(const POLY*) = nullptr);
// Walks of at least this many polygons split their checks, and the search for the polygons to
// pass over, between a few threads; the count of polygons left out so.
extern size_t DepthWalkSplitFrom;
extern uint32_t WalkPolysPassedOver;
// In such a walk after a change of the view, the worker threads project the polygons at most
// ProjectAheadLead ahead of the walk (drawing through DisplayPolygon only); the count of those
// they projected.
extern size_t ProjectAheadLead;
extern uint32_t PolysProjectedAhead;
// For tests: the walk starts only once a worker projected a first stretch ahead of it.
extern bool ProjectAheadWaitsForWorkers;
// True during such a walk: the polygons it meets are mostly current for the view already.
extern bool WalkProjectedAhead;
// Whether DisplayPolygon sets no pixel for the polygon: 0 it may draw (or its screen box is not
// current for the view); 1 it does nothing; 2 it does nothing but count the outline it would
// have drawn. Reads the polygon only (a worker asks it beside the walk).
int DisplayPolygonDrawsNothing(const POLY* polygon);
// Polygons the walk passed over because a worker found, projecting ahead, that they draw nothing.
extern uint32_t WalkPolysFoundDrawingNothing;
// Whether the outline the shaded picture's outline walk draws for the polygon (DrawPolyEdges,
// and the objects placed on it) sets no pixel and only counts: 1 so, 0 it may draw (or its
// screen box is not current for the view). Reads the polygon only.
int PolyEdgesDrawNothing(const POLY* polygon);
// Set by the depth-buffer drawing while it walks the outlines of the shaded picture after its
// faces: the walk passes over the polygons whose outlines the workers, projecting ahead of the
// face walk of the same frame, found to draw nothing, and counts them here.
extern bool WalkingOutlines;
// Set by the depth-buffer drawing for the outline walk when the face walk before it in the same
// drawing only drew (through DisplayPolygon): the list, its copy and the plane order are as
// that walk checked them, and are not checked again.
extern bool WalkListAsChecked;
extern uint32_t WalkOutlinesFoundDrawingNothing;
// Frees the copy and the plane order (shutdown; the next walk takes them again).
void FreeDepthWalk();
// How often the kept plane order was made whole and mended after an edit (only the planes the
// edit touched placed again), since the program started.
void GetPlaneOrderCounts(uint32_t* made, uint32_t* mended);

// ---- display check and calibration (disp_calib.cpp) -----------------------------------------

void InitDisplay(int speedOption, int dibOption);
int DumpDispCapabilities();
void CalibrateDisplay(int speedOption, int dibOption);
int CanSkipCalibration(int* speed, int* useDib);
int GetDispCapabilities();
void ShutdownDisplay();
// Reads the device facts from the screen (memory through the 64-bit status call).
void ReadDeviceFacts();
// The buffer decisions from the device facts and the speed (the table of the display check).
void DecideBuffers();
// Speed from the measured time of one animation step and the minimum step time.
int SpeedFromStepTime(double stepTime, double minStepTime);
// The capabilities word stored with the layout; 0 until a layout gives one.
extern int32_t StoredDispCapabilities;
// Set when the last InitDisplay ran the timing (tests read it).
extern int32_t CalibrationRan;
// The flush timing of the calibration: ten digits with a ring drawn by GDI into the buffer, two
// timed flushes each, on the stopwatch given; the buffer keeps the last picture (the 0).
void TimeCalibrationFlushes(HWND window, int watch);
// How long the speed check of the calibration runs, in milliseconds (5000).
extern uint32_t CalibrationSpeedMillis;
// The active wait before each flush (the FlushDelay option, read when a calibration starts).
void SetFlushDelay(int32_t ms);
// The memory figure the buffer decisions compare with, capped so it fits the comparisons.
uint64_t DecisionMemory();
