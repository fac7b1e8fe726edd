// The Coloroid colour dialog ("Color Selection Dialog", template COLOROID): a colour code picked
// on a ring of the 48 hues and a 20 x 20 field of lightness against saturation of the current
// hue, with a sample of the choice. Every colour of the hue shown has an entry of a private
// logical palette, so that a new choice is one palette entry and a new hue one new palette.
// Owns the colour pages, the palette, the pens and the state of the one open dialog.
#include "colour/colour.h"
#include "colour/colour_hooks.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "core/core.h"
#include "core/sys_check.h"

namespace {

const int kHelpBase = 2900;
const int kItemSample = 2910, kItemCircle = 2911, kItemField = 2912, kItemHueText = 2913,
          kItemSaturationText = 2914, kItemLightnessText = 2915;
const int kGrid = 20;
const int kPageSlots = 184;
const int kFirstPageSlot = 52;
const int kOutsideGamut = 235;
const int kSlotToIndex = 10;
const int kRingIndex = 13, kFirstHueIndex = 14, kSelectedIndex = 245;
const int kGreyIndex = 10, kLightGreyIndex = 11, kWhiteIndex = 12;
const size_t kHeadBytes = 156;  // slots 0 .. 51
const size_t kPageBytes = kPageSlots * 3 + kGrid * kGrid;
const size_t kPagesBytes = kHeadBytes + kColoroidHueRows * kPageBytes;
static_assert(kPagesBytes == 45852, "the colour pages are one block of 45,852 bytes");
const double kPi = 3.14159265358979323846;

struct ColorDialogState {
  HWND dialog;
  HWND field, circle, sample;
  WNDPROC oldField, oldCircle, oldSample;
  MsgFilterNode* filter;
  uint8_t* pages;
  LOGPALETTE* record;
  HPALETTE palette;
  HPEN greyPen, lightPen, whitePen;
  POINT position;
  ColorCode code;
  int row;     // hue row 0 .. 47
  int column;  // saturation step
  int gridRow; // 0 at the top: lightness step 19
  RECT fieldRect, circleRect, sampleRect;
  int outerRadius, innerRadius;
  int resourcesMade;
};
ColorDialogState Dlg = {};

// ---- the colour pages ----------------------------------------------------------------------------

uint8_t* SlotRGB(int slot) {
  if (slot < kFirstPageSlot) return Dlg.pages + slot * 3;
  return Dlg.pages + kHeadBytes + Dlg.row * kPageBytes + (slot - kFirstPageSlot) * 3;
}
uint8_t* PageGrid(int row) { return Dlg.pages + kHeadBytes + row * kPageBytes + kPageSlots * 3; }
int Cell(int row, int gridRow, int column) { return PageGrid(row)[gridRow * kGrid + column]; }

void PutRGB(uint8_t* to, const double linear[3]) {
  int rgb[3];
  LinearToRGBArray(linear, rgb);
  for (int i = 0; i < 3; ++i) to[i] = (uint8_t)rgb[i];
}

void GreyOfLightness(double v, uint8_t* to) {
  double rgb[3] = {0, 0, 0};
  HueToRGB(10, 0, v, rgb);
  PutRGB(to, rgb);
}

void BuildColoroidPages(uint8_t* block) {
  memset(block, 0, kPagesBytes);
  GreyOfLightness(47.5, block);
  GreyOfLightness(47.5, block + 6);  // slot 1 stays black, slot 3 takes the current hue
  uint8_t filler[3];
  GreyOfLightness(57.5, filler);
  for (int row = 0; row < kColoroidHueRows; ++row) {
    uint8_t* page = block + kHeadBytes + row * kPageBytes;
    uint8_t* grid = page + kPageSlots * 3;
    for (int k = 0; k < kPageSlots; ++k) memcpy(page + k * 3, filler, 3);
    uint8_t* ring = block + (4 + row) * 3;
    memcpy(ring, filler, 3);
    int used = 0, ringSaturation = 0;
    for (int lightness = kGrid - 1; lightness >= 0; --lightness) {
      for (int saturation = 0; saturation < kGrid; ++saturation) {
        uint8_t& cell = grid[(kGrid - 1 - lightness) * kGrid + saturation];
        double rgb[3];
        ColorCode code = row * 400 + lightness * 20 + saturation;
        if (used >= kPageSlots || !ColoroidToRGB(code, rgb)) {
          cell = kOutsideGamut;
          continue;
        }
        PutRGB(page + used * 3, rgb);
        cell = (uint8_t)(kFirstPageSlot + used);
        if (saturation > ringSaturation) {
          ringSaturation = saturation;
          memcpy(ring, page + used * 3, 3);
        }
        ++used;
      }
    }
  }
}

// The cells that hold a slot at the start of a grid row of a page.
int SlotCellsInRow(int row, int gridRow) {
  int n = 0;
  while (n < kGrid && Cell(row, gridRow, n) != kOutsideGamut) ++n;
  return n;
}

// ---- the palette ---------------------------------------------------------------------------------

void SetEntry(int index, const uint8_t* rgb, BYTE flags) {
  PALETTEENTRY& e = Dlg.record->palPalEntry[index];
  e.peRed = rgb[0];
  e.peGreen = rgb[1];
  e.peBlue = rgb[2];
  e.peFlags = flags;
}

void FillPaletteRecord(int screenColours) {
  Dlg.record->palVersion = 0x300;
  Dlg.record->palNumEntries = 256;
  bool copied = false;
  if (screenColours == 256) {
    HDC screen = KX_CHECK(GetDC(nullptr));
    if (screen) {
      copied = KX_CHECK(GetSystemPaletteEntries(screen, 0, 256, Dlg.record->palPalEntry)) == 256;
      KX_CHECK(ReleaseDC(nullptr, screen));
    }
  }
  if (!copied) {
    const uint8_t grey[3] = {128, 128, 128};
    for (int i = 0; i < 256; ++i) SetEntry(i, grey, 0);
  }
  for (int slot = 0; slot < kFirstPageSlot; ++slot)
    SetEntry(slot + kSlotToIndex, SlotRGB(slot), PC_NOCOLLAPSE);
  const uint8_t grey[3] = {128, 128, 128}, light[3] = {192, 192, 192}, white[3] = {255, 255, 255};
  SetEntry(kGreyIndex, grey, PC_NOCOLLAPSE);
  SetEntry(kLightGreyIndex, light, PC_NOCOLLAPSE);
  SetEntry(kWhiteIndex, white, PC_NOCOLLAPSE);
}

// The count of colours of the screen: its palette size on a palette device.
int ScreenColours() {
  HDC screen = KX_CHECK(GetDC(nullptr));
  if (!screen) return 0;
  int n = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) ? GetDeviceCaps(screen, SIZEPALETTE)
                                                            : GetDeviceCaps(screen, NUMCOLORS);
  KX_CHECK(ReleaseDC(nullptr, screen));
  return n < 0 ? 2048 : n;
}

