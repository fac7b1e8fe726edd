// Points and outlines onto free-form surfaces: the parameter search of a patch against a
// distance target (a cutting plane or a ray line), the ray hits through a surface's mesh, the
// walk of a polygon edge along the surface, the contour polygons made from surface curves, the
// surface parameters under the cursor, and the two test surface files.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

struct POLY;
struct EDGE;
struct SurfacePatch;
struct TessTriangle;

// ---------------------------------------------------------------------------------------------
// Parameter search and the walk along a surface (surface_project.cpp)
// ---------------------------------------------------------------------------------------------

// The plane an edge is laid along (n.x + d = 0, n a unit vector) and the line of a ray pick.
struct CutPlaneRecord {
  Vec3 normal;
  double d;
};
struct PickRayRecord {
  Vec3 origin;
  Vec3 direction;  // a unit vector
};
extern CutPlaneRecord CutPlane;
extern PickRayRecord PickRay;

// A distance target: the distance (>= 0) of the point from the target set, and in correction
// the vector that carries the point onto it.
typedef double (*SurfDistProc)(const Vec3* point, Vec3* correction);
double DistToCutPlane(const Vec3* point, Vec3* correction);
double DistToPickRay(const Vec3* point, Vec3* correction);

// Least-squares a, b with vector ~ a t1 + b t2; false when the tangents are (nearly) parallel.
bool SplitAlongTangents(const Vec3* vector, const Vec3* t1, const Vec3* t2, double* a, double* b);
// The arc length over which a curve with derivatives d1, d2 keeps near its chord: |d1|^2 when
// d1 is (nearly) zero, 1e10 when straight, else sqrt(0.002 |d1|^2 / p), p the part of d2
// normal to d1.
double ChordStepLength(const Vec3* d1, const Vec3* d2);
// Damped Newton search for the parameters of the patch at which the target distance vanishes
// (below 1e-5), starting at (*u, *v); a fixed parameter keeps its value, and with both fixed
// only the start is tested. Steps are at most 0.5, halved when they turn back; after 50 steps
// the best point is taken when it lies within 1e-4. True with *u, *v (and *point when given)
// set; false leaves them as they stood at the last step.
bool FindSurfaceParams(const SurfacePatch* patch, double* u, double* v, Vec3* point,
                       SurfDistProc target, int fixU, int fixV);
// Carries (*u, *v) on *patch across one of the given joined edges (0x02 u = 0, 0x04 v = 0,
// 0x08 u = nu, 0x10 v = nv) onto the neighbouring patch, pulled onto the target: the edge bit
// crossed, as named on the starting side, with *patch, *u, *v the neighbour's; 0 when none
// could be crossed (nothing changes).
int CrossPatchBorder(SurfacePatch** patch, double* u, double* v, int edges, SurfDistProc target);
// A new vertex on the surface (its point carries patch, u and v) linked after the current
// cell, or with before set in front of it; the polygon's count grows by one. Null when the
// cell or its point could not be had (nothing is linked).
EDGE* InsertProjVertex(POLY* polygon, EDGE* current, EDGE* target, SurfacePatch* patch, double u,
                       double v, const Vec3* point, int before);
// Lays the edge from -> to (both points on the surface, or at least from) onto the surface
// along CutPlane: a vertex at every step, seams marked by a vertex without patch, joined
// patch edges crossed; with before set the walk runs from "from" back toward a "to" that lies
// before it in the chain. True when the walk reached the target or a free edge; false (with a
// trace line) when it cannot go on. Vertices inserted stay either way.
bool ProjectOnSurface(POLY* polygon, EDGE* from, const Vec3* fromPoint, EDGE* to,
                      const Vec3* toPoint, int before);
// The steps of the last walk (for the tests and the trace).
extern int32_t ProjectionSteps;

// ---------------------------------------------------------------------------------------------
// Ray hits through a surface's mesh (surface_hits.cpp)
// ---------------------------------------------------------------------------------------------

