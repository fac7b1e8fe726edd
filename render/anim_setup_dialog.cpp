// The Animation Setup dialog: the animation settings and the compressor record edited on
// working copies, taken back only by Close, Animate and BMP -> AVI. Edit fields are read when
// they lose the focus; a rejected value shows the stored one again. From here the render
// settings are edited (for OpenGL frames as the editor of the OpenGL look), the navigator is
// opened as a preview of the animation's OpenGL look, and the output name is browsed and
// checked. The dialog paints the compressor's description itself: a callback on the shared
// message filter keeps the control from painting it.
#include "render/anim_service.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/bitmap_buttons.h"
#include "core/core.h"
#include "render/render_hooks.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/tool_state_service.h"
#include "render/render.h"
#include "shell/file_dialog_service.h"
#include "shell/frame_service.h"
#include "textures/dialog_drawing.h"

namespace {

const int kMsgBackgroundRender = 9517, kCaptionAnimSetup = 9490;
const int kNameMax = 254;
const int kAtTime = 255, kAtRate = 259, kAtScale = 263, kAtKind = 268, kAtSpeed = 269,
          kAtSun = 270, kAtFlags = 271, kAtView = 273, kAtSizeMode = 274, kAtWidth = 275,
          kAtHeight = 279, kAtDefinedWidth = 283, kAtDefinedHeight = 287;

// The dialog's own message: paint the compressor's description.
const UINT kMsgPaintDescription = WM_USER + 1;
// The description's looks: left-aligned on the menu colour in a sunken frame, shortened to fit;
// greyed while the output is only previewed.
const int kDescriptionLook = 0x1089, kDescriptionGreyed = 0x10B9;

struct DialogState {
  AnimSetupRecord* work;  // the working copies of the record and the compressor
  HWND window;
  int edited;  // the edit control that has the focus
  MsgFilterNode* filter;  // CompressorTextFilter's registration
};
DialogState Dlg = {};

uint8_t* W() { return Dlg.work->record; }

template <class T>
T Field(int at) {
  T v;
  memcpy(&v, W() + at, sizeof v);
  return v;
}
template <class T>
void Put(int at, T v) {
  memcpy(W() + at, &v, sizeof v);
}

void Enable(int id, bool on) { EnableDialogItem(Dlg.window, id, on); }
void Check(int id, bool on) { CheckDlgButton(Dlg.window, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Ogl() { return (W()[kAtFlags] & kAnimOglBit) != 0; }

void SetViewModeButtons() {
  for (int i = 0; i < 5; ++i) Check(kItemAnimWire + i, W()[kAtView] == i);
}

void ShowRate(int id, double value) {
  char text[32];
  FormatAnimRate(value, text, sizeof text);
  SetDlgItemTextA(Dlg.window, id, text);
}

void ShowInt(int id, int32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%d", (int)value);
  SetDlgItemTextA(Dlg.window, id, text);
}

void PaintCompressorText() {
  if (!Dlg.window || !AnimCompressorText[0]) return;
  DrawDlgItemText(Dlg.window, kItemAnimCompressorText, AnimCompressorText,
                  W()[kAtKind] != kAnimOutputPreview ? kDescriptionLook : kDescriptionGreyed);
}

// The description as the control's text (what readers of the dialog take), painted by the dialog.
void ShowCompressorText() {
  SetDlgItemTextA(Dlg.window, kItemAnimCompressorText, AnimCompressorText);
  Enable(kItemAnimCompressorText, W()[kAtKind] != kAnimOutputPreview);
  PaintCompressorText();
}

// The control that shows the description does not paint itself: its paint message is taken
// here (validated) and the dialog paints the description instead.
LRESULT CALLBACK CompressorTextFilter(int code, WPARAM, MSG* msg) {
  if (code < 0 || !msg || msg->message != WM_PAINT || !Dlg.window || !msg->hwnd ||
      msg->hwnd != GetDlgItem(Dlg.window, kItemAnimCompressorText))
    return 0;
  PAINTSTRUCT paint;
  BeginPaint(msg->hwnd, &paint);
  EndPaint(msg->hwnd, &paint);
  PostMessageA(Dlg.window, kMsgPaintDescription, 0, 0);
  return 1;
}

// The dialog's paint: the background erased and the controls left to paint themselves, then
// the description painted once they have.
void OnPaint(HWND dialog) {
  PAINTSTRUCT paint;
  BeginPaint(dialog, &paint);
  EndPaint(dialog, &paint);
  PostMessageA(dialog, kMsgPaintDescription, 0, 0);
}

void UpdateBmpToAvi() {
  Enable(kItemAnimBmpToAvi, CanConvertSequence(Dlg.work, W()[kAtKind]) != 0);
}

void UpdateOutputControls() {
  const int kind = W()[kAtKind];
  for (int i = 0; i < 3; ++i) Check(kItemAnimPreview + i, kind == i);
  Enable(kItemAnimCompression, kind != 0);
  Enable(kItemAnimCompressor, kind != 0);
  ShowCompressorText();
  if (kind == 0 && W()[kAtView] == 4 && !Ogl()) {
    W()[kAtView] = 2;
    SetViewModeButtons();
    Enable(kItemAnimRendering, false);
  }
  Enable(kItemAnimRendered, kind != 0 || Ogl());
  Enable(kItemAnimName, kind != 0);
  Enable(kItemAnimBrowse, kind != 0);
  UpdateBmpToAvi();
}

void SetSizeFields(bool enable) {
  ShowInt(kItemAnimWidth, Field<int32_t>(kAtWidth));
  ShowInt(kItemAnimHeight, Field<int32_t>(kAtHeight));
  Enable(kItemAnimWidth, enable);
  Enable(kItemAnimHeight, enable);
}

// An unsigned whole number of digits only; false for anything else.
bool ReadUnsigned(const char* text, long* value) {
  if (!*text) return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  if (strlen(text) > 9) return false;
  *value = atol(text);
  return true;
}

// The field that lost the focus, taken into the working copy when its value is accepted and
// shown again as stored.
void TakeField(int id) {
  char text[kNameMax + 2] = "";
  GetDlgItemTextA(Dlg.window, id, text, id == kItemAnimName ? kNameMax + 1 : 32);
  switch (id) {
    case kItemAnimName: {
      size_t length = strlen(text);
      if (length && text[length - 1] == '.') text[--length] = 0;
      memset(W(), 0, kAnimNameSize);
      memcpy(W(), text, length);
      SetDlgItemTextA(Dlg.window, id, text);
      UpdateBmpToAvi();
      break;
    }
    case kItemAnimRate:
    case kItemAnimTimeScale: {
      const int at = id == kItemAnimRate ? kAtRate : kAtScale;
      double value;
      if (ReadAnimRate(text, id == kItemAnimRate ? 0.0001 : 0.001, id == kItemAnimRate ? 50 : 86400,
                       &value)) {
        // the value entered becomes a whole number or the reciprocal of one
        char shown[32];
        FormatAnimRate(value, shown, sizeof shown);
        Put<float>(at, (float)(shown[0] == '1' && shown[1] == '/' ? 1.0 / atoi(shown + 2)
                                                                  : atoi(shown)));
      }
      ShowRate(id, Field<float>(at));
      break;
    }
    case kItemAnimTime: {
      long value;
      if (ReadUnsigned(text, &value) && value > 0 && value < 7200) Put<int32_t>(kAtTime, (int32_t)value);
      ShowInt(id, Field<int32_t>(kAtTime));
      break;
    }
    case kItemAnimWidth:
    case kItemAnimHeight: {
      const bool width = id == kItemAnimWidth;
      long value;
      if (ReadUnsigned(text, &value) && value > 10 && value < 4096) {
        Put<int32_t>(width ? kAtWidth : kAtHeight, (int32_t)value);
        Put<int32_t>(width ? kAtDefinedWidth : kAtDefinedHeight, (int32_t)value);
      }
      ShowInt(id, Field<int32_t>(width ? kAtWidth : kAtHeight));
      break;
    }
  }
}

bool IsEditField(int id) {
  return id == kItemAnimName || id == kItemAnimRate || id == kItemAnimTime ||
         id == kItemAnimTimeScale || id == kItemAnimWidth || id == kItemAnimHeight;
}

void OnInit(HWND dialog) {
  Dlg.window = dialog;
  Dlg.edited = 0;
  *Dlg.work = AnimSetup;
  Dlg.filter = HookRenderAddMsgFilter(CompressorTextFilter);
  if (Ogl() && W()[kAtView] == 3) W()[kAtView] = 2;
  Enable(kItemAnimShadowed, !Ogl());
  Enable(kItemAnimOpenGL, Ogl());
  SetViewModeButtons();
  Check(kItemAnimUseOgl, Ogl());
  Enable(kItemAnimRendering, Ogl() || W()[kAtView] >= 4);
  DescribeCompressor(nullptr, Dlg.work->compressor);
  UpdateOutputControls();
  for (int i = 0; i < 3; ++i) Check(kItemAnimDefinedSize - i, W()[kAtSizeMode] == i);
  SetSizeFields(W()[kAtSizeMode] == 0);
  Check(kItemAnimMovingSun, W()[kAtSun] != 0);
  Check(kItemAnimConstantSpeed, !(W()[kAtSpeed] & 1));
  ShowRate(kItemAnimRate, Field<float>(kAtRate));
  ShowRate(kItemAnimTimeScale, Field<float>(kAtScale));
  ShowInt(kItemAnimTime, Field<int32_t>(kAtTime));
  Enable(kItemAnimTimeScale, W()[kAtSun] != 0);
  char name[kAnimNameSize];
  memcpy(name, W(), sizeof name);
  name[kNameMax] = 0;
  SetDlgItemTextA(dialog, kItemAnimName, name);
}

// The render settings dialog as the editor of the OpenGL look: the switch word goes into the
// settings' stereo, environment and anti-aliasing, and comes back from them.
void EditOglLook() {
  uint32_t w = GetOglSwitches();
  uint8_t* main = RenderSetup.main;
  uint8_t* extra = RenderSetup.extra;
  // where the render settings keep stereo, anti-aliasing, its last level and the environment
  const int kAtStereo = 422, kAtAntiAliasing = 400, kLastAALevel = 1, kEnvironmentAt = 3;
  auto put16 = [&](int at, int16_t v) { memcpy(main + at, &v, 2); };
  auto put32 = [&](int at, int32_t v) { memcpy(main + at, &v, 4); };
  auto get16 = [&](int at) { int16_t v; memcpy(&v, main + at, 2); return v; };
  auto get32 = [&](int at) { int32_t v; memcpy(&v, main + at, 4); return v; };
  const uint8_t keptLevel = extra[kLastAALevel];
  const int32_t keptAa = get32(kAtAntiAliasing);
  put16(kAtStereo, (w & 0x0080) ? 1 : 0);
  extra[kEnvironmentAt] = (w & 0x0010) ? 1 : 0;
  const int mode = W()[kAtView];
  if (mode <= 1) {
    extra[kLastAALevel] = 0;
    put32(kAtAntiAliasing, (w & 0x0040) ? 1 : 0);
  } else {
    const int n = (int)((w >> 8) & 0xF);
    const uint8_t level = n <= 1 ? 1 : (n == 2 ? 2 : (n == 4 ? 3 : 4));
    extra[kLastAALevel] = level;
    put32(kAtAntiAliasing, n == 0 ? 0 : level);
  }
  OpenRenderSetupDlg(W()[kAtSun] ? 0x82 : 0x81);
  w = get16(kAtStereo) ? (w | 0x0080) : (w & ~0x0080u);
  w = extra[kEnvironmentAt] ? (w | 0x0010) : (w & ~0x0010u);
  const int32_t aa = get32(kAtAntiAliasing);
  if (mode <= 1) {
    w = aa ? (w | 0x0040) : (w & ~0x0040u);
  } else {
    w &= ~0x0F00u;
    if (aa >= 1 && aa <= 4) w |= 0x0080u << aa;
  }
  SetOglSwitches(w);
  extra[kLastAALevel] = keptLevel;
  put32(kAtAntiAliasing, keptAa);
  extra[kEnvironmentAt] = 0;
  put16(kAtStereo, 0);
}

void Browse() {
  char name[kAnimNameSize];
  memcpy(name, W(), sizeof name);
  name[kNameMax] = 0;
  const char* filter = W()[kAtKind] == kAnimOutputBmp ? "Bitmap sequence (*.)\0*.\0\0"
                                                      : "Video for Windows (*.avi)\0*.avi\0\0";
  char* chosen = SaveFileDlg(Dlg.window, "File Name for Animation", filter, "", name, nullptr,
                             nullptr);
  if (chosen) {
    size_t length = strnlen(chosen, kNameMax);
    if (length && chosen[length - 1] == '.') --length;
    memset(W(), 0, kAnimNameSize);
    memcpy(W(), chosen, length);
    memcpy(name, W(), kAnimNameSize);
    name[kNameMax] = 0;
    SetDlgItemTextA(Dlg.window, kItemAnimName, name);
  }
  UpdateBmpToAvi();
  char path[MAX_PATH];
  int folderEnd = 0, nameEnd = 0;
  const int kind = W()[kAtKind];
  int answer = CheckAnimOutput(Dlg.work, kind, path, &folderEnd, &nameEnd);
  const bool bmp = kind == kAnimOutputBmp;
  if (answer == 1) TraceToWindow(bmp ? "BmpSequence in: '%s'" : "Avi: '%s'", path);
  if (answer == -1) TraceToWindow(bmp ? "Continue BmpSequence in: '%s'" : "Continue Avi: '%s'", path);
}

void ToggleOpenGL() {
  W()[kAtFlags] ^= kAnimOglBit;
  Check(kItemAnimUseOgl, Ogl());
  if (Ogl()) {
    Enable(kItemAnimOpenGL, true);
    Enable(kItemAnimRendering, true);
    Enable(kItemAnimRendered, true);
    Enable(kItemAnimShadowed, false);
    return;
  }
  Enable(kItemAnimOpenGL, false);
  Enable(kItemAnimShadowed, true);
  if (W()[kAtKind] == kAnimOutputPreview) {
    if (W()[kAtView] == 4) {
      W()[kAtView] = 2;
      SetViewModeButtons();
    }
    Enable(kItemAnimRendered, false);
  }
  Enable(kItemAnimRendering, W()[kAtView] == 4);
}

void SetSizeMode(int mode) {
  W()[kAtSizeMode] = (uint8_t)mode;
  if (mode == 2) {
    Put<int32_t>(kAtWidth, GetSystemMetrics(SM_CXSCREEN));
    Put<int32_t>(kAtHeight, GetSystemMetrics(SM_CYSCREEN));
  } else if (mode == 1) {
    Put<int32_t>(kAtWidth, Disp.width);
    Put<int32_t>(kAtHeight, Disp.height);
  } else {
    Put<int32_t>(kAtWidth, Field<int32_t>(kAtDefinedWidth));
    Put<int32_t>(kAtHeight, Field<int32_t>(kAtDefinedHeight));
  }
  for (int i = 0; i < 3; ++i) Check(kItemAnimDefinedSize - i, mode == i);
  SetSizeFields(mode == 0);
}

// Close, Animate and BMP -> AVI: a pending edit taken, the copies stored, the dialog ended.
void TakeBackAndEnd(int result) {
  if (Dlg.edited) TakeField(Dlg.edited);
  AnimSetup = *Dlg.work;
  EndDialog(Dlg.window, result);
}

// Shift with Animate: the streams a continued recording left in the AVI output are joined.
void JoinStreamsOfOutput() {
  char path[MAX_PATH];
  int folderEnd = 0, nameEnd = 0;
  if (W()[kAtKind] != kAnimOutputAvi ||
      CheckAnimOutput(Dlg.work, kAnimOutputAvi | kCheckAviPathOnly, path, &folderEnd, &nameEnd) != 1 ||
      !VideoServicesAvailable())
    return;
  AVIFileInit();
  JoinAviStreams(path, folderEnd, nameEnd);
  AVIFileExit();
  ReleaseVideoServices();
}

void OnButton(int id) {
  if (IsNavigatorForAnimation()) {
    MessageBeep((UINT)-1);
    return;
  }
  switch (id) {
    case IDOK:
    case kItemAnimAnimate:
      if (id == IDOK && Dlg.edited) {
        SendMessageA(Dlg.window, WM_COMMAND, MAKEWPARAM(Dlg.edited, EN_KILLFOCUS),
                     (LPARAM)GetDlgItem(Dlg.window, Dlg.edited));
        SetFocus(GetDlgItem(Dlg.window, IDOK));
        return;
      }
      if (id == kItemAnimAnimate && (GetAsyncKeyState(VK_SHIFT) & 0x8000)) {
        JoinStreamsOfOutput();
        return;
      }
      if (W()[kAtView] == 4 && GetBackgroundRunCount() != 0) {
        MessageById(kMsgWarning, kCaptionAnimSetup, kMsgBackgroundRender);
        return;
      }
      TakeBackAndEnd(id);
      return;
    case IDCANCEL: EndDialog(Dlg.window, 2); return;
    case kItemAnimBmpToAvi:
      if (CanConvertSequence(Dlg.work, W()[kAtKind])) {
        TakeBackAndEnd(kItemAnimBmpToAvi);
      } else {
        Enable(kItemAnimBmpToAvi, false);
        Beep();
      }
      return;
    case kItemAnimRendering:
      if (Ogl())
        EditOglLook();
      else
        OpenRenderSetupDlg(W()[kAtSun] ? 2 : 1);
      return;
    case kItemAnimOpenGL: {
      static const uint32_t kModeBits[5] = {0x0001, 0x0003, 0, 0, 0x0004};
      const int mode = W()[kAtView];
      OpenNavigatorForAnimation((GetOglSwitches() & ~0x000Fu) | (mode < 5 ? kModeBits[mode] : 0));
      return;
    }
    case kItemAnimBrowse: Browse(); return;
    case kItemAnimPreview:
    case kItemAnimBmp:
    case kItemAnimAvi:
      W()[kAtKind] = (uint8_t)(id - kItemAnimPreview);
      UpdateOutputControls();
      return;
    case kItemAnimCompressor:
      ChooseCompressor(Dlg.window, Dlg.work->compressor, 0, nullptr, nullptr);
      ShowCompressorText();
      return;
    case kItemAnimWire:
    case kItemAnimHidden:
    case kItemAnimShaded:
    case kItemAnimShadowed:
    case kItemAnimRendered:
      W()[kAtView] = (uint8_t)(id - kItemAnimWire);
      SetViewModeButtons();
      Enable(kItemAnimRendering, id == kItemAnimRendered || Ogl());
      return;
    case kItemAnimMovingSun:
      W()[kAtSun] = W()[kAtSun] ? 0 : 1;
      Check(id, W()[kAtSun] != 0);
      Enable(kItemAnimTimeScale, W()[kAtSun] != 0);
      return;
    case kItemAnimFullScreen: SetSizeMode(2); return;
    case kItemAnimWindowSize: SetSizeMode(1); return;
    case kItemAnimDefinedSize: SetSizeMode(0); return;
    case kItemAnimConstantSpeed:
      W()[kAtSpeed] ^= 1;
      Check(id, !(W()[kAtSpeed] & 1));
      return;
    case kItemAnimUseOgl: ToggleOpenGL(); return;
  }
}

void OnCommand(WPARAM wParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (IsEditField(id)) {
    if (code == EN_SETFOCUS) {
      SendDlgItemMessageA(Dlg.window, id, EM_SETSEL, 0, -1);
      SendDlgItemMessageA(Dlg.window, id, EM_SCROLLCARET, 0, 0);
      Dlg.edited = id;
    } else if (code == EN_KILLFOCUS) {
      Dlg.edited = 0;
      TakeField(id);
    }
    return;
  }
  if (code == BN_CLICKED) OnButton(id);
}

INT_PTR CALLBACK AnimSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kAnimSetupDialogBase, dialog, message, wParam, lParam)) return 1;
  switch (message) {
    case WM_INITDIALOG: OnInit(dialog); return TRUE;
    case WM_COMMAND: OnCommand(wParam); return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d->CtlID == (UINT)kItemAnimBrowse || d->CtlID == (UINT)kItemAnimCompressor)
        return DrawBitmapButton(d, "OpenBtnBmp");
      return FALSE;
    }
    case WM_CLOSE:
      if (IsNavigatorForAnimation()) {
        MessageBeep((UINT)-1);
        return TRUE;
      }
      EndDialog(dialog, 2);
      return TRUE;
    case WM_PAINT:
      if (!GetUpdateRect(dialog, nullptr, FALSE)) return FALSE;
      OnPaint(dialog);
      return TRUE;
    case kMsgPaintDescription: PaintCompressorText(); return TRUE;
    case WM_DESTROY:
      HookRenderRemoveMsgFilter(Dlg.filter);
      Dlg.filter = nullptr;
      Dlg.window = nullptr;
      return FALSE;
  }
  return FALSE;
}

}  // namespace