void RealizeIn(HDC dc) {
  KX_CHECK(SelectPalette(dc, Dlg.palette, FALSE));
  KX_CHECK(UnrealizeObject(Dlg.palette));
  KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
}

void ClampColumn() {
  int n = SlotCellsInRow(Dlg.row, Dlg.gridRow);
  if (Dlg.column >= n) Dlg.column = n - 1;
  if (Dlg.column < 0) Dlg.column = 0;
}

int SelectedSlot() { return Cell(Dlg.row, Dlg.gridRow, Dlg.column); }

void LoadHuePage() {
  if (Dlg.row < 0) Dlg.row = 0;
  if (Dlg.row >= kColoroidHueRows) Dlg.row = kColoroidHueRows - 1;
  SetEntry(kRingIndex, SlotRGB(4 + Dlg.row), PC_NOCOLLAPSE);
  for (int slot = kFirstPageSlot; slot < kFirstPageSlot + kPageSlots; ++slot)
    SetEntry(slot + kSlotToIndex, SlotRGB(slot), PC_NOCOLLAPSE);
  ClampColumn();
  SetEntry(kSelectedIndex, SlotRGB(SelectedSlot()), PC_RESERVED);
  if (Dlg.palette) KX_CHECK(DeleteObject(Dlg.palette));
  Dlg.palette = KX_CHECK(CreatePalette(Dlg.record));
  if (Dlg.dialog && Dlg.palette) {
    HDC dc = KX_CHECK(GetDC(Dlg.dialog));
    HPALETTE old = KX_CHECK(SelectPalette(dc, Dlg.palette, FALSE));
    KX_CHECK(UnrealizeObject(Dlg.palette));
    KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
    KX_CHECK(SelectPalette(dc, old, FALSE));
    KX_CHECK(ReleaseDC(Dlg.dialog, dc));
  }
}

