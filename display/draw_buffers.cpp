// The off-screen buffers of the view: the drawing bitmap record, storing, restoring and
// clearing the buffers inside the clip rectangle, and copying the picture to the display DC
// (as a DIB, or through a device bitmap, in bands when the device takes no bitmaps over
// 64 KB), with the partial flushes of the dirty rectangles.
#include "display/disp_device.h"

#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"

int32_t FlushRunning = 0;
void (*DemoCaptureHook)(const ScreenRect* rect, int flags) = nullptr;
FlushBandInfo LastFlushBands = {0, 0, 0};
static int FlushQuiet = 0;

int32_t BitmapRowBytes(int width, int bits) { return ((width * bits + 31) & ~31) / 8; }

DrawBitmap* CreateDrawBitmap(int width, int height, int bits, int colourCount, int colourUse) {
  if (width <= 0 || height <= 0 || colourCount < 0 || colourCount > 256) return nullptr;
  int32_t rowBytes = BitmapRowBytes(width, bits);
  size_t head = (sizeof(DrawBitmap) + 15) & ~(size_t)15;
  size_t infoSize = sizeof(BITMAPINFOHEADER) + 4 * (size_t)colourCount;
  size_t pixelsAt = (head + infoSize + 15) & ~(size_t)15;
  size_t total = pixelsAt + (size_t)rowBytes * (size_t)height;
  uint8_t* block = (uint8_t*)Allocate(total);
  if (!block) return nullptr;
  memset(block, 0, pixelsAt);
  DrawBitmap* bitmap = (DrawBitmap*)block;
  bitmap->link = nullptr;
  bitmap->rowBytes = rowBytes;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->info = (BITMAPINFO*)(block + head);
  bitmap->pixels = block + pixelsAt;
  BITMAPINFOHEADER& h = bitmap->info->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = (WORD)bits;
  h.biCompression = BI_RGB;
  h.biClrUsed = (DWORD)colourCount;
  h.biClrImportant = colourUse ? 0 : (DWORD)colourCount;
  if (colourUse) {
    WORD* indexes = (WORD*)bitmap->info->bmiColors;
    for (int i = 0; i < colourCount; ++i) indexes[i] = (WORD)i;
  } else {
    for (int i = 0; i < colourCount; ++i) {
      uint32_t rgb = PaletteEntryRGB(i);
      RGBQUAD& q = bitmap->info->bmiColors[i];
      q.rgbRed = (BYTE)(rgb & 0xff);
      q.rgbGreen = (BYTE)((rgb >> 8) & 0xff);
      q.rgbBlue = (BYTE)((rgb >> 16) & 0xff);
      q.rgbReserved = 0;
    }
  }
  return bitmap;
}

// clp kept within the view; false when nothing remains.
static bool ClipArea(ScreenRect* c) {
  *c = Disp.clp;
  if (c->left < Disp.view.left) c->left = Disp.view.left;
  if (c->top < Disp.view.top) c->top = Disp.view.top;
  if (c->right > Disp.view.right) c->right = Disp.view.right;
  if (c->bottom > Disp.view.bottom) c->bottom = Disp.view.bottom;
  return !IsEmptyRect(c);
}

static void TraceBufferOp(const char* name, const char* enter) {
  const ScreenRect& c = Disp.clp;
  TraceToWindowMasked(8, "%s (%3d,%3d,%3d,%3d)\n", name, c.left, c.top, c.right, c.bottom);
  TraceMasked(1, enter, c.left, c.top, c.right, c.bottom);
}

// Copies the bytes of clp between two planes (and zeroes the special tags there).
static void CopyArea(uint8_t* to, const uint8_t* from) {
  ScreenRect c;
  if (!ClipArea(&c)) return;
  if (IsViewRect(&c)) {
    memcpy(to, from, (size_t)Disp.bufferSize);
    if (DispCfg.useSpecBuffer && Disp.specialBuffer)
      memset(Disp.specialBuffer, 0, (size_t)Disp.bufferSize);
    return;
  }
  size_t n = (size_t)(c.right - c.left);
  for (int32_t y = c.top; y < c.bottom; ++y) {
    size_t at = (size_t)BufferRow(y) * (size_t)Disp.rowBytes + (size_t)c.left;
    memcpy(to + at, from + at, n);
    if (DispCfg.useSpecBuffer && Disp.specialBuffer) memset(Disp.specialBuffer + at, 0, n);
  }
}

void StoreBuffer() {
  TraceBufferOp("StoreBuffer", "> StoreBuffer clp(%3d,%3d,%3d,%3d)\n");
  if (DispCfg.useAuxBuffer && Disp.auxBuffer && Disp.drawPixels)
    CopyArea(Disp.auxBuffer, Disp.drawPixels);
  TraceMasked(1, "< StoreBuffer\n");
}