void FormatAnimRate(double value, char* out, int size) {
  if (value > 2.0 / 3.0)
    snprintf(out, (size_t)size, "%d", (int)(value + 0.5));
  else
    snprintf(out, (size_t)size, "1/%d", value > 0 ? (int)(1 / value + 0.5) : 1);
}

bool ReadAnimRate(const char* text, double low, double high, double* value) {
  char copy[32];
  snprintf(copy, sizeof copy, "%s", text ? text : "");
  int n, d;
  char rest;
  double v;
  if (sscanf(copy, "%d/%d %c", &n, &d, &rest) == 2) {
    if (d <= 0) return false;
    v = (double)n / d;
  } else if (sscanf(copy, "%d/%d", &n, &d) == 2) {
    return false;
  } else if (sscanf(copy, "%lf", &v) != 1) {
    return false;
  }
  if (!(v >= low && v <= high)) return false;
  *value = v;
  return true;
}

int RunAnimSetupDialog(int) {
  AnimSetupRecord* work = (AnimSetupRecord*)Allocate(sizeof(AnimSetupRecord));
  if (!work) return 2;
  Dlg.work = work;
  INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "ANIMSETUPDLG",
                                   ViewWindow ? ViewWindow : MainFrameWindow, AnimSetupDlgProc, 0);
  Dlg.work = nullptr;
  Free(work);
  // what waits in the queue goes through the frame's accelerators first
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage((int)m.wParam);
      break;
    }
    if (TranslateFrameAccelerator(&m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return result == 1 || result == kItemAnimAnimate || result == kItemAnimBmpToAvi ? (int)result : 2;
}

void SetAnimDialogViewMode(uint32_t word) {
  if (!Dlg.window || !Dlg.work) return;
  uint8_t mode = 2;
  if ((word & 0x0003) == 0x0003)
    mode = 1;
  else if (word & 0x0001)
    mode = 0;
  else if (word & 0x0004)
    mode = 4;
  W()[kAtView] = mode;
  SetViewModeButtons();
}

HWND GetAnimSetupDialog() { return Dlg.window; }