HBRUSH IndexBrush(int index) { return KX_CHECK(CreateSolidBrush(PALETTEINDEX(index))); }

// ---- drawing -------------------------------------------------------------------------------------

// A filled cell (palette index, 0 for none) with a raised (frame > 0), sunken (< 0) or no frame.
void DrawCellFrame(HDC dc, const RECT& r, int index, int frame) {
  if (index) {
    HBRUSH brush = IndexBrush(index);
    HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, brush));
    HGDIOBJ oldPen = KX_CHECK(SelectObject(dc, GetStockObject(NULL_PEN)));
    KX_CHECK(Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1));
    KX_CHECK(SelectObject(dc, oldPen));
    KX_CHECK(SelectObject(dc, oldBrush));
    KX_CHECK(DeleteObject(brush));
  }
  if (!frame) return;
  HGDIOBJ light = frame > 0 ? (HGDIOBJ)Dlg.whitePen : GetStockObject(BLACK_PEN);
  HGDIOBJ dark = frame > 0 ? GetStockObject(BLACK_PEN) : (HGDIOBJ)Dlg.whitePen;
  HGDIOBJ old = KX_CHECK(SelectObject(dc, light));
  KX_CHECK(MoveToEx(dc, r.left, r.bottom - 1, nullptr));
  KX_CHECK(LineTo(dc, r.left, r.top));
  KX_CHECK(LineTo(dc, r.right, r.top));
  KX_CHECK(SelectObject(dc, dark));
  KX_CHECK(MoveToEx(dc, r.right - 1, r.top + 1, nullptr));
  KX_CHECK(LineTo(dc, r.right - 1, r.bottom - 1));
  KX_CHECK(LineTo(dc, r.left, r.bottom - 1));
  KX_CHECK(SelectObject(dc, old));
}

// The rectangle of a cell with the even cell sizes of the marks.
RECT EvenCellRect(int gridRow, int column) {
  int w = ((Dlg.fieldRect.right - Dlg.fieldRect.left) / kGrid) & ~1;
  int h = ((Dlg.fieldRect.bottom - Dlg.fieldRect.top) / kGrid) & ~1;
  int x = Dlg.fieldRect.left + column * w, y = Dlg.fieldRect.top + gridRow * h;
  return RECT{x + 1, y + 1, x + w, y + h};
}

void MarkFieldCell(int on) {
  if (!Dlg.field) return;
  HDC dc = KX_CHECK(GetDC(Dlg.field));
  HPALETTE old = KX_CHECK(SelectPalette(dc, Dlg.palette, FALSE));
  KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
  int slot = SelectedSlot();
  if (slot != kOutsideGamut)
    DrawCellFrame(dc, EvenCellRect(Dlg.gridRow, Dlg.column), slot + kSlotToIndex, on ? -1 : 1);
  KX_CHECK(SelectPalette(dc, old, FALSE));
  KX_CHECK(ReleaseDC(Dlg.field, dc));
}

void PaintField(HDC dc) {
  RealizeIn(dc);
  int w = (Dlg.fieldRect.right - Dlg.fieldRect.left) / kGrid;
  int h = (Dlg.fieldRect.bottom - Dlg.fieldRect.top) / kGrid;
  HGDIOBJ oldPen = KX_CHECK(SelectObject(dc, GetStockObject(BLACK_PEN)));
  for (int g = 0; g < kGrid; ++g) {
    for (int c = 0; c < kGrid; ++c) {
      int slot = Cell(Dlg.row, g, c);
      if (slot == kOutsideGamut) break;
      int x = Dlg.fieldRect.left + c * w, y = Dlg.fieldRect.top + g * h;
      HBRUSH brush = IndexBrush(slot + kSlotToIndex);
      HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, brush));
      KX_CHECK(SelectObject(dc, GetStockObject(BLACK_PEN)));
      KX_CHECK(Rectangle(dc, x + 1, y + 1, x + w, y + h));
      KX_CHECK(SelectObject(dc, Dlg.whitePen));
      KX_CHECK(MoveToEx(dc, x + 2, y + h - 2, nullptr));
      KX_CHECK(LineTo(dc, x + 2, y + 2));
      KX_CHECK(LineTo(dc, x + w - 1, y + 2));
      KX_CHECK(SelectObject(dc, oldBrush));
      KX_CHECK(DeleteObject(brush));
    }
  }
  KX_CHECK(SelectObject(dc, oldPen));
}

