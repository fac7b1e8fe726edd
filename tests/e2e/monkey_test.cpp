// The monkey: at least 100,000 random but valid input messages (user actions) on the running program from a fixed
// seed: pointer moves, clicks, double clicks and drags in the view and on the panels' buttons and
// fields, keys with Shift, Ctrl and Alt, and the commands of every menu but Exit, the printer and
// the help viewer; now and then the selection tool picks in the view and Delete or Shift+Del
// takes the selection, followed by undo and redo, and Save As writes the model under a new
// name. Boxes are answered so that the program goes on, the file dialogs are cancelled (but
// for those saves) and any other dialog is closed with Cancel as it opens; a box of the
// internal checks or one that would end the program ends the run at once. At the end the
// program still answers, the model check finds nothing and the allocator's chain is sound; the
// program then ends normally, and a second start opens every model saved and checks it. A
// failure prints the seed and the last 50 actions; KX_MONKEY_SEED and
// KX_MONKEY_EVENTS replay another seed or count; KX_MONKEY_WINE_HEAP=1 runs the program with
// Wine's heap checks.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "panels/panel_input.h"
#include "shell/file_dialog_service.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <set>

namespace {

const uint32_t kDefaultSeed = 20261215;
const int kDefaultEvents = 100000;  // input messages posted: moves, presses, releases, keys, commands
const int kBatch = 64;        // actions posted before the program carries them out
const int kLogKept = 50;      // actions printed on a failure
// Commands left out: Exit, printing (the system's printer dialogs) and the help viewer.
const std::set<int> kLeftOut = {125, 122, 123, 436, 437, 438};
// Buttons left out: none now; the set stays for a button that must wait for a mend.
const std::set<int> kButtonsLeftOut = {};
const int kButtonSelect = 4387, kCommandSaveAs = 128, kCommandOpen = 127;

uint32_t Seed() {
  char text[32] = "";
  return GetEnvironmentVariableA("KX_MONKEY_SEED", text, sizeof text) ? (uint32_t)strtoul(text, nullptr, 10)
                                                                     : kDefaultSeed;
}

// KX_MONKEY_BATCH=1 carries out each action before the next (a replay that ends at the action).
int BatchSize() {
  char text[32] = "";
  return GetEnvironmentVariableA("KX_MONKEY_BATCH", text, sizeof text) && atoi(text) > 0 ? atoi(text) : kBatch;
}

// KX_MONKEY_CHECK=N checks the heaps and the allocator's chain after every batch from action N
// on, and before every message the program takes from then: the first damage found names the
// message handled before it (a replay aid; slow).
int CheckFrom() {
  char text[16] = "";
  return GetEnvironmentVariableA("KX_MONKEY_CHECK", text, sizeof text) ? atoi(text) : -1;
}

// KX_MONKEY_CHECK_BATCHES=1 keeps the checks of KX_MONKEY_CHECK to the end of each batch: a
// quicker first look that names the batch after which the damage was found.
bool CheckBatchesOnly() {
  char text[8] = "";
  return GetEnvironmentVariableA("KX_MONKEY_CHECK_BATCHES", text, sizeof text) && atoi(text) > 0;
}


const char* DamageFound = "";
bool HeapsSound() {
  HANDLE heaps[64];
  DWORD n = GetProcessHeaps(64, heaps);
  for (DWORD i = 0; i < n && i < 64; ++i)
    if (!HeapValidate(heaps[i], 0, nullptr)) {
      DamageFound = "heap";
      return false;
    }
  DamageFound = "allocator chain";
  return e2e::SoundChainLength() >= 0;
}

// KX_MONKEY_WINE_HEAP=1 runs the program with Wine's heap checks: blocks get a checked tail and
// freed blocks a fill, so that the heap checks of KX_MONKEY_CHECK also find a write past a
// block's end or into a freed block (without them only a damaged heap structure is found).
// Wine reads them from WINEDEBUG, which the program inherits.
bool WineHeapChecks() {
  char text[8] = "";
  return GetEnvironmentVariableA("KX_MONKEY_WINE_HEAP", text, sizeof text) && atoi(text) > 0;
}

// KX_MONKEY_CHECK_MODEL=1 adds the model check to the checks before each posted message.
bool CheckModelToo() {
  char text[8] = "";
  return GetEnvironmentVariableA("KX_MONKEY_CHECK_MODEL", text, sizeof text) && atoi(text) > 0;
}

int EventCount() {
  char text[32] = "";
  return GetEnvironmentVariableA("KX_MONKEY_EVENTS", text, sizeof text) ? atoi(text) : kDefaultEvents;
}

// Messages posted to the program's windows, counted as its input events.
int PostedEvents = 0;
BOOL PostEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++PostedEvents;
  return PostMessageA(window, message, wParam, lParam);
}

