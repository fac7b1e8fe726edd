// The surface attachment services the triangulation needs: an empty attachment record, made
// when a tessellation is recorded for a polygon that has none.
#include "surfaces/surfaces.h"

#include <string.h>

SurfaceAttachment* NewSurfaceAttachment() {
  SurfaceAttachment* s = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  if (s) memset(s, 0, sizeof *s);
  return s;
}