POINT OnCircle(int cx, int cy, double radius, double angle) {
  return POINT{(LONG)(cx + radius * sin(angle)), (LONG)(cy - radius * cos(angle))};
}

void Disc(HDC dc, int cx, int cy, int radius, HBRUSH brush, HGDIOBJ pen) {
  HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, brush));
  HGDIOBJ oldPen = KX_CHECK(SelectObject(dc, pen));
  KX_CHECK(Ellipse(dc, cx - radius, cy - radius, cx + radius + 1, cy + radius + 1));
  KX_CHECK(SelectObject(dc, oldPen));
  KX_CHECK(SelectObject(dc, oldBrush));
}

// A pie of the sector from angle a to angle b (clockwise from straight up).
void SectorPie(HDC dc, int cx, int cy, int radius, double a, double b, bool widened) {
  POINT from = OnCircle(cx, cy, radius, a), to = OnCircle(cx, cy, radius, b);
  if (widened) {
    to.x += to.x > from.x ? 1 : -1;
    to.y += to.y > from.y ? 1 : -1;
  }
  KX_CHECK(SetArcDirection(dc, AD_CLOCKWISE));
  KX_CHECK(Pie(dc, cx - radius, cy - radius, cx + radius + 1, cy + radius + 1, from.x, from.y, to.x,
               to.y));
}

void CircleCentre(int* cx, int* cy) {
  *cx = (Dlg.circleRect.left + Dlg.circleRect.right) / 2;
  *cy = (Dlg.circleRect.top + Dlg.circleRect.bottom) / 2;
}

void DrawHueMarker(HDC dc) {
  int cx, cy;
  CircleCentre(&cx, &cy);
  const int R = Dlg.outerRadius, r = Dlg.innerRadius;
  const double step = 2 * kPi / kColoroidHueRows;
  HBRUSH background = IndexBrush(kLightGreyIndex);
  Disc(dc, cx, cy, (R + r) / 2, background, GetStockObject(BLACK_PEN));
  KX_CHECK(DeleteObject(background));
  HBRUSH hue = IndexBrush(kFirstHueIndex + Dlg.row);
  Disc(dc, cx, cy, r, hue, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, hue));
  HGDIOBJ oldPen = KX_CHECK(SelectObject(dc, GetStockObject(NULL_PEN)));
  SectorPie(dc, cx, cy, R - (R - r) / 4, Dlg.row * step, (Dlg.row + 1) * step, false);
  KX_CHECK(SelectObject(dc, GetStockObject(BLACK_PEN)));
  for (int edge = 0; edge < 2; ++edge) {
    double a = (Dlg.row + edge) * step;
    POINT outer = OnCircle(cx, cy, R, a), inner = OnCircle(cx, cy, r, a);
    KX_CHECK(MoveToEx(dc, outer.x, outer.y, nullptr));
    KX_CHECK(LineTo(dc, inner.x, inner.y));
  }
  KX_CHECK(SelectObject(dc, oldPen));
  KX_CHECK(SelectObject(dc, oldBrush));
  KX_CHECK(DeleteObject(hue));
}

