// The owner-drawn buttons of the program's dialogs: pictures loaded by name from the program's
// resources or by number from the resource library, controls sized to them, colour swatches,
// chooser buttons with a transparent picture and an embossed disabled look; and the system
// colour chooser with the custom colours that last for the run.
#include "shell/dialog_buttons.h"

#include <commdlg.h>
#include <string.h>

#include <vector>

#include "core/core.h"
#include "core/sys_check.h"
#include "reslib/reslib.h"

int32_t OpenButtonWidth = 0, OpenButtonHeight = 0;
COLORREF CustomColours[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
ColourChooserAnswer ColourChooserAnswerHook = nullptr;

static const char kOpenButtonBitmap[] = "OpenBtnBmp";

static bool IsNumberReference(const char* reference) {
  return (uintptr_t)reference <= 0xFFFF;
}

HBITMAP LoadButtonBitmap(HINSTANCE instance, const char* reference) {
  if (!reference) return nullptr;
  if (IsNumberReference(reference)) return dllLoadBitmap(nullptr, reference);
  return (HBITMAP)LoadImageA(instance, reference, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
}

static bool BitmapSize(HBITMAP bitmap, int* width, int* height) {
  BITMAP info;
  if (!bitmap || !KX_CHECK(GetObjectA(bitmap, sizeof info, &info))) return false;
  *width = info.bmWidth;
  *height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  return true;
}

void MeasureOpenButton(HINSTANCE instance) {
  HBITMAP bitmap = LoadButtonBitmap(instance, kOpenButtonBitmap);
  int w = 0, h = 0;
  if (BitmapSize(bitmap, &w, &h)) {
    OpenButtonWidth = w;
    OpenButtonHeight = h;
  }
  if (bitmap) KX_CHECK(DeleteObject(bitmap));
}

void FitControl(HWND dialog, int id, int width, int height) {
  HWND control = GetDlgItem(dialog, id);
  RECT r;
  if (!control || !KX_CHECK(GetWindowRect(control, &r))) return;
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  int oldW = r.right - r.left, oldH = r.bottom - r.top;
  int w = width ? width : oldW, h = height ? height : oldH;
  int x = r.left + (oldW - w) / 2, y = r.top + (oldH - h) / 2;
  KX_CHECK(SetWindowPos(control, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE));
}

void FitOpenButton(HWND dialog, int id) {
  if (!OpenButtonWidth || !OpenButtonHeight)
    MeasureOpenButton((HINSTANCE)GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  if (OpenButtonWidth && OpenButtonHeight) FitControl(dialog, id, OpenButtonWidth, OpenButtonHeight);
}

void FitBitmapButton(HWND dialog, int id) {
  HBITMAP bitmap = LoadButtonBitmap(nullptr, MAKEINTRESOURCEA(id));
  int w = 0, h = 0;
  if (BitmapSize(bitmap, &w, &h)) FitControl(dialog, id, w, h);
  if (bitmap) KX_CHECK(DeleteObject(bitmap));
}

UINT ButtonDrawState(const DRAWITEMSTRUCT* item, int checked) {
  if (item->itemState & ODS_DISABLED) return kDrawInactive | (checked ? kDrawPushed : 0);
  if (item->itemState & ODS_SELECTED) return kDrawPushed;
  if (checked) return kDrawChecked;
  return 0;
}

int ItemHasFocus(const DRAWITEMSTRUCT* item) { return (item->itemState & ODS_FOCUS) ? 1 : 0; }

void DrawSwatchButton(HDC dc, const RECT* rect, uint32_t colour, UINT state) {
  RECT frame = *rect;
  DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | state);
  RECT inside = {rect->left + 2, rect->top + 2, rect->right - 2, rect->bottom - 2};
  if (inside.right <= inside.left || inside.bottom <= inside.top) return;
  HBRUSH brush = KX_CHECK(CreateSolidBrush(colour & 0xFFFFFF));
  if (!brush) return;
  KX_CHECK(FillRect(dc, &inside, brush));
  KX_CHECK(DeleteObject(brush));
}

// ---- pixels of bitmaps -------------------------------------------------------------------------

// A picture as top-down rows of 0x00RRGGBB words.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> words;
  uint32_t& At(int x, int y) { return words[(size_t)y * width + x]; }
};

static BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

static bool ReadPixels(HBITMAP bitmap, Pixels* out) {
  if (!BitmapSize(bitmap, &out->width, &out->height) || out->width <= 0 || out->height <= 0)
    return false;
  out->words.assign((size_t)out->width * out->height, 0);
  BITMAPINFO info = TopDownInfo(out->width, out->height);
  HDC screen = KX_CHECK(GetDC(nullptr));
  int rows = KX_CHECK(
      GetDIBits(screen, bitmap, 0, (UINT)out->height, out->words.data(), &info, DIB_RGB_COLORS));
  KX_CHECK(ReleaseDC(nullptr, screen));
  for (uint32_t& w : out->words) w &= 0xFFFFFF;
  return rows == out->height;
}

static void StretchPixels(HDC dc, int x, int y, int w, int h, Pixels& p, int sx, int sy, int sw,
                          int sh) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  BITMAPINFO info = TopDownInfo(p.width, p.height);
  SetStretchBltMode(dc, COLORONCOLOR);
  // top-down source: StretchDIBits counts the source's y from the bottom row
  int bottomY = p.height - sy - sh;
  KX_CHECK(StretchDIBits(dc, x, y, w, h, sx, bottomY, sw, sh, p.words.data(), &info, DIB_RGB_COLORS,
                         SRCCOPY));
}

