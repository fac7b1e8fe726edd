// The pixel-level machinery under every line of the display: clipping a projected segment at
// the near plane and the clip rectangle, the two line walkers (plain and with depth), the pixel
// routines that write one line pixel into the drawing bitmap and its companion buffers, the
// GDI line routines with their index pens, the layer sweeps and the movie highlight step.
// Owns the line registers and the major-axis flag.
#include "display/disp_device.h"

#include <math.h>
#include <string.h>

#include "core/sys_check.h"

LineRegisters LineReg = {0, 0, 0, 0, 0, 0};
uint8_t MajorAxisY = 0;
uint8_t HilightPresent = 0;
uint8_t RubberKeep = 1;

const double kEdgeOnSlope = 1e10;  // the screen slope of a plane seen edge-on

// Halves go away from zero.
static inline int32_t RoundCoord(double v) {
  return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

// Depths of 30000 or more are stored as 29999, also those that reach 30000 only by rounding.
int16_t DepthValue(double z) {
  if (z >= 29999.5) return 29999;
  double v = z + 0.5;
  if (v < -32768.0) return -32768;
  return (int16_t)v;
}

void SetNearFlag(Vec3* p, int on) {
  uint64_t bits;
  memcpy(&bits, &p->x, sizeof bits);
  bits = on ? (bits | 1) : (bits & ~(uint64_t)1);
  memcpy(&p->x, &bits, sizeof bits);
}

int ClipSegmentAtNear(const Vec3* p, const Vec3* q, double* x1, double* y1, double* z1,
                      double* x2, double* y2, double* z2) {
  int nearP = IsNearPoint(p), nearQ = IsNearPoint(q);
  if (nearP && nearQ) return 0;
  Vec3 a = *p, b = *q;
  if (nearP || nearQ) {
    if (fabs(q->z - p->z) < 1e-8) return 0;
    Vec3* moved = nearP ? &a : &b;
    const Vec3* other = nearP ? q : p;
    double t = -moved->z / (other->z - moved->z);
    moved->x += t * (other->x - moved->x);
    moved->y += t * (other->y - moved->y);
    moved->z = 0;
  }
  *x1 = a.x;
  *y1 = a.y;
  *x2 = b.x;
  *y2 = b.y;
  if (z1) *z1 = a.z;
  if (z2) *z2 = b.z;
  return 1;
}

static bool RegistersFinite(bool withDepth) {
  const LineRegisters& r = LineReg;
  return isfinite(r.x0) && isfinite(r.y0) && isfinite(r.x1) && isfinite(r.y1) &&
         (!withDepth || (isfinite(r.z0) && isfinite(r.z1)));
}

// Cohen-Sutherland against clp (kept within the view), right and bottom edges exclusive. A
// line whose ends are not finite, or become so in the clipping (ends so far out that the
// arithmetic overflows), draws nothing: compared with the edges it would pass as inside and
// be walked without end.
static int ClipRegisters(bool withDepth) {
  if (!RegistersFinite(withDepth)) return 0;
  ScreenRect c = Disp.clp;
  if (c.left < Disp.view.left) c.left = Disp.view.left;
  if (c.top < Disp.view.top) c.top = Disp.view.top;
  if (c.right > Disp.view.right) c.right = Disp.view.right;
  if (c.bottom > Disp.view.bottom) c.bottom = Disp.view.bottom;
  if (c.left >= c.right || c.top >= c.bottom) return 0;
  const double left = c.left, top = c.top, right = c.right - 1, bottom = c.bottom - 1;
  LineRegisters& r = LineReg;
  auto code = [&](double x, double y) {
    int k = y > bottom ? 8 : y < top ? 4 : 0;
    return k + (x > right ? 2 : x < left ? 1 : 0);
  };
  int c0 = code(r.x0, r.y0), c1 = code(r.x1, r.y1);
  for (int guard = 0; (c0 | c1) && guard < 8; ++guard) {
    if (c0 & c1) return 0;
    int k = c0 ? c0 : c1;
    double x, y, z;
    if (k & 12) {
      y = (k & 8) ? bottom : top;
      x = r.x0 + (y - r.y0) * (r.x1 - r.x0) / (r.y1 - r.y0);
      z = withDepth ? r.z0 + (y - r.y0) * (r.z1 - r.z0) / (r.y1 - r.y0) : 0;
    } else {
      x = (k & 2) ? right : left;
      y = r.y0 + (x - r.x0) * (r.y1 - r.y0) / (r.x1 - r.x0);
      z = withDepth ? r.z0 + (x - r.x0) * (r.z1 - r.z0) / (r.x1 - r.x0) : 0;
    }
    if (k == c0) {
      r.x0 = x;
      r.y0 = y;
      if (withDepth) r.z0 = z;
      c0 = code(x, y);
    } else {
      r.x1 = x;
      r.y1 = y;
      if (withDepth) r.z1 = z;
      c1 = code(x, y);
    }
  }
  return (c0 | c1) || !RegistersFinite(withDepth) ? 0 : 1;
}

int ClipLine(const Vec3* p, const Vec3* q) {
  LineRegisters& r = LineReg;
  if (!ClipSegmentAtNear(p, q, &r.x0, &r.y0, &r.z0, &r.x1, &r.y1, &r.z1)) return 0;
  return ClipRegisters(false);
}

int ClipLineZ(const Vec3* p, const Vec3* q) {
  LineRegisters& r = LineReg;
  if (!ClipSegmentAtNear(p, q, &r.x0, &r.y0, &r.z0, &r.x1, &r.y1, &r.z1)) return 0;
  return ClipRegisters(true);
}

void GetClippedLineZ(double out1[3], double out2[3]) {
  out1[0] = LineReg.x0;
  out1[1] = LineReg.y0;
  out1[2] = LineReg.z0;
  out2[0] = LineReg.x1;
  out2[1] = LineReg.y1;
  out2[2] = LineReg.z1;
}

// Orders the registers top to bottom and turns the rows into buffer rows.
static void PrepareWalk() {
  LineRegisters& r = LineReg;
  if (r.y0 > r.y1) {
    double t;
    t = r.x0, r.x0 = r.x1, r.x1 = t;
    t = r.y0, r.y0 = r.y1, r.y1 = t;
    t = r.z0, r.z0 = r.z1, r.z1 = t;
  }
  if (DispCfg.useDib) {
    double b = Disp.viewBottom - 1;
    r.y0 = b - r.y0;
    r.y1 = b - r.y1;
  }
}

// The walk itself; with depth, sx and sy step the depth in z0 along x and y.
template <bool kDepth>
static void Walk(PixelRoutine pixel, double sx, double sy) {
  LineRegisters& r = LineReg;
  const int32_t rb = Disp.rowBytes;
  double dx = r.x1 - r.x0, dy = r.y1 - r.y0;
  if (fabs(dy) > fabs(dx)) {
    MajorAxisY = 1;
    int32_t ys = RoundCoord(r.y0), ye = RoundCoord(r.y1);
    if (ys == ye) return;
    int32_t s = dy < 0 ? -1 : 1, step = dy < 0 ? -rb : rb;
    double m = dy < 0 ? -dx / dy : dx / dy;
    double x = r.x0 + (ys - r.y0) * m;
    int32_t xi = RoundCoord(x);
    if (kDepth) r.z0 += (xi - r.x0) * sx + (ys - r.y0) * sy;
    r.x0 = x;
    double err = x - xi;
    int32_t offset = ys * rb + xi;
    double zy = s * sy;
    for (int32_t y = ys; y != ye;) {
      pixel(xi, y, offset);
      y += s;
      offset += step;
      err += m;
      if (kDepth) r.z0 += zy;
      if (err >= 0.5) {
        err -= 1;
        ++xi;
        ++offset;
        if (kDepth) r.z0 += sx;
      } else if (err <= -0.5) {
        err += 1;
        --xi;
        --offset;
        if (kDepth) r.z0 -= sx;
      }
    }
  } else {
    MajorAxisY = 0;
    int32_t xs = RoundCoord(r.x0), xe = RoundCoord(r.x1);
    if (xs == xe) return;
    int32_t s = dx < 0 ? -1 : 1;
    double m = dx < 0 ? -dy / dx : dy / dx;
    double y = r.y0 + (xs - r.x0) * m;
    int32_t yi = RoundCoord(y);
    if (kDepth) r.z0 += (xs - r.x0) * sx + (yi - r.y0) * sy;
    r.y0 = y;
    double err = y - yi;
    int32_t offset = yi * rb + xs;
    double zx = s * sx;
    for (int32_t x = xs; x != xe;) {
      pixel(x, yi, offset);
      x += s;
      offset += s;
      err += m;
      if (kDepth) r.z0 += zx;
      if (err >= 0.5) {
        err -= 1;
        ++yi;
        offset += rb;
        if (kDepth) r.z0 += sy;
      } else if (err <= -0.5) {
        err += 1;
        --yi;
        offset -= rb;
        if (kDepth) r.z0 -= sy;
      }
    }
  }
}

void WalkLine(PixelRoutine pixel) {
  PrepareWalk();
  Walk<false>(pixel, 0, 0);
}

// The depth steps of a line along its own length: the change of depth per pixel of its major
// axis, none along the minor one. A line on a plane seen edge-on takes its depth so (the plane
// has no depth slopes of its use there, and the line is all that shows of its polygon).
static void OwnDepthSlopes(const LineRegisters& r, double* sx, double* sy) {
  double dx = r.x1 - r.x0, dy = r.y1 - r.y0, dz = r.z1 - r.z0;
  *sx = *sy = 0;
  if (fabs(dy) > fabs(dx))
    *sy = dz / dy;
  else if (dx != 0)
    *sx = dz / dx;
}

void WalkLineZ(PixelRoutine pixel) {
  double sx = 0, sy = 0;
  if (const PLANE* plane = DispDC.depthPlane) {
    sx = plane->viewSlope[0];
    sy = plane->viewSlope[1];
    if (fabs(sx) >= kEdgeOnSlope || fabs(sy) >= kEdgeOnSlope) OwnDepthSlopes(LineReg, &sx, &sy);
  }
  PrepareWalk();
  if (DispCfg.useDib) sy = -sy;
  Walk<true>(pixel, sx, sy);
}

// ---- pixel routines ------------------------------------------------------------------------

static inline int32_t MovieMark(int32_t x, int32_t y) {
  return DispCfg.useMovieHilight ? ((MajorAxisY ? y : x) & 7) >> 1 : 0;
}

static inline void RestorePixel(int32_t offset) {
  Disp.drawPixels[offset] = Disp.auxBuffer[offset];
}

void PutNormalPixel(int32_t, int32_t, int32_t offset) {
  Disp.drawPixels[offset] = (uint8_t)ModeColor[kModeNormal];
}

void PutCurrentPixel(int32_t, int32_t, int32_t offset) {
  Disp.drawPixels[offset] = (uint8_t)DispDC.currentColour;
}

void PutHilightPixel(int32_t x, int32_t y, int32_t offset) {
  Disp.drawPixels[offset] = (uint8_t)(ModeColor[kModeHilight] + MovieMark(x, y));
}

void PutHilightLayer(int32_t x, int32_t y, int32_t offset) {
  uint8_t c = (uint8_t)(ModeColor[kModeHilight] + MovieMark(x, y));
  uint8_t& special = Disp.specialBuffer[offset];
  if (special & 0x80) {
    special = (uint8_t)(c | 0xa0);
  } else {
    special = (uint8_t)(c | 0x20);
    Disp.drawPixels[offset] = c;
  }
}

void PutConstrLayer(int32_t, int32_t, int32_t offset) {
  uint8_t c = (uint8_t)ModeColor[kModeConstr];
  uint8_t& special = Disp.specialBuffer[offset];
  if (special & 0x20) return;
  if (special & 0x80) {
    special = (uint8_t)(c | 0xc0);
  } else {
    special = (uint8_t)(c | 0x40);
    Disp.drawPixels[offset] = c;
  }
}

// Takes the rubber bit away: the layer below shows again.
static inline void DropRubber(int32_t offset) {
  uint8_t& special = Disp.specialBuffer[offset];
  special &= 0x7f;
  if (special & 0x60) {
    Disp.drawPixels[offset] = special & 0x1f;
  } else {
    RestorePixel(offset);
    special = 0;
  }
}

void ToggleRubberLayer(int32_t, int32_t, int32_t offset) {
  uint8_t& special = Disp.specialBuffer[offset];
  if (!(special & 0x80)) {
    special |= 0x80;
    Disp.drawPixels[offset] = (uint8_t)ModeColor[kModeRubber];
  } else if (!RubberKeep) {
    DropRubber(offset);
  }
}

void PutMarkPixel(int32_t, int32_t, int32_t offset) {
  if (!Disp.specialBuffer[offset]) Disp.drawPixels[offset] = (uint8_t)DispDC.currentColour;
}

void RestoreCurrentPixel(int32_t, int32_t, int32_t offset) {
  if (Disp.drawPixels[offset] == (uint8_t)DispDC.currentColour) RestorePixel(offset);
}

void RestoreHilightPixel(int32_t, int32_t, int32_t offset) {
  int v = Disp.drawPixels[offset] & 0xfc;
  int current = DispDC.currentColour;
  if (v == current || (current == 0 && v >= HilightIndexLow && v < HilightIndexHigh))
    RestorePixel(offset);
}

// Constructor colours are single entries, not groups of four: the pixel must hold exactly the
// colour (masking its two low bits would never match a colour such as 25).
void RestoreConstrPixel(int32_t, int32_t, int32_t offset) {
  if (Disp.drawPixels[offset] == (uint8_t)DispDC.currentColour) RestorePixel(offset);
}

void RemoveHilightLayer(int32_t, int32_t, int32_t offset) {
  uint8_t& special = Disp.specialBuffer[offset];
  if (!(special & 0x20)) return;
  int colour = ModeColor[kModeHilight];
  if (colour && (special & 0x1c) != colour) return;
  special &= 0x80;
  if (!special) RestorePixel(offset);
}

void RemoveRubberLayer(int32_t, int32_t, int32_t offset) {
  if (!(Disp.specialBuffer[offset] & 0x80)) return;
  if (Disp.drawPixels[offset] != (uint8_t)ModeColor[kModeRubber]) return;
  DropRubber(offset);
}

void RemoveConstrLayer(int32_t, int32_t, int32_t offset) {
  uint8_t& special = Disp.specialBuffer[offset];
  if (!(special & 0x40) || (special & 0x1f) != ModeColor[kModeConstr]) return;
  special &= 0x80;
  if (!special) RestorePixel(offset);
}

void PutDepthPixel(int32_t, int32_t, int32_t offset) {
  int16_t d = DepthValue(LineReg.z0);
  if (d <= Disp.depthValues[offset]) {
    Disp.depthValues[offset] = d;
    Disp.drawPixels[offset] = (uint8_t)ModeColor[kModeNormal];
  }
}

void TestDepthConstrLayer(int32_t x, int32_t y, int32_t offset) {
  if (DepthValue(LineReg.z0) <= Disp.depthValues[offset]) PutConstrLayer(x, y, offset);
}

void TestDepthCurrentPixel(int32_t, int32_t, int32_t offset) {
  if (DepthValue(LineReg.z0) <= Disp.depthValues[offset])
    Disp.drawPixels[offset] = (uint8_t)DispDC.currentColour;
}

static inline int32_t WindowRow(int32_t y) {
  return DispCfg.useDib ? Disp.viewBottom - 1 - y : y;
}

static inline void SetDCPixel(int32_t x, int32_t y, int index) {
  if (DispDC.dc)
    KX_CHECK_NOT(SetPixel(DispDC.dc, x, WindowRow(y), PALETTEINDEX(index)), (COLORREF)-1);
}

void SetDCHilightPixel(int32_t x, int32_t y, int32_t) {
  SetDCPixel(x, y, ModeColor[kModeHilight] + MovieMark(x, y));
}

void SetDCCurrentPixel(int32_t x, int32_t y, int32_t) { SetDCPixel(x, y, DispDC.currentColour); }

void SetDCBufferPixel(int32_t x, int32_t y, int32_t offset) {
  SetDCPixel(x, y, Disp.drawPixels[offset]);
}

// ---- GDI lines -----------------------------------------------------------------------------

int SelectIndexPen(int index, int rop) {
  if (!DispDC.dc || !PenCache) return 0;
  index &= 0xff;
  HPEN pen = PenCache[index];
  if (!pen) {
    pen = KX_CHECK(CreatePen(PS_SOLID, 1, PALETTEINDEX(index)));
    if (!pen) return 0;
    PenCache[index] = pen;
  }
  if (pen != DispDC.currentPen) {
    HPEN old = (HPEN)KX_CHECK(SelectObject(DispDC.dc, pen));
    if (!DispDC.savedPen) DispDC.savedPen = old;
    DispDC.currentPen = pen;
  }
  if (rop != DispDC.rop) {
    KX_CHECK(SetROP2(DispDC.dc, rop));
    DispDC.rop = rop;
  }
  return 1;
}

static void GdiSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  KX_CHECK(MoveToEx(DispDC.dc, x0, y0, nullptr));
  KX_CHECK(LineTo(DispDC.dc, x1, y1));
}