void PaintCircle(HDC dc) {
  RealizeIn(dc);
  int cx, cy;
  CircleCentre(&cx, &cy);
  const int R = Dlg.outerRadius, r = Dlg.innerRadius;
  const double step = 2 * kPi / kColoroidHueRows;
  HGDIOBJ oldPen = KX_CHECK(SelectObject(dc, GetStockObject(NULL_PEN)));
  for (int i = 0; i < kColoroidHueRows; ++i) {
    HBRUSH brush = IndexBrush(kFirstHueIndex + i);
    HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, brush));
    SectorPie(dc, cx, cy, R, i * step, (i + 1) * step, true);
    KX_CHECK(SelectObject(dc, oldBrush));
    KX_CHECK(DeleteObject(brush));
  }
  KX_CHECK(SelectObject(dc, GetStockObject(BLACK_PEN)));
  for (int i = 0; i < kColoroidHueRows; ++i) {
    POINT p = OnCircle(cx, cy, R, i * step);
    KX_CHECK(MoveToEx(dc, p.x, p.y, nullptr));
    KX_CHECK(LineTo(dc, cx, cy));
  }
  Disc(dc, cx, cy, R, (HBRUSH)GetStockObject(NULL_BRUSH), GetStockObject(BLACK_PEN));
  HBRUSH background = IndexBrush(kLightGreyIndex), ring = IndexBrush(kRingIndex);
  Disc(dc, cx, cy, (R + r) / 2, background, GetStockObject(NULL_PEN));
  Disc(dc, cx, cy, r, ring, GetStockObject(NULL_PEN));
  KX_CHECK(DeleteObject(background));
  KX_CHECK(DeleteObject(ring));
  KX_CHECK(SelectObject(dc, oldPen));
  DrawHueMarker(dc);
}

void PaintSample(HDC dc) {
  RealizeIn(dc);
  HBRUSH brush = IndexBrush(kSelectedIndex);
  HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, brush));
  HGDIOBJ oldPen = KX_CHECK(SelectObject(dc, GetStockObject(NULL_PEN)));
  const RECT& r = Dlg.sampleRect;
  KX_CHECK(Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1));
  KX_CHECK(SelectObject(dc, oldPen));
  KX_CHECK(SelectObject(dc, oldBrush));
  KX_CHECK(DeleteObject(brush));
  RECT frame = r;
  KX_CHECK(DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT));
}

void ShowColorTexts() {
  if (!Dlg.dialog) return;
  int d = Dlg.row >= 20 ? Dlg.row + 1 : Dlg.row;
  char text[16];
  snprintf(text, sizeof text, "%d", (d / 7) * 10 + d % 7 + 10);
  KX_CHECK(SetDlgItemTextA(Dlg.dialog, kItemHueText, text));
  snprintf(text, sizeof text, "%d", Dlg.column * 5);
  KX_CHECK(SetDlgItemTextA(Dlg.dialog, kItemSaturationText, text));
  snprintf(text, sizeof text, "%d", 100 - Dlg.gridRow * 5);
  KX_CHECK(SetDlgItemTextA(Dlg.dialog, kItemLightnessText, text));
}

void UpdateSample() {
  ClampColumn();
  SetEntry(kSelectedIndex, SlotRGB(SelectedSlot()), PC_RESERVED);
  if (Dlg.palette)
    KX_CHECK(
        AnimatePalette(Dlg.palette, kSelectedIndex, 1, &Dlg.record->palPalEntry[kSelectedIndex]));
  if (Dlg.sample) KX_CHECK(InvalidateRect(Dlg.sample, nullptr, FALSE));
  ShowColorTexts();
}

