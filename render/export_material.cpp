// The material of a surface for an exported scene: the reflectance split of the OpenGL scene
// (metal surfaces reflect in their own colour), and on request the surface's texture picture,
// built from its channels by the texture builder and written as a JPEG file.
#include "render/export_material.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "render/ogl.h"
#include "render/ogl_scene.h"
#include "render/rgb_image.h"
#include "render/texture_size.h"
#include "textures/textures.h"

namespace {

const char kNoPicture[] = "default.bmp";
const double kLeastTile = 1e-8;

// A channel's picture name as a string (the field holds no terminator when it is full).
void ChannelName(const char* field, char out[kBitmapNameSize + 1]) {
  memcpy(out, field, kBitmapNameSize);
  out[kBitmapNameSize] = 0;
}

bool IsNoPicture(const char* name) { return _stricmp(name, kNoPicture) == 0; }

// The picture of the texture folder by that name, or null.
RgbImage* ReadChannelPicture(const char* name) {
  if (!name || !*name) return nullptr;
  const char* folder = GetTextureFolder(nullptr);
  char path[MAX_PATH];
  int n = snprintf(path, sizeof path, "%s%s", folder ? folder : "", name);
  if (n <= 0 || n >= (int)sizeof path) return nullptr;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return nullptr;
  return ReadBmpImage(path);
}

double TileOrOne(double v) { return v < kLeastTile ? 1 : v; }

// The texels of the builder as a picture the JPEG writer takes: colour without its alpha, or
// grey.
RgbImage* TexelsAsPicture(const TexelRequest& r) {
  const int bpp = r.components >= 3 ? 3 : 1;
  RgbImage* image = NewImage(r.width, r.height, bpp);
  if (!image) return nullptr;
  const int64_t n = (int64_t)r.width * r.height;
  for (int64_t i = 0; i < n; ++i)
    memcpy(image->pixels + i * bpp, r.texels + i * r.components, (size_t)bpp);
  return image;
}

}  // namespace

int ExportSurfaceMaterial(const SurfaceRecord* record, int colourCode, const char* jpegPath,
                          double* out) {
  if (!record || !out) return 0;
  const double t = record->reflectShare;
  const double opacity = record->surfaceFlags != 0 ? 1.0 : 1.0 - t;
  if (colourCode < 0) colourCode = (int)FlipCodeLightness((ColorCode)record->reflectColor);
  double rgb[3] = {0, 0, 0};
  ColoroidToRGB((ColorCode)colourCode, rgb);

  char name1[kBitmapNameSize + 1], name2[kBitmapNameSize + 1], name3[kBitmapNameSize + 1];
  RgbImage* picture2 = nullptr;
  RgbImage* picture3 = nullptr;
  bool keep1 = false;
  if (jpegPath) {
    ChannelName(record->transpBitmap, name3);
    ChannelName(record->bumpBitmap, name1);
    ChannelName(record->reflectBitmap, name2);
    const bool keep3 = opacity >= 0.01 && !IsNoPicture(name3);
    keep1 = record->bumpHeight >= 0.01 && !IsNoPicture(name1);
    const bool keep2 = keep3 || keep1 || !IsNoPicture(name2);
    picture2 = keep2 ? ReadChannelPicture(name2) : nullptr;
    picture3 = keep3 ? ReadChannelPicture(name3) : nullptr;
    if (picture2 && picture3 &&
        (picture3->width > picture2->width || picture3->height > picture2->height)) {
      FreeImage(picture3);
      picture3 = nullptr;
    }
  }
  const bool texturePresent = picture2 || picture3;

  // the tile size of the texture's own channel
  double tileX = 0, tileY = 0;
  const bool ownTile = GetSurfaceTextureSize(record, &tileX, &tileY) != 0;
  if (!ownTile) {
    const bool third = !picture2 && picture3;
    tileX = third ? record->transpSizeX : record->reflectSizeX;
    tileY = third ? record->transpSizeY : record->reflectSizeY;
  }
  tileX = TileOrOne(tileX);
  tileY = TileOrOne(tileY);

  // the reflectance split, as the display lists make it
  double d, s;
  SurfaceShares(record, &d, &s);
  float mix = record->reflectMode != 0 ? 0.0f : record->reflectColorShare;
  const double alpha = picture3 ? 1.0 : t;
  for (int c = 0; c < 3; ++c) {
    out[kMaterialAmbient + c] = out[kMaterialDiffuse + c] = d * rgb[c];
    out[kMaterialSpecular + c] = record->metal ? rgb[c] : s;
  }
  out[kMaterialAmbient + 3] = out[kMaterialDiffuse + 3] = out[kMaterialSpecular + 3] = alpha;
  out[kMaterialShininess] = record->highT * 128.0;
  if (jpegPath && texturePresent && picture2)
    for (int c = 0; c < 3; ++c) out[kMaterialAmbient + c] = out[kMaterialDiffuse + c] = 1;
  if (!jpegPath || !texturePresent) {
    FreeImage(picture2);
    FreeImage(picture3);
    return 0;
  }

  // the bump channel goes into the colour texture as the OpenGL scene merges it
  RgbImage* picture1 = keep1 ? ReadChannelPicture(name1) : nullptr;
  const OglTextureInput keptInput = OglTexInput;
  const uint8_t keptBump = OglScene.bump;
  OglScene.bump = 0;
  OglTexInput.bumpPicture = picture1;
  OglTexInput.bumpShift = keep1 ? record->bumpHeight : 0;

  int32_t width = 0, height = 0;
  TextureSizeFor(picture2, picture3, &width, &height);
  if (ownTile) {
    if (picture3)
      picture3 = ResamplePicture(picture3, (int32_t)(width * record->transpSizeX / tileX),
                                 (int32_t)(height * record->transpSizeY / tileY));
    if (picture1)
      OglTexInput.bumpPicture = picture1 =
          ResamplePicture(picture1, (int32_t)(width * record->bumpSizeX / tileX),
                          (int32_t)(height * record->bumpSizeY / tileY));
  }
  TexelRequest request = {};
  request.transparency = (float)opacity;
  request.weight = &mix;
  request.gradient = kGradientNone;
  request.width = width;
  request.height = height;
  int written = 0;
  if (BuildTexels(picture2, picture3, rgb, record->reflectMode != 0, &request) &&
      request.texels) {
    RgbImage* image = TexelsAsPicture(request);
    if (image) written = WriteJpegImage(image, jpegPath) ? 1 : 0;
    FreeImage(image);
    Free(request.texels);
  }
  OglTexInput = keptInput;
  OglScene.bump = keptBump;
  FreeImage(picture1);
  FreeImage(picture2);
  FreeImage(picture3);
  return written;
}
