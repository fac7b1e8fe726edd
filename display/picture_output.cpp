// Picture files of the view: the drawing bitmap written as a BMP file (whole, or cropped to the
// picture rectangle of the Rect tool) with the logical palette as the colour table of 8-bit
// pictures, every write checked; and the shadowed-picture command, which writes the shadowed
// picture to "shadowed.bmp" and shows it. Owns the picture rectangle.
#include "display/disp_device.h"

#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "render/picture_service.h"

namespace {

ScreenRect PictureRect = {0, 0, 0, 0};
int32_t PictureRectSet = 0;

const char kShadowedFile[] = "shadowed.bmp";
const char kShadowedTitle[] = "Shadowed Picture";

bool Put(int32_t file, const void* bytes, uint32_t count) {
  if (count == 0) return true;
  UINT written =
      KX_CHECK_NOT(_lwrite((HFILE)file, static_cast<LPCCH>(bytes), count), (UINT)HFILE_ERROR);
  return written == count;  // HFILE_ERROR never equals a count that fits a file
}

// The area written: the whole bitmap, or the picture rectangle kept inside it.
struct Area {
  int32_t left, top, right, bottom;
  int32_t rowBytes;
  bool cropped;
};

Area AreaOf(const DrawBitmap* bitmap, int bits) {
  Area a = {0, 0, bitmap->width, bitmap->height, bitmap->rowBytes, false};
  if (!PictureRectSet) return a;
  a.cropped = true;
  a.left = PictureRect.left < 0 ? 0 : PictureRect.left;
  a.top = PictureRect.top < 0 ? 0 : PictureRect.top;
  a.right = PictureRect.right > bitmap->width ? bitmap->width : PictureRect.right;
  a.bottom = PictureRect.bottom > bitmap->height ? bitmap->height : PictureRect.bottom;
  if (a.right < a.left) a.right = a.left;
  if (a.bottom < a.top) a.bottom = a.top;
  a.rowBytes = ((bits * (a.right - a.left) + 31) & ~31) / 8;
  return a;
}

// Whether the bitmap keeps its rows top-down: the view's drawing bitmap without UseDib, or a
// bitmap whose header says so.
bool TopDown(const DrawBitmap* bitmap) {
  if (bitmap->info->bmiHeader.biHeight < 0) return true;
  return bitmap == Disp.drawBitmap && !DispCfg.useDib;
}

}  // namespace

int SetPictureRect(const ScreenRect* rect) {
  if (rect) PictureRect = *rect;
  PictureRectSet = rect ? 1 : 0;
  return PictureRectSet;
}

int GetPictureRect(ScreenRect* rect) {
  if (PictureRectSet && rect) *rect = PictureRect;
  return PictureRectSet;
}

DrawBitmap* GetViewBitmap(int32_t) { return Disp.drawBitmap; }

// The BMP of the bitmap into the open file; true when every byte went out.
static bool WriteBitmapFile(int32_t file, const DrawBitmap* bitmap) {
  if (!bitmap || !bitmap->info || !bitmap->pixels) return false;
  BITMAPINFOHEADER info = bitmap->info->bmiHeader;
  const int bits = info.biBitCount;
  if (bits != 8 && bits != 24 && bits != 32) return false;
  const Area a = AreaOf(bitmap, bits);
  const int colours = bits == 8 ? 256 : 0;
  const int32_t rows = a.bottom - a.top;

  // one row is put together at a time: the bytes beyond the bitmap's pixels are written as 0
  uint8_t* work = (uint8_t*)Allocate((size_t)a.rowBytes + 4);
  if (!work) return false;
  RGBQUAD table[256];
  if (colours) {
    for (int i = 0; i < colours; ++i) {
      uint32_t rgb = LogPalette ? PaletteEntryRGB(i) : 0;
      if (LogPalette) table[i] = RGBQUAD{(BYTE)(rgb >> 16), (BYTE)(rgb >> 8), (BYTE)rgb, 0};
      else table[i] = bitmap->info->bmiColors[i];
    }
  }
  info.biWidth = a.cropped ? a.rowBytes * 8 / bits : bitmap->width;
  info.biHeight = rows;
  info.biClrUsed = (DWORD)colours;
  BmpFileHeader head = {0x4D42, 0, 0, 0, 0};
  head.offset = (uint32_t)(sizeof head + sizeof info + 4 * colours);
  head.size = head.offset + (uint32_t)a.rowBytes * (uint32_t)rows;

  bool ok = Put(file, &head, sizeof head) && Put(file, &info, sizeof info) &&
            Put(file, table, 4 * (uint32_t)colours);
  const int bytesPerPixel = bits / 8;
  const int32_t firstByte = a.left * bytesPerPixel;
  const int32_t pixelBytes = bitmap->width * bytesPerPixel;  // of a bitmap row, without pad
  int32_t take = a.rowBytes;
  if (firstByte + take > pixelBytes) take = pixelBytes - firstByte;
  if (take < 0) take = 0;
  const bool topDown = TopDown(bitmap);
  for (int32_t r = 0; ok && r < rows; ++r) {
    int32_t y = a.bottom - 1 - r;  // the area's rows, bottom row first
    int32_t memoryRow = topDown ? y : bitmap->height - 1 - y;
    const uint8_t* from = bitmap->pixels + (size_t)memoryRow * bitmap->rowBytes + firstByte;
    memset(work, 0, (size_t)a.rowBytes);
    memcpy(work, from, (size_t)take);
    ok = Put(file, work, (uint32_t)a.rowBytes);
  }
  Free(work);
  if (!ok) TraceToFile("WriteViewBitmap: a write came short; the picture file is incomplete\n");
  return ok;
}

int WriteViewBitmap(int32_t file, DrawBitmap* bitmap) {
  if (file == HFILE_ERROR) return 0;
  bool ok = WriteBitmapFile(file, bitmap);
  KX_CHECK_NOT(_lclose((HFILE)file), HFILE_ERROR);
  return ok ? 1 : 0;
}

int SaveShadowedPicture() {
  DrawBitmap* picture = RenderShadowedPicture();
  if (!picture) return 0;
  int written = WriteBmpFile(kShadowedFile, picture);
  Free(picture);
  if (written) ShowPicture(kShadowedTitle, kShadowedFile);
  FullRedrawPending = 1;
  KeepMarks = 0;
  if (ViewWindow) {
    KX_CHECK(InvalidateRect(ViewWindow, nullptr, FALSE));
    KX_CHECK(UpdateWindow(ViewWindow));
  }
  return written;
}