static void GdiRounded() {
  const LineRegisters& r = LineReg;
  GdiSegment(RoundCoord(r.x0), RoundCoord(r.y0), RoundCoord(r.x1), RoundCoord(r.y1));
}

void GdiRubberLine(const Vec3* p, const Vec3* q) {
  if (!DispDC.dc || !ClipLine(p, q)) return;
  if (!SelectIndexPen(DispDC.currentColour, R2_XORPEN)) return;
  const LineRegisters& r = LineReg;
  GdiSegment((int32_t)(r.x0 + 1.1), (int32_t)(r.y0 + 1.1), (int32_t)(r.x1 + 1.1),
             (int32_t)(r.y1 + 1.1));
}

void GdiXorLine(const Vec3* p, const Vec3* q) {
  if (!DispDC.dc || !ClipLine(p, q)) return;
  if (SelectIndexPen(DispDC.currentColour, R2_XORPEN)) GdiRounded();
}

void GdiPenLine(const Vec3* p, const Vec3* q) {
  if (!DispDC.dc || !ClipLine(p, q)) return;
  GdiRounded();
}

void GdiCopyLine(const Vec3* p, const Vec3* q) {
  if (!DispDC.dc || !ClipLine(p, q)) return;
  if (SelectIndexPen(ModeColor[kModeNormal], R2_COPYPEN)) GdiRounded();
}

