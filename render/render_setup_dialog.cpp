// The "Final Image Setup" dialog: edits a working copy of the render settings and copies it
// back on OK or Render. Opened in full from the menu, or in restricted modes from the animation
// set-up (any mode bit fixes the picture size; 0x02 fixes the sun; 0x80 keeps only what an
// animation frame can change).
#include "render/render.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/bitmap_buttons.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "reslib/reslib.h"
#include "textures/dialog_drawing.h"
#include "textures/texture_dialogs.h"
#include "render/lower_hooks.h"

namespace {

// Offsets in the main block and the extra block.
const int kAtWidth = 0, kAtHeight = 4, kAtOutputName = 8, kAtShadows = 396, kAtAALevel = 400,
          kAtClouds = 416, kAtColorMode = 420, kAtStereo = 422, kAtEarth = 504, kAtSky = 508,
          kAtCrease = 516;
const int kUseTextures = 0, kLastAALevel = 1, kRenderFlags = 2, kEnvironment = 3, kSmoothing = 4,
          kSizeMode = 5, kDefinedWidth = 6, kDefinedHeight = 10, kSmoothAngle = 14;

const int kFlagBlack = 0x10, kFlagSunHidden = 0x20, kFlagRealSun = 0x40;
const int kModeFixedSun = 0x02, kModeAnimation = 0x80;
const int kMaxPictureSide = 8192;

uint8_t Main[kRenderMainSize];
uint8_t Extra[kRenderExtraSize];
HWND Dialog = nullptr;
int FocusEdit = 0;
int OpenMode = 0;
// The controls that paint themselves: the two colour swatches, the clouds and the picture name.
const int kPainted[4] = {kItemRenderSky, kItemRenderEarth, kItemRenderClouds, kItemRenderSavedAs};
WNDPROC PaintedProcs[4] = {nullptr, nullptr, nullptr, nullptr};

int32_t Get32(const uint8_t* at) {
  int32_t v;
  memcpy(&v, at, 4);
  return v;
}
void Put32(uint8_t* at, int32_t v) { memcpy(at, &v, 4); }
int16_t Get16(const uint8_t* at) {
  int16_t v;
  memcpy(&v, at, 2);
  return v;
}
void Put16(uint8_t* at, int16_t v) { memcpy(at, &v, 2); }
float GetFloat(const uint8_t* at) {
  float v;
  memcpy(&v, at, 4);
  return v;
}
void PutFloat(uint8_t* at, float v) { memcpy(at, &v, 4); }

void Check(int id, bool on) { CheckDlgButton(Dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(int id, bool on) { EnableWindow(GetDlgItem(Dialog, id), on ? TRUE : FALSE); }

// ---- the controls from the working copy -------------------------------------------------------

void ShowAntiAliasing() {
  int level = Main[kAtAALevel];
  int shown = level ? level : Extra[kLastAALevel];
  Check(kItemRender2x2, shown == 1);
  Check(kItemRender3x3, shown == 2);
  Check(kItemRender4x4, shown >= 3);
  if (Extra[kSizeMode] == 3 && OpenMode == 0) {
    Enable(kItemRenderAntiAlias, false);
    Check(kItemRenderAntiAlias, false);
    Enable(kItemRender2x2, false);
    Enable(kItemRender3x3, false);
    Enable(kItemRender4x4, false);
    return;
  }
  Enable(kItemRenderAntiAlias, true);
  Check(kItemRenderAntiAlias, level != 0);
  bool on = level != 0 && (!(OpenMode & kModeAnimation) || Extra[kLastAALevel] != 0);
  Enable(kItemRender2x2, on);
  Enable(kItemRender3x3, on);
  Enable(kItemRender4x4, on);
}

void ShowColourDepth() {
  int mode = Get16(Main + kAtColorMode) & 3;
  Check(kItemRenderMonochrome, mode == 0);
  Check(kItemRender8Bit, mode == 1);
  Check(kItemRender24Bit, mode == 2);
  Enable(kItemRender8Bit, mode != 0);
  Enable(kItemRender24Bit, mode != 0);
}

void ShowSmoothAngle() {
  const double degrees = GetFloat(Extra + kSmoothAngle) * 180.0 / acos(-1.0);
  char text[64];
  if (!FormatAngle(text, degrees)) snprintf(text, sizeof text, "%4.1lf", degrees);
  SetDlgItemTextA(Dialog, kItemRenderAngle, text);
  Enable(kItemRenderAngle, Extra[kSmoothing] != 0);
}

void ShowSun() {
  bool visible = !(Extra[kRenderFlags] & kFlagSunHidden);
  bool real = (Extra[kRenderFlags] & kFlagRealSun) != 0;
  if (OpenMode & kModeFixedSun) visible = real = true;
  Check(kItemRenderSunVisible, visible);
  Check(kItemRenderRealSun, real);
  Check(kItemRenderGlobalLight, !real);
  bool free = !(OpenMode & kModeFixedSun);
  Enable(kItemRenderSunVisible, free);
  Enable(kItemRenderGlobalLight, free && visible);
  Enable(kItemRenderRealSun, free && visible);
}

void ShowSize() {
  const int mode = Extra[kSizeMode];
  const int radios[4] = {kItemRenderDefinedSize, kItemRenderWindowSize, kItemRenderFullScreen,
                         kItemRenderPreviewSize};
  for (int i = 0; i < 4; ++i) Check(radios[i], mode == i);
  SetDlgItemInt(Dialog, kItemRenderWidth, (UINT)Get32(Main + kAtWidth), FALSE);
  SetDlgItemInt(Dialog, kItemRenderHeight, (UINT)Get32(Main + kAtHeight), FALSE);
  bool sizeFree = OpenMode == 0;
  for (int i = 0; i < 4; ++i) Enable(radios[i], sizeFree);
  Enable(kItemRenderSizeGroup, sizeFree);
  Enable(kItemRenderWidth, sizeFree && mode == 0);
  Enable(kItemRenderHeight, sizeFree && mode == 0);
}

void ShowOutputName() {
  char name[81];
  memcpy(name, Main + kAtOutputName, 80);
  name[80] = 0;
  DrawDlgItemText(Dialog, kItemRenderSavedAs, name, 0x1094);
}

void ShowAll() {
  Check(kItemRenderTextures, Extra[kUseTextures] != 0);
  Check(kItemRenderShadows, Get32(Main + kAtShadows) != 0);
  Check(kItemRenderBlack, !(Extra[kRenderFlags] & kFlagBlack));
  Check(kItemRenderSmoothing, Extra[kSmoothing] != 0);
  Check(kItemRenderStereo, Get16(Main + kAtStereo) != 0);
  Check(kItemRenderEnvironment, Extra[kEnvironment] != 0);
  ShowSun();
  ShowAntiAliasing();
  ShowColourDepth();
  ShowSmoothAngle();
  ShowSize();
  SendDlgItemMessageA(Dialog, kItemRenderCloudBar, SBM_SETRANGE, 0, 5);
  SendDlgItemMessageA(Dialog, kItemRenderCloudBar, SBM_SETPOS, (WPARAM)Get32(Main + kAtClouds),
                      TRUE);
  if (OpenMode & kModeAnimation) {
    const int fixed[] = {kItemRenderTextures, kItemRenderShadows,   kItemRenderBlack,
                         kItemRenderMonochrome, kItemRenderRender, kItemRenderSmoothing,
                         kItemRenderAngle};
    for (int id : fixed) Enable(id, false);
  } else {
    ShowWindow(GetDlgItem(Dialog, kItemRenderStereo), SW_HIDE);
    ShowWindow(GetDlgItem(Dialog, kItemRenderEnvironment), SW_HIDE);
    Enable(kItemRenderMonochrome, false);
  }
}

// ---- edits ---------------------------------------------------------------------------------------

// A size field read when it loses the focus: a number up to 8192 is taken; the field then shows
// the stored value again.
void CommitSize(int id) {
  BOOL ok = FALSE;
  UINT value = GetDlgItemInt(Dialog, id, &ok, FALSE);
  const bool width = id == kItemRenderWidth;
  if (ok && value <= (UINT)kMaxPictureSide) {
    Put32(Main + (width ? kAtWidth : kAtHeight), (int32_t)value);
    Put32(Extra + (width ? kDefinedWidth : kDefinedHeight), (int32_t)value);
  }
  SetDlgItemInt(Dialog, id, (UINT)Get32(Main + (width ? kAtWidth : kAtHeight)), FALSE);
}

// The angle field: 0 up to (not including) 90 degrees is taken.
void CommitAngle() {
  char text[64] = "";
  GetDlgItemTextA(Dialog, kItemRenderAngle, text, sizeof text);
  double degrees = 0;
  bool ok = ParseAngle(text, &degrees) != 0;
  if (!ok) {
    char* end = nullptr;
    degrees = strtod(text, &end);
    ok = end != text;
  }
  if (ok && degrees >= 0 && degrees < 90) {
    PutFloat(Extra + kSmoothAngle, (float)(acos(-1.0) * degrees / 180));
    if (Extra[kSmoothing]) PutFloat(Main + kAtCrease, GetFloat(Extra + kSmoothAngle));
  }
  ShowSmoothAngle();
}

void CommitFocusEdit() {
  if (FocusEdit == kItemRenderWidth || FocusEdit == kItemRenderHeight) CommitSize(FocusEdit);
  if (FocusEdit == kItemRenderAngle) CommitAngle();
  FocusEdit = 0;
}

void SetSizeMode(int mode) {
  int32_t w = 0, h = 0;
  switch (mode) {
    case 3:
      w = RenderLoose.PreviewWidth;
      h = RenderLoose.PreviewHeight;
      break;
    case 2:
      w = GetSystemMetrics(SM_CXSCREEN);
      h = GetSystemMetrics(SM_CYSCREEN);
      break;
    case 1: {
      RECT r = {0, 0, 0, 0};
      if (ViewWindow) GetClientRect(ViewWindow, &r);
      w = r.right;
      h = r.bottom;
      break;
    }
    default:
      w = Get32(Extra + kDefinedWidth);
      h = Get32(Extra + kDefinedHeight);
      break;
  }
  Put32(Main + kAtWidth, w);
  Put32(Main + kAtHeight, h);
  Extra[kSizeMode] = (uint8_t)mode;
  ShowSize();
  ShowAntiAliasing();
}

void ToggleAntiAliasing() {
  if (Main[kAtAALevel]) {
    Put32(Main + kAtAALevel, 0);
  } else if ((OpenMode & kModeAnimation) && Extra[kLastAALevel] == 0) {
    Put32(Main + kAtAALevel, 1);
  } else {
    Put32(Main + kAtAALevel, Extra[kLastAALevel]);
  }
  ShowAntiAliasing();
}

void SetAntiAliasing(int level) {
  Put32(Main + kAtAALevel, level);
  Extra[kLastAALevel] = (uint8_t)level;
  ShowAntiAliasing();
}

void ToggleMonochrome() {
  int16_t mode = Get16(Main + kAtColorMode);
  if (mode & 3)
    Put16(Main + kAtColorMode, (int16_t)(mode & ~3));
  else
    Put16(Main + kAtColorMode, (int16_t)((mode & ~3) | (Extra[kRenderFlags] & 3)));
  ShowColourDepth();
}

void SetDepth(int depth) {
  Put16(Main + kAtColorMode, (int16_t)((Get16(Main + kAtColorMode) & ~3) | depth));
  Extra[kRenderFlags] = (uint8_t)((Extra[kRenderFlags] & ~3) | depth);
  ShowColourDepth();
}

void ToggleSmoothing() {
  Extra[kSmoothing] = Extra[kSmoothing] ? 0 : 1;
  PutFloat(Main + kAtCrease, Extra[kSmoothing] ? GetFloat(Extra + kSmoothAngle) : 0.0f);
  Check(kItemRenderSmoothing, Extra[kSmoothing] != 0);
  ShowSmoothAngle();
}

void SetClouds(int clouds) {
  if (clouds < 0) clouds = 0;
  if (clouds > 5) clouds = 5;
  if (clouds == Get32(Main + kAtClouds)) return;
  Put32(Main + kAtClouds, clouds);
  SendDlgItemMessageA(Dialog, kItemRenderCloudBar, SBM_SETPOS, (WPARAM)clouds, TRUE);
  InvalidateRect(GetDlgItem(Dialog, kItemRenderClouds), nullptr, FALSE);
}

void OnCloudScroll(WPARAM wParam) {
  int clouds = Get32(Main + kAtClouds);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: case SB_PAGEUP: clouds += 1; break;
    case SB_LINEDOWN: case SB_PAGEDOWN: clouds -= 1; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: clouds = (int16_t)HIWORD(wParam); break;
    case SB_TOP: clouds = 5; break;
    case SB_BOTTOM: clouds = 0; break;
    default: return;
  }
  SetClouds(clouds);
}

// ---- painting ------------------------------------------------------------------------------------

void PaintCloudSwatch(HWND control) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  RECT r;
  GetClientRect(control, &r);
  // the resource library's picture of the cloud amount, in the program's palette
  HPALETTE palette = MainPalette && MainPalette->handle
                         ? SelectPalette(dc, MainPalette->handle, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  if (!dllResourceStretchDIBits(dc, 0, 0, r.right, r.bottom, DIB_RGB_COLORS, SRCCOPY,
                                kRenderSetupPictures + Get32(Main + kAtClouds)))
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (palette) SelectPalette(dc, palette, FALSE);
  EndPaint(control, &ps);
}

LRESULT CALLBACK PaintedProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  const int id = GetDlgCtrlID(control);
  int slot = 0;
  while (slot < 3 && kPainted[slot] != id) ++slot;
  WNDPROC previous = PaintedProcs[slot];
  if (message == WM_PAINT) {
    if (id == kItemRenderClouds) {
      PaintCloudSwatch(control);
      return 0;
    }
    ValidateRect(control, nullptr);
    if (id == kItemRenderSavedAs) {
      ShowOutputName();
    } else {
      // the swatch shows the code as it is kept (the helper takes the stored, flipped form)
      const int code = Get32(Main + (id == kItemRenderSky ? kAtSky : kAtEarth));
      ShowColorSwatch(Dialog, id, (int)FlipCodeLightness((ColorCode)code), 1);
    }
    return 0;
  }
  return previous ? CallWindowProcA(previous, control, message, wParam, lParam)
                  : DefWindowProcA(control, message, wParam, lParam);
}

void Subclass(bool on) {
  for (int i = 0; i < 4; ++i) {
    HWND control = GetDlgItem(Dialog, kPainted[i]);
    if (!control) continue;
    if (on)
      PaintedProcs[i] = (WNDPROC)SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)PaintedProc);
    else if (PaintedProcs[i])
      SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)PaintedProcs[i]);
    if (!on) PaintedProcs[i] = nullptr;
  }
}

