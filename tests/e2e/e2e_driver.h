// The hands of the end-to-end tests: the whole program runs in a child process (RunProgram, as
// Kormanex.exe runs it) and the test, called from the main loop's first idle moment, drives it
// through window messages: clicks on panel buttons and in the view, keys with the modifier
// state the thread reads, menu commands posted to the frame. Each posted batch is carried out
// by the main loop's own message handling (accelerators, character filter, dispatch) before the
// next step. Also: the ini file of a run, the allocator chain's soundness and the model check.
#pragma once

#include "colour/colour.h"
#include "core/core.h"
#include "display/display.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "panels/panels.h"
#include "shell/file_dialog_service.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <dlgs.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace e2e {

// A variable of the environment the test hands to its child ("" when not set).
inline std::string Env(const char* name) {
  char value[MAX_PATH] = "";
  GetEnvironmentVariableA(name, value, sizeof value);
  return value;
}

// The scratch folder of the run, with its closing backslash (RunChildIn hands it over).
inline std::string FolderOfRun() { return Env("KX_E2E_FOLDER"); }

// The ini file of a run from a scratch folder: the texture library beside the program, no
// display timing run, the layout files in the folder; `window` adds keys of the Window section,
// `more` adds sections.
inline std::string WriteProgramIni(const std::string& folder, const std::string& more = "",
                                   const std::string& window = "") {
  SetCurrentDirectoryA(KX_PROGRAM_DIR);  // the string file lies beside the program
  SetLayoutFolder(folder.c_str());
  std::string ini = folder + "Kormanex.ini";
  std::string textures = std::string(KX_PROGRAM_DIR) + "\\Texture";
  for (char& c : textures)
    if (c == '/') c = '\\';
  WriteWholeFile(ini, "[Window]\r\nDisableCalibration=yes\r\n" + window +
                          "[textures]\r\nTexturePath=" + textures + "\r\n" + more);
  return ini;
}

// A render folder of the run (the name below the run's folder, with its closing backslash)
// holding copies of the ray tracer and the picture viewer, as the program's render folder does.
inline std::string RenderFolderWithPrograms(const std::string& name) {
  const std::string folder = FolderOfRun() + name;
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* program : {"raytrace.exe", "bmpview.exe"})
    CopyFileA((std::string(KX_PROGRAM_DIR) + "\\Render\\" + program).c_str(),
              (folder + program).c_str(), FALSE);
  return folder;
}

// The ini file of a test of several starts in one folder: written by the first start (models
// in the folder's "Models"), found again by the next ones, so that the recent files and the
// layout stay between them.
inline std::string IniKeptBetweenStarts() {
  std::string folder = FolderOfRun();
  std::string ini = folder + "Kormanex.ini";
  if (GetFileAttributesA(ini.c_str()) != INVALID_FILE_ATTRIBUTES) {
    SetCurrentDirectoryA(KX_PROGRAM_DIR);
    SetLayoutFolder(folder.c_str());
    return ini;
  }
  return WriteProgramIni(folder, "[Config]\r\nModelPath=" + folder + "Models\r\n");
}

// Set once the loop has taken WM_QUIT: the program is ending and the driver stops.
inline bool& QuitSeen() {
  static bool seen = false;
  return seen;
}

// Carries out every message waiting for the program's thread the way the main loop fetches
// and handles it. A WM_QUIT is put back for the main loop and ends the pumping.
inline void Pump() {
  MSG m;
  for (int guard = 0; guard < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) {
      QuitSeen() = true;
      PostQuitMessage((int)m.wParam);
      return;
    }
    TakeFetchedMessage(&m);
    HandleLoopMessage(&m);
  }
}

// The modifier keys the thread believes are down while the next messages are handled
// (posted key messages do not change the thread's key state by themselves). kExtended is no
// modifier: it marks a key of the keyboard's own navigation block (Delete, Insert, Home, End,
// the page keys, the arrows), which the keyboard sends with the extended bit, as apart from
// the same keys of the number pad.
const int kShift = 1, kCtrl = 2, kAlt = 4, kExtended = 8;
inline void SetModifiers(int mods) {
  BYTE keys[256];
  GetKeyboardState(keys);
  auto set = [&](int vk, bool down) { keys[vk] = down ? 0x80 : 0; };
  set(VK_SHIFT, mods & kShift);
  set(VK_LSHIFT, mods & kShift);
  set(VK_CONTROL, mods & kCtrl);
  set(VK_LCONTROL, mods & kCtrl);
  set(VK_MENU, mods & kAlt);
  set(VK_LMENU, mods & kAlt);
  SetKeyboardState(keys);
}