// ---- walked line routines ------------------------------------------------------------------

#define KX_WALKED_LINE(name, pixel)                           \
  void name(const Vec3* p, const Vec3* q) {                   \
    if (Disp.drawPixels && ClipLine(p, q)) WalkLine(pixel);   \
  }
#define KX_WALKED_SPECIAL_LINE(name, pixel)                                           \
  void name(const Vec3* p, const Vec3* q) {                                           \
    if (Disp.drawPixels && Disp.specialBuffer && ClipLine(p, q)) WalkLine(pixel);     \
  }
#define KX_WALKED_AUX_LINE(name, pixel)                                               \
  void name(const Vec3* p, const Vec3* q) {                                           \
    if (Disp.drawPixels && Disp.auxBuffer && ClipLine(p, q)) WalkLine(pixel);         \
  }
#define KX_WALKED_DC_LINE(name, pixel)                                                \
  void name(const Vec3* p, const Vec3* q) {                                           \
    if (DispDC.dc && ClipLine(p, q)) WalkLine(pixel);                                 \
  }

KX_WALKED_LINE(WalkNormalLine, PutNormalPixel)
KX_WALKED_LINE(WalkCurrentLine, PutCurrentPixel)
KX_WALKED_LINE(WalkHilightLine, PutHilightPixel)
KX_WALKED_SPECIAL_LINE(WalkHilightLayerLine, PutHilightLayer)
KX_WALKED_SPECIAL_LINE(WalkConstrLayerLine, PutConstrLayer)
KX_WALKED_SPECIAL_LINE(WalkRubberLayerLine, ToggleRubberLayer)
KX_WALKED_SPECIAL_LINE(WalkMarkLine, PutMarkPixel)
KX_WALKED_DC_LINE(WalkDCHilightLine, SetDCHilightPixel)
KX_WALKED_DC_LINE(WalkDCCurrentLine, SetDCCurrentPixel)
KX_WALKED_SPECIAL_LINE(WalkRemoveHilightLine, RemoveHilightLayer)
KX_WALKED_AUX_LINE(WalkRestoreHilightLine, RestoreHilightPixel)
KX_WALKED_SPECIAL_LINE(WalkRemoveRubberLine, RemoveRubberLayer)
KX_WALKED_SPECIAL_LINE(WalkRemoveConstrLine, RemoveConstrLayer)
KX_WALKED_AUX_LINE(WalkRestoreConstrLine, RestoreConstrPixel)
KX_WALKED_SPECIAL_LINE(WalkRestoreCurrentLine, RestoreCurrentPixel)

