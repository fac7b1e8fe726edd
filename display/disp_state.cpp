// The display state and its device contexts: the drawing area with its buffers, the named
// screen rectangles, and the stack of display DCs that lets drawing routines nest (eight deep;
// a ninth is refused). Owns Disp, DispCfg and the DC stack.
#include "display/disp_device.h"

#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"

DispState Disp = {};
DispConfig DispCfg = {};
DispDCState DispDC = {nullptr, nullptr, nullptr, nullptr, R2_COPYPEN, 0, 0, 0, nullptr};
int32_t DispDCDepth = 0;
DispDCState DispDCStack[kDispDCStackSize];

// ---- rectangles ----------------------------------------------------------------------------

void EmptyRect(ScreenRect* rect) { *rect = ScreenRect{0, 0, 0, 0}; }

int IsEmptyRect(const ScreenRect* rect) {
  return rect->left < rect->right && rect->top < rect->bottom ? 0 : 1;
}

int IsViewRect(const ScreenRect* rect) {
  return rect->left == Disp.view.left && rect->top == Disp.view.top &&
                 rect->right == Disp.view.right && rect->bottom == Disp.view.bottom
             ? 1
             : 0;
}

void UnionRect16(ScreenRect* rect, const ScreenRect* other) {
  if (IsEmptyRect(other)) return;
  if (IsEmptyRect(rect)) {
    *rect = *other;
    return;
  }
  if (other->left < rect->left) rect->left = other->left;
  if (other->top < rect->top) rect->top = other->top;
  if (other->right > rect->right) rect->right = other->right;
  if (other->bottom > rect->bottom) rect->bottom = other->bottom;
}

int RectNotInside(const ScreenRect* a, const ScreenRect* b) {
  if (IsEmptyRect(a)) return 0;
  if (IsEmptyRect(b)) return 1;
  return a->left >= b->left && a->top >= b->top && a->right <= b->right && a->bottom <= b->bottom
             ? 0
             : 1;
}

static int32_t ClampInt(int32_t v, int32_t low, int32_t high) {
  return v < low ? low : v > high ? high : v;
}

void ClipWinRect(ScreenRect* out, const RECT* rect) {
  out->left = ClampInt(rect->left, Disp.viewLeft, Disp.viewRight);
  out->right = ClampInt(rect->right, Disp.viewLeft, Disp.viewRight);
  out->top = ClampInt(rect->top, Disp.viewTop, Disp.viewBottom);
  out->bottom = ClampInt(rect->bottom, Disp.viewTop, Disp.viewBottom);
}

// The box (x0, y0) .. (x1, y1) of a segment, inclusive, clamped into the view; merged into rect.
static void MergeSegmentBox(ScreenRect* rect, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  if (x0 >= Disp.viewRight || x1 < Disp.viewLeft) return;
  if (y0 >= Disp.viewBottom || y1 < Disp.viewTop) return;
  if (x0 < Disp.viewLeft) x0 = Disp.viewLeft;
  if (y0 < Disp.viewTop) y0 = Disp.viewTop;
  if (x1 > Disp.viewRight - 1) x1 = Disp.viewRight - 1;
  if (y1 > Disp.viewBottom - 1) y1 = Disp.viewBottom - 1;
  ScreenRect box = {x0, y0, x1 + 1, y1 + 1};
  UnionRect16(rect, &box);
}

// A screen coordinate truncated towards zero; far outside the int32 range it lies outside the
// view anyway.
static int32_t TruncCoord(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return (int32_t)v;
}

void ExtendRectBySegment(ScreenRect* rect, const double p[2], const double q[2]) {
  double xl = p[0] < q[0] ? p[0] : q[0], xh = p[0] < q[0] ? q[0] : p[0];
  double yl = p[1] < q[1] ? p[1] : q[1], yh = p[1] < q[1] ? q[1] : p[1];
  MergeSegmentBox(rect, TruncCoord(xl), TruncCoord(xh + 1), TruncCoord(yl), TruncCoord(yh + 1));
}

ScreenRect* GetDispRect16(ScreenRect* rect) {
  *rect = Disp.view;
  return rect;
}

// ---- device contexts -----------------------------------------------------------------------

// Pushes the current DC state; false (with the report) when the stack is full.
static bool PushDispDC() {
  if (!DispDC.dc) return true;
  if (DispDCDepth >= kDispDCStackSize) {
    Error(kPlaceDCStack, kMsgDisplayError);
    return false;
  }
  DispDCStack[DispDCDepth++] = DispDC;
  return true;
}

static HDC TakeDispDC(HDC dc) {
  DispDC.dc = dc;
  DispDC.currentPen = nullptr;
  DispDC.savedPen = nullptr;
  DispDC.depthPlane = nullptr;
  DispDC.rop = R2_COPYPEN;
  DispDC.drawMode = 0;
  DispDC.xorDraw = 0;
  DispDC.savedPalette = nullptr;
  if (dc && DispPalette) {
    DispDC.savedPalette = KX_CHECK(SelectPalette(dc, DispPalette, FALSE));
    KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
  }
  return dc;
}

HDC GetDispDC(HWND window) {
  // A ninth nested DC is refused: the outer one stays current and untouched.
  if (!PushDispDC()) return nullptr;
  return TakeDispDC(KX_CHECK(GetDC(window)));
}

HDC BeginDispPaint(HWND window, PAINTSTRUCT* paint) {
  if (!PushDispDC()) return nullptr;
  return TakeDispDC(KX_CHECK(BeginPaint(window, paint)));
}

