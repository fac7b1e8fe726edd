// The surface attachment record of a polygon: made zeroed on demand, and the test for a face of
// a free-form surface.
#include "model/surface_attachment.h"

#include <string.h>

#include "model/model.h"

SurfaceAttachment* NewSurfaceAttachment() {
  SurfaceAttachment* s = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  if (s) memset(s, 0, sizeof *s);
  return s;
}

bool IsSurfaceFace(const POLY* polygon) {
  return polygon && polygon->surface && polygon->surface->patches;
}