void WalkDCBufferLine(const Vec3* p, const Vec3* q) {
  if (DispDC.dc && Disp.drawPixels && ClipLine(p, q)) WalkLine(SetDCBufferPixel);
}

// The depth-tested line in the normal colour, the line of every hidden-line and shaded outline:
// PrepareWalk and Walk<true> with PutDepthPixel written into them, on a copy of the line
// registers held in registers (the same sums in the same order, so the same pixels); the line
// registers are left as the general walk leaves them.
static void WalkDepthNormal(LineRegisters r, double sx, double sy) {
  if (r.y0 > r.y1) {
    double t;
    t = r.x0, r.x0 = r.x1, r.x1 = t;
    t = r.y0, r.y0 = r.y1, r.y1 = t;
    t = r.z0, r.z0 = r.z1, r.z1 = t;
  }
  if (DispCfg.useDib) {
    double b = Disp.viewBottom - 1;
    r.y0 = b - r.y0;
    r.y1 = b - r.y1;
    sy = -sy;
  }
  const int32_t rb = Disp.rowBytes;
  uint8_t* const pixels = Disp.drawPixels;
  int16_t* const depths = Disp.depthValues;
  const uint8_t colour = (uint8_t)ModeColor[kModeNormal];
  auto put = [&](int32_t offset, double z) {
    int16_t d = DepthValue(z);
    if (d <= depths[offset]) {
      depths[offset] = d;
      pixels[offset] = colour;
    }
  };
  double dx = r.x1 - r.x0, dy = r.y1 - r.y0;
  if (fabs(dy) > fabs(dx)) {
    MajorAxisY = 1;
    int32_t ys = RoundCoord(r.y0), ye = RoundCoord(r.y1);
    if (ys != ye) {
      int32_t s = dy < 0 ? -1 : 1, step = dy < 0 ? -rb : rb;
      double m = dy < 0 ? -dx / dy : dx / dy;
      double x = r.x0 + (ys - r.y0) * m;
      int32_t xi = RoundCoord(x);
      double z = r.z0 + ((xi - r.x0) * sx + (ys - r.y0) * sy);
      r.x0 = x;
      double err = x - xi;
      int32_t offset = ys * rb + xi;
      double zy = s * sy;
      for (int32_t y = ys; y != ye;) {
        put(offset, z);
        y += s;
        offset += step;
        err += m;
        z += zy;
        if (err >= 0.5) {
          err -= 1;
          ++offset;
          z += sx;
        } else if (err <= -0.5) {
          err += 1;
          --offset;
          z -= sx;
        }
      }
      r.z0 = z;
    }
  } else {
    MajorAxisY = 0;
    int32_t xs = RoundCoord(r.x0), xe = RoundCoord(r.x1);
    if (xs != xe) {
      int32_t s = dx < 0 ? -1 : 1;
      double m = dx < 0 ? -dy / dx : dy / dx;
      double y = r.y0 + (xs - r.x0) * m;
      int32_t yi = RoundCoord(y);
      double z = r.z0 + ((xs - r.x0) * sx + (yi - r.y0) * sy);
      r.y0 = y;
      double err = y - yi;
      int32_t offset = yi * rb + xs;
      double zx = s * sx;
      for (int32_t x = xs; x != xe;) {
        put(offset, z);
        x += s;
        offset += s;
        err += m;
        z += zx;
        if (err >= 0.5) {
          err -= 1;
          offset += rb;
          z += sy;
        } else if (err <= -0.5) {
          err += 1;
          offset -= rb;
          z -= sy;
        }
      }
      r.z0 = z;
    }
  }
  LineReg = r;
}

