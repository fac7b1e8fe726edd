// Painting of panels and buttons: owns the GDI objects of the current panel set, draws the
// panel frame (etched when docked; raised with caption, title and close box when floating; the
// moving outline), each button in its state from the resource library or from picture files
// with the stipple over disabled pictures, value fields with their sunken border and text, the
// rings of combo boxes, and the background of the border strips.
#include "panels/panel_paint.h"

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "panels/button_pictures.h"
#include "panels/panel_items.h"
#include "panels/row_layout.h"
#include "reslib/reslib.h"

#include <string.h>

#include <vector>

PanelPaintState PanelPaint = {};

PictureDrawer DrawLibraryPicture = dllResourceStretchDIBits;

static const char kCloseBoxPicture[2][16] = {"CloseBmp95_0", "CloseBmp95_1"};

// Sub-panels already reported for having no pressed button: the report is written once.
static std::vector<PanelWindow*> ReportedSubPanels;

static PanelSet* PaintedSet() {
  return Config.displayedSet ? Config.displayedSet : Config.currentSet;
}

static bool IsFloating(const PanelWindow* panel) {
  return panel->currentRow ? panel->currentRow->side == kSideFloating : panel->look[17] == 0;
}

// ---- GDI objects ------------------------------------------------------------------------------

void LoadCloseBoxPictures() {
  HINSTANCE program = GetModuleHandleA(nullptr);
  for (int i = 0; i < 2; ++i) {
    if (PanelPaint.closeBox[i]) KX_CHECK(DeleteObject(PanelPaint.closeBox[i]));
    PanelPaint.closeBox[i] = KX_CHECK(LoadBitmapA(program, kCloseBoxPicture[i]));
  }
}

static COLORREF StyleColour(const PanelSet* set, int word, int systemColour) {
  int32_t value = set ? set->styles[word] : -1;
  return value < 0 ? GetSysColor(systemColour) : (COLORREF)value;
}

static void DeleteIf(HGDIOBJ* object) {
  if (*object) KX_CHECK(DeleteObject(*object));
  *object = nullptr;
}

void FreePanelPaintObjects() {
  DeleteIf((HGDIOBJ*)&PanelPaint.background);
  DeleteIf((HGDIOBJ*)&PanelPaint.borderStrip);
  DeleteIf((HGDIOBJ*)&PanelPaint.caption[0]);
  DeleteIf((HGDIOBJ*)&PanelPaint.caption[1]);
  DeleteIf((HGDIOBJ*)&PanelPaint.buttonFrame);
  DeleteIf((HGDIOBJ*)&PanelPaint.darkGrey);
  DeleteIf((HGDIOBJ*)&PanelPaint.lightGrey);
  DeleteIf((HGDIOBJ*)&PanelPaint.white);
  DeleteIf((HGDIOBJ*)&PanelPaint.black);
  DeleteIf((HGDIOBJ*)&PanelPaint.field);
  DeleteIf((HGDIOBJ*)&PanelPaint.disabledField);
  DeleteIf((HGDIOBJ*)&PanelPaint.stipple);
  DeleteIf((HGDIOBJ*)&PanelPaint.stipplePattern);
  ReportedSubPanels.clear();
}

