// Surface attachments of polygons: made zeroed on demand, copied from polygon to polygon
// without a transformation, and freed with their polygon; and the surface polygon picked
// last, which the selection click takes when nothing is snapped.
#include "surfaces/surfaces.h"

#include <string.h>

#include "model/model.h"

static POLY* CurSurfacePoly = nullptr;

SurfaceAttachment* NewSurfaceAttachment() {
  SurfaceAttachment* s = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  if (s) memset(s, 0, sizeof *s);
  return s;
}

POLY* GetCurSurfacePoly() { return CurSurfacePoly; }
void SetCurSurfacePoly(POLY* polygon) { CurSurfacePoly = polygon; }

bool IsSurfaceFace(const POLY* polygon) {
  return polygon && polygon->surface && polygon->surface->patches;
}

// Patches, meshes and exchange blocks are records of the surface, tessellation and exchange
// code, which frees them with their own operations; the attachment itself owns the single
// blocks freed here.
void FreeSurfaceData(POLY* polygon) {
  if (!polygon || !polygon->surface) return;
  SurfaceAttachment* s = polygon->surface;
  FreeBlock(s->texMapping);
  FreeBlock(s->recording);
  FreeBlock(s->extraMatrix);
  Free(s);
  polygon->surface = nullptr;
}

static SurfaceAttachment* NeedAttachment(POLY* polygon) {
  if (!polygon->surface) polygon->surface = NewSurfaceAttachment();
  return polygon->surface;
}

int CopySurfaceData(POLY* source, POLY* target, const Matrix4* matrix) {
  if (!target || !source || matrix) return 0;
  const SurfaceAttachment* from = source->surface;
  if (!from) {
    FreeSurfaceData(target);
    return 1;
  }
  SurfaceAttachment* to = NeedAttachment(target);
  if (!to) return 0;
  to->attachFlags = from->attachFlags;
  to->tessTolerance = from->tessTolerance;
  if (from->texMapping) {
    if (!to->texMapping) to->texMapping = Allocate(kTexMappingSize);
    if (!to->texMapping) return 0;
    memcpy(to->texMapping, from->texMapping, kTexMappingSize);
  }
  if (from->extraMatrix) {
    if (!to->extraMatrix) to->extraMatrix = (Matrix4*)Allocate(sizeof(Matrix4));
    if (!to->extraMatrix) return 0;
    *to->extraMatrix = *from->extraMatrix;
  } else {
    FreeBlock(to->extraMatrix);
    to->extraMatrix = nullptr;
  }
  return 1;
}
