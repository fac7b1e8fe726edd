// The colour cells of the colour bar: the bevel around a cell, a wire cell in its line colour,
// a shade cell with its colour lit from dark to full (or its texture's picture) and a square of
// its flat colour, and flat swatches of colour codes. Cells are drawn in true colour.
#include "panels/colour_bar.h"

#include "colour/colour.h"
#include "core/sys_check.h"
#include "panels/panel_paint.h"
#include "textures/textures.h"

static const int kSwatchColumn = 4;    // a lit swatch changes its light every four pixels
static const int kShadeSquare = 12;    // the flat square inside a shade cell
static const int kCrossSize = 4;       // the mark of a texture that cannot be drawn
static const int kDarkForWhiteCross = 64;  // lightness V up to this: a white cross

static void FillSolid(HDC dc, const RECT* rect, COLORREF colour) {
  if (rect->right <= rect->left || rect->bottom <= rect->top) return;
  HBRUSH brush = KX_CHECK(CreateSolidBrush(colour));
  if (!brush) return;
  KX_CHECK(FillRect(dc, rect, brush));
  KX_CHECK(DeleteObject(brush));
}

void FillPanelRect(HDC dc, const RECT* rect) {
  if (PanelPaint.background)
    KX_CHECK(FillRect(dc, rect, PanelPaint.background));
  else
    FillSolid(dc, rect, GetSysColor(COLOR_BTNFACE));
}

static void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HPEN pen = KX_CHECK(CreatePen(PS_SOLID, 1, colour));
  if (!pen) return;
  HGDIOBJ old = KX_CHECK(SelectObject(dc, pen));
  KX_CHECK(MoveToEx(dc, x0, y0, nullptr));
  KX_CHECK(LineTo(dc, x1, y1));
  KX_CHECK(SelectObject(dc, old));
  KX_CHECK(DeleteObject(pen));
}

void DrawCellBevel(HDC dc, RECT* r, int state) {
  const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
  const COLORREF kDarkGrey = RGB(128, 128, 128);
  bool down = state > 0;
  COLORREF light = down ? kBlack : kWhite, dark = down ? kWhite : kBlack;
  // right and bottom lie outside the rectangle
  Line(dc, r->left, r->bottom - 1, r->left, r->top, light);
  Line(dc, r->left, r->top, r->right - 1, r->top, light);
  Line(dc, r->right - 1, r->top, r->right - 1, r->bottom - 1, dark);
  Line(dc, r->right - 1, r->bottom - 1, r->left - 1, r->bottom - 1, dark);
  InflateRect(r, -1, -1);
  if (down) {
    // a pressed cell shows a shadow at its top and left
    Line(dc, r->left, r->bottom - 1, r->left, r->top, kDarkGrey);
    Line(dc, r->left, r->top, r->right, r->top, kDarkGrey);
    ++r->left;
    ++r->top;
  }
}

static bool WireUsed(int wire) {
  return WireTable && wire >= 0 && wire < WireCount && (WireTable[wire].flags & kColorUsed);
}
static bool ShadeUsed(int shade) {
  return ShadeTable && shade >= 0 && shade < ShadeEntries &&
         (ShadeTable[shade].flags & kColorUsed);
}

void DrawWireCell(HDC dc, const RECT* rect, int wire) {
  if (!WireUsed(wire)) {
    FillPanelRect(dc, rect);
    return;
  }
  const uint8_t* c = WireTable[wire].rgb;
  FillSolid(dc, rect, RGB(c[0], c[1], c[2]));
}

void MakeColorSwatch(HDC dc, const RECT* rect, int code) {
  double rgb[3] = {0, 0, 0};
  ColoroidToRGB(code, rgb);
  uint32_t packed = LinearToPackedRGB(rgb);
  FillSolid(dc, rect, (COLORREF)packed);
}

// Column k of n shows the shade lit with intensity k / (n - 1) (0.5 for a single column); the
// pixels left over at the right repeat the last column.
static void DrawLitSwatch(HDC dc, const RECT* rect, int shade) {
  int width = rect->right - rect->left;
  int columns = width / kSwatchColumn;
  if (columns < 1) columns = 1;
  for (int k = 0; k < columns; ++k) {
    double t = columns == 1 ? 0.5 : (double)k / (columns - 1);
    RECT column = {rect->left + k * kSwatchColumn, rect->top,
                   k == columns - 1 ? rect->right : rect->left + (k + 1) * kSwatchColumn,
                   rect->bottom};
    FillSolid(dc, &column, (COLORREF)ShadeRGB(shade, t));
  }
}

void DrawShadeCell(HDC dc, const RECT* rect, int shade, int state) {
  (void)state;
  if (!ShadeUsed(shade)) {
    FillPanelRect(dc, rect);
    return;
  }
  const SHADE_ENTRY& e = ShadeTable[shade];
  // a textured entry shows its texture's picture tinted with its colour (its own picture for
  // an entry whose colour does not apply) on the panel background
  bool plain = e.texture == GetDefSurfaceIndex();
  bool drawn = plain;
  if (plain) {
    DrawLitSwatch(dc, rect, shade);
  } else {
    FillPanelRect(dc, rect);
    drawn = DrawSurfaceBitmap(dc, rect, e.texture, (e.flags & kShadeNoApply) ? -1 : e.code,
                              nullptr) != 0;
  }
  int cx = rect->left + (rect->bottom - rect->top) / 2, cy = (rect->top + rect->bottom) / 2;
  RECT square = {cx - kShadeSquare / 2, cy - kShadeSquare / 2, cx + kShadeSquare / 2,
                 cy + kShadeSquare / 2};
  DrawCellBevel(dc, &square, (e.flags & kShadeNoApply) ? 0 : 1);
  FillSolid(dc, &square, RGB(e.rgb[0], e.rgb[1], e.rgb[2]));
  if (!drawn && !(e.flags & (kShadeNoApply | kShadeNotUsed))) {
    int hue = 0, t = 0, v = 0;
    SplitColoroidCode(e.code, &hue, &t, &v);
    COLORREF mark = v <= kDarkForWhiteCross ? RGB(255, 255, 255) : RGB(0, 0, 0);
    int x = rect->left + 1, y = rect->bottom - 1 - kCrossSize;
    Line(dc, x, y, x + kCrossSize, y + kCrossSize, mark);
    Line(dc, x, y + kCrossSize - 1, x + kCrossSize, y - 1, mark);
  }
}