void RestoreBuffer() {
  TraceBufferOp("RestrBuffer", "> RestoreBuffer\n");
  if (DispCfg.useAuxBuffer && Disp.auxBuffer && Disp.drawPixels)
    CopyArea(Disp.drawPixels, Disp.auxBuffer);
  TraceMasked(1, "< RestoreBuffer\n");
}

void ClearBuffer(int index) {
  TraceBufferOp("ClearBuffer", "> ClearBuffer clp(%3d,%3d,%3d,%3d)\n");
  EndDepthBounds();  // depths put back: no longer bounded
  ScreenRect c;
  if (!DispCfg.useBuffer || !Disp.drawPixels || !ClipArea(&c)) {
    TraceMasked(1, "< ClearBuffer\n");
    return;
  }
  // A depth block of its own is cleared also in a view without depths: the depth-tested
  // constructor lines of lights are drawn there too and must not meet the depths of an earlier
  // picture. Depths kept in the auxiliary buffer are cleared only while the view uses them;
  // otherwise that memory holds the stored image and the special tags.
  bool ownDepths = Disp.depthValues && (uint8_t*)Disp.depthValues != Disp.auxBuffer;
  bool depth = Disp.depthValues && (Disp.depthBuffer || ownDepths);
  bool special = Disp.specialBuffer && DispCfg.useSpecBuffer &&
                 (!Disp.depthBuffer || DispCfg.useExtraZBuffer);
  if (IsViewRect(&c)) {
    memset(Disp.drawPixels, index, (size_t)Disp.bufferSize);
    if (depth) memset(Disp.depthValues, 0x7f, 2 * (size_t)Disp.bufferSize);
    if (special) memset(Disp.specialBuffer, 0, (size_t)Disp.bufferSize);
    EmptyRect(&HiliteRect);
    EmptyRect(&RubberRect);
    EmptyRect(&ConstrRect);
    HilightPresent = 0;
  } else {
    size_t n = (size_t)(c.right - c.left);
    for (int32_t y = c.top; y < c.bottom; ++y) {
      size_t at = (size_t)BufferRow(y) * (size_t)Disp.rowBytes + (size_t)c.left;
      memset(Disp.drawPixels + at, index, n);
      if (depth) memset(Disp.depthValues + at, 0x7f, 2 * n);
      if (special) memset(Disp.specialBuffer + at, 0, n);
    }
  }
  TraceMasked(1, "< ClearBuffer\n");
}

int32_t FlushBandHeight(int32_t rowBytes, int32_t h) {
  int32_t band = rowBytes > 0 ? 65536 / rowBytes : h;
  if (band > h) band = h;
  if (band < 1) band = 1;
  return band;
}

// The header of the buffer's rows as top-down palette-index rows (the order without UseDib).
struct IndexBitmapInfo {
  BITMAPINFOHEADER header;
  WORD indexes[256];
};

static void MakeTopDownInfo(IndexBitmapInfo* info, int32_t rows) {
  memset(info, 0, sizeof *info);
  info->header.biSize = sizeof(BITMAPINFOHEADER);
  info->header.biWidth = Disp.rowBytes;
  info->header.biHeight = -rows;
  info->header.biPlanes = 1;
  info->header.biBitCount = 8;
  info->header.biCompression = BI_RGB;
  info->header.biClrUsed = 256;
  for (int i = 0; i < 256; ++i) info->indexes[i] = (WORD)i;
}

// Copies rows [y, y + rows) of the buffer through a device bitmap of `bandRows` rows.
static void BlitRows(HDC memory, HBITMAP bitmap, IndexBitmapInfo* info, const ScreenRect& c,
                     int32_t y, int32_t rows) {
  info->header.biHeight = -rows;
  const uint8_t* from = Disp.drawPixels + (size_t)y * (size_t)Disp.rowBytes;
  KX_CHECK(SetDIBits(memory, bitmap, 0, (UINT)rows, from, (BITMAPINFO*)info, DIB_PAL_COLORS));
  KX_CHECK(BitBlt(DispDC.dc, c.left, y, c.right - c.left, rows, memory, c.left, 0, SRCCOPY));
}