void MakePanelPaintObjects(const PanelSet* set) {
  FreePanelPaintObjects();
  // A colour word that is still negative (no colour configured) takes the system's colour.
  PanelPaint.background = KX_CHECK(CreateSolidBrush(StyleColour(set, 5, COLOR_BTNFACE)));
  PanelPaint.borderStrip = KX_CHECK(CreateSolidBrush(StyleColour(set, 4, COLOR_BTNFACE)));
  PanelPaint.caption[1] = KX_CHECK(CreateSolidBrush(StyleColour(set, 0, COLOR_ACTIVECAPTION)));
  PanelPaint.caption[0] = KX_CHECK(CreateSolidBrush(StyleColour(set, 1, COLOR_INACTIVECAPTION)));
  PanelPaint.buttonFrame = KX_CHECK(CreatePen(PS_SOLID, 1, StyleColour(set, 7, COLOR_WINDOWFRAME)));
  PanelPaint.darkGrey = KX_CHECK(CreatePen(PS_SOLID, 1, RGB(128, 128, 128)));
  PanelPaint.lightGrey = KX_CHECK(CreatePen(PS_SOLID, 1, RGB(192, 192, 192)));
  PanelPaint.white = KX_CHECK(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
  PanelPaint.black = KX_CHECK(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  PanelPaint.field = KX_CHECK(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
  PanelPaint.disabledField = KX_CHECK(CreateSolidBrush(GetSysColor(COLOR_MENU)));
  WORD rows[8];
  for (int i = 0; i < 8; ++i) rows[i] = kStippleRows[i];  // monochrome rows are word-aligned
  PanelPaint.stipplePattern = KX_CHECK(CreateBitmap(8, 8, 1, 1, rows));
  if (PanelPaint.stipplePattern)
    PanelPaint.stipple = KX_CHECK(CreatePatternBrush(PanelPaint.stipplePattern));
  PanelPaint.greyText = GreyTextLookOf(LightGrayText.Get());
  DrawPanelButtonHook = RedrawPanelButton;
}

int GreyTextLookOf(const char* option) {
  if (option && _stricmp(option, "no") == 0) return kGreyTextSystem;
  if (option && _stricmp(option, "shadowed") == 0) return kGreyTextShadowed;
  return kGreyTextLight;
}

static HFONT PanelFontOf(int32_t index) {
  PanelFont* font = Config.fonts;
  for (int32_t i = 0; font && i < index; ++i) font = font->next;
  if (index >= 0 && font && font->font) return font->font;
  return PanelPaint.defaultFont ? PanelPaint.defaultFont : (HFONT)GetStockObject(SYSTEM_FONT);
}

// ---- drawing helpers --------------------------------------------------------------------------

// A horizontal or vertical line of pixels from (x0, y0) to (x1, y1), both ends included.
static void Line(HDC dc, int x0, int y0, int x1, int y1) {
  if (y0 == y1) {
    KX_CHECK(MoveToEx(dc, x0 < x1 ? x0 : x1, y0, nullptr));
    KX_CHECK(LineTo(dc, (x0 < x1 ? x1 : x0) + 1, y0));
  } else {
    KX_CHECK(MoveToEx(dc, x0, y0 < y1 ? y0 : y1, nullptr));
    KX_CHECK(LineTo(dc, x0, (y0 < y1 ? y1 : y0) + 1));
  }
}

static void LineInPen(HDC dc, HPEN pen, int x0, int y0, int x1, int y1) {
  HGDIOBJ old = KX_CHECK(SelectObject(dc, pen ? (HGDIOBJ)pen : GetStockObject(BLACK_PEN)));
  Line(dc, x0, y0, x1, y1);
  KX_CHECK(SelectObject(dc, old));
}

// A rectangle outline in the device context's pen, corners (left, top) and (right, bottom).
static void Outline(HDC dc, int left, int top, int right, int bottom) {
  if (right < left || bottom < top) return;
  KX_CHECK(MoveToEx(dc, left, top, nullptr));
  KX_CHECK(LineTo(dc, right, top));
  KX_CHECK(LineTo(dc, right, bottom));
  KX_CHECK(LineTo(dc, left, bottom));
  KX_CHECK(LineTo(dc, left, top));
}

void DrawRingsOutside(HDC dc, int left, int top, int right, int bottom, int n, HPEN pen) {
  if (n <= 0) return;
  HGDIOBJ old = KX_CHECK(SelectObject(dc, pen ? (HGDIOBJ)pen : GetStockObject(BLACK_PEN)));
  for (int d = 1; d <= n; ++d) {
    Line(dc, left, top - d, right, top - d);
    Line(dc, left, bottom + d, right, bottom + d);
    Line(dc, left - d, top, left - d, bottom);
    Line(dc, right + d, top, right + d, bottom);
  }
  KX_CHECK(SelectObject(dc, old));
}

void DrawFieldBorder(HDC dc, int left, int top, int right, int bottom) {
  LineInPen(dc, PanelPaint.darkGrey, left, top, right - 1, top);
  LineInPen(dc, PanelPaint.darkGrey, left, top, left, bottom - 1);
  LineInPen(dc, PanelPaint.white, left, bottom, right, bottom);
  LineInPen(dc, PanelPaint.white, right, top, right, bottom);
  LineInPen(dc, PanelPaint.black, left + 1, top + 1, right - 2, top + 1);
  LineInPen(dc, PanelPaint.black, left + 1, top + 1, left + 1, bottom - 2);
  LineInPen(dc, PanelPaint.lightGrey, left + 1, bottom - 1, right - 1, bottom - 1);
  LineInPen(dc, PanelPaint.lightGrey, right - 1, top + 1, right - 1, bottom - 1);
}

static void DrawStipple(HDC dc, const PanelButton* b) {
  if (!PanelPaint.stipple) return;
  HGDIOBJ old = KX_CHECK(SelectObject(dc, PanelPaint.stipple));
  COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  KX_CHECK(PatBlt(dc, b->left + 2, b->top + 2, b->right - b->left - 3, b->bottom - b->top - 3,
                  kStippleRop));
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  KX_CHECK(SelectObject(dc, old));
}

// The program's palette is selected while pictures are drawn.
struct PaletteSelection {
  explicit PaletteSelection(HDC dc) : dc(dc) {
    if (DispPalette) {
      old = KX_CHECK(SelectPalette(dc, DispPalette, TRUE));
      KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
    }
  }
  ~PaletteSelection() {
    if (old) KX_CHECK(SelectPalette(dc, old, TRUE));
  }
  HDC dc;
  HPALETTE old = nullptr;
};

// ---- buttons ----------------------------------------------------------------------------------

int ButtonDrawState(const PanelButton* button) {
  const PanelItem* item = button->item;
  if (item && (item->state & kItemDisabled)) return kDrawDisabled;
  if (button->state & kButtonLatched) return kDrawHeld;
  if (item && (item->state & kItemPressed)) return kDrawPressed;
  return kDrawUp;
}

static bool HasProcedure(const PanelItem* item) {
  return item->slot && item->slot->procedure;
}

static void PaintValueField(HDC dc, PanelButton* b) {
  if (PanelPaint.editorButton == b) return;
  PanelItem* item = b->item;
  bool disabled = (item->state & kItemDisabled) != 0;
  bool shadowed = disabled && PanelPaint.greyText == kGreyTextShadowed;
  RECT whole = {b->left, b->top, b->right + 1, b->bottom + 1};
  HBRUSH fill = shadowed ? PanelPaint.disabledField : PanelPaint.field;
  KX_CHECK(
      FillRect(dc, &whole, fill ? fill : GetSysColorBrush(shadowed ? COLOR_MENU : COLOR_WINDOW)));
  DrawFieldBorder(dc, b->left, b->top, b->right, b->bottom);
  if (!HasProcedure(item)) return;

  RECT box = {b->left + 2, b->top + 1, b->right - 1, b->bottom};
  char text[kValueTextSize + 1] = "";
  CallItem(item, kNotifyGetText, (intptr_t)text);
  text[kValueTextSize] = 0;
  int length = (int)strlen(text);
  HGDIOBJ oldFont = KX_CHECK(SelectObject(dc, PanelFontOf(item->look)));
  SIZE extent = {0, 0};
  KX_CHECK(GetTextExtentPoint32A(dc, text, length, &extent));
  int margin = ScaleConfigSize(item->state & 15, PanelScaleFactor());
  int room = box.right - box.left + 1 - extent.cx;
  int offset;
  switch ((item->state >> 8) & 3) {
    case 3: offset = room / 2; break;
    case 2: offset = margin; break;
    default: offset = room - margin; break;
  }
  int x = box.left + offset, y = box.top + (box.bottom - box.top - extent.cy) / 2;
  // the focus list's current field is an item identifier
  bool focused = !disabled && Focus.markShown && Focus.count > 0 && Focus.current == item->id;
  int oldMode = SetBkMode(dc, OPAQUE);
  COLORREF oldText = GetTextColor(dc), oldBack = GetBkColor(dc);
  if (!disabled) {
    SetTextColor(dc, GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    SetBkColor(dc, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &box, text, (UINT)length, nullptr);
  } else if (PanelPaint.greyText == kGreyTextShadowed) {
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, GetSysColor(COLOR_MENU));
    ExtTextOutA(dc, x + 1, y + 1, ETO_CLIPPED, &box, text, (UINT)length, nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &box, text, (UINT)length, nullptr);
  } else {
    COLORREF grey = RGB(192, 192, 192);
    if (PanelPaint.greyText == kGreyTextSystem) {
      grey = GetSysColor(COLOR_GRAYTEXT);
      if (grey == RGB(0, 0, 0)) grey = RGB(128, 128, 128);
    }
    SetTextColor(dc, grey);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &box, text, (UINT)length, nullptr);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  KX_CHECK(SelectObject(dc, oldFont));
}

// The item a button shows: the pressed item of the sub-panel it opens (unless the button keeps
// its own picture), else its own.
static PanelItem* ShownItem(PanelButton* b) {
  PanelWindow* sub = b->subPanel;
  if (!sub || (b->state & kButtonOwnPicture)) return b->item;
  if (sub->isFrame) sub = (PanelWindow*)sub->shown;
  if (!sub || !sub->currentRow) return b->item;
  for (PanelButton* s = sub->currentRow->buttons; s; s = s->next)
    if (s->item && (s->item->state & kItemPressed)) return s->item;
  // No button of the sub-panel is pressed: a fault of the configuration or of the program that
  // is written to the trace file once (never a box from painting code), and the sub-panel's
  // first button is shown.
  bool reported = false;
  for (PanelWindow* p : ReportedSubPanels) reported = reported || p == sub;
  if (!reported) {
    ReportedSubPanels.push_back(sub);
    TraceToFile("No button is pressed in panel %s\n", sub->name ? sub->name : "");
  }
  PanelButton* first = sub->currentRow->buttons;
  return first && first->item ? first->item : b->item;
}

static void DrawOwnPicture(HDC dc, PanelButton* b, PanelItem* shown, int state) {
  ButtonPicture* picture = nullptr;
  bool stipple = false;
  if (state == kDrawDisabled) {
    // a disabled picture of the files is shown when there is one; else the normal one, stippled
    picture = FindButtonPicture(shown->look, 3);
    if (!picture) {
      picture = FindButtonPicture(shown->look, 0);
      stipple = true;
    }
  } else {
    picture = FindButtonPicture(shown->look, state);
    if (!picture) picture = FindButtonPicture(shown->look, 0);
  }
  if (!picture) return;
  {
    PaletteSelection palette(dc);
    const DrawBitmap* bm = picture->bitmap;
    KX_CHECK(StretchDIBits(dc, b->left, b->top, b->right - b->left + 1, b->bottom - b->top + 1, 0,
                           0, bm->width, bm->height, bm->pixels, bm->info, DIB_RGB_COLORS,
                           SRCCOPY));
  }
  if (stipple) DrawStipple(dc, b);
}

static void DrawLibraryButton(HDC dc, PanelButton* b, PanelItem* shown, int state) {
  int32_t group =
      shown->id < kFirstConfigItem ? PictureGroupOfLook(shown->look) : kRangeItemGroup;
  int x = b->left, y = b->top, w = b->right - b->left + 1, h = b->bottom - b->top + 1;
  PaletteSelection palette(dc);
  int32_t id = state == kDrawDisabled ? group + kPictureDisabled : group + state;
  if (DrawLibraryPicture(dc, x, y, w, h, DIB_RGB_COLORS, SRCCOPY, id)) return;
  if (state == kDrawDisabled) {
    bool pressed = (b->item->state & kItemPressed) != 0;
    DrawLibraryPicture(dc, x, y, w, h, DIB_RGB_COLORS, SRCCOPY,
                       group + (pressed ? kPicturePressed : kPictureUp));
    DrawStipple(dc, b);
  } else if (state == kDrawHeld) {
    DrawLibraryPicture(dc, x, y, w, h, DIB_RGB_COLORS, SRCCOPY, group + kPicturePressed);
  } else {
    DrawLibraryPicture(dc, x, y, w, h, DIB_RGB_COLORS, SRCCOPY, id);
  }
}

static void PaintPictureButton(HDC dc, PanelWindow* panel, PanelButton* b) {
  DrawRingsOutside(dc, b->left, b->top, b->right, b->bottom, panel->look[1],
                   PanelPaint.buttonFrame);
  PanelItem* shown = ShownItem(b);
  int state = ButtonDrawState(b);
  if ((shown->state & kItemDrawsItself) && HasProcedure(shown)) {
    ItemDrawRecord record = {dc, state, b->left, b->top, b->right + 1, b->bottom + 1};
    CallItem(shown, kNotifyDraw, (intptr_t)&record);
    if (state == kDrawDisabled) DrawStipple(dc, b);
  } else if (shown->state & kItemOwnPictures) {
    DrawOwnPicture(dc, b, shown, state);
  } else {
    DrawLibraryButton(dc, b, shown, state);
  }
}

void PaintButton(HDC dc, PanelWindow* panel, PanelButton* button) {
  if (!panel || !panel->window || !(panel->flags & kPanelVisible) || !button) return;
  PanelItem* item = button->item;
  if ((button->state & kButtonHidden) || !item || (item->state & kItemHidden)) return;
  // a button without area (a value field whose procedure gave no text) draws nothing: its
  // border would fall on its neighbour
  if (button->right < button->left || button->bottom < button->top) return;
  switch (item->type) {
    case kItemValue:
      PaintValueField(dc, button);
      break;
    case kItemCombo:
      if (panel->look[1] >= 2)
        DrawRingsOutside(dc, button->left - 1, button->top - 1, button->right + 1,
                         button->bottom + 1, panel->look[1] - 1, PanelPaint.buttonFrame);
      break;
    default:
      PaintPictureButton(dc, panel, button);
      break;
  }
}

// ---- the frame --------------------------------------------------------------------------------

static int BorderRings(const PanelWindow* panel) {
  return SetLookByte(IsFloating(panel) ? 2 : 3);
}

static void DrawCloseBoxPicture(HDC dc, const RECT* rect, const PanelWindow* panel) {
  if (!PanelPaint.closeBox[0] || !PanelPaint.closeBox[1]) return;
  int h = SetLookByte(0), r = SetLookByte(2), side = h - 3;
  if (side <= 0) return;
  bool pressed = PanelPaint.closeBoxPanel == panel && PanelPaint.closeBoxPressed;
  HBITMAP picture = PanelPaint.closeBox[pressed ? 1 : 0];
  BITMAP info = {};
  KX_CHECK(GetObjectA(picture, sizeof info, &info));
  HDC source = KX_CHECK(CreateCompatibleDC(dc));
  if (!source) return;
  HGDIOBJ old = KX_CHECK(SelectObject(source, picture));
  int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  KX_CHECK(StretchBlt(dc, rect->right - h - r + 1, rect->top + r + 2, side, side, source, 0, 0,
                      info.bmWidth, info.bmHeight, SRCCOPY));
  SetStretchBltMode(dc, oldMode);
  KX_CHECK(SelectObject(source, old));
  KX_CHECK(DeleteDC(source));
}

void PaintPanelFrame(HDC dc, const RECT* rect, PanelWindow* panel) {
  int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  bool floating = IsFloating(panel);
  if (PanelPaint.movingOutline || (floating && PanelPaint.anyPanelMoving)) {
    int n = BorderRings(panel);
    for (int i = 0; i < n; ++i) Outline(dc, l + i, t + i, r - 1 - i, b - 1 - i);
    return;
  }
  if (!floating) {
    HGDIOBJ old = KX_CHECK(SelectObject(dc, PanelPaint.darkGrey));
    Outline(dc, l, t, r - 1, b - 1);
    KX_CHECK(SelectObject(dc, PanelPaint.white));
    Outline(dc, l + 1, t + 1, r, b);
    KX_CHECK(SelectObject(dc, old));
    SetPixel(dc, l, b - 1, RGB(255, 255, 255));
    return;
  }
  LineInPen(dc, PanelPaint.lightGrey, l, t, r - 1, t);
  LineInPen(dc, PanelPaint.lightGrey, l, t, l, b - 1);
  LineInPen(dc, PanelPaint.black, r - 1, t, r - 1, b - 1);
  LineInPen(dc, PanelPaint.black, l, b - 1, r - 1, b - 1);
  LineInPen(dc, PanelPaint.white, l + 1, t + 1, r - 2, t + 1);
  LineInPen(dc, PanelPaint.white, l + 1, t + 1, l + 1, b - 2);
  LineInPen(dc, PanelPaint.darkGrey, r - 2, t + 1, r - 2, b - 2);
  LineInPen(dc, PanelPaint.darkGrey, l + 1, b - 2, r - 2, b - 2);

  int h = SetLookByte(0);
  RECT caption = {l + 3, t + 3, r - 2, t + 3 + h};
  int active = PanelPaint.panelsActive ? 1 : 0;
  HBRUSH brush = PanelPaint.caption[active];
  KX_CHECK(FillRect(
      dc, &caption,
      brush ? brush : GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
  const PanelWindow* holder = panel->frame ? (const PanelWindow*)panel->frame : panel;
  const char* title = holder->helpText;
  if (title && *title) {
    PanelSet* set = PaintedSet();
    HGDIOBJ oldFont = KX_CHECK(SelectObject(dc, PanelFontOf(set ? set->styles[12] : 0)));
    SIZE extent = {0, 0};
    int length = (int)strlen(title);
    KX_CHECK(GetTextExtentPoint32A(dc, title, length, &extent));
    RECT clip = caption;
    clip.right -= h - 2;
    int oldMode = SetBkMode(dc, OPAQUE);
    COLORREF oldBack =
        SetBkColor(dc, StyleColour(set, active ? 0 : 1,
                                   active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    COLORREF oldText =
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    ExtTextOutA(dc, caption.left + 2, caption.top + (h - extent.cy) / 2, ETO_CLIPPED, &clip,
                title, (UINT)length, nullptr);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    KX_CHECK(SelectObject(dc, oldFont));
  }
  DrawCloseBoxPicture(dc, rect, panel);
}

void PaintCloseBox() {
  PanelWindow* panel = PanelPaint.closeBoxPanel;
  if (!panel || !panel->window) return;
  HDC dc = KX_CHECK(GetDC(panel->window));
  if (!dc) return;
  RECT rect;
  KX_CHECK(GetClientRect(panel->window, &rect));
  DrawCloseBoxPicture(dc, &rect, panel);
  KX_CHECK(ReleaseDC(panel->window, dc));
}

// ---- whole panels -----------------------------------------------------------------------------

void PanelInnerRect(PanelWindow* panel, RECT* rect) {
  KX_CHECK(GetClientRect(panel->window, rect));
  if (!IsFloating(panel)) return;
  int rings = SetLookByte(2);
  rect->left += rings;
  rect->right -= rings;
  rect->top += rings + SetLookByte(0);
  rect->bottom -= rings;
}

void PaintPanel(HWND window, PanelWindow* panel) {
  PAINTSTRUCT ps;
  HDC dc = KX_CHECK(BeginPaint(window, &ps));
  if (!dc) return;
  if (panel->paintSkip) {
    panel->paintSkip = 0;
    EndPaint(window, &ps);
    return;
  }
  KX_CHECK(
      FillRect(dc, &ps.rcPaint,
               PanelPaint.background ? PanelPaint.background : GetSysColorBrush(COLOR_BTNFACE)));
  RECT client;
  KX_CHECK(GetClientRect(window, &client));
  PaintPanelFrame(dc, &client, panel);
  RECT inner;
  PanelInnerRect(panel, &inner);
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  int rings = panel->look[1];
  for (PanelButton* b = panel->currentRow ? panel->currentRow->buttons : nullptr; b; b = b->next) {
    RECT area = {b->left - rings, b->top - rings, b->right + rings + 1, b->bottom + rings + 1};
    RECT meet;
    if (IntersectRect(&meet, &area, &ps.rcPaint)) PaintButton(dc, panel, b);
  }
  EndPaint(window, &ps);
}

void RedrawPanelButton(PanelButton* button) {
  PanelWindow* panel = button ? button->panel : nullptr;
  if (!panel || !panel->window || !(panel->flags & kPanelVisible)) return;
  HDC dc = KX_CHECK(GetDC(panel->window));
  if (!dc) return;
  RECT inner;
  PanelInnerRect(panel, &inner);
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  PaintButton(dc, panel, button);
  KX_CHECK(ReleaseDC(panel->window, dc));
}

// ---- border strips ----------------------------------------------------------------------------

static LRESULT EraseBorderStrip(HWND window, HDC dc) {
  RECT rect;
  KX_CHECK(GetClientRect(window, &rect));
  KX_CHECK(
      FillRect(dc, &rect,
               PanelPaint.borderStrip ? PanelPaint.borderStrip : GetSysColorBrush(COLOR_BTNFACE)));
  int r = rect.right - 1, b = rect.bottom - 1;
  HPEN dark = PanelPaint.darkGrey, white = PanelPaint.white;
  LineInPen(dc, dark, 0, 0, r, 0);
  LineInPen(dc, white, 0, 1, r, 1);
  LineInPen(dc, dark, 0, b - 2, r, b - 2);
  LineInPen(dc, white, 0, b, r, b);
  LONG_PTR side = GetWindowLongPtrA(window, GWLP_USERDATA);
  if (side == kSideRight) LineInPen(dc, white, 2, 0, 2, b);
  if (side == kSideLeft) LineInPen(dc, dark, r, 0, r, b);
  return 1;
}

LRESULT CALLBACK BorderStripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return EraseBorderStrip(window, (HDC)wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}
