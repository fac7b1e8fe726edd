// Curves and free-form surfaces: what other subsystems call. So far the records that the
// geometry kernel's triangulation reads from a polygon's surface attachment (the triangle list
// of a tessellated surface polygon and the recorded tessellation) and the maker of an empty
// attachment record.
#pragma once

#include <stdint.h>

#include "core/core.h"
#include "geometry/geometry.h"

struct POLY;
struct SurfaceVertex;
struct TessRecording;  // the recorded tessellation of the GLU engine (geometry/geometry.h)

// A surface vertex: a point of a tessellated free-form surface with its vertex normal.
struct SurfaceVertex {
  Vec3 pos;
  PackedNormal normal;  // 0: none
};

// One triangle of a tessellated surface polygon; the list ends with a null next.
struct SurfaceTriangle {
  SurfaceTriangle* next;
  SurfaceVertex* corner[3];  // the corners in order
};

// The record a POLY's surface field points to: ten pointer-sized fields, each null when not in
// use, owned by this subsystem. The fields beyond the fifth (exchange data, a word, a matrix)
// belong to the surface code alone.
struct SurfaceAttachment {
  void* texMapping;          // texture-mapping record
  void* patches;             // surface patches: non-null for a face of a free-form surface
  void* patchData;           // tested together with patches
  SurfaceTriangle* triangles;  // triangle list, non-null once the surface was tessellated
  TessRecording* recording;  // recorded tessellation of the GLU engine, one block
  void* other[5];
};
static_assert(sizeof(SurfaceAttachment) == 10 * sizeof(void*),
              "SurfaceAttachment is ten pointer-sized fields");

// An empty attachment record (every field null), or null when memory runs out. The record is
// one block from Allocate; freeing it with what hangs from it is the surface code's.
SurfaceAttachment* NewSurfaceAttachment();