void ChangeHue(int delta) {
  int oldRow = Dlg.row;
  Dlg.row += delta;
  if (Dlg.row > kColoroidHueRows - 1) Dlg.row = 0;
  if (Dlg.row < 0) Dlg.row = kColoroidHueRows - 1;
  int n = SlotCellsInRow(Dlg.row, Dlg.gridRow);
  if (Dlg.column >= n) Dlg.column = n - 1;
  LoadHuePage();
  if (Dlg.field) {
    HDC dc = KX_CHECK(GetDC(Dlg.field));
    HPALETTE old = KX_CHECK(SelectPalette(dc, Dlg.palette, FALSE));
    KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
    HBRUSH background = IndexBrush(kLightGreyIndex);
    for (int g = 0; g < kGrid; ++g) {
      int c = 0;
      for (; c < kGrid; ++c) {
        int slot = Cell(Dlg.row, g, c);
        if (slot == kOutsideGamut) break;
        bool selected = g == Dlg.gridRow && c == Dlg.column;
        DrawCellFrame(dc, EvenCellRect(g, c), slot + kSlotToIndex, selected ? -1 : 1);
      }
      // the cells of the hue shown before that the new one does not fill
      for (; c < kGrid && Cell(oldRow, g, c) != kOutsideGamut; ++c) {
        RECT r = EvenCellRect(g, c);
        r.left -= 1;
        r.top -= 1;
        r.right += 1;
        r.bottom += 1;
        KX_CHECK(FillRect(dc, &r, background));
      }
    }
    KX_CHECK(DeleteObject(background));
    KX_CHECK(SelectPalette(dc, old, FALSE));
    KX_CHECK(ReleaseDC(Dlg.field, dc));
  }
  if (Dlg.circle) {
    HDC dc = KX_CHECK(GetDC(Dlg.circle));
    HPALETTE old = KX_CHECK(SelectPalette(dc, Dlg.palette, FALSE));
    KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
    DrawHueMarker(dc);
    KX_CHECK(SelectPalette(dc, old, FALSE));
    KX_CHECK(ReleaseDC(Dlg.circle, dc));
  }
  if (Dlg.sample) KX_CHECK(InvalidateRect(Dlg.sample, nullptr, FALSE));
  ShowColorTexts();
}

// A cell chosen by a click or a key.
void MoveSelection(int gridRow, int column) {
  MarkFieldCell(0);
  Dlg.gridRow = gridRow;
  Dlg.column = column;
  MarkFieldCell(1);
  UpdateSample();
}

// ---- the controls' window procedures ---------------------------------------------------------------

LRESULT PaintControl(HWND window, void (*paint)(HDC)) {
  PAINTSTRUCT ps;
  HDC dc = KX_CHECK(BeginPaint(window, &ps));
  if (dc) {
    HPALETTE old = KX_CHECK(SelectPalette(dc, Dlg.palette, FALSE));
    paint(dc);
    KX_CHECK(SelectPalette(dc, old, FALSE));
  }
  EndPaint(window, &ps);
  return 0;
}

}  // namespace

LRESULT CALLBACK FieldWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && Dlg.palette)
    return PaintControl(window, [](HDC dc) {
      PaintField(dc);
      int slot = SelectedSlot();
      if (slot != kOutsideGamut)
        DrawCellFrame(dc, EvenCellRect(Dlg.gridRow, Dlg.column), slot + kSlotToIndex, -1);
    });
  return CallWindowProcA(Dlg.oldField, window, message, wParam, lParam);
}

LRESULT CALLBACK HueCircleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && Dlg.palette) return PaintControl(window, PaintCircle);
  return CallWindowProcA(Dlg.oldCircle, window, message, wParam, lParam);
}

LRESULT CALLBACK SampleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && Dlg.palette) return PaintControl(window, PaintSample);
  return CallWindowProcA(Dlg.oldSample, window, message, wParam, lParam);
}

LRESULT CALLBACK ColorDialogKeyHook(int code, WPARAM wParam, MSG* msg) {
  if (code < 0 || !msg || msg->message != WM_KEYDOWN || !Dlg.dialog) return 0;
  if (msg->hwnd != Dlg.dialog && !IsChild(Dlg.dialog, msg->hwnd)) return 0;
  switch (msg->wParam) {
    case VK_ESCAPE: KX_CHECK(EndDialog(Dlg.dialog, 0)); return 1;
    case VK_PRIOR:
    case VK_SUBTRACT: ChangeHue(-1); return 1;
    case VK_NEXT:
    case VK_ADD: ChangeHue(1); return 1;
    case VK_LEFT:
      if (Dlg.column >= 1) MoveSelection(Dlg.gridRow, Dlg.column - 1);
      return 1;
    case VK_UP:
      if (Dlg.gridRow > 0 && Cell(Dlg.row, Dlg.gridRow - 1, Dlg.column) != kOutsideGamut)
        MoveSelection(Dlg.gridRow - 1, Dlg.column);
      return 1;
    case VK_RIGHT:
      if (Dlg.column <= kGrid - 2 && Cell(Dlg.row, Dlg.gridRow, Dlg.column + 1) != kOutsideGamut)
        MoveSelection(Dlg.gridRow, Dlg.column + 1);
      return 1;
    case VK_DOWN:
      if (Dlg.gridRow <= kGrid - 2 && Cell(Dlg.row, Dlg.gridRow + 1, Dlg.column) != kOutsideGamut)
        MoveSelection(Dlg.gridRow + 1, Dlg.column);
      return 1;
    default: return 0;
  }
}