inline LPARAM KeyLParam(int vk, bool up, int mods) {
  LPARAM scan = (LPARAM)MapVirtualKeyA((UINT)vk, MAPVK_VK_TO_VSC) << 16;
  LPARAM l = 1 | scan;
  if (mods & kExtended) l |= (LPARAM)1 << 24;
  if (mods & kAlt) l |= (LPARAM)1 << 29;
  if (up) l |= (LPARAM)3 << 30;
  return l;
}

// A key pressed and let go in the window with the modifiers held: the modifiers' own key
// messages first, as the keyboard sends them.
inline void PostKey(HWND window, int vk, int mods = 0) {
  UINT down = (mods & kAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN, up = (mods & kAlt) ? WM_SYSKEYUP : WM_KEYUP;
  if (mods & kShift) PostMessageA(window, WM_KEYDOWN, VK_SHIFT, KeyLParam(VK_SHIFT, false, 0));
  if (mods & kCtrl) PostMessageA(window, WM_KEYDOWN, VK_CONTROL, KeyLParam(VK_CONTROL, false, 0));
  PostMessageA(window, down, (WPARAM)vk, KeyLParam(vk, false, mods));
  PostMessageA(window, up, (WPARAM)vk, KeyLParam(vk, true, mods));
  if (mods & kCtrl) PostMessageA(window, WM_KEYUP, VK_CONTROL, KeyLParam(VK_CONTROL, true, 0));
  if (mods & kShift) PostMessageA(window, WM_KEYUP, VK_SHIFT, KeyLParam(VK_SHIFT, true, 0));
}

inline void Key(HWND window, int vk, int mods = 0) {
  SetModifiers(mods);
  PostKey(window, vk, mods);
  Pump();
  SetModifiers(0);
}

// Text typed into a window: each character's key, with Shift where the layout needs it; the
// loop's translation makes the character messages, as from the keyboard.
inline void Type(HWND window, const std::string& text) {
  for (char c : text) {
    SHORT vk = VkKeyScanA(c);
    int mods = (vk >> 8) & 1 ? kShift : 0;
    SetModifiers(mods);
    PostMessageA(window, WM_KEYDOWN, (WPARAM)(vk & 0xFF), KeyLParam(vk & 0xFF, false, mods));
    PostMessageA(window, WM_KEYUP, (WPARAM)(vk & 0xFF), KeyLParam(vk & 0xFF, true, mods));
    Pump();
  }
  SetModifiers(0);
}

// The mouse: a move to the point, then a press and a release there.
inline void PostClick(HWND window, int x, int y, bool right = false, WPARAM keys = 0) {
  LPARAM at = MAKELPARAM(x, y);
  PostMessageA(window, WM_MOUSEMOVE, keys, at);
  PostMessageA(window, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN,
               keys | (right ? MK_RBUTTON : MK_LBUTTON), at);
  PostMessageA(window, right ? WM_RBUTTONUP : WM_LBUTTONUP, keys, at);
}
inline void Click(HWND window, int x, int y, bool right = false) {
  PostClick(window, x, y, right);
  Pump();
}

// A menu command as the menu sends it to the frame.
inline void Command(int id) {
  PostMessageA(MainFrameWindow, WM_COMMAND, (WPARAM)id, 0);
  Pump();
}

// The first shown button of a panel item: its panel window and the middle of the button in
// the panel's client coordinates. False when no visible panel shows the item.
inline bool FindButton(int32_t itemId, HWND* window, POINT* at) {
  PanelItem* item = FindItem(itemId);
  if (!item) return false;
  for (PanelButton* b = item->controls; b; b = b->nextControl) {
    if (!b->panel || !b->panel->window || !IsWindowVisible(b->panel->window)) continue;
    *window = b->panel->window;
    at->x = (b->left + b->right) / 2;
    at->y = (b->top + b->bottom) / 2;
    return true;
  }
  return false;
}

// A click on the item's button in its panel, as the user's mouse gives it.
inline bool ClickItem(int32_t itemId) {
  HWND window = nullptr;
  POINT at = {0, 0};
  if (!FindButton(itemId, &window, &at)) return false;
  Click(window, at.x, at.y);
  return true;
}

// The pixel of the view where a model point lies.
inline POINT PixelOf(const Vec3& point) {
  Vec3 s;
  ProjectPoint(&s, &point);
  return POINT{(LONG)(s.x + 0.5), (LONG)(s.y + 0.5)};
}

inline void ClickModelPoint(const Vec3& point) {
  POINT p = PixelOf(point);
  Click(ViewWindow, (int)p.x, (int)p.y);
}

// The number of live blocks in the allocator's checking chain, or -1 when the chain is not
// sound (a header that cannot be read, a block id that is not the allocator's, a loop).
inline long SoundChainLength() {
  long n = 0;
  BlockHeader* slow = AllocChainHead;
  for (BlockHeader* b = AllocChainHead; b; b = b->link) {
    if (!IsReadableBlock(b, (long)sizeof(BlockHeader)) || b->blockId != kBlockId) return -1;
    if (++n % 2 == 0) {
      slow = slow->link;
      if (slow == b->link && b->link) return -1;  // the chain runs in a circle
    }
  }
  return n;
}

// The boxes of the program while the driver runs: each is noted and answered so that the
// program goes on (Cancel where a box offers it, No to a question, OK otherwise). The notes
// are "caption|text" lines.
inline std::vector<std::string>& BoxNotes() {
  static std::vector<std::string> notes;
  return notes;
}

// A box no run of the program may show, whatever the test does: a report of the program's
// internal checks (an internal error offering Abort, Retry and Ignore; a "... Continue?"
// question, as the index errors of a save ask it; "Inconsistent data"; the data-structure
// check's box), or a box that would end the program (a stop box: the fatal reports, a short
// transfer of a file, the allocator's and the maths errors; the "Abort Message").
inline bool IsForbiddenBox(const char* text, const char* caption, UINT style) {
  std::string t = text ? text : "", c = caption ? caption : "";
  const std::string kContinue = "Continue?";
  if ((style & MB_ICONMASK) == MB_ICONSTOP) return true;
  if ((style & MB_TYPEMASK) == MB_ABORTRETRYIGNORE) return true;
  if (t.size() >= kContinue.size() && t.compare(t.size() - kContinue.size(), kContinue.size(), kContinue) == 0)
    return true;
  return c == "Inconsistent data" || c == "Abort Message";
}

// What a test adds to the report of a forbidden box (the monkey: its seed and last actions).
inline std::string (*&ForbiddenBoxContext())() {
  static std::string (*context)() = nullptr;
  return context;
}
const UINT kForbiddenBoxExit = 0xB0C5u;

// A forbidden box ends the run at once: the box and the context go to the report, and the
// program is ended with its own exit code, so that every test that drives it fails.
inline void EndOnForbiddenBox(const char* text, const char* caption) {
  std::string line = std::string("a box no run may show: ") + (caption ? caption : "") + "|" + (text ? text : "");
  if (ForbiddenBoxContext()) line += "\n" + ForbiddenBoxContext()();
  ChildReport(line);
  TerminateProcess(GetCurrentProcess(), kForbiddenBoxExit);
}

// Notes the box and answers it so that the program goes on.
inline int NoteBox(HWND, const char* text, const char* caption, UINT style) {
  if (!text && !caption) return IDOK;  // a beep
  BoxNotes().push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDIGNORE;
    default: return IDOK;
  }
}

