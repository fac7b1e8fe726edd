// Menu and dialog tracking: what the call-window hook and the demo's message-filter callback see
// of the program's menus and dialogs while a demo records or plays, the counts of window events
// that recorder and player compare, and the moving of a played mouse event to the same relative
// place of the live menu item or dialog control.
#include "demo/demo.h"

#include <stdio.h>
#include <string.h>

#include "core/sys_check.h"

MenuChainNode* MenuChain = nullptr;
MenuChainNode* MenuChainLast = nullptr;
DialogNode* DialogStack = nullptr;
int CurrentMenuItem = 0;
RECT CurrentMenuItemRect;
UINT MsgHistory[3];
uint32_t LiveCounts = 0;
uint32_t PendingCounts = 0;
int IdleWaitCount = 0;
DemoEventRecord PlayRecord;
EVENTMSG PlayEvent;

static const char kPopupMenuClass[] = "#32768";

static void ShiftHistory(UINT message) {
  MsgHistory[2] = MsgHistory[1];
  MsgHistory[1] = MsgHistory[0];
  MsgHistory[0] = message;
}

static bool IsMouseMessage(uint32_t m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }

// ---- the menu chain and the dialog stack ------------------------------------------------------

void PushMenu(HMENU menu, HWND window, const RECT* rect, bool systemMenu) {
  MenuChainNode* node = (MenuChainNode*)Allocate(sizeof(MenuChainNode));
  if (!node) return;
  memset(node, 0, sizeof *node);
  node->menu = menu;
  node->window = window;
  if (rect) node->rect = *rect;
  node->currentItem = -1;
  node->systemMenu = systemMenu;
  node->level = MenuChainLast ? MenuChainLast->level + 1 : 1;
  if (MenuChainLast)
    MenuChainLast->next = node;
  else
    MenuChain = node;
  MenuChainLast = node;
  if (rect)
    TraceMasked(kDemoTrace, "PushMenu(%08x,%08x,(%d,%d,%d,%d) -> %08x)\n", (unsigned)(uintptr_t)menu,
                (unsigned)(uintptr_t)window, (int)rect->left, (int)rect->top, (int)rect->right,
                (int)rect->bottom, (unsigned)(uintptr_t)node);
  else
    TraceMasked(kDemoTrace, "PushMenu(%08x,%08x,NULL) -> %08x\n", (unsigned)(uintptr_t)menu,
                (unsigned)(uintptr_t)window, (unsigned)(uintptr_t)node);
}

void PopMenu() {
  if (!MenuChainLast) return;
  MenuChainNode* gone = MenuChainLast;
  MenuChainNode* before = nullptr;
  for (MenuChainNode* n = MenuChain; n != gone; n = n->next) before = n;
  if (before)
    before->next = nullptr;
  else
    MenuChain = nullptr;
  MenuChainLast = before;
  TraceMasked(kDemoTrace, "PopMenu -> %08x\n", (unsigned)(uintptr_t)gone);
  Free(gone);
}

void ClearMenus() {
  while (MenuChain) {
    MenuChainNode* next = MenuChain->next;
    Free(MenuChain);
    MenuChain = next;
  }
  MenuChainLast = nullptr;
  CurrentMenuItem = 0;
  TraceMasked(kDemoTrace, "ClearMenus\n");
}

void PushDialog(HWND dialog) {
  DialogNode* node = (DialogNode*)Allocate(sizeof(DialogNode));
  if (!node) return;
  node->dialog = dialog;
  node->next = DialogStack;
  DialogStack = node;
  TraceMasked(kDemoTrace, "PushDialog(%08x)\n", (unsigned)(uintptr_t)dialog);
}

void PopDialog(HWND dialog) {
  for (DialogNode** link = &DialogStack; *link; link = &(*link)->next) {
    if ((*link)->dialog != dialog) continue;
    DialogNode* gone = *link;
    *link = gone->next;
    Free(gone);
    TraceMasked(kDemoTrace, "PopDialog\n");
    return;
  }
}

