// The tile size of a surface's texture: which of the surface record's three channels carries
// the texture that is laid out on a polygon, and that channel's repeat size.
#include "render/texture_size.h"

#include <string.h>

#include "textures/textures.h"

static const char kNoBitmap[] = "default.bmp";

static bool HasBitmap(const char* name) {
  char kept[kBitmapNameSize + 1] = {};
  memcpy(kept, name, kBitmapNameSize);
  return kept[0] && _stricmp(kept, kNoBitmap) != 0;
}

static int TakeSize(float x, float y, double* width, double* height) {
  *width = x;
  *height = y;
  return 1;
}

int GetSurfaceTextureSize(const SurfaceRecord* r, double* width, double* height) {
  if (!r || !width || !height) return 0;
  // the transparency-flag word counts without its sign bit (the flat-preview bit)
  const double transparency =
      (r->surfaceFlags & 0x7FFFFFFF) != 0 ? 1.0 : 1.0 - (double)r->reflectShare;
  if (transparency < 1) {
    if (HasBitmap(r->reflectBitmap)) return TakeSize(r->reflectSizeX, r->reflectSizeY, width, height);
    if (r->bumpHeight > 0 && HasBitmap(r->bumpBitmap))
      return TakeSize(r->bumpSizeX, r->bumpSizeY, width, height);
  }
  if (transparency > 0 && HasBitmap(r->transpBitmap))
    return TakeSize(r->transpSizeX, r->transpSizeY, width, height);
  return 0;
}