// Every command of the frame's menus (popups walked), but those left out.
void CollectCommands(HMENU menu, std::vector<int>* out) {
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      CollectCommands(sub, out);
      continue;
    }
    UINT id = GetMenuItemID(menu, i);
    if (id != 0 && id != (UINT)-1 && !kLeftOut.count((int)id)) out->push_back((int)id);
  }
}

// The saves of the run: Save As answered with a new name in the run's folder for each save the
// monkey asks for (queued as it posts the command); the other file dialogs are cancelled.
std::vector<std::string> SaveNames;
size_t SaveNamesAnswered = 0;

// A dialog of the program that opens while the monkey runs is closed with Cancel, and the About
// window with its close, as a user who does not want them would.
HHOOK DialogHook = nullptr;
int DialogsClosed = 0;
std::set<std::string> DialogTitles;  // the captions of the dialogs closed, for the summary
LRESULT CALLBACK CloseDialogs(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND w = (HWND)wParam;
    char name[32] = "";
    GetClassNameA(w, name, sizeof name);
    char title[64] = "";
    GetWindowTextA(w, title, sizeof title);
    // a Save As the monkey asked for is answered with its name (AnswerMonkeyFileDialog)
    bool saveAsked = strcmp(title, "Save file as") == 0 && SaveNamesAnswered < SaveNames.size();
    if (strcmp(name, "#32770") == 0 && !saveAsked) {
      ++DialogsClosed;
      DialogTitles.insert(title);
      PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    } else if (strcmp(name, "kxStartupClass") == 0) {
      ++DialogsClosed;  // the About window, closed as its Close button does
      PostMessageA(w, WM_CLOSE, 0, 0);
    }
  }
  return CallNextHookEx(DialogHook, code, wParam, lParam);
}


// The Save As dialog of the model: a save dialog whose chosen file type is the model file's.
bool IsModelSaveDialog(HWND dialog) {
  const int kTypeList = 0x470;  // the dialog's file-type combo
  char title[64] = "", type[160] = "";
  GetWindowTextA(dialog, title, sizeof title);
  GetDlgItemTextA(dialog, kTypeList, type, sizeof type);
  return strcmp(title, "Save file as") == 0 && strncmp(type, "KXM ", 4) == 0;
}

void AnswerMonkeyFileDialog(HWND dialog, int round) {
  if (round == 0 && SaveNamesAnswered < SaveNames.size() && IsModelSaveDialog(dialog)) {
    AnswerFileDialog(dialog, SaveNames[SaveNamesAnswered++].c_str());
    return;
  }
  AnswerFileDialog(dialog, nullptr);
}

