// The painters of the program's own dialogs: texts drawn into static and edit controls with
// their own background, alignment, shortening and frame, the three-dimensional frame alone,
// the dialog scaler and the centring of the chooser buttons. Owns the dialog pens and brushes
// and the chooser picture's size.
#include "textures/dialog_drawing.h"

#include "core/core.h"
#include "core/sys_check.h"

#include <math.h>
#include <string.h>

HPEN DarkGreyPen = nullptr, LightGreyPen = nullptr;
HBRUSH WindowBrush = nullptr, MenuBrush = nullptr;
int32_t ButtonBitmapWidth = 0, ButtonBitmapHeight = 0;

static const char kChooserPicture[] = "OpenBtnBmp_0";

void ReadButtonBitmapSize(HINSTANCE instance) {
  ButtonBitmapWidth = ButtonBitmapHeight = 0;
  HBITMAP picture = (HBITMAP)LoadImageA(instance, kChooserPicture, IMAGE_BITMAP, 0, 0, 0);
  if (!picture) return;
  BITMAP b;
  if (GetObjectA(picture, sizeof b, &b)) {
    ButtonBitmapWidth = b.bmWidth;
    ButtonBitmapHeight = b.bmHeight;
  }
  KX_CHECK(DeleteObject(picture));
}

void InitDialogGdi(HINSTANCE instance) {
  FreeDialogGdi();
  DarkGreyPen = KX_CHECK(CreatePen(PS_SOLID, 1, RGB(128, 128, 128)));
  LightGreyPen = KX_CHECK(CreatePen(PS_SOLID, 1, RGB(192, 192, 192)));
  WindowBrush = KX_CHECK(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
  MenuBrush = KX_CHECK(CreateSolidBrush(GetSysColor(COLOR_MENU)));
  ReadButtonBitmapSize(instance);
}

void FreeDialogGdi() {
  HGDIOBJ all[4] = {DarkGreyPen, LightGreyPen, WindowBrush, MenuBrush};
  for (HGDIOBJ o : all)
    if (o) KX_CHECK(DeleteObject(o));
  DarkGreyPen = LightGreyPen = nullptr;
  WindowBrush = MenuBrush = nullptr;
}

// ---- the text ---------------------------------------------------------------------------------

void PrepareDlgText(const char* text, int flags, char* buffer) {
  lstrcpynA(buffer, text, kDlgTextBuffer);
  if (flags & kDlgTextLower) CharLowerA(buffer);
  else if (flags & kDlgTextUpper) CharUpperA(buffer);
}

void FitDlgText(char* text, int width, int flags, TextMeasure measure, void* context) {
  bool front = (flags & (kDlgTextRight | kDlgTextCutFront)) != 0;
  bool marked = false;
  for (;;) {
    size_t n = strlen(text);
    if (n < 2 || measure(text, context) + 4 <= width) return;
    if (front) {
      if (!marked) text[0] = (char)kCutFrontMark;
      else memmove(text + 1, text + 2, n - 1);  // the character behind the mark goes
    } else {
      if (!marked) text[n - 1] = (char)kCutEndMark;
      else memmove(text + n - 2, text + n - 1, 2);  // the character before the mark goes
    }
    marked = true;
  }
}

static int MeasureInDc(const char* text, void* dc) {
  SIZE s = {0, 0};
  GetTextExtentPoint32A((HDC)dc, text, (int)strlen(text), &s);
  return s.cx;
}

static void FillClient(HDC dc, const RECT* r, HBRUSH brush) {
  if (!brush) return;
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ old = SelectObject(dc, brush);
  // a null pen leaves the right and bottom edge out: one more pixel takes them in
  Rectangle(dc, r->left, r->top, r->right + 1, r->bottom + 1);
  SelectObject(dc, old);
  SelectObject(dc, pen);
}

static void Line(HDC dc, HGDIOBJ pen, int x0, int y0, int x1, int y1, int x2, int y2) {
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

// The frame of the flags' second byte on the outermost two pixels of the rectangle.
static void DrawFrameIn(HDC dc, const RECT* rect, int flags) {
  int l = rect->left, t = rect->top, r = rect->right - 1, b = rect->bottom - 1;
  HGDIOBJ white = GetStockObject(WHITE_PEN), black = GetStockObject(BLACK_PEN);
  HGDIOBJ dark = DarkGreyPen ? (HGDIOBJ)DarkGreyPen : black;
  HGDIOBJ light = LightGreyPen ? (HGDIOBJ)LightGreyPen : white;
  if (flags & kDlgTextSunken) {
    Line(dc, dark, l, b - 1, l, t, r, t);
    Line(dc, white, l, b, r, b, r, t - 1);
    Line(dc, light, l + 1, b - 1, r - 1, b - 1, r - 1, t);
    Line(dc, black, l + 1, b - 2, l + 1, t + 1, r - 1, t + 1);
  } else if (flags & kDlgTextRaised) {
    Line(dc, white, l, b - 1, l, t, r, t);
    Line(dc, black, l, b, r, b, r, t - 1);
    Line(dc, dark, l + 1, b - 1, r - 1, b - 1, r - 1, t);
    Line(dc, light, l + 1, b - 2, l + 1, t + 1, r - 1, t + 1);
  }
}

void Draw3DFrame(HWND window, int flags) {
  if (!(flags & (kDlgTextSunken | kDlgTextRaised)) || !window) return;
  RECT r;
  if (!KX_CHECK(GetClientRect(window, &r))) return;
  HDC dc = KX_CHECK(GetWindowDC(window));
  if (!dc) return;
  DrawFrameIn(dc, &r, flags);
  ReleaseDC(window, dc);
}

static void PaintText(HWND dialog, HWND control, const RECT* r, const char* text, int flags) {
  char buffer[kDlgTextBuffer];
  PrepareDlgText(text, flags, buffer);
  HDC dc = KX_CHECK(GetDC(control));
  if (!dc) return;
  COLORREF keptBack = SetBkColor(dc, GetSysColor(COLOR_MENU));
  if (flags & kDlgTextWindowBack) {
    FillClient(dc, r, WindowBrush);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  } else if (flags & kDlgTextMenuBack) {
    FillClient(dc, r, MenuBrush);
  }
  int keptMap = SetMapMode(dc, MM_TEXT);
  HFONT font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
  HGDIOBJ keptFont = font ? SelectObject(dc, font) : nullptr;
  int keptMode = SetBkMode(dc, (flags & kDlgTextTransparent) ? TRANSPARENT : OPAQUE);
  COLORREF keptText = SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  int width = r->right - r->left, height = r->bottom - r->top;
  FitDlgText(buffer, width, flags, MeasureInDc, dc);
  SIZE s = {0, 0};
  int n = (int)strlen(buffer);
  GetTextExtentPoint32A(dc, buffer, n, &s);
  int x = (flags & kDlgTextCentre) ? (width - s.cx) / 2
          : (flags & kDlgTextRight) ? width - s.cx - 3
                                    : 3;
  int y = (height - s.cy) / 2;
  if ((flags & kDlgTextDisabled) && !(flags & kDlgTextWhite)) {
    SetTextColor(dc, RGB(255, 255, 255));
    ExtTextOutA(dc, r->left + x + 1, r->top + y + 1, ETO_CLIPPED, r, buffer, (UINT)n, nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else if (flags & kDlgTextDisabled) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else if (flags & kDlgTextWhite) {
    SetTextColor(dc, RGB(255, 255, 255));
  }
  ExtTextOutA(dc, r->left + x, r->top + y, ETO_CLIPPED, r, buffer, (UINT)n, nullptr);
  SetTextColor(dc, keptText);
  SetBkColor(dc, keptBack);
  SetBkMode(dc, keptMode);
  if (keptFont) SelectObject(dc, keptFont);
  SetMapMode(dc, keptMap);
  ReleaseDC(control, dc);
}

void DrawDlgItemText(HWND dialog, int id, const char* text, int flags) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  HideCaret(control);
  RECT r;
  GetClientRect(control, &r);
  if (text) {
    PaintText(dialog, control, &r, text, flags);
  } else if (flags & (kDlgTextWindowBack | kDlgTextMenuBack)) {
    HDC dc = KX_CHECK(GetDC(control));
    if (dc) {
      FillClient(dc, &r, (flags & kDlgTextWindowBack) ? WindowBrush : MenuBrush);
      ReleaseDC(control, dc);
    }
  }
  if (flags & (kDlgTextSunken | kDlgTextRaised)) {
    HDC dc = KX_CHECK(GetWindowDC(control));
    if (dc) {
      DrawFrameIn(dc, &r, flags);
      ReleaseDC(control, dc);
    }
  }
  ShowCaret(control);
}

// ---- scaling and centring -------------------------------------------------------------------

struct ScaleFactors {
  HWND dialog;
  double x, y;
};

static int Scaled(long v, double f) { return (int)trunc(v * f + 0.5); }

static BOOL CALLBACK ScaleChild(HWND child, LPARAM param) {
  const ScaleFactors* f = reinterpret_cast<const ScaleFactors*>(param);
  if (GetParent(child) != f->dialog) return TRUE;  // only the dialog's own children
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, f->dialog, reinterpret_cast<POINT*>(&r), 2);
  int l = Scaled(r.left, f->x), t = Scaled(r.top, f->y);
  int rr = Scaled(r.right, f->x), b = Scaled(r.bottom, f->y);
  MoveWindow(child, l, t, rr - l, b - t, FALSE);
  return TRUE;
}

int ScaleDialog(HWND dialog, double xFactor, double yFactor) {
  ScaleFactors f = {dialog, xFactor, yFactor};
  if (!EnumChildWindows(dialog, ScaleChild, (LPARAM)&f)) return 0;
  RECT r;
  if (!KX_CHECK(GetWindowRect(dialog, &r))) return 0;
  KX_CHECK(SetWindowPos(dialog, nullptr, 0, 0, Scaled(r.right - r.left, xFactor),
                        Scaled(r.bottom - r.top, yFactor),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE));
  return 1;
}

void CenterDlgItem(HWND dialog, int id) {
  if (ButtonBitmapWidth <= 0 || ButtonBitmapHeight <= 0) return;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  int x = (r.left + r.right) / 2 - ButtonBitmapWidth / 2;
  int y = (r.top + r.bottom) / 2 - ButtonBitmapHeight / 2;
  MoveWindow(control, x, y, ButtonBitmapWidth, ButtonBitmapHeight, FALSE);
}