// The registers of a segment that needs no clipping: both ends in front of the eye, finite and
// inside clp (kept within the view), where ClipLineZ would take them as they are. False
// otherwise (nothing set): ClipLineZ decides.
static inline bool InsideLineZ(const Vec3* p, const Vec3* q, LineRegisters* out) {
  if (IsNearPoint(p) || IsNearPoint(q)) return false;
  const ScreenRect& clp = Disp.clp;
  const ScreenRect& view = Disp.view;
  const int32_t left = clp.left > view.left ? clp.left : view.left;
  const int32_t top = clp.top > view.top ? clp.top : view.top;
  const int32_t right = clp.right < view.right ? clp.right : view.right;
  const int32_t bottom = clp.bottom < view.bottom ? clp.bottom : view.bottom;
  if (left >= right || top >= bottom) return false;
  const double l = left, t = top, r = right - 1, b = bottom - 1;
  // written so that a NaN fails
  if (!(p->x >= l && p->x <= r && p->y >= t && p->y <= b && q->x >= l && q->x <= r &&
        q->y >= t && q->y <= b && isfinite(p->z) && isfinite(q->z)))
    return false;
  *out = LineRegisters{p->x, p->y, p->z, q->x, q->y, q->z};
  return true;
}

void DepthNormalLine(const Vec3* p, const Vec3* q) {
  if (!Disp.drawPixels || !Disp.depthValues) return;
  LineRegisters r;
  if (!InsideLineZ(p, q, &r)) {
    if (!ClipLineZ(p, q)) return;
    r = LineReg;
  }
  double sx = 0, sy = 0;
  if (const PLANE* plane = DispDC.depthPlane) {
    sx = plane->viewSlope[0];
    sy = plane->viewSlope[1];
    if (fabs(sx) >= kEdgeOnSlope || fabs(sy) >= kEdgeOnSlope) OwnDepthSlopes(r, &sx, &sy);
  }
  WalkDepthNormal(r, sx, sy);
}

