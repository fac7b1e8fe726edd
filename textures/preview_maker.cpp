// The preview pictures of the texture dialogs made inside the program while no outside
// renderer is part of it: the surface's reflection colour mixed with its reflection picture,
// as a flat swatch or as a ball lit from the upper left, written as a 24-bit BMP file. Fills
// the texture dialogs' preview hooks unless the rendering subsystem sets its own.
#include "textures/texture_dialogs.h"

#include "textures/textures.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"

#include <math.h>
#include <string.h>

static const uint32_t kFlatPreview = 0x80000000u;
static const uint8_t kBackground = 192;

// The record's own colour: its stored code has the lightness step reversed.
static void RecordColour(const SurfaceRecord* r, int code, double out[3]) {
  int rgb[3] = {160, 160, 160};
  double lin[3];
  ColorCode c = code >= 0 ? code : FlipCodeLightness(r->reflectColor);
  if (ColoroidToRGB(c, lin)) LinearToRGBArray(lin, rgb);
  for (int i = 0; i < 3; ++i) out[i] = rgb[i];
}

static bool WriteBmp(const char* path, const uint8_t* bits, int size) {
  uint32_t row = ((uint32_t)size * 3 + 3) & ~3u;
  BITMAPFILEHEADER f = {};
  BITMAPINFOHEADER h = {};
  f.bfType = 0x4D42;
  f.bfOffBits = sizeof f + sizeof h;
  f.bfSize = f.bfOffBits + row * (uint32_t)size;
  h.biSize = sizeof h;
  h.biWidth = size;
  h.biHeight = size;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = row * (uint32_t)size;
  HANDLE out = KX_CHECK_NOT(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr),
                            INVALID_HANDLE_VALUE);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = WriteFile(out, &f, sizeof f, &put, nullptr) && put == sizeof f &&
            WriteFile(out, &h, sizeof h, &put, nullptr) && put == sizeof h &&
            WriteFile(out, bits, h.biSizeImage, &put, nullptr) && put == h.biSizeImage;
  KX_CHECK(CloseHandle(out));
  if (!ok) RemoveFile(path);
  return ok;
}

// The reflection picture stretched over the preview into the bottom-up rows; false when the
// record names none or it cannot be drawn.
static bool PaintPicture(const SurfaceRecord* r, uint8_t* bits, int size) {
  char name[kBitmapNameSize + 1];
  lstrcpynA(name, r->reflectBitmap, kBitmapNameSize);
  const char* path = name[0] ? TextureFilePath(name) : nullptr;
  if (!path || !FileExists(path)) return false;
  char full[MAX_PATH];
  lstrcpynA(full, path, sizeof full);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* dib = nullptr;
  HDC dc = KX_CHECK(CreateCompatibleDC(nullptr));
  if (!dc) return false;
  HBITMAP section = KX_CHECK(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &dib, nullptr, 0));
  bool drawn = false;
  if (section) {
    HGDIOBJ old = SelectObject(dc, section);
    RECT all = {0, 0, size, size};
    drawn = DrawBitmapFile(full, dc, &all, 1, nullptr) != 0;
    GdiFlush();
    if (drawn) memcpy(bits, dib, (((size_t)size * 3 + 3) & ~(size_t)3) * (size_t)size);
    SelectObject(dc, old);
    KX_CHECK(DeleteObject(section));
  }
  KX_CHECK(DeleteDC(dc));
  return drawn;
}

static int MakePreview(const char* path, int size, const SurfaceRecord* r, int code) {
  if (!path || !r || size <= 0 || size > 2048) return 0;
  size_t row = ((size_t)size * 3 + 3) & ~(size_t)3;
  uint8_t* bits = (uint8_t*)Allocate(row * (size_t)size);
  if (!bits) return 0;
  double colour[3];
  RecordColour(r, code, colour);
  bool picture = r->reflectColorShare < kShareHigh && PaintPicture(r, bits, size);
  double share = picture ? r->reflectColorShare : 1.0;
  bool flat = ((uint32_t)r->surfaceFlags & kFlatPreview) != 0;
  double specular = 1.0 - r->diffuse - r->plasticity;
  // the light from the upper left and in front
  const double L[3] = {-0.45, 0.55, 0.70};
  double ln = sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
  for (int y = 0; y < size; ++y) {
    uint8_t* p = bits + row * (size_t)y;
    for (int x = 0; x < size; ++x, p += 3) {
      double base[3];
      for (int i = 0; i < 3; ++i) base[i] = share * colour[i] + (1 - share) * p[2 - i];
      double light = 1.0, shine = 0.0;
      if (!flat) {
        double nx = (2.0 * x + 1) / size - 1, ny = (2.0 * y + 1) / size - 1;  // y up (bottom-up)
        double r2 = nx * nx + ny * ny;
        if (r2 > 1) {
          p[0] = p[1] = p[2] = kBackground;
          continue;
        }
        double nz = sqrt(1 - r2);
        double d = (nx * L[0] + ny * L[1] + nz * L[2]) / ln;
        if (d < 0) d = 0;
        light = 0.25 + 0.75 * d;
        // the mirror direction of the light seen from the front
        double rz = 2 * d * nz - L[2] / ln;
        shine = rz > 0 ? pow(rz, 24) * specular * r->reflectShare : 0;
      }
      for (int i = 0; i < 3; ++i) {
        double v = base[i] * light + 255 * shine;
        p[2 - i] = (uint8_t)(v > 255 ? 255 : v < 0 ? 0 : v);
      }
    }
  }
  int ok = WriteBmp(path, bits, size) ? 1 : 0;
  Free(bits);
  return ok;
}

int MakeSurfacePreview(const char* path, int size, const SurfaceRecord* record) {
  return MakePreview(path, size, record, -1);
}

// The selection dialog's preview: its chosen texture with the colour (-1: its own).
static int RenderSelected(const char* path, int size, HWND) {
  int colour = -1, id = -1;
  GetSurfSelResult(&colour, &id, nullptr);
  SurfaceRecord* r = ReadSurfaceRecords(1, &id);
  int ok = r ? MakePreview(path, size, r, colour) : 0;
  Free(r);
  return ok;
}

static int RenderRecord(const char* path, int size, const SurfaceRecord* record, HWND) {
  return MakeSurfacePreview(path, size, record);
}

SurfacePreviewHookTable SurfacePreviewHooks = {RenderSelected, nullptr, RenderRecord};