void ClearDialogs(int end) {
  TraceMasked(kDemoTrace, "ClearDialogs(%d)\n", end);
  while (DialogStack) {
    DialogNode* node = DialogStack;
    DialogStack = node->next;
    HWND dialog = node->dialog;
    Free(node);
    if (end && IsWindow(dialog)) {
      EndDialog(dialog, 0);
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
}

void ResetDemoTracking() {
  ClearMenus();
  ClearDialogs(0);
  LiveCounts = PendingCounts = 0;
  IdleWaitCount = 0;
  memset(MsgHistory, 0, sizeof MsgHistory);
}

int GetMenuRect(HWND window, HMENU menu, int position, RECT* rect) {
  int ok = GetMenuItemRect(window, menu, (UINT)position, rect) ? 1 : 0;
  if (!ok) SetRectEmpty(rect);
  char text[64] = "???";
  if (GetMenuStringA(menu, (UINT)position, text, 63, MF_BYPOSITION) <= 0) strcpy(text, "???");
  TraceMasked(kDemoTrace, "GetMenuRect(%08x,%s ->(%d,%d,%d,%d) -> %d\n",
              (unsigned)(uintptr_t)menu, text, (int)rect->left, (int)rect->top, (int)rect->right,
              (int)rect->bottom, ok);
  return ok;
}

bool GetMenuBarRect(HWND window, RECT* rect) {
  SetRectEmpty(rect);
  HMENU bar = window ? GetMenu(window) : nullptr;
  int count = bar ? GetMenuItemCount(bar) : 0;
  RECT first, last;
  if (count <= 0 || !GetMenuItemRect(window, bar, 0, &first) ||
      !GetMenuItemRect(window, bar, (UINT)(count - 1), &last))
    return false;
  SetRect(rect, first.left, first.top, last.right, last.bottom);
  return true;
}

// ---- counting ---------------------------------------------------------------------------------

int MatchSyncCounts(uint32_t counts) {
  bool matched = false;
  for (int f = 0; f < kSyncFieldCount; ++f) {
    int given = SyncFieldValue(counts, f), pending = SyncFieldValue(PendingCounts, f);
    if (!given || !pending) continue;
    uint32_t take = (uint32_t)(given < pending ? given : pending) << (4 * f);
    PendingCounts -= take;
    if (SyncFieldValue(LiveCounts, f) >= (int)(take >> (4 * f))) LiveCounts -= take;
    matched = true;
    TraceMasked(kDemoTrace, "%s has been synchronized (%d)\n", SyncFieldName(f),
                (int)(take >> (4 * f)));
  }
  (void)matched;
  return PendingCounts == 0;
}

void CountWindowEvent(uint32_t amount) {
  LiveCounts += amount;
  if (DemoPlaying && MatchSyncCounts(amount)) RepositionEvent();
}

// ---- the call-window hook ---------------------------------------------------------------------

static void TraceHooked(char kind, UINT message, WPARAM wParam, LPARAM lParam, HWND window) {
  const char* name = GetMessageName(message);
  char number[16];
  if (!name) snprintf(number, sizeof number, "%u", message), name = number;
  TraceMasked(kDemoTrace, "%c%c %13s: (%08x %08x %08x %5ld)\n", DemoRecording ? '>' : '<', kind,
              name, (unsigned)(uintptr_t)window, (unsigned)wParam, (unsigned)lParam,
              (long)GetTickCount());
}

// The record collected last, while recording (not karaoke); null when there is none.
static DemoEventRecord* LastRecorded() {
  if (!DemoRecording || DemoKaraoke || !DemoOut.buffer || DemoOut.fill < (uint32_t)kDemoRecordSize)
    return nullptr;
  return (DemoEventRecord*)(DemoOut.buffer + DemoOut.fill - kDemoRecordSize);
}

static bool IsPopupMenuWindow(HWND window) {
  char name[16];
  return GetClassNameA(window, name, sizeof name) > 0 && strcmp(name, kPopupMenuClass) == 0;
}

// A popup menu window shown or hidden. Some systems show popup menus through a window
// position change alone, without WM_SHOWWINDOW: both reach here, and a popup is taken once.
static void OnShowWindow(HWND window, bool showing) {
  if (!MenuChain || !MenuChainLast) return;
  if (showing) {
    bool afterPopup = MsgHistory[0] == WM_INITMENUPOPUP ||
                      (MsgHistory[0] == WM_CREATE && MsgHistory[1] == WM_INITMENUPOPUP);
    if (afterPopup && !MenuChainLast->window && IsPopupMenuWindow(window)) {
      MenuChainLast->window = window;
      GetWindowRect(window, &MenuChainLast->rect);
      CountWindowEvent(kSyncAddShowWindow);
    }
  } else if (window == MenuChainLast->window && IsPopupMenuWindow(window)) {
    PopMenu();
    CountWindowEvent(kSyncAddHideWindow);
  }
}

static void OnInitDialog(HWND dialog) {
  if (DemoPlaying && !(GetWindowLongA(dialog, GWL_STYLE) & DS_NOIDLEMSG)) {
    IdleWaitCount = 100;
    TraceMasked(kDemoTrace, "WM_INIDIALOG with DS_NOIDLEMSG %d\n", IdleWaitCount);
  }
  HMENU menu = GetMenu(dialog);
  RECT bar;
  GetMenuBarRect(dialog, &bar);
  TraceMasked(kDemoTrace, "DlgMenu=%08x, NumItems=%d, rect=(%d,%d,%d,%d)\n",
              (unsigned)(uintptr_t)menu, menu ? GetMenuItemCount(menu) : 0, (int)bar.left,
              (int)bar.top, (int)bar.right, (int)bar.bottom);
  PushDialog(dialog);
  CountWindowEvent(kSyncAddInitDialog);
}

static void OnInitMenu(HWND window, HMENU menu) {
  memset(MsgHistory, 0, sizeof MsgHistory);
  ClearMenus();
  RECT bar;
  GetMenuBarRect(window, &bar);
  PushMenu(menu, window, &bar, false);
  CountWindowEvent(kSyncAddInitMenu);
  if (DemoEventRecord* last = LastRecorded()) {
    const char* name = GetMessageName(last->message);
    TraceMasked(kDemoTrace, "Modifying prev message: %s\n", name ? name : "?");
    last->rect = {(int32_t)bar.left, (int32_t)bar.top, (int32_t)bar.right, (int32_t)bar.bottom};
    last->position |= kDemoMenuBarStart | kDemoMenuRelative;
  }
}

static void OnMenuSelect(WPARAM wParam, LPARAM lParam);

LRESULT CALLBACK DemoCallWndHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0) return CallNextHookEx(nullptr, code, wParam, lParam);
  if (code != HC_ACTION) return 0;
  const CWPSTRUCT* cwp = (const CWPSTRUCT*)lParam;
  bool shift = true;
  switch (cwp->message) {
    case WM_CREATE:
      break;
    case WM_DESTROY:
      if (MenuChain) {
        if (MenuChainLast && cwp->hwnd == MenuChainLast->window) {
          PopMenu();
          CountWindowEvent(kSyncAddDestroy);
        }
      } else
        PopDialog(cwp->hwnd);
      break;
    case WM_SHOWWINDOW:
      OnShowWindow(cwp->hwnd, cwp->wParam != 0);
      break;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = (const WINDOWPOS*)cwp->lParam;
      if (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))
        OnShowWindow(cwp->hwnd, (pos->flags & SWP_SHOWWINDOW) != 0);
      return 0;  // not a message of the history
    }
    case WM_INITDIALOG:
      OnInitDialog(cwp->hwnd);
      break;
    case WM_COMMAND:
      shift = false;
      break;
    case WM_INITMENU:
      OnInitMenu(cwp->hwnd, (HMENU)cwp->wParam);
      break;
    case WM_INITMENUPOPUP:
      PushMenu((HMENU)cwp->wParam, nullptr, nullptr, HIWORD(cwp->lParam) != 0);
      break;
    case WM_ENTERIDLE:
      if (DemoPlaying && IdleWaitCount) IdleWaitCount = 0;
      shift = false;
      break;
    case WM_MENUSELECT:  // sent to the menu's owner: no modal loop's filter sees it
      TraceHooked('w', cwp->message, cwp->wParam, cwp->lParam, cwp->hwnd);
      OnMenuSelect(cwp->wParam, cwp->lParam);
      return 0;
    case WM_EXITMENULOOP:
      ClearMenus();
      CountWindowEvent(kSyncAddExitMenuLoop);
      break;
    default:
      return 0;
  }
  TraceHooked('w', cwp->message, cwp->wParam, cwp->lParam, cwp->hwnd);
  if (shift) ShiftHistory(cwp->message);
  return 0;
}

