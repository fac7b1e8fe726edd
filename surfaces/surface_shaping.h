// Reshaping patches: refinement by a new grid line, smooth iso-curve tangents after grid nodes
// moved, pole smoothing of control nets with their quarter turns, and the consistent move of a
// grid node across seams, poles and joined patches.
#pragma once

#include <stdint.h>

#include "core/core.h"

struct SurfacePatch;
struct CurveRecord;
struct MarkedCtrlPoint;

// ---- refinement (patch_refine.cpp) ----------------------------------------------------------

// The cubic P0..P3 at indices 0, s, 2s, 3s (P3 also at 6s) becomes its two halves at t = 1/2 at
// indices 0..3s and 3s..6s (s = stride in points).
void SplitCubicAtHalf(Vec3* points, int32_t stride);
// The patch with the cell column (row) holding u (v) split at its middle, without change of
// shape: a new patch that has taken the old one's place in its list, its loops, trim nodes,
// joins, marks, mesh triangles and edit state; the old one is freed. The unchanged patch when u
// lies within 0.0001 of a grid line, outside 0..nu, or memory runs out.
SurfacePatch* InsertUIsoCurve(SurfacePatch* patch, double u);
SurfacePatch* InsertVIsoCurve(SurfacePatch* patch, double v);

// ---- iso-curve tangents (iso_tangents.cpp) --------------------------------------------------

// The chord rule at node k: the direction from the previous to the next node (wrapping on a
// closed curve, the node itself at an open end), the outgoing tangent as long as the chord to
// the next node, the incoming one as long as the chord from the previous one.
void ChordRuleTangents(CurveRecord* curve, int32_t k, int closed);
// Each segment's two tangents keep their directions and take the segment's arc length.
void FitTangentsToArcs(CurveRecord* curve);
// Smooth tangents again after grid nodes moved (only at the marked nodes of this patch when a
// list is given) and the net rebuilt; a patch collapsed along one direction only is smoothed
// at its poles instead.
void UpdateIsoCurves(SurfacePatch* patch, const MarkedCtrlPoint* marked);
// Turns the patch's shading normals the other way (null ignored).
void FlipSurfaceNormals(SurfacePatch* patch);

// ---- pole smoothing (pole_smoothing.cpp) ----------------------------------------------------

// A net of 3b + 1 rows of 3a + 1 points turned into one of 3a + 1 rows of 3b + 1 points:
// left target[3a - j][i] = source[i][j], right target[j][3b - i] = source[i][j] (right with a
// and b exchanged undoes left). Without a target a new block is made; null when it cannot be.
Vec3* TurnNetLeft(const Vec3* source, Vec3* target, int32_t a, int32_t b);
Vec3* TurnNetRight(const Vec3* source, Vec3* target, int32_t a, int32_t b);
// Smooths a net whose rows 0 and 3nv are collapsed poles (never written): rows in u, columns
// in v as arc-length curves, then the node points between their neighbours.
void SmoothPoleNet(Vec3* net, int32_t nu, int32_t nv, int closed);

// ---- the flat stand-in of a cell (grid_cell_quad.cpp) ------------------------------------------

// A new closed polygon of four vertices in the surface's tangent plane at (u, v), as long along
// u and v as the cell's iso-curve pieces through the point, placed so that the point keeps its
// place within the cell (the far border of a closed patch counts as the start of its first
// cell). It takes the source's shade and wire colour and a copy of the source's texture
// mapping. Null when the surface has no normal there or the polygon cannot be made.
POLY* SurfaceCellQuad(POLY* source, SurfacePatch* patch, double u, double v);

// ---- grid nodes (grid_nodes.cpp) ------------------------------------------------------------

// Moves grid node (i, j) of the patch: both iso-curves, the seam copy of a closed patch, the
// whole collapsed edge it lies on. Nothing outside the patch's grid.
void SetGridNode(SurfacePatch* patch, int32_t i, int32_t j, const Vec3* point);
// Moves the nodes of the patches joined to the given one at the node's index along each joined
// edge, and the shared border curves' nodes.
void PropagateToJoined(SurfacePatch* first, SurfacePatch* patch, int32_t i, int32_t j,
                       const Vec3* point);
