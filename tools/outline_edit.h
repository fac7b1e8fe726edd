// The outline editing tools: Break and Join make constructor lines out of picked outlines,
// Offs moves edges sideways, Lasso selects inside a drawn screen contour, Smooth gives an
// outline a curve or flattens it, Bevel and Round cut or fillet corners. Besides the tool procs
// and their panels' item procedures this face holds the outline builders the tools share, so
// that other tools and the tests can run them without the rubber.
#pragma once

#include <stdint.h>

#include "model/model.h"
#include "shell/coord_input_service.h"
#include "tools/curve_poly_service.h"

struct CurveRecord;

// ---- tool codes, commands and panel items ----------------------------------------------------

const int kToolBreak = 34, kToolJoin = 35, kToolRound = 36, kToolOffset = 38, kToolLasso = 56,
          kToolSurfaceLasso = 57, kToolSmooth = 61, kToolBevel = 62;
const int kCommandJoin = 4530, kCommandBreak = 4531, kCommandSmooth = 4532,
          kCommandOffset = 4533, kCommandBevel = 4535, kCommandRound = 4536;

const int kItemOffsetBothSides = 5062, kItemOffsetAsCnstr = 5063, kItemOffsetOneEdge = 5064,
          kItemOffsetDistLock = 5065, kItemOffsetDist = 5066, kItemOffsetHeightLock = 5067,
          kItemOffsetHeight = 5068;
const int kItemBevelAll = 5069, kItemBevelLock = 5070, kItemBevelDist = 5071;
const int kItemRoundAll = 5072, kItemRoundLock = 5073, kItemRoundRadius = 5074;
const int kItemFlattenByTolerance = 5077, kItemCurveTolerance = 5078,
          kItemFlattenByCount = 5079, kItemPieceCount = 5080;
// The status-line items the tools press or read are the shell's kItemShowActiveContours and the
// selection panel's kItemAreaReplaces and kItemPickDeselects (model/selection.h).

// Warnings and prompts (caption, text).
const int kMsgBreakCaption = 9054, kMsgBreakOffPlane = 9050, kMsgBreakOnStart = 9053;
const int kMsgOffsetCaption = 9043, kMsgOffsetUnusable = 9039, kMsgManyActive = 9033,
          kMsgOffsetNoEdge = 9044;
const int kMsgOffsetCrossCaption = 9152, kMsgOffsetCrossQuestion = 9153;
const int kMsgBevelCaption = 9045, kMsgRoundCaption = 9049, kMsgNeedAllCorners = 9046,
          kMsgStraightCorner = 9047, kMsgAboveLimit = 9048;
const int kPromptJoinFirst = 8270, kPromptJoinNext = 8271, kPromptBreakFirst = 8272,
          kPromptBreakNext = 8273, kPromptSmooth = 8274, kPromptSmoothHead = 8275,
          kPromptOffset = 8276, kPromptOffsetOneEdge = 8277, kPromptOffsetPicked = 8278,
          kPromptRound = 8279, kPromptRoundAll = 8280, kPromptRoundPicked = 8281,
          kPromptBevel = 8282, kPromptBevelAll = 8283, kPromptBevelPicked = 8284,
          kPromptLasso = 8400, kPromptLassoReplace = 8401, kPromptLassoReplaceNext = 8402,
          kPromptLassoDeselect = 8403, kPromptLassoDeselectNext = 8404;

// The undo action of the offset tool.
const int kUndoNameOffset = 4533;
// No limit on a bevel distance or a fillet radius.
const double kNoLimit = 1e10;

// ---- the tool procs and item procedures -------------------------------------------------------

int32_t Break(int32_t msg, int32_t arg);
int32_t Join(int32_t msg, int32_t arg);
int32_t Offs(int32_t msg, int32_t arg);
int32_t Lasso(int32_t msg, int32_t arg);
int32_t Smooth(int32_t msg, int32_t arg);
int32_t Bevel(int32_t msg, int32_t arg);
int32_t Round(int32_t msg, int32_t arg);

