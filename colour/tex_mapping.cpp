// Texture mappings of polygons: the current mapping that paint takes, and giving a polygon a
// mapping of its own (whole or by parts) or dropping it. The mapping lives in the polygon's
// surface attachment, which is made when the polygon has none.
#include "colour/colour.h"

#include "model/model.h"
#include "surfaces/surfaces.h"

#include <string.h>

static TexMapping CurrentMapping = {};

TexMapping* CurTexMapping() { return &CurrentMapping; }

int SetPolyTexMapping(POLY* polygon, const TexMapping* mapping, int remove, int mask) {
  if (!polygon) return 0;
  SurfaceAttachment* s = polygon->surface;
  if (remove) {
    if (!s || !s->texMapping) return 0;
    FreeBlock(s->texMapping);
    s->texMapping = nullptr;
    return 1;
  }
  if (!mapping) return 0;
  if (!s) s = polygon->surface = NewSurfaceAttachment();
  if (!s) return 0;
  bool made = false;
  if (!s->texMapping) {
    s->texMapping = Allocate(sizeof(TexMapping));
    if (!s->texMapping) return 0;
    memset(s->texMapping, 0, sizeof(TexMapping));
    made = true;
  }
  auto* own = static_cast<TexMapping*>(s->texMapping);
  TexMapping before = *own;
  for (int i = 0; i < 5; ++i)
    if (mask == 0 || (mask & (1 << i))) own->part[i] = mapping->part[i];
  return made || memcmp(&before, own, sizeof before) != 0 ? 1 : 0;
}