void OnInit(HWND dialog) {
  Dialog = dialog;
  FocusEdit = 0;
  GetRenderSetup(Extra, Main);
  Extra[kRenderFlags] &= (uint8_t)~0x04;
  ShowAll();
  Subclass(true);
}

void EndWith(int result) {
  if (result) {
    CommitFocusEdit();
    SetRenderSetup(Extra, Main);
  }
  Subclass(false);
  EndDialog(Dialog, result);
}

void OnCommand(WPARAM wParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_SETFOCUS) {
    FocusEdit = id;
    return;
  }
  if (code == EN_KILLFOCUS) {
    if (FocusEdit == id) CommitFocusEdit();
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case kItemRenderTextures:
      Extra[kUseTextures] = Extra[kUseTextures] ? 0 : 1;
      Check(id, Extra[kUseTextures] != 0);
      break;
    case kItemRenderShadows:
      Put32(Main + kAtShadows, Get32(Main + kAtShadows) ? 0 : 1);
      Check(id, Get32(Main + kAtShadows) != 0);
      break;
    case kItemRenderBlack:
      Extra[kRenderFlags] ^= kFlagBlack;
      Check(id, !(Extra[kRenderFlags] & kFlagBlack));
      break;
    case kItemRenderStereo:
      Put16(Main + kAtStereo, Get16(Main + kAtStereo) ? 0 : 1);
      Check(id, Get16(Main + kAtStereo) != 0);
      break;
    case kItemRenderEnvironment:
      Extra[kEnvironment] = Extra[kEnvironment] ? 0 : 1;
      Check(id, Extra[kEnvironment] != 0);
      break;
    case kItemRenderSmoothing: ToggleSmoothing(); break;
    case kItemRenderAntiAlias: ToggleAntiAliasing(); break;
    case kItemRender2x2: SetAntiAliasing(1); break;
    case kItemRender3x3: SetAntiAliasing(2); break;
    case kItemRender4x4: SetAntiAliasing(3); break;
    case kItemRenderMonochrome: ToggleMonochrome(); break;
    case kItemRender8Bit: SetDepth(1); break;
    case kItemRender24Bit: SetDepth(2); break;
    case kItemRenderSunVisible:
      Extra[kRenderFlags] ^= kFlagSunHidden;
      ShowSun();
      break;
    case kItemRenderGlobalLight:
      Extra[kRenderFlags] &= (uint8_t)~kFlagRealSun;
      ShowSun();
      break;
    case kItemRenderRealSun:
      Extra[kRenderFlags] |= kFlagRealSun;
      ShowSun();
      break;
    case kItemRenderPreviewSize: SetSizeMode(3); break;
    case kItemRenderFullScreen: SetSizeMode(2); break;
    case kItemRenderWindowSize: SetSizeMode(1); break;
    case kItemRenderDefinedSize: SetSizeMode(0); break;
    case kItemRenderSkyButton:
    case kItemRenderEarthButton: {
      const bool sky = id == kItemRenderSkyButton;
      RECT r;
      GetWindowRect(GetDlgItem(Dialog, id), &r);
      POINT at = {r.right, r.top};
      ChooseCellColor(sky ? kItemRenderSky : kItemRenderEarth,
                      Get32(Main + (sky ? kAtSky : kAtEarth)), Dialog, &at);
      break;
    }
    case IDOK: EndWith(1); break;
    case kItemRenderRender:
      EndWith(1);
      RenderModel(&CurView);
      break;
    case IDCANCEL: EndWith(0); break;
    case 9: StdDialogMessage(kItemRenderSavedAs, Dialog, WM_COMMAND, wParam, 0); break;
  }
}