int32_t Dyn_Offset(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Smooth(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Bevel(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Round(int32_t id, int32_t notification, intptr_t argument);

// The panels' starting states, run whenever the command states are refreshed: offset values 0
// with 5062-5065 released and 5067 pressed; bevel 0 with 5069, 5070 released; radius 0 with
// 5072, 5073 released; tolerance and piece count from the options SmoothEps and SmoothN with
// 5077 pressed. ResetOutlineToolPanels runs all four.
void OffsetPanelReset();
void BevelPanelReset();
void RoundPanelReset();
void SmoothPanelReset();
void ResetOutlineToolPanels();

// Binds the tool procs to their tool codes and the item procedures to their slots.
void RegisterOutlineTools();

// The panel values (internal units).
extern double OffsetDistance, OffsetHeight;
extern double BevelDistance;
extern double CornerRoundRadius;

// ---- helpers shared by the outline tools (corner_tools.cpp) ------------------------------------

// The one polygon of the active list (an active element counts with its polygons); null, with
// *many set when there are more.
POLY* SoleActivePolygon(int* many);
// The rubber drawn again: the drawn point forgotten and the view asked to evaluate the cursor.
void ForceRubberMove();
// A typed length through the item's unit, else a plain number; 0 when nothing was read.
int ReadLength(int32_t id, const char* text, double* value);
// Text wanted (notification 4) and widest text (32) of a length field; the item id.
int32_t LengthText(int32_t id, int32_t notification, char* text, double value);
// The node of the polygon that holds the point, or null.
EDGE* HitNode(POLY* polygon, VRTX* point);

// ---- outline builders (shared by the tools, run by the tests) ---------------------------------

// Removes the vertex nodes flagged 0x08 (kEdgeCrossing: auxiliary points left by the join),
// clears the 0x40 marks and checks the count (warning 9245/9247 when it disagrees, the count
// then set to the cells). The number of vertices left.
int DropMarkedVrtx(POLY* polygon);

// The offset of an outline: every edge moved sideways in its plane by distance (outward on a
// closed outline; only the edge that starts at oneEdge when it is given) and lifted by height
// along the normal. The first cell's edge attribute is -1 when the result crosses itself or
// turns an edge over (an inward offset past the outline's width). Null when nothing can be built.
POLY* OffsetOutline(POLY* source, VRTX* oneEdge, double distance, double height);

// A new loose outline with the corner at the picked node (every corner when all is set, or
// when picked is null) cut by a chord whose ends lie d from the corner on both edges; null
// when nothing can be built.
POLY* BevelOutline(POLY* polygon, EDGE* picked, double d, int all);
// The largest bevel distance: the shorter edge at the picked corner; with all, half the
// shortest edge. kNoLimit when there is none.
double MaxBevelDistance(POLY* polygon, EDGE* picked, int all);

// Fillets: the tangent factor t = tan(a/2) of every corner (a the interior angle, 0 for a
// straight corner or an end of an open line) written into each node's roof double.
void SetTangentFactors(POLY* polygon);
// The largest radius (after SetTangentFactors): the picked corner's limit, or with all the
// smallest over the edges of t_A t_B / (t_A + t_B) |AB|. kNoLimit when there is none.
double MaxRoundRadius(POLY* polygon, EDGE* picked, int all);
// A new loose outline with the picked corner (or every corner) replaced by an arc of radius r
// flattened by the piece count (byCount set) or by the curve tolerance.
POLY* RoundOutline(POLY* polygon, EDGE* picked, double r, int all, int byCount);
// The arc of a fillet between the tangent points a and b of the corner at v with factor t:
// its points for u from 0 (a) to 1 (b), with u = 1 the last, u = 0 not included.
int RoundArcPoints(const Vec3& v, const Vec3& a, const Vec3& b, double t, double r, int byCount,
                   Vec3* out, int room);

// ---- curve flattening ------------------------------------------------------------------------

// The shared curve tolerance and piece count (fields 5078 and 5080).
extern double CurveTolerance;
extern int32_t CurvePieces;
// The tolerance below which a typed value is raised, and the deepest subdivision.
const double kMinCurveTolerance = 0.001;
const int kMaxFlattenDepth = 10;
// Appends the points of one parameter interval of the curve to the tool point chain (the start
// a when emitted, never the end b), using the shared tolerance.
void FlattenCurveSegment(const CurveRecord* curve, double t0, double t1, const Vec3& a,
                         const Vec3& b, int depth, int emit);
// The points of a polygon's curve in the tool point chain by the piece count: N + 1 on an open
// polygon, N on a closed one.
void CurvePiecesToChain(POLY* polygon, int pieces);
// The Smooth tool's end on one outline (see smooth_tool.cpp); 1 when something changed.
int SmoothOutline(POLY* polygon);
// The curve tolerance and piece count of the smooth panel, for the exchange formats.
double GetCurveTolerance();
int GetCurveSegments();

// ---- the lasso --------------------------------------------------------------------------------

// One point of the lasso contour, newest first.
struct LassoPoint {
  LassoPoint* next;
  int16_t x, y;
  int16_t kept;
};
// The contour being drawn (newest first) and whether a contour was made.
extern LassoPoint* LassoHead;
extern int32_t LassoMade;
// The selection routines a finished lasso hands its flag to in place of the program's own: the
// free-form surface points (null: the marks of the edited surface's grid nodes change,
// MarkCtrlPoints) and the lights (null: nothing is selected, a trace line says so).
struct LassoSelectHooks {
  void (*surfacePoints)(int contourMade);
  void (*lights)(int contourMade);
};
extern LassoSelectHooks LassoSelect;
