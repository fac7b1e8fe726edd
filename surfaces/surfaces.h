// Curves and free-form surfaces: what other subsystems call. So far the two records a polygon
// owns besides its vertex list: its smooth-curve record and its surface attachment, which the
// model store copies and frees with the polygon and the triangulation reads (the triangle list
// of a tessellated surface polygon, the recorded tessellation); and the surface polygon picked
// last.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include <stdint.h>

#include "core/core.h"
#include "geometry/geometry.h"

#include "surfaces/panel_settings.h"
#include "surfaces/surface_attachment_service.h"

// ---------------------------------------------------------------------------------------------
// Surface and curve records in files (surface_file.cpp)
// ---------------------------------------------------------------------------------------------

// A curve of n segments (n + 1 nodes) in one block, nodes zeroed; null for n < 0 or when the
// block could not be had.
CurveRecord* NewCurve(int32_t n);

// The surface record of the per-polygon block: a present byte (1 when the attachment has
// patches) with, when present, the tessellation tolerance and the patch records; then a trailer
// byte. This program keeps no patches yet: it writes present 0, and a file whose present byte
// is 1 holds patches it cannot read (reported as damaged data, load and skip return 0).
void SaveSurfaceData(const POLY* polygon);
int LoadSurfaceData(POLY* polygon);
int SkipSurfaceData();

// The smooth-curve record of the per-polygon block: i32 n, a 4-byte pointer slot (0), then the
// n + 1 nodes of 72 bytes (position, outgoing and incoming tangent). LoadCurveRecord gives the
// polygon the curve read (replacing one it had); a curve that could not be allocated is read
// past. Load and Skip return 0 for a short or damaged record.
void SaveCurveRecord(const POLY* polygon);
int LoadCurveRecord(POLY* polygon);
int SkipCurveRecord();

// ---------------------------------------------------------------------------------------------
// Picking and gravity on free-form faces (surface_gravity.cpp)
// ---------------------------------------------------------------------------------------------

struct PLANE;
// The triangle of the polygon's mesh whose screen outline holds the pixel and whose screen
// plane lies nearer there than *depth (a triangle seen edge-on never): 1 with the polygon made
// the current surface polygon, the triangle's plane the temporary plane and LastSelPlane
// (LastSelPoly null), *depth lowered; otherwise 0 and nothing changes.
int PickSurfaceTriangle(POLY* polygon, int x, int y, double* depth);
// The segment test of the surface snapping at the cursor: a segment shorter than four pixels
// in both directions is never hit; the cursor must lie between its ends and less than four
// pixels from its line.
int SurfGravityTestSeg(const Vec3* a, const Vec3* b);
// The parameter of the foot of the cursor point on the line a-b (not clamped; 0 when a and b
// coincide).
double ParamOnSegment(const SurfaceVertex* a, const SurfaceVertex* b);
// The mesh snap on the picked triangle of the current surface polygon: a corner within four
// pixels (hit kind 5; of the first two corners the first, the third overriding), else an edge
// of the triangle, else an edge of a neighbouring triangle at one of its corners (kind 6).
int SurfaceMeshSnap();
// A mesh edge at the vertex, in a triangle other than the picked one, under the cursor: 1 with
// its ends, that triangle becoming the picked one.
int SnapAroundVertex(SurfaceVertex* v, SurfaceVertex** a, SurfaceVertex** b);
// The shell's gravity step for free-form faces: the mesh snap on the current surface polygon
// (picking its triangle again when the snap fails), or on the surface snapped last when there
// is no current one. 1 when the cursor snapped.
int SurfaceGravity();
// 1 while a surface hit holds at the moved cursor; an edge hit becomes a vertex hit on the end
// the cursor reaches.
int SurfGravityRecheck();
// The snapped point of a surface hit (kind 5: the vertex; kind 6: the point of the edge at the
// foot of the given point): 1 with the point replaced, 0 without a surface hit.
int SurfaceGravityPoint(Vec3* point);
// The two model points of a snapped mesh edge (kind 6): 1, else 0.
int GetSurfHitEdge(Vec3* first, Vec3* second);
// The ends of a snapped edge: b when given, else the corner after a in the snapped triangle.
int GetSurfHitEdgeVertices(SurfaceVertex** a, SurfaceVertex** b);
// Forgets the current surface polygon, its picked triangle and the snapped vertices (the
// surface snapped last stays).
void ResetSurfGravity();
