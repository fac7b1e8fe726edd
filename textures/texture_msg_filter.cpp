// The texture dialogs' one callback on the shared message-filter hook: it keeps the system
// from painting the fields the dialogs paint themselves (except the one being typed in), lets
// Tab jump over the second field of a linked percent pair, turns Enter in an edited field of
// the Surface Modification dialog into OK, and gives the Texture Manager its Ctrl keys. Owns
// the use count and the registration.
#include "textures/texture_dialogs.h"

#include "textures/dialog_drawing.h"

#include "textures/textures_hooks.h"

HWND TextureManagerWindow = nullptr;
int32_t TextureManagerStatus = 0;

static int FilterUsers = 0;
static MsgFilterNode* FilterNode = nullptr;
static HWND LastParent = nullptr;

static const int kCustomDrawn[] = {2071, 2084, 2085, 2072, 2073, 2075, 2074, 2083, 2076,
                                   2077, 2079, 2078, 2082, 2081, 2080, 2162, 2114, 2113,
                                   2112, 2105, 2124, 2126, 2101, 2106, 2107, 2108, 2116,
                                   2117, 2034, 2035, 2170, 2134, 2032, 2033, 2163, 2038};
static const int kLinkedPairs[][2] = {{2084, 2085}, {2072, 2073}, {2076, 2077}};
static const int kStatusClearOnKey = 0x4000;
static const int kManagerStatusLine = 2038;

struct ManagerShortcut {
  WPARAM code;
  int command;
};
static const ManagerShortcut kShortcuts[] = {{4, 2014}, {6, 2011}, {7, 2193},
                                             {12, 2013}, {14, 2012}, {19, 2194}};

void ClearManagerStatus() {
  TextureManagerStatus = 0;
  if (TextureManagerWindow)
    DrawDlgItemText(TextureManagerWindow, kManagerStatusLine, nullptr, kDlgTextMenuBack);
}

static bool CustomDrawn(HWND window, HWND parent) {
  for (int id : kCustomDrawn)
    if (GetDlgItem(parent, id) == window) return id != ActiveEdit.id || ActiveEdit.id == 0;
  return false;
}

static bool LinkedPair(int a, int b) {
  for (const auto& p : kLinkedPairs)
    if ((p[0] == a && p[1] == b) || (p[0] == b && p[1] == a)) return true;
  return false;
}

static LRESULT OnTab() {
  HWND focus = GetFocus();
  HWND parent = focus ? GetParent(focus) : nullptr;
  if (!parent) return 0;
  BOOL back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  HWND next = GetNextDlgTabItem(parent, focus, back);
  if (!next || !LinkedPair(GetDlgCtrlID(focus), GetDlgCtrlID(next))) return 0;
  HWND after = GetNextDlgTabItem(parent, next, back);
  if (after) SetFocus(after);
  return 1;
}

LRESULT TextureDlgMsgFilter(int code, WPARAM, MSG* msg) {
  if (code < 0 || !msg) return 0;
  switch (msg->message) {
    case WM_PAINT: {
      LastParent = GetParent(msg->hwnd);
      if (!LastParent || !CustomDrawn(msg->hwnd, LastParent)) return 0;
      PAINTSTRUCT ps;
      BeginPaint(msg->hwnd, &ps);
      EndPaint(msg->hwnd, &ps);
      return 1;
    }
    case WM_KEYDOWN:
      if (msg->wParam == VK_TAB) return OnTab();
      if (msg->wParam == VK_RETURN && ActiveEdit.id && TextureModifyWindow) {
        SendMessageA(TextureModifyWindow, WM_COMMAND, IDOK, 0);
        return 1;
      }
      return 0;
    case WM_CHAR:
      if (!TextureManagerWindow) return 0;
      if (TextureManagerStatus & kStatusClearOnKey) ClearManagerStatus();
      for (const ManagerShortcut& s : kShortcuts) {
        if (msg->wParam != s.code) continue;
        SendMessageA(TextureManagerWindow, WM_COMMAND, (WPARAM)s.command, 0);
        return 1;
      }
      return 0;
    default: return 0;
  }
}

static LRESULT CALLBACK FilterCallback(int code, WPARAM wParam, MSG* msg) {
  return TextureDlgMsgFilter(code, wParam, msg);
}

void AcquireTextureDlgFilter() {
  if (FilterUsers++ == 0) FilterNode = HookTexAddMsgFilter(FilterCallback);
}

void ReleaseTextureDlgFilter() {
  if (FilterUsers <= 0) return;
  if (--FilterUsers == 0) {
    HookTexRemoveMsgFilter(FilterNode);
    FilterNode = nullptr;
  }
}

int TextureDlgFilterUsers() { return FilterUsers; }