// The driver's answer: a forbidden box ends the run, any other is noted and answered.
inline int AnswerBox(HWND owner, const char* text, const char* caption, UINT style) {
  if (!text && !caption) return IDOK;  // a beep
  if (IsForbiddenBox(text, caption, style)) EndOnForbiddenBox(text, caption);
  BoxNotes().push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
  (void)owner;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDIGNORE;
    default: return IDOK;
  }
}
// Boxes seen since the last call, one line each.
inline std::string TakeBoxNotes() {
  std::string out;
  for (const std::string& n : BoxNotes()) out += n + "\n";
  BoxNotes().clear();
  return out;
}

// The data-structure check: the number of boxes it showed (each names a damage); `texts`, when
// given, takes their texts.
inline int ModelCheckBoxes(std::string* texts = nullptr) {
  size_t before = BoxNotes().size();
  MessageBoxScript old = BoxScript;
  BoxScript = NoteBox;  // the check's own boxes are what it is asked for
  SetPtrProbing(1);
  CheckModel();
  SetPtrProbing(0);
  BoxScript = old;
  int n = (int)(BoxNotes().size() - before);
  for (size_t i = before; texts && i < BoxNotes().size(); ++i) *texts += BoxNotes()[i] + "\n";
  BoxNotes().resize(before);
  return n;
}