static uint32_t WordOfColorref(COLORREF c) {
  return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

void DrawPictureItem(const DRAWITEMSTRUCT* item, const char* reference) {
  if (item->CtlType != ODT_BUTTON) return;
  HBITMAP bitmap = LoadButtonBitmap((HINSTANCE)GetWindowLongPtrA(item->hwndItem, GWLP_HINSTANCE),
                                    reference);
  Pixels p;
  bool read = ReadPixels(bitmap, &p);
  if (bitmap) KX_CHECK(DeleteObject(bitmap));
  if (!read) return;
  uint32_t transparent = p.At(0, 0), face = WordOfColorref(GetSysColor(COLOR_BTNFACE));
  for (uint32_t& w : p.words)
    if (w == transparent) w = face;
  const RECT& r = item->rcItem;
  StretchPixels(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, p, 0, 0, p.width,
                p.height);
}

static bool IsDark(uint32_t word, int colourMask) {
  if (colourMask) return word != 0xFFFFFF;
  int r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
  return r + g + b < 3 * 128;
}

// Paints the colour where the mask is dark, stretched into (x, y, w, h).
static void DrawMask(HDC dc, int x, int y, int w, int h, Pixels& work, int colourMask,
                     COLORREF colour) {
  if (w <= 0 || h <= 0) return;
  for (int ty = 0; ty < h; ++ty)
    for (int tx = 0; tx < w; ++tx) {
      int sx = tx * work.width / w, sy = ty * work.height / h;
      if (IsDark(work.At(sx, sy), colourMask)) SetPixel(dc, x + tx, y + ty, colour);
    }
}

void DrawTransparentButton(HDC dc, const RECT* rect, const char* reference, UINT state,
                           int flags) {
  RECT frame = *rect;
  DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | state);
  HBITMAP bitmap = LoadButtonBitmap(GetModuleHandleA(nullptr), reference);
  Pixels picture;
  bool read = ReadPixels(bitmap, &picture);
  if (bitmap) KX_CHECK(DeleteObject(bitmap));
  if (!read) return;
  int w = picture.width, h = picture.height;
  uint32_t transparent = picture.At(w > 2 ? 2 : 0, h > 2 ? 2 : 0);
  bool inactive = (state & kDrawInactive) != 0;
  bool pressed = (state & (kDrawPushed | kDrawChecked)) != 0;
  Pixels work;
  work.width = w;
  work.height = h;
  work.words.assign((size_t)w * h, 0xFFFFFF);
  if (!inactive) {
    // the button face as the screen shows it, one pixel inside the frame
    HDC memory = KX_CHECK(CreateCompatibleDC(dc));
    BITMAPINFO info = TopDownInfo(w, h);
    void* bits = nullptr;
    HBITMAP face =
        memory ? KX_CHECK(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) : nullptr;
    if (face && bits) {
      HGDIOBJ old = KX_CHECK(SelectObject(memory, face));
      KX_CHECK(PatBlt(memory, 0, 0, w, h, WHITENESS));
      int off = pressed ? 0 : 1;
      KX_CHECK(
          BitBlt(memory, off, off, w - off, h - off, dc, rect->left + 1, rect->top + 1, SRCCOPY));
      GdiFlush();
      memcpy(work.words.data(), bits, (size_t)w * h * 4);
      for (uint32_t& word : work.words) word &= 0xFFFFFF;
      KX_CHECK(SelectObject(memory, old));
    }
    if (face) KX_CHECK(DeleteObject(face));
    if (memory) KX_CHECK(DeleteDC(memory));
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (picture.At(x, y) != transparent) work.At(x, y) = picture.At(x, y);
  int rw = rect->right - rect->left, rh = rect->bottom - rect->top;
  if (inactive) {
    int mask = (flags & kDrawColourMask) ? 1 : 0;
    DrawMask(dc, rect->left + 3, rect->top + 3, rw - 5, rh - 5, work, mask,
             GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawMask(dc, rect->left + 2, rect->top + 2, rw - 4, rh - 4, work, mask,
             GetSysColor(COLOR_BTNSHADOW));
    return;
  }
  int from = pressed ? 1 : 2;
  int sw = w - from < rw - 4 ? w - from : rw - 4, sh = h - from < rh - 4 ? h - from : rh - 4;
  StretchPixels(dc, rect->left + 2, rect->top + 2, rw - 4, rh - 4, work, from, from,
                sw > 0 ? sw : 1, sh > 0 ? sh : 1);
  if (flags & kDrawFocus) {
    RECT focus = {rect->left + 3, rect->top + 3, rect->right - 3, rect->bottom - 3};
    DrawFocusRect(dc, &focus);
  }
}

// ---- the colour chooser ------------------------------------------------------------------------

static UINT_PTR CALLBACK ChooserHook(HWND chooser, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG && ColourChooserAnswerHook) ColourChooserAnswerHook(chooser);
  return 0;
}

uint32_t ChooseColour(HWND owner, uint32_t colour, COLORREF* custom) {
  CHOOSECOLORA choice;
  memset(&choice, 0, sizeof choice);
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = owner;
  choice.rgbResult = colour & 0xFFFFFF;
  choice.lpCustColors = custom ? custom : CustomColours;
  choice.Flags = CC_FULLOPEN | CC_RGBINIT | CC_SHOWHELP | CC_ENABLEHOOK;
  choice.lpfnHook = ChooserHook;
  if (!ChooseColorA(&choice)) return colour;
  return choice.rgbResult & 0xFFFFFF;
}

uint32_t SwatchColour(HWND dialog, int id) {
  HWND swatch = GetDlgItem(dialog, id);
  return swatch ? (uint32_t)GetWindowLongPtrA(swatch, GWLP_USERDATA) & 0xFFFFFF : 0;
}

void SetSwatchColour(HWND dialog, int id, uint32_t colour) {
  HWND swatch = GetDlgItem(dialog, id);
  if (!swatch) return;
  SetWindowLongPtrA(swatch, GWLP_USERDATA, (LONG_PTR)(colour & 0xFFFFFF));
  KX_CHECK(InvalidateRect(swatch, nullptr, FALSE));
}