static void FlushThroughDevice(const ScreenRect& c) {
  HDC dc = DispDC.dc;
  int32_t w = c.right - c.left, h = c.bottom - c.top;
  HDC memory = KX_CHECK(CreateCompatibleDC(dc));
  if (!memory) return;
  HPALETTE oldPalette = nullptr;
  if (DispPalette) oldPalette = KX_CHECK(SelectPalette(memory, DispPalette, FALSE));
  IndexBitmapInfo info;
  if (DispCfg.largeBitmapCaps) {
    MakeTopDownInfo(&info, Disp.height);
    HBITMAP bitmap = KX_CHECK(CreateCompatibleBitmap(dc, Disp.rowBytes, Disp.height));
    if (bitmap) {
      KX_CHECK(SetDIBits(memory, bitmap, 0, (UINT)Disp.height, Disp.drawPixels,
                         (BITMAPINFO*)&info, DIB_PAL_COLORS));
      HGDIOBJ old = KX_CHECK(SelectObject(memory, bitmap));
      KX_CHECK(BitBlt(dc, c.left, c.top, w, h, memory, c.left, c.top, SRCCOPY));
      KX_CHECK(SelectObject(memory, old));
      KX_CHECK(DeleteObject(bitmap));
    }
    LastFlushBands = FlushBandInfo{1, h, h};
  } else {
    int32_t band = FlushBandHeight(Disp.rowBytes, h);
    MakeTopDownInfo(&info, band);
    HBITMAP bitmap = KX_CHECK(CreateCompatibleBitmap(dc, Disp.rowBytes, band));
    if (bitmap) {
      HGDIOBJ old = KX_CHECK(SelectObject(memory, bitmap));
      int32_t done = 0, bands = 0;
      for (; done + band < h; done += band, ++bands)
        BlitRows(memory, bitmap, &info, c, c.top + done, band);
      BlitRows(memory, bitmap, &info, c, c.top + done, h - done);
      LastFlushBands = FlushBandInfo{bands + 1, band, h - done};
      KX_CHECK(SelectObject(memory, old));
      KX_CHECK(DeleteObject(bitmap));
    }
  }
  if (oldPalette) KX_CHECK(SelectPalette(memory, oldPalette, FALSE));
  KX_CHECK(DeleteDC(memory));
}

static int32_t FlushDelayMs = 0;

void SetFlushDelay(int32_t ms) { FlushDelayMs = ms; }

void FlushBuffer() {
  const ScreenRect& k = Disp.clp;
  if (!FlushQuiet) {
    TraceToWindowMasked(8, "%s (%3d,%3d,%3d,%3d)\n", "FlushBuffer", k.left, k.top, k.right,
                        k.bottom);
    TraceMasked(1, "> FlushBuffer(%3d,%3d,%3d,%3d)\n", k.left, k.top, k.right, k.bottom);
  }
  // the demo recorder, while it captures the screen, notes what is about to be copied
  if (DemoCaptureHook) DemoCaptureHook(&Disp.clp, 0);
  if (!DispDC.dc) {
    TraceToWindowMasked(16, "FlushBuffer: no DispDC\n");
    return;
  }
  if (FlushDelayMs > 0) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < (DWORD)FlushDelayMs) {
    }
  }
  ScreenRect c;
  if (Disp.drawPixels && Disp.drawBitmap && ClipArea(&c)) {
    int32_t w = c.right - c.left, h = c.bottom - c.top;
    if (DispCfg.useDib) {
      KX_CHECK_NOT(StretchDIBits(DispDC.dc, c.left, c.top, w, h, c.left, Disp.viewBottom - c.bottom,
                                 w, h, Disp.drawPixels, Disp.drawBitmap->info,
                                 Disp.colourUse ? DIB_PAL_COLORS : DIB_RGB_COLORS, SRCCOPY),
                   (int)GDI_ERROR);
    } else {
      FlushThroughDevice(c);
    }
  }
  if (!FlushQuiet) TraceMasked(1, "< FlushBuffer\n");
}

// Copies one rectangle quietly with clp set to it.
static void FlushRect(const ScreenRect* rect) {
  ScreenRect kept = Disp.clp;
  Disp.clp = *rect;
  FlushQuiet = 1;
  FlushBuffer();
  FlushQuiet = 0;
  Disp.clp = kept;
}

void FlushAuxRect() {
  if (DispCfg.useSpecBuffer) FlushRect(&AuxRect);
  EmptyRect(&AuxRect);
}

void FlushHiliteRect() {
  if (!IsEmptyRect(&HiliteRect)) FlushRect(&HiliteRect);
}

void FlushRubberRect(int emptyIt) {
  if (FlushRunning) return;
  if (!IsEmptyRect(&RubberRect) && DispCfg.useSpecBuffer) {
    FlushRect(&RubberRect);
    if (emptyIt) EmptyRect(&RubberRect);
  }
  FlushRequest &= ~OUT_RU;
}

void FlushDrawnRect() {
  if (IsEmptyRect(&DrawnRect) || !DispCfg.useBuffer) return;
  ScreenRect kept = Disp.clp;
  Disp.clp = DrawnRect;
  StoreBuffer();
  Disp.clp = kept;
  FlushRect(&DrawnRect);
  EmptyRect(&DrawnRect);
}