// A guard of the child: a program that has not ended after `seconds` (a window left waiting
// for an answer) is reported and ended, so that the parent's wait never hangs.
inline DWORD WINAPI WatchdogThread(LPVOID seconds) {
  Sleep((DWORD)(uintptr_t)seconds * 1000);
  ChildReport("watchdog: the program did not end in time");
  TerminateProcess(GetCurrentProcess(), 99);
  return 0;
}
inline void StartWatchdog(int seconds) {
  CreateThread(nullptr, 0, WatchdogThread, (LPVOID)(uintptr_t)seconds, 0, nullptr);
}

// The start of the program as Kormanex.exe starts, with the ini file of the folder; the
// driver runs at the loop's first idle moment. Returns the exit code.
inline int RunProgramWith(const std::string& ini, void (*driver)(), const std::string& commandLine = "") {
  static std::string iniKept;
  iniKept = ini;
  StartIniFile = iniKept.c_str();
  BoxScript = AnswerBox;
  FirstIdleHook = driver;
  std::string line = commandLine;
  int code = RunProgram(GetModuleHandleA(nullptr), &line[0], SW_SHOW);
  BoxScript = nullptr;
  return code;
}

// The elements of a kind under the model head, by the model's own iterator: each polygon's
// element is noted once.
struct WalkedElements {
  std::vector<Node*> elements;
  std::vector<POLY*> polys;
};
inline int NoteElement(Node*) { return 0; }
inline WalkedElements ElementsOfKind(int kind) {
  WalkedElements out;
  ModelIter iter;
  for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, NoteElement, kIterDescend); p;
       p = IterNext(&iter)) {
    Node* e = iter.element;
    if (!e || NodeKind(e) != kind) continue;
    out.polys.push_back(p);
    bool known = false;
    for (Node* k : out.elements) known = known || k == e;
    if (!known) out.elements.push_back(e);
  }
  return out;
}

inline std::string Counts() {
  std::string out;
  for (int type = 0; type < kCountMem; ++type)
    if (type != kCountLink) out += " " + std::to_string(LiveCounters[type]);
  return out;
}

}  // namespace e2e

namespace e2e {

// ---- input through the system ---------------------------------------------------------------------
// The mouse and the keyboard as the user works them: SendInput puts the events into the
// system's input queue, which hands them to the window under the pointer or with the focus, so
// that the program sees every message the hardware gives (activation, capture, focus, the
// button-up going to whatever window lies under the pointer by then).

// Carries out the messages of the input sent so far: the queue is pumped until it has stayed
// empty for a while.
inline void SettleInput(int quietMs = 150) {
  DWORD quietSince = GetTickCount();
  for (int guard = 0; guard < 400 && !QuitSeen(); ++guard) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
      Pump();
      quietSince = GetTickCount();
    } else if (GetTickCount() - quietSince >= (DWORD)quietMs) {
      return;
    }
    Sleep(10);
  }
}

// Carries out the input sent so far and then goes on taking the program's messages until the
// state the input should lead to is there or the time is up: on a busy machine the system may
// hand the input on after the queue first stood still. Whether the state came.
template <class Done>
bool SettleUntil(Done done, int ms = 3000) {
  SettleInput();
  DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < (DWORD)ms && !QuitSeen()) SettleInput(50);
  return done();
}

// The program left to itself for a while, as between a user's actions: its timers run (the
// tool tip of the button under the pointer shows up).
inline void Dwell(int ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < (DWORD)ms && !QuitSeen()) {
    Pump();
    Sleep(10);
  }
}