// ---- the message-filter callback --------------------------------------------------------------

// The position of the selected item in its menu (the item count when none matches).
static int SelectedPosition(HMENU menu, UINT item, UINT flags, bool* separator) {
  int count = GetMenuItemCount(menu);
  *separator = (flags & MF_SEPARATOR) != 0;
  if (flags & MF_POPUP) {
    if ((int)item < count) return (int)item;
    // the word holds the low word of the submenu's handle
    for (int i = 0; i < count; ++i)
      if (LOWORD((UINT_PTR)GetSubMenu(menu, i)) == item) return i;
    return count;
  }
  for (int i = 0; i < count; ++i)
    if (GetMenuItemID(menu, i) == item) return i;
  return count;
}

static void TraceMenuPath(const MenuChainNode* upTo) {
  char path[512] = "";
  for (const MenuChainNode* n = MenuChain; n; n = n->next) {
    char text[64] = "???";
    if (n->currentItem < 0 ||
        GetMenuStringA(n->menu, (UINT)n->currentItem, text, 63, MF_BYPOSITION) <= 0)
      strcpy(text, "???");
    size_t len = strlen(path);
    snprintf(path + len, sizeof path - len, "%s%s", len ? " > " : "", text);
    if (n == upTo) break;
  }
  TraceMasked(kDemoTrace, "MenuItem %08x: %s (%d,%d,%d,%d)\n", (unsigned)CurrentMenuItem, path,
              (int)CurrentMenuItemRect.left, (int)CurrentMenuItemRect.top,
              (int)CurrentMenuItemRect.right, (int)CurrentMenuItemRect.bottom);
}

