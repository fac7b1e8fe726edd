// The batch that makes the pictures of tinted textures for the colour tables: each picture is
// the texture's colour bitmap (else its own preview picture) scaled to the size and mixed with
// the surface colour by the colour share of its material, written as a 24-bit BMP file into
// the texture folder. Owns the batch's count and its wait cursor.
#include "render/render.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "textures/textures.h"

#include <string.h>

static int BitmapRowBytes24(int width) { return ((width * 3 + 3) / 4) * 4; }

static int BatchCount = 0;
static HCURSOR BatchCursor = nullptr;

void BeginTextureBatch(int n) {
  BatchCount = n > 0 ? n : 0;
  BatchCursor = SetCursor(KX_CHECK(LoadCursorA(nullptr, IDC_WAIT)));
}

void EndTextureBatch() {
  if (BatchCount > 0 || BatchCursor) SetCursor(BatchCursor);
  BatchCursor = nullptr;
  BatchCount = 0;
}

// The source picture of a surface: its colour bitmap, or its own preview picture. A block of
// ReadBmpFile (the caller frees it), or none.
static void* SourcePicture(int surface, const SurfaceRecord* record, size_t* size) {
  char name[kBitmapNameSize];
  if (record) {
    memcpy(name, record->reflectBitmap, sizeof name);
    name[kBitmapNameMax] = 0;
    const char* path = TextureFilePath(name);
    void* block = path && FileExists(path) ? ReadBmpFile(path, size) : nullptr;
    if (block) return block;
  }
  MakeTextureFileName(surface, surface, name);
  const char* path = TextureFilePath(name);
  return path && FileExists(path) ? ReadBmpFile(path, size) : nullptr;
}

// The picture scaled into size x size pixels of 24 bits, rows top first (blue, green, red).
static uint8_t* ScaledPixels(const void* block, size_t blockSize, int size) {
  const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(block);
  if (blockSize < sizeof *h || h->biSize < sizeof *h || h->biWidth <= 0 || h->biHeight == 0 ||
      h->biCompression != BI_RGB || h->biBitCount > 32)
    return nullptr;
  int colours = h->biBitCount <= 8 ? (h->biClrUsed ? (int)h->biClrUsed : 1 << h->biBitCount) : 0;
  size_t offset = h->biSize + (size_t)colours * sizeof(RGBQUAD);
  size_t row = (((size_t)h->biWidth * h->biBitCount + 31) / 32) * 4;
  size_t height = h->biHeight < 0 ? (size_t)-(int64_t)h->biHeight : (size_t)h->biHeight;
  if (offset > blockSize || row * height > blockSize - offset) return nullptr;
  BITMAPINFO target;
  memset(&target, 0, sizeof target);
  target.bmiHeader.biSize = sizeof target.bmiHeader;
  target.bmiHeader.biWidth = size;
  target.bmiHeader.biHeight = -size;
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 24;
  target.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = KX_CHECK(CreateCompatibleDC(nullptr));
  HBITMAP section = dc ? KX_CHECK(CreateDIBSection(dc, &target, DIB_RGB_COLORS, &bits, nullptr, 0))
                       : nullptr;
  uint8_t* pixels = nullptr;
  if (section) {
    HGDIOBJ kept = KX_CHECK(SelectObject(dc, section));
    SetStretchBltMode(dc, COLORONCOLOR);
    int drawn = KX_CHECK(StretchDIBits(dc, 0, 0, size, size, 0, 0, h->biWidth, (int)height,
                                       static_cast<const uint8_t*>(block) + offset,
                                       static_cast<const BITMAPINFO*>(block), DIB_RGB_COLORS,
                                       SRCCOPY));
    GdiFlush();
    size_t bytes = (size_t)BitmapRowBytes24(size) * size;
    if (drawn > 0) pixels = static_cast<uint8_t*>(Allocate((uint32_t)bytes));
    if (pixels) memcpy(pixels, bits, bytes);
    KX_CHECK(SelectObject(dc, kept));
    KX_CHECK(DeleteObject(section));
  }
  if (dc) KX_CHECK(DeleteDC(dc));
  return pixels;
}

// Each pixel mixed with the colour: (1 - share) of the pixel and share of the colour lit by the
// pixel's lightness.
static void TintPixels(uint8_t* pixels, int size, int code, double share) {
  double linear[3];
  int rgb[3];
  if (code < 0 || share <= 0.0 || !ColoroidToRGB(code, linear)) return;
  LinearToRGBArray(linear, rgb);
  if (share > 1.0) share = 1.0;
  for (int y = 0; y < size; ++y) {
    uint8_t* p = pixels + (size_t)y * BitmapRowBytes24(size);
    for (int x = 0; x < size; ++x, p += 3) {
      double light = (p[2] * 0.30 + p[1] * 0.59 + p[0] * 0.11) / 255.0;
      for (int c = 0; c < 3; ++c) {
        double colour = rgb[2 - c] * light;  // blue, green, red
        double v = p[c] * (1.0 - share) + colour * share;
        p[c] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
      }
    }
  }
}

// Writes the rows (top first) as a bottom-up 24-bit BMP file; a failed file is deleted.
static int WritePixels(const char* path, const uint8_t* pixels, int size) {
  int rowBytes = BitmapRowBytes24(size);
  BmpFileHeader file = {0x4D42, 0, 0, 0, (uint32_t)(sizeof(BmpFileHeader) + sizeof(BITMAPINFOHEADER))};
  file.size = file.offset + (uint32_t)rowBytes * size;
  BITMAPINFOHEADER info;
  memset(&info, 0, sizeof info);
  info.biSize = sizeof info;
  info.biWidth = size;
  info.biHeight = size;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = (DWORD)rowBytes * size;
  HANDLE f = KX_CHECK_NOT(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr), INVALID_HANDLE_VALUE);
  if (f == INVALID_HANDLE_VALUE) return 0;
  DWORD put = 0;
  bool ok = KX_CHECK(WriteFile(f, &file, sizeof file, &put, nullptr)) && put == sizeof file &&
            KX_CHECK(WriteFile(f, &info, sizeof info, &put, nullptr)) && put == sizeof info;
  for (int y = size - 1; ok && y >= 0; --y)
    ok = KX_CHECK(WriteFile(f, pixels + (size_t)y * rowBytes, (DWORD)rowBytes, &put, nullptr)) &&
         put == (DWORD)rowBytes;
  KX_CHECK(CloseHandle(f));
  if (!ok) KX_CHECK(DeleteFileA(path));
  return ok ? 1 : 0;
}

int BuildTextureBitmap(const char* fileName, int size, int surface, int code, int number,
                       const char* name) {
  if (BatchCount <= 0 || number < 0 || number >= BatchCount || size <= 0 || size > 4096) return 0;
  int id = surface;
  SurfaceRecord* record = ReadSurfaceRecords(1, &id);
  size_t blockSize = 0;
  void* block = SourcePicture(surface, record, &blockSize);
  uint8_t* pixels = block ? ScaledPixels(block, blockSize, size) : nullptr;
  Free(block);
  int made = 0;
  char path[MAX_PATH];
  const char* full = TextureFilePath(fileName);
  if (pixels && full && strlen(full) < sizeof path) {
    lstrcpynA(path, full, (int)sizeof path);
    TintPixels(pixels, size, code, record ? record->reflectColorShare : 0.0);
    made = WritePixels(path, pixels, size);
  }
  TraceToFile("Texture bitmap %d of %d (%s) %s: %s\n", number + 1, BatchCount, name ? name : "",
              fileName ? fileName : "", made ? "made" : "not made");
  Free(pixels);
  Free(record);
  return made;
}