// A visible top-level window of the title (another process's too, such as the picture viewer),
// the program's messages taken meanwhile as its own loop would; null after that many seconds.
struct TitledWindow {
  const char* title;
  HWND window;
};
inline BOOL CALLBACK FindTitledWindow(HWND window, LPARAM param) {
  TitledWindow* t = reinterpret_cast<TitledWindow*>(param);
  char title[128] = "";
  GetWindowTextA(window, title, sizeof title);
  if (strcmp(title, t->title) == 0 && IsWindowVisible(window)) {
    t->window = window;
    return FALSE;
  }
  return TRUE;
}
// The visible top-level window of the title; null after the seconds. With pump (on the
// program's thread) the program's messages are carried out meanwhile, as its own loop would.
inline HWND WaitForTitledWindow(const char* title, int seconds, bool pump = true) {
  TitledWindow t = {title, nullptr};
  for (int i = 0; i < seconds * 20 && !t.window; ++i) {
    if (pump) Pump();
    EnumWindows(FindTitledWindow, (LPARAM)&t);
    if (!t.window) Sleep(50);
  }
  return t.window;
}

// The picture viewer of the window closed with Esc, as a user closes it; it is ended when it
// does not close within 10 seconds (a failure).
inline void CloseViewer(HWND viewer) {
  DWORD process = 0;
  GetWindowThreadProcessId(viewer, &process);
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
  PostMessageA(viewer, WM_KEYDOWN, VK_ESCAPE, 0);
  if (handle) {
    if (WaitForSingleObject(handle, 10000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the viewer did not close with Esc";
      HANDLE end = OpenProcess(PROCESS_TERMINATE, FALSE, process);
      if (end) TerminateProcess(end, 1), CloseHandle(end);
    }
    CloseHandle(handle);
  }
}

inline void SendKeyEvent(WORD vk, bool up, bool extended = false) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = (WORD)MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &in, sizeof in);
}

// A key pressed and let go through the system's input, with the modifiers held around it.
inline void RealKey(WORD vk, int mods = 0, bool extended = false) {
  if (mods & kShift) SendKeyEvent(VK_SHIFT, false);
  if (mods & kCtrl) SendKeyEvent(VK_CONTROL, false);
  if (mods & kAlt) SendKeyEvent(VK_MENU, false);
  SendKeyEvent(vk, false, extended);
  SendKeyEvent(vk, true, extended);
  if (mods & kAlt) SendKeyEvent(VK_MENU, true);
  if (mods & kCtrl) SendKeyEvent(VK_CONTROL, true);
  if (mods & kShift) SendKeyEvent(VK_SHIFT, true);
  SettleInput();
}

// Text typed on the keyboard, key by key, with Shift where the layout needs it.
inline void RealType(const std::string& text) {
  for (char c : text) {
    SHORT vk = VkKeyScanA(c);
    RealKey((WORD)(vk & 0xFF), (vk >> 8) & 1 ? kShift : 0);
    Dwell(120);
  }
}

// The pointer moved to a point of the window (client coordinates) and the left (or right)
// button pressed and let go there.
inline void RealClickOnScreen(POINT at, bool right = false) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[3] = {};
  for (INPUT& i : in) {
    i.type = INPUT_MOUSE;
    i.mi.dx = (at.x * 65536 + sw / 2) / sw;
    i.mi.dy = (at.y * 65536 + sh / 2) / sh;
  }
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = (right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN) | MOUSEEVENTF_ABSOLUTE;
  in[2].mi.dwFlags = (right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP) | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in[0], sizeof(INPUT));
  SettleInput(50);
  SendInput(2, &in[1], sizeof(INPUT));
  SettleInput();
}
// One mouse event (MOUSEEVENTF_MOVE, _LEFTDOWN, ...) through the system's input at a point of
// the window (client coordinates).
inline void MouseInput(HWND window, POINT at, DWORD flags) {
  ClientToScreen(window, &at);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = (at.x * 65536 + sw / 2) / sw;
  in.mi.dy = (at.y * 65536 + sh / 2) / sh;
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}
inline void RealMove(HWND window, POINT at) {
  MouseInput(window, at, MOUSEEVENTF_MOVE);
  SettleInput(50);
}
// The same sent from a thread of the test while the program's thread takes its messages.
inline void HandMouse(HWND window, POINT at, DWORD flags) {
  MouseInput(window, at, flags);
  Sleep(60);
}
inline void RealClick(HWND window, POINT at, bool right = false) {
  ClientToScreen(window, &at);
  RealClickOnScreen(at, right);
}

// A click on the view where a model point lies, through the system's input.
inline void RealClickModelPoint(const Vec3& point, bool right = false) {
  RealClick(ViewWindow, PixelOf(point), right);
}