// What a user cannot give does not reach the program: while a modal window is up (a dialog
// disables the frame; the About window runs its own loop) the monkey's input for the frame, the
// view and the panels, and its menu commands, are dropped as the system would drop them.
HHOOK InputHook = nullptr;
std::string CodeAddressesOnStack(const uintptr_t* sp);
std::string (*LastActionsNow)() = nullptr;  // the monkey's log when a damage is found
bool CheckingMessages = false;
MSG LastChecked = {};
void CheckBeforeMessage(const MSG* m) {
  if (!CheckingMessages || m->message == WM_NULL) return;
  static const bool modelToo = CheckModelToo();
  bool sound = HeapsSound();
  std::string modelTexts;
  if (sound && modelToo && !(m->message & 0x10000u) && e2e::ModelCheckBoxes(&modelTexts) > 0) {
    DamageFound = "model";
    sound = false;
  }
  if (!sound) {
    char line[200];
    snprintf(line, sizeof line, "%s damage found before message %04x (%llx, %llx), after message %04x (%llx, %llx) to %p",
             DamageFound, m->message, (unsigned long long)m->wParam, (unsigned long long)m->lParam, LastChecked.message,
             (unsigned long long)LastChecked.wParam, (unsigned long long)LastChecked.lParam, (void*)LastChecked.hwnd);
    char name[64] = "";
    GetClassNameA(LastChecked.hwnd, name, sizeof name);
    uintptr_t here = 0;
    ChildReport(line + std::string(" class ") + name + ", stack:" + CodeAddressesOnStack(&here));
    if (!modelTexts.empty()) ChildReport("the model check says:\n" + modelTexts);
    if (LastActionsNow) ChildReport("the actions posted by then:\n" + LastActionsNow());
    CheckingMessages = false;
  }
  LastChecked = *m;
}
bool ModalUp() { return !IsWindowEnabled(MainFrameWindow) || GetStartupWindow() != nullptr; }
bool MonkeyInput(const MSG* m) {
  bool input = (m->message >= WM_KEYFIRST && m->message <= WM_KEYLAST) ||
               (m->message >= WM_MOUSEFIRST && m->message <= WM_MOUSELAST) ||
               (m->message == WM_COMMAND && m->hwnd == MainFrameWindow && m->lParam == 0);
  if (!input || !m->hwnd || m->hwnd == GetStartupWindow()) return false;
  return m->hwnd == MainFrameWindow || GetAncestor(m->hwnd, GA_ROOTOWNER) == MainFrameWindow;
}
// Messages sent within the handling of a posted one are checked too: the damage is found nearer
// to the code that did it.
HHOOK SentHook = nullptr;
LRESULT CALLBACK CheckSentMessage(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && CheckingMessages) {
    const CWPSTRUCT* c = (const CWPSTRUCT*)lParam;
    MSG m = {c->hwnd, c->message | 0x10000u, c->wParam, c->lParam, 0, {0, 0}};
    CheckBeforeMessage(&m);
  }
  return CallNextHookEx(SentHook, code, wParam, lParam);
}
LRESULT CALLBACK DropBlockedInput(int code, WPARAM wParam, LPARAM lParam) {
  MSG* m = (MSG*)lParam;
  if (code == HC_ACTION && wParam == PM_REMOVE && MainFrameWindow && ModalUp() && MonkeyInput(m))
    m->message = WM_NULL;
  if (code == HC_ACTION && wParam == PM_REMOVE) CheckBeforeMessage(m);
  return CallNextHookEx(InputHook, code, wParam, lParam);
}

// The boxes: as the driver answers them; a box of the internal checks or one that would end
// the program ends the run with the seed and the last actions (ForbiddenBoxContext).
// The return addresses on the stack go to the report first, for addr2line: the code that
// showed the box.
int AnswerMonkeyBox(HWND owner, const char* text, const char* caption, UINT style) {
  if (e2e::IsForbiddenBox(text, caption, style)) {
    uintptr_t here = 0;
    ChildReport("the box is shown from:" + CodeAddressesOnStack(&here));
  }
  return e2e::AnswerBox(owner, text, caption, style);
}


// A jump to an address that is no code (the program's own guards never do that): the fault and
// the return addresses into the test program found on the stack go to the report, for addr2line.
// The return addresses into the program's code found on a stack, for addr2line or nm.
std::string CodeAddressesOnStack(const uintptr_t* sp) {
  HMODULE self = GetModuleHandleA(nullptr);
  const IMAGE_NT_HEADERS* nt =
      (const IMAGE_NT_HEADERS*)((const char*)self + ((const IMAGE_DOS_HEADER*)self)->e_lfanew);
  const IMAGE_SECTION_HEADER* text = IMAGE_FIRST_SECTION(nt);  // the code section comes first
  uintptr_t low = (uintptr_t)self + text->VirtualAddress, high = low + text->Misc.VirtualSize;
  std::string out;
  char line[32];
  for (int i = 0, found = 0; i < 4096 && found < 32; ++i) {
    if (!IsReadableBlock(sp + i, (long)sizeof(uintptr_t))) break;
    if (sp[i] > low && sp[i] < high) {
      snprintf(line, sizeof line, " %p", (void*)sp[i]);
      out += line;
      ++found;
    }
  }
  return out;
}

#if defined(_WIN64)
const uintptr_t* StackOf(const CONTEXT* c) { return (const uintptr_t*)c->Rsp; }
const void* PlaceOf(const CONTEXT* c) { return (const void*)c->Rip; }
#else
const uintptr_t* StackOf(const CONTEXT* c) { return (const uintptr_t*)c->Esp; }
const void* PlaceOf(const CONTEXT* c) { return (const void*)c->Eip; }
#endif

