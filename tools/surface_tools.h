// The free-form surface tools: the free-form panels' item procedure with its settings, the Grid
// tool that drags grid nodes and tangent handles of the edited surface, and the topology
// preview of the selected polygons.
#pragma once

#include <stdint.h>

#include "surfaces/panel_settings.h"

struct CurveRecord;
struct POLY;
struct TrimNode;

// Tool codes of the free-form tools named here.
const int kToolGrid = 49, kToolModSurf = 122, kToolSurfProjTrim = 124, kToolSurfProjWalls = 126,
          kToolSurfProjHole = 127, kToolSurfTopol = 125, kToolRotateSweepSurf = 130,
          kToolModCurve = 132;
const int kToolSurfCurves = 121, kToolCurveInput = 128, kToolSweepSurf = 129;
const int kToolSurfBoundary = 120, kToolSurfCorner = 131;

// Items of the free-form panels.
const int kItemSurfNormalPlane = 5176, kItemSurfUpdateCurves = 5177, kItemSurfFlip = 5178,
          kItemSurfCommit = 5181, kItemSurfCountU = 5182,
          kItemSurfCountV = 5183, kItemSurfCountA = 5184, kItemSurfCountB = 5185,
          kItemSurfTolerance = 5186, kItemSurfRevAxisSet = 5189, kItemSurfRevAxisX = 5190,
          kItemSurfRevAxisFirst = 5193, kItemSurfRevAngleOn = 5197, kItemSurfRevAngle = 5198,
          kItemSurfHelixOn = 5199, kItemSurfHelixHeight = 5200, kItemSurfProjAxisX = 5202,
          kItemSurfProjFirst = 5205, kItemSurfProjSet = 5208, kItemSurfSweepRows = 5188;
// A surface's border picked into a boundary chain as a plain curve, without its cross data.
const int kItemSurfPlainCurve = 5170;

// The tolerance typed into the free-form panel is taken only above this value (the
// tessellation takes the default tolerance for one at or below it).
const double kMinTessTolerance = 1e-4;
// The tolerance typed last; a tool that changes the default for its run puts it back from here.
extern double SavedTessTolerance;

// The item procedure of all free-form panels (counts, tolerance, revolution axis, angle and
// helix height, projection direction; forwards presses to the running surface tool).
int32_t Dyn_Grid(int32_t id, int32_t notification, intptr_t data);

// The Grid tool: drags the snapped grid node, the marked nodes with it, or a tangent handle of
// an iso-curve of the edited surface (tool code 49).
int32_t Grid(int32_t msg, int32_t arg);
// The curve tool (tool code 132): drags the node or a tangent handle of the curve that the
// surface modification tool edits, from the click on the curve that started it to the next.
int32_t ModCurve(int32_t msg, int32_t arg);
// What the curve tool drags: 0 nothing, 1 a node, 2 an outgoing tangent, 4 an incoming one.
int32_t ModCurveMode();
// The surface modification tool (tool code 122): edits the free-form face clicked (its grid
// nodes and tangents through the Grid tool, iso-curves added with Insert) or the curve of the
// polygon whose edge or vertex was clicked; END writes the edit back as one model change.
int32_t ModSurf(int32_t msg, int32_t arg);
// The curve under edit by the surface modification tool and its polygon (null when none).
extern CurveRecord* EditCurve;
extern POLY* EditCurvePoly;
// A copy of the polygon (alone, with its holes; with its children when asked) that leaves its
// surface's patches and mesh behind: the outline, holes and the rest of the attachment only.
POLY* CopyPolyWithoutSurface(POLY* polygon, int withChildren);
// Fills the hooks through which the view's snapping finds the curve under edit and the edited
// surface's wire knows a tool working over the edit (start-up, with the tool procs).
void InstallModSurfHooks();
// The draw flag that keeps a face's constructor bit while the face carries a surface.
const uint16_t kDrawKeptCnstr = 0x0800;

// The surface projection tool (tool codes 124 trim, 127 hole, 126 trim with walls): closed
// polygons projected along a direction onto the face under the cursor become its trim loops.
int32_t SurfProj(int32_t msg, int32_t arg);
// The work of the projection tool's END: the target face replaced by a copy whose patches
// carry a trim loop for every polygon that could be laid onto it (one model change).
void ApplySurfaceProjection();
// The cleaning of a closed ring of projected trim nodes: a node off the grid within 1e-4 of a
// grid-line neighbour on its patch goes, the other parameters off the grid lines are snapped
// to the nearest 1/1024 step within a tenth of a step (a node so brought onto a second line
// takes its flag), and a node then equal to a neighbour goes. The ring's head afterwards.
TrimNode* CleanProjectedRing(TrimNode* ring);

// The topology preview: curves from each selected polygon's centre across its shared edges to
// its neighbours' centres, shown over the hidden model (tool code 125).
int32_t SurfTopol(int32_t msg, int32_t arg);

// The surface through a series of drawn or picked curves (tool code 121) and its curve input,
// the polygon input with the curves taken so far behind it (tool code 128).
int32_t SurfCurves(int32_t msg, int32_t arg);
int32_t CurveInput(int32_t msg, int32_t arg);
// For the tests: the curves taken so far (newest first) and whether they close around.
int32_t SurfCurvesCount();
POLY* SurfCurvesHead();
int SurfCurvesClosed();
// The surface from boundary curves (tool codes 120, a four-sided patch, and 131, a cap): drawn
// curves and picked surface borders joined into a closed chain, filled when it closes.
int32_t SurfBoundary(int32_t msg, int32_t arg);
// The boundary chain drawn behind the curve input while the boundary tool waits for a curve.
void DrawBoundaryChainBehind();
// For the tests: the chain's polygons, its first one, and whether one closed polygon makes it.
int32_t SurfBoundaryCount();
POLY* SurfBoundaryHead();
int SurfBoundaryClosed();
// A profile swept along a path (tool code 129) and revolved about an axis (tool code 130).
int32_t SweepSurf(int32_t msg, int32_t arg);
int32_t RotateSweepSurf(int32_t msg, int32_t arg);

// Binds the free-form tools and the panels' item procedure.
void RegisterSurfaceTools();

// The preview's curves while the topology tool runs (for the tests): how many, and the k-th.
int32_t SurfTopolCurveCount();
const CurveRecord* SurfTopolCurve(int32_t k);