// A click on the item's shown button through the system's input.
inline bool RealClickItem(int32_t itemId) {
  HWND window = nullptr;
  POINT at = {0, 0};
  if (!FindButton(itemId, &window, &at)) return false;
  RealClick(window, at);
  return true;
}

// The frame in front with the keyboard, as after the user's first click into it.
inline void BringFrameForward() {
  SetForegroundWindow(MainFrameWindow);
  SetActiveWindow(MainFrameWindow);
  if (ViewWindow) SetFocus(ViewWindow);
  SettleInput();
}

// The command's item of the menu at the bar's place, clicked by a thread of the test once the
// menu shows (the program's thread runs the menu's loop meanwhile).
struct MenuChoice {
  int place, command;
  bool clicked;
};
inline DWORD WINAPI ClickInTheOpenMenu(LPVOID param) {
  MenuChoice* choice = (MenuChoice*)param;
  HWND popup = nullptr;
  for (int i = 0; i < 500 && !(popup && IsWindowVisible(popup)); ++i) {
    Sleep(10);
    popup = FindWindowA("#32768", nullptr);
  }
  Sleep(200);
  HMENU menu = GetSubMenu(GetMenu(MainFrameWindow), choice->place);
  RECT r = {};
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
    if ((int)GetMenuItemID(menu, i) == choice->command && GetMenuItemRect(nullptr, menu, (UINT)i, &r)) {
      int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
      INPUT in[3] = {};
      for (INPUT& each : in) {
        each.type = INPUT_MOUSE;
        each.mi.dx = (((r.left + r.right) / 2) * 65536 + sw / 2) / sw;
        each.mi.dy = (((r.top + r.bottom) / 2) * 65536 + sh / 2) / sh;
      }
      in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
      in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
      SendInput(1, &in[0], sizeof(INPUT));
      Sleep(150);
      SendInput(2, &in[1], sizeof(INPUT));
      choice->clicked = true;
      return 0;
    }
  SendKeyEvent(VK_ESCAPE, false);  // no such item: the menu closes
  SendKeyEvent(VK_ESCAPE, true);
  return 0;
}

// The menu opened by a click on its name in the bar, and the command clicked in it, as a user
// chooses a command with the mouse; false when the menu has no such item.
// The place on the frame's menu bar of the menu that holds the command; -1 for none.
inline int MenuPlaceOf(int command) {
  HMENU bar = GetMenu(MainFrameWindow);
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    HMENU sub = GetSubMenu(bar, i);
    for (int j = 0; sub && j < GetMenuItemCount(sub); ++j)
      if ((int)GetMenuItemID(sub, j) == command) return i;
  }
  return -1;
}

inline bool ChooseInMenu(int place, int command) {
  RECT r;
  if (!GetMenuItemRect(MainFrameWindow, GetMenu(MainFrameWindow), (UINT)place, &r)) return false;
  BringFrameForward();
  MenuChoice choice = {place, command, false};
  HANDLE clicker = CreateThread(nullptr, 0, ClickInTheOpenMenu, &choice, 0, nullptr);
  RealClickOnScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  WaitForSingleObject(clicker, 10000);
  CloseHandle(clicker);
  SettleInput();
  Pump();
  return choice.clicked;
}

}  // namespace e2e

namespace e2e {

// Keys typed into a window that a modal loop of the program runs (a dialog): a thread of the
// test waits until the window is shown in front, then sends the text and Enter through the
// system's input while the program's thread sits in the dialog's loop.
struct LaterTyping {
  HWND window;
  std::string text;
};
inline DWORD WINAPI TypeLaterThread(LPVOID param) {
  LaterTyping* t = static_cast<LaterTyping*>(param);
  for (int i = 0; i < 500 && !(IsWindowVisible(t->window) && GetForegroundWindow() == t->window);
       ++i)
    Sleep(10);
  Sleep(300);  // what the dialog posts itself on opening is carried out first
  for (char c : t->text) {
    SHORT vk = VkKeyScanA(c);
    bool shift = (vk >> 8) & 1;
    if (shift) SendKeyEvent(VK_SHIFT, false);
    SendKeyEvent((WORD)(vk & 0xFF), false);
    SendKeyEvent((WORD)(vk & 0xFF), true);
    if (shift) SendKeyEvent(VK_SHIFT, true);
    Sleep(20);
  }
  SendKeyEvent(VK_RETURN, false);
  SendKeyEvent(VK_RETURN, true);
  delete t;
  return 0;
}
inline void TypeLater(HWND window, const std::string& text) {
  HANDLE thread = CreateThread(nullptr, 0, TypeLaterThread, new LaterTyping{window, text}, 0, nullptr);
  if (thread) CloseHandle(thread);
}

}  // namespace e2e