struct SurfaceHit {
  TessTriangle* triangle;
  double depth;  // along the ray
  double u, v;
};
const int kMaxSurfaceHits = 6;
// Starts a hit walk: every triangle of the polygon's mesh that the ray passes through, the
// nearest six kept in order of depth. The mesh's cached screen coordinates are overwritten
// with ray-frame coordinates until EndSurfaceHits. Nothing for a polygon without a mesh.
void CollectSurfaceHits(POLY* polygon, const Vec3* origin, const Vec3* direction);
// The next hit of the walk: its point on the ray, patch and (u, v); with refine the point and
// parameters are pulled onto the ray (DistToPickRay). True when a hit was taken (and refined
// when asked).
bool NextSurfaceHit(int refine, Vec3* point, SurfacePatch** patch, double* u, double* v);
// Ends the hit walk, giving the mesh its screen coordinates back.
void EndSurfaceHits();
int32_t SurfaceHitCount();
const SurfaceHit* SurfaceHitAt(int32_t k);
// The triangle of the hit taken last.
TessTriangle* CurrentHitTriangle();
// The screen projection of every vertex of the list, kept in its u, v and third fields.
void ReprojectVertexList(struct TessVertex* first);
// The surface parameters under the cursor on the picked triangle's patch: the triangle, with
// *u and *v (each when given); null without a current surface, a picked triangle on a patch,
// or a hit on that patch.
TessTriangle* PickedSurfaceParams(double* u, double* v);
// Forgets the current surface polygon (polygons are picked anew).
void ClearCurSurfacePoly();
// The view ray through the cursor's pixel, from the eye into the model.
void CursorPickRay(Vec3* origin, Vec3* direction);
// The mesh vertex of the last mesh snap (kind 5, or the first end of a kind 6 edge), and the
// triangle picked last.
struct TessVertex* SnappedSurfaceVertex();
TessTriangle* PickedSurfaceTriangle();
// The snapped point of a kind 5 or 6 mesh snap, and the ends of a kind 6 snapped edge: 1, else 0.
int GetSurfaceSnapPoint(Vec3* point);
int GetSurfaceSnapEdge(Vec3* a, Vec3* b);

// ---------------------------------------------------------------------------------------------
// Outlines on surfaces and contour polygons from surface curves (surface_outline.cpp)
// ---------------------------------------------------------------------------------------------

// A contour polygon made from the surface curve through the snapped mesh point, left in the
// gravity hit's polygon slot for the caller: 1 when one was made.
int SurfaceCurveToPoly(int argument);
int SnappedIsoCurveToPoly();
int TrimCurveToPoly(struct TessVertex* vertex);
// The contour polygon made last (the gravity hit's polygon slot), handed over to the caller.
POLY* TakeSurfaceContour();
// A contour made but never taken is deleted (the surface snap is reset): 1 when one was.
int DropSurfaceContour();
// Lays every edge of the polygon's outline onto the surface its vertices lie on, along the
// direction: 1 when every edge was laid, 0 otherwise (and for a polygon without vertices).
// The polygon's own vertices get the mark 0x40; the inserted ones do not.
int ProjectPolyOutline(POLY* polygon, const Vec3* direction);
// Takes every vertex without the mark 0x40 out of the polygon's chain.
void FreeUnmarkedVertices(POLY* polygon);
const uint8_t kOwnOutlineVertex = 0x40;

// ---------------------------------------------------------------------------------------------
// Trim loops of a projected outline (trim_border.cpp)
// ---------------------------------------------------------------------------------------------

struct TrimLoop;
// A loop for the patch sharing the given loop's ring (flags those of the loop plus linked, the
// direction copied when valid) when a node of the ring lies on the patch; null when none does
// or memory runs out. The caller links it into the patch's loops.
TrimLoop* LinkBorderForPatch(TrimLoop* loop, SurfacePatch* patch);
// Which side of the loop's trim curve on the patch is kept: a sample point beside a trim
// segment (in the patch, where the surface faces the loop's direction, clear of the other
// segments; (0.5, 0.5) when no segment is long enough) stored in refU, refV; the surface point
// there tested against the projected polygon in a frame across the direction (with recompute
// the polygon's vertices are first put into that frame). Sets the loop's flags: the sample's
// side kept (0x20, the test read the other way for an inverted loop), the curve reversed
// (0x10, also on the ring's nodes on the patch), no node on a grid line of the patch (0x02).
void ClassifyBorderSide(int recompute, POLY* polygon, SurfacePatch* patch, TrimLoop* loop);

// ---------------------------------------------------------------------------------------------
// The two test surface files (surface_test_files.cpp)
// ---------------------------------------------------------------------------------------------

// The patch lists of the two texts: null (nothing made) for a damaged text. The patch file:
// the patch count, per patch 16 control-point numbers (1..V), the vertex count V and the V
// vertices; patches sharing columns and rows are merged into one patch. The grid file: "NM
// N;M;" then P lines (points) and T lines (tangents).
SurfacePatch* ParseBezierTestText(const char* text);
SurfacePatch* ParseGridTestText(const char* text);
// The files "bezier.bez" and "vormbeck.dtf" of the current folder made into a new free-form
// surface object: 1 when one was made.
int LoadBezierTestFile();
int LoadGridTestFile();
// The limits the readers keep to: patches, vertices and grid points along each direction.
const int32_t kMaxTestPatches = 4096, kMaxTestVertices = 65536, kMaxTestGridSide = 1024;