namespace {

HWND TakeControl(HWND dialog, int id, RECT* rect, WNDPROC proc, WNDPROC* old) {
  HWND control = KX_CHECK(GetDlgItem(dialog, id));
  if (!control) return nullptr;
  KX_CHECK(GetClientRect(control, rect));
  *old = (WNDPROC)KX_CHECK(SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)proc));
  return control;
}

void GiveBack(HWND control, WNDPROC old) {
  if (control && old) KX_CHECK(SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)old));
}

void InitDialog(HWND dialog) {
  Dlg.dialog = dialog;
  Dlg.filter = HookColourAddMsgFilter(ColorDialogKeyHook);
  LoadHuePage();
  Dlg.field = TakeControl(dialog, kItemField, &Dlg.fieldRect, FieldWndProc, &Dlg.oldField);
  Dlg.circle = TakeControl(dialog, kItemCircle, &Dlg.circleRect, HueCircleWndProc, &Dlg.oldCircle);
  Dlg.sample = TakeControl(dialog, kItemSample, &Dlg.sampleRect, SampleWndProc, &Dlg.oldSample);
  int w = Dlg.circleRect.right - Dlg.circleRect.left, h = Dlg.circleRect.bottom - Dlg.circleRect.top;
  Dlg.outerRadius = w / 2 < h / 2 ? w / 2 : h / 2;
  Dlg.innerRadius = Dlg.outerRadius / 2;
  ShowColorTexts();
  KX_CHECK(SetWindowPos(dialog, nullptr, Dlg.position.x, Dlg.position.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
}

void Destroy() {
  HookColourRemoveMsgFilter(Dlg.filter);
  Dlg.filter = nullptr;
  GiveBack(Dlg.field, Dlg.oldField);
  GiveBack(Dlg.circle, Dlg.oldCircle);
  GiveBack(Dlg.sample, Dlg.oldSample);
  Dlg.field = Dlg.circle = Dlg.sample = nullptr;
}

INT_PTR PaletteMessage(HWND dialog, UINT message, WPARAM wParam) {
  if (message == WM_PALETTECHANGED && (HWND)wParam == dialog) return 0;
  HDC dc = KX_CHECK(GetDC(dialog));
  HPALETTE old = KX_CHECK(SelectPalette(dc, Dlg.palette, FALSE));
  KX_CHECK(UnrealizeObject(Dlg.palette));
  UINT changed = KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
  if (changed != GDI_ERROR && changed > 0) {
    if (message == WM_PALETTECHANGED) {
      KX_CHECK(UpdateColors(dc));
    } else {
      for (HWND control : {Dlg.field, Dlg.circle, Dlg.sample})
        if (control) KX_CHECK(InvalidateRect(control, nullptr, FALSE));
    }
  }
  KX_CHECK(SelectPalette(dc, old, FALSE));
  KX_CHECK(ReleaseDC(dialog, dc));
  return changed == GDI_ERROR ? 0 : (INT_PTR)changed;
}

void Click(HWND dialog, LPARAM lParam) {
  POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  POINT c = p;
  MapWindowPoints(dialog, Dlg.circle, &c, 1);
  int cx, cy;
  CircleCentre(&cx, &cy);
  double dx = c.x - cx, dy = c.y - cy;
  double d = sqrt(dx * dx + dy * dy);
  const int R = Dlg.outerRadius, r = Dlg.innerRadius;
  if (d > (R + r) / 2 && d < R) {
    double a;
    if (dy == 0) {
      a = dx < 0 ? 3 * kPi / 2 : kPi / 2;
    } else {
      a = atan(dx / fabs(dy));
      if (dy > 0) a = kPi - a;
      if (a < 0) a += 2 * kPi;
    }
    int sector = (int)(a / (2 * kPi / kColoroidHueRows));
    if (sector >= kColoroidHueRows) sector = 0;
    ChangeHue(sector - Dlg.row);
    return;
  }
  POINT f = p;
  MapWindowPoints(dialog, Dlg.field, &f, 1);
  int w = (Dlg.fieldRect.right - Dlg.fieldRect.left) / kGrid;
  int h = (Dlg.fieldRect.bottom - Dlg.fieldRect.top) / kGrid;
  // a point left of or above the field is outside it, not in its first column or row
  if (w <= 0 || h <= 0 || f.x < Dlg.fieldRect.left || f.y < Dlg.fieldRect.top) return;
  int column = (f.x - Dlg.fieldRect.left) / w, gridRow = (f.y - Dlg.fieldRect.top) / h;
  if (column >= kGrid || gridRow >= kGrid || Cell(Dlg.row, gridRow, column) == kOutsideGamut)
    return;
  MoveSelection(gridRow, column);
}

}  // namespace

INT_PTR CALLBACK ColorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kHelpBase, dialog, message, wParam, lParam)) return 1;
  switch (message) {
    case WM_INITDIALOG: InitDialog(dialog); return 1;
    case WM_DESTROY: Destroy(); return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) KX_CHECK(EndDialog(dialog, 1));
      if (LOWORD(wParam) == IDCANCEL) KX_CHECK(EndDialog(dialog, 0));
      return LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
      return Dlg.palette ? PaletteMessage(dialog, message, wParam) : 0;
    case WM_LBUTTONDOWN: Click(dialog, lParam); return 1;
    default: return 0;
  }
}

