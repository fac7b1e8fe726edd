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