namespace e2e {

// ---- starts, files and what the model holds -------------------------------------------------

// A start of the program in a child: the watchdog set, the ini file of the run (a new one from
// the run's folder unless given), the driver run at the first idle moment; the report's last
// line is the exit code.
inline void StartDriven(void (*driver)(), const std::string& ini = "", int watchdogSeconds = 100) {
  StartWatchdog(watchdogSeconds);
  std::string used = ini.empty() ? WriteProgramIni(FolderOfRun()) : ini;
  ChildReport("exit " + std::to_string(RunProgramWith(used, driver)));
}

// The panel a frame of the panels shows, with whether its window is on screen: "roof_fit on
// screen", "build_tools hidden", "none".
inline std::string FrameShows(const char* frameName) {
  PanelWindow* frame = nullptr;
  PanelSet* set = Config.displayedSet;
  for (int i = 0; set && i < set->frameCount; ++i)
    if (strcmp(set->frames[i].name, frameName) == 0) frame = &set->frames[i];
  PanelWindow* shown = frame ? static_cast<PanelWindow*>(frame->shown) : nullptr;
  if (!shown) return "none";
  bool onScreen = shown->window && IsWindowVisible(shown->window) && IsPanelVisible(shown);
  return std::string(shown->name) + (onScreen ? " on screen" : " hidden");
}

// A scenario run in a child with the scratch folder handed over as its folder of the run.
inline ChildResult RunChildIn(const ScratchFolder& folder, const char* scenario,
                              DWORD waitMs = kChildWaitMs) {
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult r = RunChild(scenario, waitMs);
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  return r;
}

// The same with a switch of the scenario's own set in the environment for the run (on: "1").
inline ChildResult RunChildInWith(const ScratchFolder& folder, const char* scenario,
                                  const char* switchName, bool on) {
  SetEnvironmentVariableA(switchName, on ? "1" : nullptr);
  ChildResult r = RunChildIn(folder, scenario);
  SetEnvironmentVariableA(switchName, nullptr);
  return r;
}

// The file dialogs answered as a user answers them: the name typed, the button pressed.
inline std::string& TypedName() {
  static std::string name;
  return name;
}
inline void TypeTheName(HWND dialog, int round) {
  AnswerFileDialog(dialog, round == 0 ? TypedName().c_str() : nullptr);
}
// A menu command that opens a file dialog (Open 127, Save As 128), answered with the path.
inline void FileCommand(int command, const std::string& path) {
  FileDialogAnswerHook = TypeTheName;
  TypedName() = path;
  Command(command);
  FileDialogAnswerHook = nullptr;
}
const int kCommandOpen = 127, kCommandSaveAs = 128;
inline void SaveAs(const std::string& path) { FileCommand(kCommandSaveAs, path); }
inline void Open(const std::string& path) { FileCommand(kCommandOpen, path); }
// The Open dialog answered for a file of another program: its type (the extension of its
// entry) chosen in the list of file types, the name typed, OK pressed.
inline std::string& ChosenType() {
  static std::string type;
  return type;
}
inline void ChooseTypeAndName(HWND dialog, int round) {
  if (round == 0) ChooseFileDialogType(dialog, FindFilterIndex(OpenFilterList, ChosenType().c_str()));
  TypeTheName(dialog, round);
}
inline void OpenAs(const std::string& path, const char* type) {
  ChosenType() = type;
  TypedName() = path;
  FileDialogAnswerHook = ChooseTypeAndName;
  Command(kCommandOpen);
  FileDialogAnswerHook = nullptr;
}
// The Save As dialog answered as a user answers it: the entry of the list it shows whose
// description begins with the type's code chosen (reported as "type listed 1"), the name
// typed, Save pressed.
inline void ChooseListedTypeAndName(HWND dialog, int round) {
  if (round == 0) {
    LRESULT at = SendDlgItemMessageA(dialog, cmb1, CB_FINDSTRING, (WPARAM)-1,
                                     (LPARAM)ChosenType().c_str());
    ChildReport("type listed " + std::to_string(at != CB_ERR));
    if (at != CB_ERR) ChooseFileDialogType(dialog, (int)at + 1);
  }
  TypeTheName(dialog, round);
}
inline void SaveAsType(const std::string& path, const char* type) {
  ChosenType() = type;
  TypedName() = path;
  FileDialogAnswerHook = ChooseListedTypeAndName;
  Command(kCommandSaveAs);
  FileDialogAnswerHook = nullptr;
}

// The model written straight by the model writer to the path: its bytes ("" when it failed).
inline std::string SavedBytes(const std::string& path) {
  int32_t out = CreateModelFileHandle(path.c_str());
  bool saved = out != HFILE_ERROR && SaveModel(out, kPartModel);
  CloseModelFileHandle(out);
  SetModelFile(-1);
  return saved ? ReadWholeFile(path) : std::string();
}

// Whether a polygon lies under the element (as its child or deeper).
inline bool PolyUnder(POLY* p, Node* element) {
  for (Node* n = p; n; n = GetFather(n))
    if (n == element) return true;
  return false;
}

// The elements of a kind: how many, and for each its polygons and the height of its lowest
// and highest point: "walls 2: 4 polygons from 0.00 to 2.00 4 polygons from 0.00 to 3.00".
inline std::string ElementHeights(int kind, const char* name) {
  WalkedElements found = ElementsOfKind(kind);
  std::string out = std::string(name) + " " + std::to_string(found.elements.size()) + ":";
  for (Node* element : found.elements) {
    int polys = 0;
    double top = -1e9, low = 1e9;
    for (POLY* p : found.polys) {
      if (!PolyUnder(p, element)) continue;
      ++polys;
      for (EDGE* e = p->edges; e; e = e->next) {
        top = std::max(top, e->point->pos.z);
        low = std::min(low, e->point->pos.z);
      }
    }
    char text[96];
    snprintf(text, sizeof text, " %d polygons from %.2f to %.2f", polys, low, top);
    out += text;
  }
  return out;
}

// Whether the colour shows within a pixel of the point of the device context.
inline bool ColourNear(HDC dc, POINT at, COLORREF colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (GetPixel(dc, at.x + dx, at.y + dy) == colour) return true;
  return false;
}

// The middles of the polygons' edges in the view where a pixel within one pixel passes the
// test (given the pixel and the view's background, read at the view's top left corner): the
// edges drawn as the test sees them; `all` takes how many were looked at.
inline int EdgeMiddlesShowing(const std::vector<POLY*>& polys,
                              bool (*shows)(COLORREF pixel, COLORREF background), int* all) {
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  COLORREF background = GetPixel(dc, 2, 2);
  int drawn = 0;
  *all = 0;
  for (POLY* p : polys)
    for (EDGE* e = p->edges; e; e = e->next) {
      const Vec3& a = e->point->pos;
      const Vec3& b = (e->next ? e->next : p->edges)->point->pos;
      POINT at = PixelOf(Vec3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
      ++*all;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          COLORREF c = GetPixel(dc, at.x + dx, at.y + dy);
          found = c != CLR_INVALID && shows(c, background);
        }
      drawn += found ? 1 : 0;
    }
  ReleaseDC(ViewWindow, dc);
  return drawn;
}

// The middles of the polygons' edges in the view: how many of them show their polygon's edge
// colour; `all` takes how many were looked at. With `aboveTheGround` the edges lying on the
// base plane (eaves, foot lines) are left out.
inline int EdgeMiddlesInTheirColour(const std::vector<POLY*>& polys, bool aboveTheGround, int* all) {
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  int shown = 0;
  *all = 0;
  for (POLY* p : polys) {
    COLORREF colour = (COLORREF)PaletteEntryRGB((uint8_t)PolyEdgeColor(p));
    for (EDGE* e = p->edges; e; e = e->next) {
      const Vec3& a = e->point->pos;
      const Vec3& b = (e->next ? e->next : p->edges)->point->pos;
      if (aboveTheGround && a.z < 1e-6 && b.z < 1e-6) continue;
      ++*all;
      Vec3 middle = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
      shown += ColourNear(dc, PixelOf(middle), colour) ? 1 : 0;
    }
  }
  ReleaseDC(ViewWindow, dc);
  return shown;
}

}  // namespace e2e
