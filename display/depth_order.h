// The depth list's drawing order and picking: ordered insertion, the whole reordering (the
// maximum-depth sort repaired where boxes overlap, or the pairwise comparison of projected
// edges), the walk that hands coplanar polygons over together, and the polygon under a screen
// point. Included by display/display.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/vector_math.h"

struct POLY;
struct PLANE;
struct LINK;

// The ordering strategy: 1 sorts by maximum depth and repairs the overlaps, 0 compares
// projected edges pairwise. 0 until the view window selects 1.
extern int32_t DepthOrdering;
void SetDepthOrdering(int value);
// Side results: set by CanDrawAfter when the crossing stage decided; the plane value of the
// last point found inside by PointInsideScreenPoly.
extern int32_t OverlapFlag;
extern double HitPlaneValue;
// The debug switch word of the display pipeline (the trace option dqvtrace, copied at
// start-up). Bits read by the ordering:
const uint32_t kDebugInsertDump = 0x0008, kDebugInsertResult = 0x0010,
               kDebugOrderDump = 0x0400, kDebugOrderSteps = 0x0800,
               kDebugOrderingTrace = 0x2000;
extern uint32_t DisplayDebug;

// Ordering marks of a depth-list cell, in the top bits of its word (bits 0 to 28 hold the
// step number of the traces).
const uint32_t kCellVisited = 0x40000000u;
const uint32_t kCellMoved = 0xA0000000u;
const uint32_t kCellMarks = 0xE0000000u;

// Puts a new or changed polygon into the list in drawing order: with the depth buffer on or
// the shaded display off it is only appended; otherwise the list leaves its hash's order and
// the strategy inserts it.
void InsertDepthList(POLY* polygon);
// Brings the whole list into drawing order (only with the shaded display on and without depth
// buffer); returns the error count of the ordering (pairs decided by their crossings).
int ReorderDepthList();
// Strategy 1: the stable sort by maximum depth, farthest first, then OrderDepthList; the list
// is marked sorted. Returns the error count.
int MaxZOrderDepthList();
// Orders a list in place (the head may change) so that a polygon that must be drawn before
// another comes first; returns the error count. Every recursion works on a shorter list and
// is bounded in depth, so cyclic overlaps end in some order.
int OrderDepthList(LINK** head);
// The deepest recursion of OrderDepthList; a moved list met deeper is left in the order its
// cells were met (each level's frame stays on the stack while the next one runs).
extern int32_t DepthOrderLimit;
// Lists of this many cells or more are sorted, and their overlaps found and compared, by the
// worker threads in parts before the repair walks them; the order is the same either way.
extern size_t DepthOrderSplitFrom;
// 0 when polygon a must be drawn before polygon b, else 1; sets OverlapFlag.
int CanDrawAfter(POLY* a, POLY* b);
// 1 when the screen point lies strictly inside the outline of a closed polygon (its outer
// vertex list), with HitPlaneValue the value of its screen plane there; else 0.
int PointInsideScreenPoly(POLY* polygon, const Vec3* point);
// Strategy 1: the ordered insertion of one polygon.
void InsertDepthOrdered(POLY* polygon);
// Strategy 0: comparison of two polygons, 1 when a lies in front of b, -1 behind, 0 unknown.
int CompareDepth(POLY* a, POLY* b);
// The depth of the polygon's plane under (x, y) when the point lies in its outline (border
// included), else kNoPlaneDepth.
const double kNoPlaneDepth = 12345678900.0;
double PlaneDepthAtPoint(POLY* polygon, double x, double y);
// Strategy 0: places a cell holding a polygon into the list by pairwise comparison.
void InsertDepthLink(LINK* cell);

// Hands every polygon of the list to fn, the listed polygons of one plane together (in the
// plane's order when it faces the viewer, else reversed); fn returning 0 ends the walk with 0.
// Returns 1 after the last cell.
typedef int (*DepthWalkProc)(POLY* polygon);
int WalkDepthList(DepthWalkProc fn);

// Sets LastSelPoly and LastSelPlane to the polygon and plane under the window point (BasePlane
// and no polygon when nothing is there).
void PickPolyAt(int32_t x, int32_t y);
// A batch of picks while neither the model nor the view changes (a tool that picks many
// points, a search): between the two calls PickPolyAt finds its candidates through a screen
// grid of the shown polygons, made at the first pick of the batch and again for a new view,
// with the same results as without it. Batches nest; the outermost end drops the grid.
void BeginPickBatch();
void EndPickBatch();
// The polygon that the running tool builds or edits, passed over by picking; a hook that the
// tools fill (null: none).
extern POLY* (*ToolWorkPolyHook)();

// The empty hook of the depth list's drawing: returns its argument.
int PassThrough(int value);
// Dumps a polygon to the trace file with its plane and the model and screen point of each
// vertex.
void TraceDepthPoly(const POLY* polygon, const char* prefix);