INT_PTR CALLBACK RenderSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog);
      return TRUE;
    case WM_COMMAND:
      OnCommand(wParam);
      return TRUE;
    case WM_VSCROLL:
      if ((HWND)lParam == GetDlgItem(dialog, kItemRenderCloudBar)) OnCloudScroll(wParam);
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d->CtlID == (UINT)kItemRenderSkyButton || d->CtlID == (UINT)kItemRenderEarthButton)
        return DrawBitmapButton(d, "OpenBtnBmp");
      return FALSE;
    }
    case WM_CLOSE:
      EndWith(0);
      return TRUE;
    case WM_DESTROY:
      Dialog = nullptr;
      return FALSE;
  }
  return FALSE;
}

}  // namespace

int OpenRenderSetupDlg(int mode) {
  OpenMode = mode;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  INT_PTR result = DialogBoxParamA(instance, "RENDERSETUPDLG", MainFrameWindow, RenderSetupProc, 0);
  return result == 1 ? 1 : 0;
}

HWND GetRenderSetupDlg() { return Dialog; }

int SetRenderDlgColor(int item, int code) {
  if (!Dialog || (item != kItemRenderEarth && item != kItemRenderSky)) return 0;
  Put32(Main + (item == kItemRenderEarth ? kAtEarth : kAtSky), code);
  InvalidateRect(GetDlgItem(Dialog, item), nullptr, FALSE);
  return 1;
}
// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetRenderColourHooks(), true);
