// The main message loop: the program's only top-level loop. It fetches through
// GetMainMessage (which acts on the demo recorder's keys), ends a demo when the system cancels
// the journal, drops character messages that did not come from the key they claim, runs
// the periodic tick at most once per animation period (the view's palette timer messages are
// dropped here), translates accelerators, keeps number-pad keys untranslated while Num Lock is
// off, lets Enter and Escape typed into a panel field reach the panel, ends a tool tip on every
// key or mouse button pressed, and dispatches.
#include "core/core.h"
#include "core/options.h"
#include "demo/demo.h"
#include "display/display.h"
#include "panels/panels.h"
#include "shell/shell.h"

#include <stdint.h>

HWND WindowUnderMouse = nullptr;
HWND PanelEditField = nullptr, PanelEditOwner = nullptr;
HACCEL FrameAccelerators = nullptr;
int NumLockOn = 0;
uint32_t LastTickTime = 0;
void (*FirstIdleHook)() = nullptr;

const int kScanCodeShift = 16;
const LPARAM kAltContext = 1 << 29;

// While a demo records or plays, a key whose scan code has its high bit set loses that bit and
// is marked extended instead.
static void AdaptDemoKey(MSG* m) {
  if (!GetDemoState() || m->message < WM_KEYDOWN || m->message > WM_SYSDEADCHAR) return;
  const LPARAM kScanHigh = (LPARAM)1 << 23, kExtended = (LPARAM)1 << 24;
  if (m->lParam & kScanHigh) m->lParam = (m->lParam & ~kScanHigh) | kExtended;
}

// The demo keys: F11 and [ start a recording, { one with the model, F12, ] and } end it.
static void DemoHotKey(const MSG* m) {
  if ((m->message == WM_KEYDOWN && m->wParam == VK_F11) ||
      (m->message == WM_CHAR && m->wParam == '['))
    DemoCommand(kMenuStartRecording);
  else if (m->message == WM_CHAR && m->wParam == '{')
    DemoCommand(kMenuRecordWithModel);
  else if ((m->message == WM_KEYDOWN && m->wParam == VK_F12) ||
           (m->message == WM_CHAR && (m->wParam == ']' || m->wParam == '}')))
    StopRecording();
}

void TakeFetchedMessage(MSG* message) {
  AdaptDemoKey(message);
  DemoHotKey(message);
}

BOOL GetMainMessage(MSG* message, HWND window, UINT first, UINT last) {
  BOOL result = GetMessageA(message, window, first, last);
  TakeFetchedMessage(message);
  return result;
}

// Characters below 32 pass only when they came from their own key or from the letter key that
// gives the control character; 32 to 63 are dropped with Alt held.
int DropCharMessage(const MSG* m) {
  if (m->message != WM_CHAR && m->message != WM_DEADCHAR && m->message != WM_SYSCHAR &&
      m->message != WM_SYSDEADCHAR)
    return 0;
  UINT code = (UINT)m->wParam;
  UINT scan = (UINT)((m->lParam >> kScanCodeShift) & 0xFF);
  if (code < 32) {
    UINT own = MapVirtualKeyA(code, MAPVK_VK_TO_VSC);
    UINT letter = MapVirtualKeyA(code + 64, MAPVK_VK_TO_VSC);
    return scan != own && scan != letter;
  }
  if (code < 64) return (m->lParam & kAltContext) != 0;
  return 0;
}

int StepPaletteTick(DWORD messageTime) {
  if (!PaletteAnimActive) return 0;
  DWORD elapsed = messageTime < LastTickTime ? messageTime : messageTime - LastTickTime;
  if (elapsed <= (DWORD)AnimTime.Get()) return 0;
  LastTickTime = messageTime;
  PeriodicTick();
  return 1;
}

static int IsNumPadKey(const MSG* m) {
  return m->message == WM_KEYDOWN && m->wParam >= VK_NUMPAD0 && m->wParam <= VK_DIVIDE;
}

static void RedirectPanelChar(const MSG* m) {
  if (!PanelEditField || m->hwnd != PanelEditField || m->message != WM_CHAR) return;
  if (m->wParam != 13 && m->wParam != 27) return;
  TraceToFile("Redirect WM_CHAR %04x (%08llx) to %p\n", (unsigned)m->wParam,
              (unsigned long long)(uint64_t)m->lParam, (void*)PanelEditOwner);
  SendMessageA(PanelEditOwner, WM_CHAR, m->wParam, m->lParam);
}

// A key or a mouse button pressed anywhere ends a tool tip.
static int EndsToolTip(UINT message) {
  return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN ||
         message == WM_RBUTTONDOWN || message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN;
}

int TranslateFrameAccelerator(MSG* message) {
  if (!FrameAccelerators || !MainFrameWindow) return 0;
  return TranslateAcceleratorA(MainFrameWindow, FrameAccelerators, message) ? 1 : 0;
}

void HandleLoopMessage(MSG* m) {
  if (m->message == WM_CANCELJOURNAL) {  // the system removed the journal hooks
    StopDemo();
    return;
  }
  if (EndsToolTip(m->message)) StopToolTip();
  if (DropCharMessage(m)) return;
  if (m->message == WM_MOUSEMOVE) WindowUnderMouse = m->hwnd;
  StepPaletteTick(m->time);
  if (m->message == WM_TIMER && m->wParam == kTimerPalette && m->hwnd == ViewWindow) return;
  if (FrameAccelerators && MainFrameWindow &&
      TranslateAcceleratorA(MainFrameWindow, FrameAccelerators, m))
    return;
  if (!(IsNumPadKey(m) && !NumLockOn)) TranslateMessage(m);
  RedirectPanelChar(m);
  DispatchMessageA(m);
}

int RunMainLoop() {
  NumLockOn = GetKeyState(VK_NUMLOCK) & 1;
  MSG m;
  // the first wait for a message: start-up has ended
  if (FirstIdleHook) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!GetMainMessage(&m, nullptr, 0, 0)) return (int)m.wParam;
      HandleLoopMessage(&m);
    }
    FirstIdleHook();
  }
  while (GetMainMessage(&m, nullptr, 0, 0)) HandleLoopMessage(&m);
  return (int)m.wParam;
}