// Puts back what the line routines and GetDispDC changed on a DC; then the outer state returns.
static void GiveBackDC(HDC dc) {
  if (!dc) return;
  if (DispDC.currentPen && DispDC.savedPen) KX_CHECK(SelectObject(dc, DispDC.savedPen));
  if (DispDC.rop != R2_COPYPEN) KX_CHECK(SetROP2(dc, R2_COPYPEN));
  if (DispDC.savedPalette) KX_CHECK(SelectPalette(dc, DispDC.savedPalette, FALSE));
}

static void PopDispDC() {
  DispDC.dc = nullptr;
  DispDC.currentPen = nullptr;
  DispDC.savedPen = nullptr;
  DispDC.savedPalette = nullptr;
  DispDC.rop = R2_COPYPEN;
  DispDC.drawMode = 0;
  DispDC.xorDraw = 0;
  DispDC.depthPlane = nullptr;
  if (DispDCDepth > 0) DispDC = DispDCStack[--DispDCDepth];
}

void ReleaseDispDC(HWND window, HDC dc) {
  if (!dc) return;  // a refused GetDispDC: nothing was taken
  if (dc != DispDC.dc) Error(kPlaceDCStack, kMsgDisplayError);
  GiveBackDC(dc);
  KX_CHECK(ReleaseDC(window, dc));
  PopDispDC();
}

void EndDispPaint(HWND window, PAINTSTRUCT* paint) {
  if (!paint->hdc) return;
  if (paint->hdc != DispDC.dc) Error(kPlaceDCStack, kMsgDisplayError);
  GiveBackDC(paint->hdc);
  EndPaint(window, paint);
  PopDispDC();
}

// ---- the drawing area ----------------------------------------------------------------------

void FreeDispBuffers() {
  FreeDepthBounds();
  if (Disp.drawBitmap) Free(Disp.drawBitmap);
  Disp.drawBitmap = nullptr;
  Disp.drawPixels = nullptr;
  if (Disp.depthValues && (uint8_t*)Disp.depthValues != Disp.auxBuffer) Free(Disp.depthValues);
  Disp.depthValues = nullptr;
  if (Disp.auxBuffer) Free(Disp.auxBuffer);
  Disp.auxBuffer = nullptr;
  Disp.specialBuffer = nullptr;
}

static void MakeBuffers(int width, int height) {
  FreeDispBuffers();
  DrawBitmap* bitmap = CreateDrawBitmap(width, height, 8, DispCfg.paletteSize, Disp.colourUse);
  if (!bitmap) {
    Error(kPlaceDrawBitmap, kMsgDisplayError);
    return;
  }
  Disp.drawBitmap = bitmap;
  Disp.width = width;
  Disp.height = height;
  Disp.rowBytes = bitmap->rowBytes;
  Disp.drawPixels = bitmap->pixels;
  Disp.bufferSize = Disp.rowBytes * height;
  size_t size = (size_t)Disp.bufferSize;
  if (DispCfg.useAuxBuffer) {
    bool twice = DispCfg.useSpecBuffer || DispCfg.useAuxForZBuffer;
    Disp.auxBuffer = (uint8_t*)Allocate(twice ? 2 * size : size);
    if (!Disp.auxBuffer) {
      DispCfg.useAuxForZBuffer = 0;
      DispCfg.useAuxBuffer = 0;
      DispCfg.useSpecBuffer = 0;
      Warning(kPlaceAuxBuffer, kMsgDisplayMemory);
    } else {
      memset(Disp.auxBuffer, 0, twice ? 2 * size : size);
      if (DispCfg.useSpecBuffer) Disp.specialBuffer = Disp.auxBuffer + size;
    }
  }
  if (DispCfg.useExtraZBuffer) {
    Disp.depthValues = (int16_t*)Allocate(2 * size);
    if (!Disp.depthValues) {
      Warning(kPlaceDepthBuffer, kMsgDisplayMemory);
      DispCfg.useExtraZBuffer = 0;
    }
  } else if (DispCfg.useAuxForZBuffer && Disp.auxBuffer) {
    Disp.depthValues = (int16_t*)Disp.auxBuffer;
  }
}

int SetDispRect(int left, int top, int right, int bottom) {
  if (!DispCfg.initialised) return 0;
  left &= ~1;
  top &= ~1;
  right = (right + 1) & ~1;
  bottom = (bottom + 1) & ~1;
  // A view squeezed to no width or height (panels docked across it) keeps a drawing area of
  // two pixels: no bitmap can be made of none, and there is nothing to show in it anyway.
  if (right < left + 2) right = left + 2;
  if (bottom < top + 2) bottom = top + 2;
  int width = right - left, height = bottom - top;
  if (width != Disp.width || height != Disp.height) {
    if (DispCfg.useBuffer) {
      MakeBuffers(width, height);
    } else {
      Disp.width = width;
      Disp.height = height;
      Disp.rowBytes = width;
      Disp.bufferSize = width * height;
    }
  }
  Disp.viewLeft = left;
  Disp.viewTop = top;
  Disp.viewRight = right;
  Disp.viewBottom = bottom;
  Disp.view = ScreenRect{(int16_t)left, (int16_t)top, (int16_t)right, (int16_t)bottom};
  Disp.clp = Disp.view;
  EmptyRect(&HiliteRect);
  return 1;
}

DispState* SaveDispState(DispState* state) {
  *state = Disp;
  return state;
}

void RestoreDispState(const DispState* state) { Disp = *state; }

void GetDispViewRect(int32_t rect[4]) {
  rect[0] = Disp.viewLeft;
  rect[1] = Disp.viewTop;
  rect[2] = Disp.viewRight;
  rect[3] = Disp.viewBottom;
}

void SetDispViewRect(const int32_t rect[4]) {
  Disp.viewLeft = rect[0];
  Disp.viewTop = rect[1];
  Disp.viewRight = rect[2];
  Disp.viewBottom = rect[3];
}