static void OnMenuSelect(WPARAM wParam, LPARAM lParam) {
  CurrentMenuItem = 0;
  UINT flags = HIWORD(wParam), item = LOWORD(wParam);
  MenuChainNode* node = nullptr;
  if (flags != 0xFFFF)
    for (MenuChainNode* n = MenuChain; n; n = n->next)
      if (n->menu == (HMENU)lParam) node = n;
  if (!node) {
    ShiftHistory(WM_MENUSELECT);
    return;
  }
  node->systemMenu = (flags & MF_SYSMENU) != 0;
  bool separator = false;
  node->currentItem = SelectedPosition(node->menu, item, flags, &separator);
  // a selection by the mouse: flagged so, or (where the system does not flag it) the item the
  // pointer is on; the keyboard moves the selection away from the pointer
  RECT itemRect;
  POINT cursor;
  if (node->window &&
      GetMenuItemRect(node->window, node->menu, (UINT)node->currentItem, &itemRect) &&
      ((flags & MF_MOUSESELECT) || (GetCursorPos(&cursor) && PtInRect(&itemRect, cursor)))) {
    CurrentMenuItem = (node->level << 16) + node->currentItem;
    GetMenuRect(node->window, node->menu, node->currentItem, &CurrentMenuItemRect);
    TraceMenuPath(node);
  }
  if (DemoEventRecord* last = LastRecorded()) {
    last->position &= ~kDemoTargetMask;
    POINT p = {(LONG)(int32_t)last->paramL, (LONG)(int32_t)last->paramH};
    if (CurrentMenuItem && PtInRect(&CurrentMenuItemRect, p))
      last->position |= (uint32_t)CurrentMenuItem & kDemoTargetMask;
  }
  if (!(separator && DemoRecording)) CountWindowEvent(kSyncAddMenuSelect);
  ShiftHistory(WM_MENUSELECT);
}

LRESULT CALLBACK DemoMsgFilter(int code, WPARAM, MSG* msg) {
  if (code != MSGF_DIALOGBOX && code != MSGF_MENU && code != MSGF_SCROLLBAR) return 0;
  if (msg->message == WM_COMMAND)
    TraceHooked('f', msg->message, msg->wParam, msg->lParam, msg->hwnd);
  if (msg->message != WM_MENUSELECT) return 0;
  TraceHooked('f', msg->message, msg->wParam, msg->lParam, msg->hwnd);
  OnMenuSelect(msg->wParam, msg->lParam);
  return 0;
}

// ---- moving a played mouse event --------------------------------------------------------------

static bool EmptyRect(const RECT& r) { return r.left == r.right || r.top == r.bottom; }

// Rounds half away from the rectangle's start: +0.5 inside and right of it, -0.5 left of it.
static LONG ScaleAxis(LONG v, LONG storedLow, LONG storedHigh, LONG liveLow, LONG liveHigh) {
  double scaled = (double)(v - storedLow) * (double)(liveHigh - liveLow) /
                  (double)(storedHigh - storedLow);
  return liveLow + (LONG)(v < storedLow ? scaled - 0.5 : scaled + 0.5);
}

