// The two records a polygon owns besides its vertex list: its smooth-curve record and its
// surface attachment, which the model store copies and frees with the polygon; and the surface
// polygon and temporary plane picked last.
#pragma once

#include <stdint.h>

#include "core/core.h"
#include "geometry/geometry.h"
#include "model/surface_attachment.h"

struct POLY;
struct Node;
struct SurfacePatch;   // a bicubic patch of a free-form surface
struct TessRecording;  // the recorded tessellation of the GLU engine (geometry/geometry.h)

// ---------------------------------------------------------------------------------------------
// Curve records (curve_record.cpp; their evaluation is in surfaces.h)
// ---------------------------------------------------------------------------------------------

// A node of a piecewise cubic Hermite curve: the point and the derivatives of the segment that
// starts there (outgoing) and of the segment that ends there (incoming).
struct CurveNode {
  Vec3 position;
  Vec3 outgoing;
  Vec3 incoming;
};

// A curve of n segments through n + 1 nodes. A curve made here is one block: the header and,
// right behind it, the nodes; nodes points there. Freed as one block (FreeBlock).
struct CurveRecord {
  int32_t n;
  CurveNode* nodes;
};

// Positions are transformed as points, both tangents as directions; a null curve is ignored.
void TransformCurve(CurveRecord* curve, const Matrix4* matrix);
// A new curve equal to the given one, transformed by the matrix when one is given; null for a
// null curve or when the block could not be had.
CurveRecord* CopyCurve(const CurveRecord* curve, const Matrix4* matrix);
// Builds the polygon's smooth curve through its vertices from the first one on and keeps it
// with the polygon: a closed polygon of m vertices gives m segments (the last node repeats the
// first), an open one m - 1 with parabolic ends. The tangent at a vertex runs along the chord
// of its neighbours, as long as the edge on its side. With merge, nodes that coincide with the
// node before them (PointsNear) are dropped, the kept node taking the outgoing tangent. A
// polygon that has a curve keeps it. 1 when the polygon has a curve afterwards; 0 for a null
// polygon, one without vertices or an open one of fewer than two, or when the block could not
// be had.
int MakePolyCurve(POLY* polygon, int merge);
// The draw flag of a polygon that is drawn as its smooth curve (a constructor outline).
const uint16_t kDrawCurveShown = 0x0020;

// The menu's form of the two commands on an element (a polygon, or the first polygon of a
// constructor): the curve is written to the trace file as well. 1 when the command did
// something.
int ShowPolyCurve(Node* element);
int DropPolyCurve(Node* element);

// ---------------------------------------------------------------------------------------------
// Surface attachments (surface_attachment.cpp; the record is the model's,
// model/surface_attachment.h)
// ---------------------------------------------------------------------------------------------

// Gives the target an attachment equal to the source's own blocks: flags, tolerance, texture
// mapping (fitted to the target under the matrix) and extra matrix; a source without
// attachment takes the target's away. Patches and mesh follow only with a matrix: then the
// target's are replaced by copies carried by the matrix (CopyPatches, and CopyTessellation, or
// a tessellation when the source has no mesh), the target leaves the constructor polygons, and
// its extra matrix, when it has one, becomes the matrix. 0 when the attachment, the texture
// mapping or the patches could not be had, or a polygon is missing; else 1.
int CopySurfaceData(POLY* source, POLY* target, const Matrix4* matrix);
// A copy of the patch list for the target polygon, carried by the matrix when one is given:
// nodes, net and pole normals, the loops (an unlinked loop with a copy of its ring, a linked one
// sharing its partner's copy), and the join groups of the first patch in reverse order. Null
// when a patch could not be had (nothing is left over) or an argument is null.
SurfacePatch* CopyPatches(SurfacePatch* source, POLY* target, const Matrix4* matrix);
// The source's mesh for the target, carried by the matrix when one is given: every vertex
// copied once, the triangles in reverse order on the target's patches at the same places (null
// when the two lists differ in length). The target's old mesh is freed. Nothing unless both
// have attachments and the source a mesh.
void CopyTessellation(POLY* source, POLY* target, const Matrix4* matrix);
TessVertex* CopyTessVertex(const TessVertex* vertex, const Matrix4* matrix);
// A new copy of a 40-byte texture-mapping record; null for null or when memory runs out.
void* DupTexMapping(const void* record);
// Frees the polygon's attachment with the blocks it owns and clears the field; nothing when
// the field is null. The polygon leaves the faces with a mesh.
void FreeSurfaceData(POLY* polygon);
// Frees the polygon's attachment when it holds no block at all (texture mapping, patches,
// mesh, recording, exchange data, extra matrix) and clears the field; otherwise leaves it.
void FreeEmptyAttachment(POLY* polygon);

// The mesh records come from chunks of their own kind (a tessellation makes them by the
// hundred thousand, and one heap block each made the heap the slowest part of it). A new
// record is zeroed; null when memory runs out. A kind's chunks go back to the heap when its
// last record is freed. Null is ignored.
TessVertex* AllocTessVertex();
void FreeTessVertex(TessVertex* vertex);
TessTriangle* AllocTessTriangle();
void FreeTessTriangle(TessTriangle* triangle);

// Frees the attachment's mesh: every triangle, then every vertex of the vertex list (whatever
// their counts); both lists end empty. Nothing for null.
void FreeTessellation(SurfaceAttachment* attachment);

// The faces with a triangle mesh: every polygon whose attachment holds a triangle list, kept
// by the one writer of that list, so that picking looks at these few faces instead of at every
// polygon shown. A face stays listed while it lives with its mesh, wherever it is (held for
// undo, in another model context); freeing its attachment takes it off.
// SetSurfaceTriangles gives the polygon the triangle list (null: none), making an attachment
// when it has none: 1, or 0 when no attachment could be had. The list it replaces is not freed
// (a caller that lends a list takes it back with null); the list the attachment holds when it
// is freed goes with it. SetSurfaceMesh frees the mesh the polygon had and gives it the
// triangle and vertex lists of a tessellation, which the attachment owns from then on: 1, or 0
// (the lists freed) when no attachment could be had.
int SetSurfaceTriangles(POLY* polygon, SurfaceTriangle* triangles);
int SetSurfaceMesh(POLY* polygon, SurfaceTriangle* triangles, TessVertex* vertices);
int32_t MeshFaceCount();
// The i-th face with a mesh (0 <= i < MeshFaceCount()); the order is that of listing, except
// that a face taken off is replaced by the last one.
POLY* MeshFaceAt(int32_t i);

// The polygon of the surface face picked last, or null.
POLY* GetCurSurfacePoly();
void SetCurSurfacePoly(POLY* polygon);
// A polygon that goes away is forgotten as the current surface polygon and as the surface
// snapped last (surface_gravity.cpp).
void ForgetSurfacePoly(const POLY* polygon);
// The temporary plane of the surface triangle picked last (null when none); the model check
// accepts it as the last selected plane although it is not a model plane.
struct PLANE;
void SetSurfaceTempPlane(PLANE* plane);
bool IsSurfaceTempPlane(const PLANE* plane);