// A jump to an address that is no code (the program's own guards never do that): the fault and
// the return addresses on the stack go to the report.
LONG CALLBACK NoteWildJump(EXCEPTION_POINTERS* e) {
  const EXCEPTION_RECORD* r = e->ExceptionRecord;
  if (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r->NumberParameters < 2 ||
      (r->ExceptionInformation[0] != 8 && !getenv("KX_MONKEY_ALL_FAULTS")))
    return EXCEPTION_CONTINUE_SEARCH;
  char line[64];
  snprintf(line, sizeof line, "fault at %p, image at %p:", (void*)r->ExceptionAddress,
           (void*)GetModuleHandleA(nullptr));
  ChildReport(line + CodeAddressesOnStack(StackOf(e->ContextRecord)));
  return EXCEPTION_CONTINUE_SEARCH;
}

// The monkey's own guard: a program that hangs is stopped after the time, with the place its
// main thread waits in reported first.
HANDLE MainThread = nullptr;
DWORD WINAPI MonkeyWatchdogThread(LPVOID seconds) {
  Sleep((DWORD)(uintptr_t)seconds * 1000);
  SuspendThread(MainThread);
  CONTEXT c = {};
  c.ContextFlags = CONTEXT_FULL;
  std::string where;
  if (GetThreadContext(MainThread, &c)) {
    char line[64];
    snprintf(line, sizeof line, " at %p:", PlaceOf(&c));
    where = line + CodeAddressesOnStack(StackOf(&c));
  }
  ChildReport("watchdog: the program hangs" + where);
  TerminateProcess(GetCurrentProcess(), 99);
  return 0;
}
void StartMonkeyWatchdog(int seconds) {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &MainThread, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  CreateThread(nullptr, 0, MonkeyWatchdogThread, (LPVOID)(uintptr_t)seconds, 0, nullptr);
}

// The help mode (the help button or F1 after it) waits in its own loop for a click or Esc;
// the monkey's driver runs inside that loop and sends neither, so a user who did not want help
// presses Esc: after a second in help mode the main thread gets an Esc.
DWORD MainThreadId = 0;
DWORD WINAPI EndHelpModeThread(LPVOID) {
  int seen = 0;
  for (;;) {
    Sleep(250);
    seen = HelpCursorKept() ? seen + 1 : 0;
    if (seen >= 4) {
      PostThreadMessageA(MainThreadId, WM_KEYDOWN, VK_ESCAPE, 0);
      seen = 0;
    }
  }
  return 0;
}

struct Monkey {
  std::mt19937 random;
  std::vector<int> commands;
  std::vector<std::string> log;  // the newest actions, a ring
  size_t logNext = 0;
  int actions = 0;

  explicit Monkey(uint32_t seed) : random(seed), log(kLogKept) {}
  int Below(int n) { return n > 0 ? (int)(random() % (uint32_t)n) : 0; }
  void Note(const std::string& what) {
    log[logNext] = std::to_string(actions) + " " + what;
    logNext = (logNext + 1) % log.size();
  }
  std::string LastActions() const {
    std::string out;
    for (size_t i = 0; i < log.size(); ++i) {
      const std::string& l = log[(logNext + i) % log.size()];
      if (!l.empty()) out += "  " + l + "\n";
    }
    return out;
  }