void DepthConstrLayerLine(const Vec3* p, const Vec3* q) {
  if (Disp.drawPixels && Disp.depthValues && Disp.specialBuffer && ClipLineZ(p, q))
    WalkLineZ(TestDepthConstrLayer);
}

void DepthCurrentLine(const Vec3* p, const Vec3* q) {
  if (Disp.drawPixels && Disp.depthValues && ClipLineZ(p, q)) WalkLineZ(TestDepthCurrentPixel);
}

// ---- sweeps and the movie step -------------------------------------------------------------

void SweepRubberLayer(int colour) {
  if (!Disp.specialBuffer || !Disp.drawPixels) return;
  for (int32_t i = Disp.bufferSize - 1; i >= 0; --i) {
    if (!(Disp.specialBuffer[i] & 0x80)) continue;
    if (colour && Disp.drawPixels[i] != colour) continue;
    DropRubber(i);
  }
}

void SweepConstrLayer(int colour) {
  if (!Disp.specialBuffer || !Disp.drawPixels) return;
  for (int32_t i = Disp.bufferSize - 1; i >= 0; --i) {
    uint8_t& special = Disp.specialBuffer[i];
    if (!(special & 0x40)) continue;
    if (colour && (special & 0x1f) != colour) continue;
    special &= 0x80;
    if (!special) RestorePixel(i);
  }
}

void StepMovieHilight() {
  if (!HilightPresent) return;
  uint8_t last = 0;
  if (Disp.specialBuffer && Disp.drawPixels) {
    for (int32_t i = Disp.bufferSize - 1; i >= 0; --i) {
      uint8_t special = Disp.specialBuffer[i];
      if (!(special & 0x20)) continue;
      int p = (special & 0x1f) + 1;
      if ((p & 3) == 0) p -= 4;
      Disp.specialBuffer[i] = (uint8_t)(p | (special & 0xe0));
      if (!(special & 0x80)) Disp.drawPixels[i] = (uint8_t)p;
      last = special & 0xe0;
    }
  }
  HilightPresent = last;
}
