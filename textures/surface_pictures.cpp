// The picture of a surface drawn into a rectangle of a device context: the texture's bitmap
// tinted with a colour code (the picture generated for that code) or, for code -1, the
// texture's own picture, read from the texture folder, checked and drawn 1:1 centred and
// clipped through DrawDib. The colour cells of the colour bar and of the library dialogs show
// textures so.
#include "textures/textures.h"

#include "core/core.h"
#include "core/sys_check.h"

#include <vfw.h>

static const int32_t kMostSide = 0x8000;  // larger pictures are not texture pictures

// The DrawDib handle of the open texture dialogs (a dialog opened from another one shares
// it); pictures drawn while it is null open one of their own for the drawing.
static HDRAWDIB DrawDibHandle = nullptr;
static int DrawDibUsers = 0;

void OpenPreviewDrawDib() {
  ++DrawDibUsers;
  if (!DrawDibHandle) DrawDibHandle = DrawDibOpen();
  if (!DrawDibHandle) TraceToFile("DrawDibOpen failed: previews are drawn with a handle each\n");
}

void ClosePreviewDrawDib() {
  if (DrawDibUsers > 0) --DrawDibUsers;
  if (DrawDibUsers > 0 || !DrawDibHandle) return;
  DrawDibClose(DrawDibHandle);
  DrawDibHandle = nullptr;
}

int PreviewDrawDibOpen() { return DrawDibHandle != nullptr; }

// The size of the colour table of a checked header, in entries.
static uint32_t ColourEntries(const BITMAPINFOHEADER* h) {
  if (h->biBitCount > 8) return 0;
  uint32_t all = 1u << h->biBitCount;
  return h->biClrUsed == 0 || h->biClrUsed > all ? all : h->biClrUsed;
}

const uint8_t* BmpPixelBits(const void* block, size_t size) {
  if (!block || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(block);
  if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size) return nullptr;
  if (h->biPlanes != 1 || h->biCompression != BI_RGB) return nullptr;
  int bits = h->biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  int64_t width = h->biWidth, height = h->biHeight < 0 ? -(int64_t)h->biHeight : h->biHeight;
  if (width <= 0 || width > kMostSide || height <= 0 || height > kMostSide) return nullptr;
  size_t table = (size_t)ColourEntries(h) * sizeof(RGBQUAD);
  size_t row = (((size_t)width * bits + 31) / 32) * 4;
  size_t offset = h->biSize + table;
  if (offset > size || row * (size_t)height > size - offset) return nullptr;
  return static_cast<const uint8_t*>(block) + offset;
}

// The picture's file in the texture folder: the one generated for the code, or the texture's
// own for code -1.
static const char* SurfacePicturePath(int surface, int code) {
  char name[kBitmapNameSize];
  if (code >= 0)
    MakeBitmapFileName(surface, code, name);
  else
    MakeTextureFileName(surface, surface, name);
  const char* path = TextureFilePath(name);
  return path && FileExists(path) ? path : nullptr;
}

int DrawBitmapFile(const char* path, HDC dc, const RECT* rect, int stretch, HPALETTE palette) {
  if (!path || !dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  size_t size = 0;
  void* block = ReadBmpFile(path, &size);
  const uint8_t* bits = BmpPixelBits(block, size);
  if (!bits) {
    Free(block);
    return 0;
  }
  const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(block);
  int pictureW = h->biWidth, pictureH = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  int rectW = rect->right - rect->left, rectH = rect->bottom - rect->top;
  // 1:1, centred; a larger picture shows its centre part. Stretched: the whole picture.
  int w = stretch || pictureW > rectW ? rectW : pictureW;
  int h2 = stretch || pictureH > rectH ? rectH : pictureH;
  int x = rect->left + (rectW - w) / 2, y = rect->top + (rectH - h2) / 2;
  int fromW = stretch ? pictureW : w, fromH = stretch ? pictureH : h2;
  int fromLeft = (pictureW - fromW) / 2, fromTop = (pictureH - fromH) / 2;
  HDRAWDIB dd = DrawDibHandle ? DrawDibHandle : DrawDibOpen();
  if (!dd) {
    Free(block);
    return 0;
  }
  if (palette) DrawDibSetPalette(dd, palette);
  // DrawDib counts the source rectangle from the picture's top row
  BOOL drawn = DrawDibDraw(dd, dc, x, y, w, h2, const_cast<BITMAPINFOHEADER*>(h),
                           const_cast<uint8_t*>(bits), fromLeft, fromTop, fromW, fromH, 0);
  if (!drawn) TraceToFile("DrawDibDraw failed on %s\n", path);
  if (palette) DrawDibSetPalette(dd, nullptr);
  if (dd != DrawDibHandle) DrawDibClose(dd);
  Free(block);
  return drawn ? 1 : 0;
}

int DrawSurfaceBitmap(HDC dc, const RECT* rect, int surface, int code, HPALETTE palette) {
  if (!dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  if (surface < 0 || surface == GetDefSurfaceIndex()) return 0;
  return DrawBitmapFile(SurfacePicturePath(surface, code < 0 ? -1 : code), dc, rect, 0, palette);
}