  static std::string At(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

  int Modifiers() {
    int r = Below(20);
    return r < 13 ? 0 : r < 16 ? e2e::kShift : r < 19 ? e2e::kCtrl : e2e::kShift | e2e::kCtrl;
  }

  static WPARAM MouseKeys(int mods) {
    return (mods & e2e::kShift ? MK_SHIFT : 0) | (mods & e2e::kCtrl ? MK_CONTROL : 0);
  }

  // A point of the view's client area.
  POINT InView() {
    RECT r;
    GetClientRect(ViewWindow, &r);
    return POINT{Below(r.right > 0 ? r.right : 1), Below(r.bottom > 0 ? r.bottom : 1)};
  }

  void ViewAction() {
    POINT p = InView();
    int mods = Modifiers();
    WPARAM keys = MouseKeys(mods);
    LPARAM at = MAKELPARAM(p.x, p.y);
    int kind = Below(10);
    if (kind < 4) {
      PostEvent(ViewWindow, WM_MOUSEMOVE, keys, at);
      Note("view move " + At(p.x, p.y));
    } else if (kind < 8) {
      bool right = kind == 7;
      e2e::SetModifiers(mods);
      e2e::PostClick(ViewWindow, p.x, p.y, right, keys);
      PostedEvents += 3;
      Note(std::string("view ") + (right ? "right " : "") + "click " + At(p.x, p.y) + " keys " +
           std::to_string(mods));
    } else if (kind == 8) {
      PostEvent(ViewWindow, WM_MOUSEMOVE, keys, at);
      PostEvent(ViewWindow, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
      PostEvent(ViewWindow, WM_LBUTTONUP, keys, at);
      PostEvent(ViewWindow, WM_LBUTTONDBLCLK, keys | MK_LBUTTON, at);
      PostEvent(ViewWindow, WM_LBUTTONUP, keys, at);
      Note("view double click " + At(p.x, p.y));
    } else {
      POINT q = InView();
      PostEvent(ViewWindow, WM_MOUSEMOVE, keys, at);
      PostEvent(ViewWindow, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
      for (int i = 1; i <= 4; ++i)
        PostEvent(ViewWindow, WM_MOUSEMOVE, keys | MK_LBUTTON,
                     MAKELPARAM(p.x + (q.x - p.x) * i / 4, p.y + (q.y - p.y) * i / 4));
      PostEvent(ViewWindow, WM_LBUTTONUP, keys, MAKELPARAM(q.x, q.y));
      Note("view drag " + At(p.x, p.y) + " to " + At(q.x, q.y));
    }
  }

  // A click or drag on a button of a shown panel (value fields open their editor).
  void PanelAction() {
    std::vector<PanelButton*> shown;
    for (PanelItem* item = Config.items; item; item = item->next)
      for (PanelButton* b = item->controls; b; b = b->nextControl)
        if (b->panel && b->panel->window && IsWindowVisible(b->panel->window) &&
            !kButtonsLeftOut.count(item->id))
          shown.push_back(b);
    if (shown.empty()) return ViewAction();
    PanelButton* b = shown[(size_t)Below((int)shown.size())];
    HWND w = b->panel->window;
    int x = b->left + Below(b->right - b->left + 1), y = b->top + Below(b->bottom - b->top + 1);
    int kind = Below(10);
    if (kind < 8) {
      e2e::PostClick(w, x, y, kind == 7);
      PostedEvents += 3;
      Note(std::string("panel ") + b->panel->name + " item " + std::to_string(b->item->id) +
           (kind == 7 ? " right click " : " click ") + At(x, y));
    } else {
      RECT r;
      GetClientRect(w, &r);
      int tx = Below(r.right + 1), ty = Below(r.bottom + 1);
      PostEvent(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      PostEvent(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
      PostEvent(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(tx, ty));
      PostEvent(w, WM_LBUTTONUP, 0, MAKELPARAM(tx, ty));
      Note(std::string("panel ") + b->panel->name + " drag " + At(x, y) + " to " + At(tx, ty));
    }
  }

  void KeyAction() {
    static const int kKeys[] = {VK_ESCAPE, VK_RETURN, VK_BACK,  VK_DELETE, VK_TAB,   VK_SPACE,
                                VK_LEFT,   VK_RIGHT,  VK_UP,    VK_DOWN,   VK_HOME,  VK_END,
                                VK_PRIOR,  VK_NEXT,   VK_ADD,   VK_SUBTRACT, VK_NUMPAD2, VK_NUMPAD4,
                                VK_NUMPAD6, VK_NUMPAD8, VK_F2,  VK_F3,     VK_F5,    VK_F9,
                                VK_OEM_PERIOD, VK_OEM_COMMA, VK_OEM_MINUS};
    const int keyCount = (int)(sizeof kKeys / sizeof kKeys[0]);
    int pick = Below(keyCount + 36);
    int vk = pick < keyCount ? kKeys[pick] : pick < keyCount + 26 ? 'A' + (pick - keyCount)
                                                                   : '0' + (pick - keyCount - 26);
    int mods = Modifiers();
    // Ctrl+P prints, as the left-out menu command does: the system's printer box is not ours
    if (vk == 'P') mods &= ~e2e::kCtrl;
    // Alt only with keys that give no character: Alt with a letter opens the menu bar's menus
    if (Below(20) == 0 && (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN)) mods = e2e::kAlt;
    // the navigation keys come from the keyboard's own block (extended) or from the number pad
    bool navigation = vk == VK_DELETE || vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT ||
                      vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
    if (navigation && Below(2) == 0) mods |= e2e::kExtended;
    HWND focus = GetFocus();
    HWND target = focus && GetWindowThreadProcessId(focus, nullptr) == GetCurrentThreadId() ? focus : ViewWindow;
    e2e::SetModifiers(mods);
    e2e::PostKey(target, vk, mods);
    PostedEvents += 2 + (mods & e2e::kShift ? 2 : 0) + (mods & e2e::kCtrl ? 2 : 0);
    char name[32];
    snprintf(name, sizeof name, "key %02x mods %d", vk, mods);
    Note(name);
  }

  void CommandAction() {
    if (commands.empty()) return KeyAction();
    int id = commands[(size_t)Below((int)commands.size())];
    PostEvent(MainFrameWindow, WM_COMMAND, (WPARAM)id, 0);
    Note("command " + std::to_string(id));
  }

  // The selection tool picks in the view (or Shift+A selects all), then Delete or Shift+Del
  // takes the selection, and some undo and redo steps follow.
  void DeleteAction() {
    HWND w = nullptr;
    POINT at = {0, 0};
    std::string what = "delete:";
    if (e2e::FindButton(kButtonSelect, &w, &at)) {
      e2e::PostClick(w, at.x, at.y);
      PostedEvents += 3;
      what += " selection tool";
    }
    if (Below(4) == 0) {
      e2e::PostKey(ViewWindow, 'A', e2e::kShift);
      PostedEvents += 4;
      what += ", Shift+A";
    } else {
      POINT p = InView();
      e2e::PostClick(ViewWindow, p.x, p.y);
      PostedEvents += 3;
      what += ", pick " + At(p.x, p.y);
    }
    bool shift = Below(2) == 0;
    e2e::PostKey(ViewWindow, VK_DELETE, (shift ? e2e::kShift : 0) | e2e::kExtended);
    PostedEvents += shift ? 4 : 2;
    what += shift ? ", Shift+Del" : ", Delete";
    for (int i = Below(4); i > 0; --i) {
      bool redo = Below(3) == 0;
      e2e::PostKey(ViewWindow, 'U', redo ? e2e::kCtrl : 0);
      PostedEvents += redo ? 4 : 2;
      what += redo ? ", Ctrl+U" : ", U";
    }
    Note(what);
  }

  // Save As with a new name in the run's folder.
  void SaveAction() {
    std::string name = e2e::FolderOfRun() + "saved_" + std::to_string(SaveNames.size() + 1) + ".kxm";
    SaveNames.push_back(name);
    PostEvent(MainFrameWindow, WM_COMMAND, (WPARAM)kCommandSaveAs, 0);
    Note("Save As " + name.substr(e2e::FolderOfRun().size()));
  }

  void Step() {
    int r = Below(1000);
    if (r < 440) ViewAction();
    else if (r < 690) PanelAction();
    else if (r < 935) KeyAction();
    else if (r < 980) CommandAction();
    else if (r < 998) DeleteAction();
    else SaveAction();
    ++actions;
  }
};

Monkey* Running = nullptr;

void RunTheMonkey() {
  Monkey& m = *Running;
  CollectCommands(GetMenu(MainFrameWindow), &m.commands);
  ChildReport("commands " + std::to_string(m.commands.size() > 100 ? 1 : 0));
  DialogHook = SetWindowsHookExA(WH_CBT, CloseDialogs, nullptr, GetCurrentThreadId());
  BoxScript = AnswerMonkeyBox;
  InputHook = SetWindowsHookExA(WH_GETMESSAGE, DropBlockedInput, nullptr, GetCurrentThreadId());
  if (CheckFrom() >= 0 && !CheckBatchesOnly()) SentHook = SetWindowsHookExA(WH_CALLWNDPROC, CheckSentMessage, nullptr, GetCurrentThreadId());
  FileDialogAnswerHook = AnswerMonkeyFileDialog;
  e2e::ForbiddenBoxContext() = [] {
    return "seed " + std::to_string(Seed()) + " (replay: KX_MONKEY_SEED=" + std::to_string(Seed()) +
           "), the actions posted by then:\n" + Running->LastActions();
  };
  std::string logPath = e2e::FolderOfRun() + "monkey.log";
  int total = EventCount(), batch = BatchSize();
  int checkFrom = CheckFrom();
  LastActionsNow = [] { return Running->LastActions(); };
  DWORD started = GetTickCount();
  while (PostedEvents < total && !e2e::QuitSeen()) {
    for (int i = 0; i < batch && PostedEvents < total; ++i) {
      // a window may have been taken away by the action before: back to the frame's view
      if (!IsWindow(ViewWindow) || !IsWindow(MainFrameWindow)) break;
      m.Step();
    }
    // the last actions, where the parent finds them should the program end on them
    std::string boxes;
    const std::vector<std::string>& notes = e2e::BoxNotes();
    for (size_t i = notes.size() > 3 ? notes.size() - 3 : 0; i < notes.size(); ++i) boxes += "  box " + notes[i] + "\n";
    WriteWholeFile(logPath, m.LastActions() + boxes);
    size_t answeredBefore = SaveNamesAnswered;
    e2e::Pump();
    // the actions before each save, for the report of the second start that opens it
    for (size_t i = answeredBefore; i < SaveNamesAnswered; ++i)
      WriteWholeFile(SaveNames[i] + ".log", m.LastActions());
    e2e::SetModifiers(0);
    if (checkFrom >= 0 && m.actions >= checkFrom) {
      if (!HeapsSound()) {
        ChildReport("heap or chain damaged after action " + std::to_string(m.actions - 1) +
                    ", the actions posted by then:\n" + m.LastActions());
        break;
      }
      CheckingMessages = !CheckBatchesOnly();
    }
  }
  FileDialogAnswerHook = nullptr;
  UnhookWindowsHookEx(DialogHook);
  UnhookWindowsHookEx(InputHook);
  if (SentHook) UnhookWindowsHookEx(SentHook);
  ChildReport("events done " + std::to_string(PostedEvents >= total));
  ChildReport("still running " + std::to_string(IsWindow(MainFrameWindow) && !e2e::QuitSeen() &&
                                                SendMessageA(MainFrameWindow, WM_NULL, 0, 0) == 0));
  // the model check, with a tool left in the middle of its input ended first
  e2e::Key(ViewWindow, VK_ESCAPE);
  e2e::Key(ViewWindow, VK_ESCAPE);
  int checks = e2e::ModelCheckBoxes();
  ChildReport("model check boxes " + std::to_string(checks));
  ChildReport("allocator chain sound " + std::to_string(e2e::SoundChainLength() >= 0));
  char t[128];
  snprintf(t, sizeof t, "(%d events in %d actions, %.1f s, %d dialogs closed, %d boxes answered)",
           PostedEvents, m.actions, (GetTickCount() - started) / 1000.0, DialogsClosed,
           (int)e2e::BoxNotes().size());
  ChildReport(t);
  std::string titles;
  for (const std::string& title : DialogTitles) titles += (titles.empty() ? "" : "; ") + title;
  ChildReport("(dialogs closed: " + titles + ")");
  int saved = 0;
  for (const std::string& name : SaveNames) saved += GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
  ChildReport("(" + std::to_string(saved) + " models saved through Save As)");
  e2e::ForbiddenBoxContext() = nullptr;
  BoxScript = e2e::AnswerBox;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(Monkey) {
  StartMonkeyWatchdog(500);  // within the parent's wait and the ctest limit
  MainThreadId = GetCurrentThreadId();
  CreateThread(nullptr, 0, EndHelpModeThread, nullptr, 0, nullptr);
  std::string folder = e2e::FolderOfRun();
  // a frame of 900 x 700: the monkey's many redraws stay quick
  std::string ini = e2e::WriteProgramIni(
      folder, "[test]\r\nMemChecking=on\r\n[Config]\r\nModelPath=" + folder + "Models\r\n",
      "Frame=0, 0, 900, 700\r\nFullScreen=no\r\n");
  AddVectoredExceptionHandler(0, NoteWildJump);
  static Monkey monkey(Seed());
  Running = &monkey;
  int code = e2e::RunProgramWith(ini, RunTheMonkey);
  ChildReport("exit " + std::to_string(code) + " chain sound " +
              std::to_string(e2e::SoundChainLength() >= 0));
}

// The second start: every model the monkey saved is opened through File > Open, as a user
// opens it, and checked; what does not open as it was saved is reported with the actions that
// came before its save.
std::string OpeningNow;
std::string SavedFileContext() {
  return "opening " + OpeningNow + ", saved after these actions:\n" +
         ReadWholeFile(e2e::FolderOfRun() + OpeningNow + ".log");
}
std::string OpenName;
void AnswerOpenDialog(HWND dialog, int round) { AnswerFileDialog(dialog, round == 0 ? OpenName.c_str() : nullptr); }

void OpenTheSavedModels() {
  std::string folder = e2e::FolderOfRun();
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "saved_*.kxm").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do names.push_back(found.cFileName);
    while (FindNextFileA(h, &found));
    FindClose(h);
  }
  e2e::ForbiddenBoxContext() = SavedFileContext;
  int sound = 0;
  for (const std::string& name : names) {
    OpeningNow = name;
    OpenName = folder + name;
    FileDialogAnswerHook = AnswerOpenDialog;
    e2e::Command(kCommandOpen);
    FileDialogAnswerHook = nullptr;
    std::string boxes = e2e::TakeBoxNotes(), checks;
    int checkBoxes = e2e::ModelCheckBoxes(&checks);
    bool opened = lstrcmpiA(GetDefaultModelName(), OpenName.c_str()) == 0;
    if (opened && boxes.empty() && checkBoxes == 0) {
      ++sound;
      continue;
    }
    ChildReport(name + ": opened " + std::to_string(opened) + " boxes " + boxes + " model check boxes " +
                std::to_string(checkBoxes) + "\n" + checks + SavedFileContext());
  }
  e2e::ForbiddenBoxContext() = nullptr;
  ChildReport("saved models opened and sound " + std::to_string(sound) + " of " + std::to_string(names.size()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenSaved) {
  e2e::StartWatchdog(300);
  std::string folder = e2e::FolderOfRun();
  std::string ini = e2e::WriteProgramIni(folder, "[Config]\r\nModelPath=" + folder + "Models\r\n",
                                         "Frame=0, 0, 900, 700\r\nFullScreen=no\r\n");
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, OpenTheSavedModels)));
}

TEST(Monkey, AHundredThousandRandomEventsLeaveTheProgramRunningAndItsModelSound) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  char debugBefore[256] = "";
  bool hadDebug = GetEnvironmentVariableA("WINEDEBUG", debugBefore, sizeof debugBefore) > 0;
  if (WineHeapChecks()) SetEnvironmentVariableA("WINEDEBUG", "-all,err+heap,warn+heap");
  ChildResult r = RunChild("Monkey", 540000);
  SetEnvironmentVariableA("WINEDEBUG", hadDebug ? debugBefore : nullptr);
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  std::string want =
      "commands 1\n"
      "events done 1\n"
      "still running 1\n"
      "model check boxes 0\n"
      "allocator chain sound 1\n";
  size_t tail = r.report.find("(");
  bool good = r.exitCode == 0 && r.report.substr(0, tail) == want &&
              r.report.find("exit 0 chain sound 1\n") != std::string::npos;
  EXPECT_TRUE(good) << "seed " << Seed() << " (replay: KX_MONKEY_SEED=" << Seed() << ")\n"
                    << "exit code " << r.exitCode << "\n"
                    << r.report << "the last actions:\n"
                    << ReadWholeFile(folder.File("monkey.log"));
  printf("%s", r.report.substr(tail == std::string::npos ? 0 : tail).c_str());
  // every model saved opens in a second start as it was saved
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult opened = RunChild("OpenSaved", 300000);
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  size_t saves = 0;
  WIN32_FIND_DATAA each;
  HANDLE listed = FindFirstFileA(folder.File("saved_*.kxm").c_str(), &each);
  if (listed != INVALID_HANDLE_VALUE) {
    do ++saves;
    while (FindNextFileA(listed, &each));
    FindClose(listed);
  }
  EXPECT_LT(0u, saves) << "the monkey saved no model";
  EXPECT_EQ(0u, opened.exitCode);
  EXPECT_EQ("saved models opened and sound " + std::to_string(saves) + " of " + std::to_string(saves) +
                "\nexit 0\n",
            opened.report)
      << "seed " << Seed() << " (replay: KX_MONKEY_SEED=" << Seed() << ")";
  for (const char* pattern : {"saved_*.kxm", "saved_*.kxm.log"}) {
    listed = FindFirstFileA(folder.File(pattern).c_str(), &each);
    if (listed == INVALID_HANDLE_VALUE) continue;
    do DeleteFileA(folder.File(each.cFileName).c_str());
    while (FindNextFileA(listed, &each));
    FindClose(listed);
  }
  // the models the File menu saved or the autosave wrote
  WIN32_FIND_DATAA found;
  std::string models = folder.File("Models\\");
  HANDLE h = FindFirstFileA((models + "*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do DeleteFileA((models + found.cFileName).c_str());
    while (FindNextFileA(h, &found));
    FindClose(h);
  }
  RemoveDirectoryA(models.c_str());
}

}  // namespace