namespace {

void FreeDialogResources() {
  if (Dlg.greyPen) KX_CHECK(DeleteObject(Dlg.greyPen));
  if (Dlg.lightPen) KX_CHECK(DeleteObject(Dlg.lightPen));
  if (Dlg.whitePen) KX_CHECK(DeleteObject(Dlg.whitePen));
  if (Dlg.palette) KX_CHECK(DeleteObject(Dlg.palette));
  Dlg.greyPen = Dlg.lightPen = Dlg.whitePen = nullptr;
  Dlg.palette = nullptr;
  Free(Dlg.record);
  Free(Dlg.pages);
  Dlg.record = nullptr;
  Dlg.pages = nullptr;
  Dlg.resourcesMade = 0;
  Dlg.dialog = nullptr;
}

}  // namespace

int ColorDialog(HWND owner, ColorCode code, const POINT* position) {
  if (Dlg.resourcesMade) return -1;  // one dialog at a time
  if (code < 0 || code >= kColoroidCodeCount) code = 0;
  Dlg.code = code;
  Dlg.row = code / 400;
  Dlg.gridRow = kGrid - 1 - (code % 400) / 20;
  Dlg.column = code % 20;
  int colours = ScreenColours();
  Dlg.pages = (uint8_t*)Allocate(kPagesBytes);
  Dlg.record = (LOGPALETTE*)Allocate(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  if (!Dlg.pages || !Dlg.record) {
    FreeDialogResources();
    return -1;
  }
  BuildColoroidPages(Dlg.pages);
  FillPaletteRecord(colours);
  Dlg.greyPen = KX_CHECK(CreatePen(PS_SOLID, 1, PALETTEINDEX(kGreyIndex)));
  Dlg.lightPen = KX_CHECK(CreatePen(PS_SOLID, 1, PALETTEINDEX(kLightGreyIndex)));
  Dlg.whitePen = KX_CHECK(CreatePen(PS_SOLID, 1, PALETTEINDEX(kWhiteIndex)));
  Dlg.palette = KX_CHECK(CreatePalette(Dlg.record));
  Dlg.resourcesMade = 1;
  if (position) {
    Dlg.position = *position;
  } else {
    Dlg.position = POINT{0, 0};
    if (owner) KX_CHECK(ClientToScreen(owner, &Dlg.position));
  }
  INT_PTR ended = KX_CHECK_NOT(DialogBoxParamA(GetModuleHandleA(nullptr), "COLOROID", owner,
                                               ColorDialogProc, 0),
                               (INT_PTR)-1);
  FreeDialogResources();
  Dlg.code = Dlg.row * 400 + (kGrid - 1 - Dlg.gridRow) * 20 + Dlg.column;
  return ended == 1 ? Dlg.code : -1;
}