POINT ScalePointInto(POINT p, const RECT& stored, const RECT& live) {
  if (EmptyRect(stored) || EmptyRect(live)) return p;
  return {ScaleAxis(p.x, stored.left, stored.right, live.left, live.right),
          ScaleAxis(p.y, stored.top, stored.bottom, live.top, live.bottom)};
}

POINT ClampPointInto(POINT p, const RECT& r) {
  if (PtInRect(&r, p)) return p;
  if (p.x <= r.left) p.x = r.left + 1;
  if (p.x >= r.right) p.x = r.right - 1;
  if (p.y <= r.top) p.y = r.top + 1;
  if (p.y >= r.bottom) p.y = r.bottom - 1;
  return p;
}

static bool ControlRect(int id, RECT* rect) {
  HWND target = id ? GetDlgItem(DialogStack->dialog, id) : DialogStack->dialog;
  return target && GetWindowRect(target, rect);
}

// The live rectangle of the event's target item or control; false when it cannot be found.
static bool TargetRect(uint32_t position, RECT* rect) {
  uint32_t target = position & kDemoTargetMask;
  if (position & kDemoMenuRelative) {
    int level = (int)(target >> 16), item = (int)(target & 0xFFFF);
    for (MenuChainNode* n = MenuChain; n; n = n->next)
      if (n->level == level)
        return n->window && GetMenuItemRect(n->window, n->menu, (UINT)item, rect);
    return false;
  }
  return DialogStack && ControlRect((int)target, rect);
}

void RepositionEvent() {
  if (!IsMouseMessage(PlayRecord.message)) return;
  RECT reference;
  uint32_t position = PlayRecord.position;
  if (position & kDemoMenuRelative) {
    if (!MenuChainLast) {
      TraceMasked(kDemoTrace, "*** Error: Menu-relative but no MenuChain\n");
      return;
    }
    reference = MenuChainLast->rect;
  } else if (position & kDemoDialogRelative) {
    if (!DialogStack) {
      TraceMasked(kDemoTrace, "*** Error: Dialog-relative but no DialogChain\n");
      return;
    }
    if (!ControlRect((int)(position & kDemoTargetMask), &reference)) {
      TraceMasked(kDemoTrace, "*** Error: Dialog-control %d not found\n",
                  (int)(position & kDemoTargetMask));
      return;
    }
  } else
    return;
  PlayEvent = DemoEventFromRecord(PlayRecord);
  RECT stored = {PlayRecord.rect.left, PlayRecord.rect.top, PlayRecord.rect.right,
                 PlayRecord.rect.bottom};
  POINT p = {(LONG)(int32_t)PlayEvent.paramL, (LONG)(int32_t)PlayEvent.paramH};
  if (!EmptyRect(reference) && !EmptyRect(stored)) {
    p = ScalePointInto(p, stored, reference);
    TraceMasked(kDemoTrace,
                "  REPOS nr=(%3d,%3d,%3d,%3d) or=(%3d,%3d,%3d,%3d) ---(%3d,%3d)--- "
                "sx=%6.3lf,sy=%6.3lf\n",
                (int)reference.left, (int)reference.top, (int)reference.right,
                (int)reference.bottom, (int)stored.left, (int)stored.top, (int)stored.right,
                (int)stored.bottom, (int)p.x, (int)p.y,
                (double)(reference.right - reference.left) / (stored.right - stored.left),
                (double)(reference.bottom - reference.top) / (stored.bottom - stored.top));
  }
  PlayEvent.paramL = (UINT)p.x;
  PlayEvent.paramH = (UINT)p.y;
  if (!(position & kDemoTargetMask)) return;
  RECT live;
  if (!TargetRect(position, &live)) {
    TraceMasked(kDemoTrace, "*** Error: Positioned menuitem or control can't be found\n");
    return;
  }
  if (PtInRect(&live, p)) return;
  p = ClampPointInto(p, live);
  PlayEvent.paramL = (UINT)p.x;
  PlayEvent.paramH = (UINT)p.y;
  TraceMasked(kDemoTrace,
              "  INTO  nr=(%3d,%3d,%3d,%3d)                      ---(%3d,%3d)---\n",
              (int)live.left, (int)live.top, (int)live.right, (int)live.bottom, (int)p.x,
              (int)p.y);
}
