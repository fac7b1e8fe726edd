// The panels' keyboard: PanelKey, which every typed key passes first (the focus keys of value
// fields, F1, the two layout keys and the shortcut keys of the items), the names of shortcut
// keys, and the field editor, the edit control opened over a value field to type its value in
// place. Owns the field editor's state.
#include "panels/panels.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "panels/panel_input.h"
#include "panels/panel_paint.h"

#include <string.h>

int (*LibraryDialogOpenHook)() = nullptr;

static const int kKeyTab = kPanelKeyVirtual | VK_TAB;
static const int kKeyBackTab = kPanelKeyVirtual | kPanelKeyShift | VK_TAB;
static const int kKeyHelp = 0x2170;
static const int kKeyReloadCurrent = kPanelKeyVirtual | kPanelKeyExtended | VK_F5;
static const int kKeyReloadDefault = kPanelKeyVirtual | kPanelKeyExtended | VK_F6;
static const int kKeyCapsLock = kPanelKeyVirtual | VK_CAPITAL;
static const int kFirstPanelText = 7000, kLastPanelText = 7999;

struct FieldEditorState {
  HWND edit;
  PanelWindow* panel;
  PanelButton* button;
  HWND formerFocus;
  int32_t markWasShown;
};
static FieldEditorState Editor;

HWND FieldEditorWindow() { return Editor.edit; }
PanelButton* FieldEditorButton() { return Editor.edit ? Editor.button : nullptr; }

// ---- shortcut texts -------------------------------------------------------------------------------

int ShortcutEntry(const char* at, int* code) {
  uint8_t first = at ? (uint8_t)at[0] : 0;
  if (first == 0) return 0;
  if (first < 128) {
    *code = first;
    return 1;
  }
  uint8_t key = (uint8_t)at[1];
  if (key == 0) return 0;  // a modifier byte without its key ends the text
  *code = (first & 0x7F) << 8 | key;
  return 2;
}

static bool ShortcutMatches(const char* shortcuts, int code) {
  int entry = 0;
  for (const char* at = shortcuts; at;) {
    int n = ShortcutEntry(at, &entry);
    if (n == 0) return false;
    if (entry == code) return true;
    at += n;
  }
  return false;
}

static const char* VirtualKeyName(int vk, char* buffer) {
  static const struct {
    int vk;
    const char* name;
  } kNames[] = {{9, "tab"},       {12, "clear"},     {13, "return"},    {20, "capslock"},
                {27, "esc"},      {32, "space"},     {33, "pgup"},      {34, "pgdn"},
                {35, "end"},      {36, "home"},      {37, "left"},      {38, "up"},
                {39, "right"},    {40, "down"},      {45, "ins"},       {46, "del"},
                {106, "numpad*"}, {107, "numpad+"},  {109, "numpad-"},  {110, "numpad."},
                {111, "numpad/"}, {144, "numlock"},  {145, "scrollock"}};
  for (const auto& n : kNames)
    if (n.vk == vk) return n.name;
  if (vk >= 'A' && vk <= 'Z') {
    buffer[0] = (char)vk;
    buffer[1] = 0;
    return buffer;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    wsprintfA(buffer, "numpad%d", vk - VK_NUMPAD0);
    return buffer;
  }
  if (vk >= VK_F1 && vk <= VK_F12) {
    wsprintfA(buffer, "F%d", vk - VK_F1 + 1);
    return buffer;
  }
  return "";
}

void ShortcutKeyNames(const char* shortcuts, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = 0;
  char text[256] = "";
  int entry = 0;
  bool first = true;
  for (const char* at = shortcuts; at;) {
    int n = ShortcutEntry(at, &entry);
    if (n == 0) break;
    char part[64] = "";
    if (n == 1) {
      if (entry >= 32 && entry <= 95) wsprintfA(part, "'%c'", entry);
      else lstrcpyA(part, "''");
    } else {
      int modifiers = entry >> 8;
      if (modifiers & 1) lstrcatA(part, "shift+");
      if (modifiers & 2) lstrcatA(part, "ctrl+");
      if (modifiers & 4) lstrcatA(part, "alt+");
      if (modifiers & 8) lstrcatA(part, "ext+");
      char buffer[16];
      lstrcatA(part, VirtualKeyName(entry & 0xFF, buffer));
    }
    if (strlen(text) + strlen(part) + 6 >= sizeof text) break;
    if (!first) lstrcatA(text, ", or ");
    lstrcatA(text, part);
    first = false;
    at += n;
  }
  lstrcpynA(out, text, size);
}

// ---- the field editor ---------------------------------------------------------------------------------

static int FontHeight(HFONT font) {
  HDC dc = KX_CHECK(GetDC(nullptr));
  HGDIOBJ old = KX_CHECK(SelectObject(dc, font));
  TEXTMETRICA tm = {};
  KX_CHECK(GetTextMetricsA(dc, &tm));
  KX_CHECK(SelectObject(dc, old));
  KX_CHECK(ReleaseDC(nullptr, dc));
  return tm.tmHeight;
}

int OpenFieldEditor(PanelWindow* panel, PanelButton* button) {
  if (!panel || !panel->window || !button || !button->item) return 0;
  if (Editor.edit) CloseFieldEditor(0);
  PanelItem* item = button->item;
  HFONT font = GetPanelFont(item->look);
  int height = FontHeight(font);
  int left = button->left + 2, right = button->right - 1;
  int top = button->top + (button->bottom - button->top + 1 - height) / 2;
  HWND edit = KX_CHECK(CreateWindowExA(
      0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL | ES_NOHIDESEL, left, top, right - left, height,
      panel->window, (HMENU)(INT_PTR)item->id, GetModuleHandleA(nullptr), nullptr));
  if (!edit) return 0;
  SendMessageA(edit, WM_SETFONT, (WPARAM)font, 0);
  SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);  // the field's own width
  if (item->slot && item->slot->procedure) {
    char text[kValueTextSize + 1] = "";
    CallItem(item, kNotifyGetText, (intptr_t)text);
    text[kValueTextSize] = 0;
    const char* start = text;
    while (*start == ' ') ++start;
    KX_CHECK(SetWindowTextA(edit, start));
    // all of it selected with the caret at its start: a text wider than the field shows from
    // its first character, and so does what the user types in its place
    SendMessageA(edit, EM_SETSEL, (WPARAM)strlen(start), 0);
  }
  Editor.edit = edit;
  Editor.panel = panel;
  Editor.button = button;
  Editor.formerFocus = SetFocus(panel->window);
  panel->paintSkip = 1;
  Editor.markWasShown = Focus.markShown;
  ShowFocusMark(0);
  PanelPaint.editorButton = button;
  ShowWindow(edit, SW_SHOWNA);
  return 1;
}

void CloseFieldEditor(int takeText) {
  if (!Editor.edit) return;
  FieldEditorState e = Editor;
  Editor = FieldEditorState();
  if (takeText && e.button && e.button->item) {
    char text[kEditorTextMax + 1] = "";
    GetWindowTextA(e.edit, text, sizeof text);
    text[kEditorTextMax] = 0;
    CallItem(e.button->item, kNotifySetText, (intptr_t)text);
  }
  PanelPaint.editorButton = nullptr;
  ShowFocusMark(e.markWasShown);
  if (e.formerFocus && IsWindow(e.formerFocus) && e.formerFocus != e.edit) SetFocus(e.formerFocus);
  if (e.panel) e.panel->paintSkip = 1;
  KX_CHECK(DestroyWindow(e.edit));
  if (e.panel && e.panel->window && IsPanelVisible(e.panel)) {
    HDC dc = KX_CHECK(GetDC(e.panel->window));
    if (dc) {
      RECT client;
      KX_CHECK(GetClientRect(e.panel->window, &client));
      PaintPanelFrame(dc, &client, e.panel);
      KX_CHECK(ReleaseDC(e.panel->window, dc));
    }
    RedrawPanelButton(e.button);
  }
}

void ResetFieldEditor() {
  if (Editor.edit && IsWindow(Editor.edit)) KX_CHECK(DestroyWindow(Editor.edit));
  Editor = FieldEditorState();
  PanelPaint.editorButton = nullptr;
}

int FieldEditorKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND edit = Editor.edit;
  HWND list = PanelPress.dropDown;
  auto closeList = [&]() {
    if (list && IsWindow(list)) SendMessageA(list, CB_SHOWDROPDOWN, FALSE, 0);
    PanelPress.dropDown = nullptr;
  };
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    if (edit) CloseFieldEditor(wParam == VK_RETURN);
    else closeList();
    return 1;
  }
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    if (!edit) return 0;
    if ((wParam == VK_SHIFT || wParam == VK_CONTROL) && ViewWindow)
      SendMessageA(ViewWindow, message, wParam, lParam);
    SendMessageA(edit, message, wParam, lParam);
    return 1;
  }
  if (message != WM_CHAR || (!edit && !list)) return 0;
  if (wParam == 13 || wParam == 27) {
    if (edit) CloseFieldEditor(wParam == 13);
    else closeList();
    return 1;
  }
  if (edit) SendMessageA(edit, WM_CHAR, wParam, lParam);
  (void)window;
  return 1;
}

// ---- PanelKey -----------------------------------------------------------------------------------------

static PanelButton* ShownButtonOf(PanelItem* item) {
  for (PanelButton* b = item ? item->controls : nullptr; b; b = b->nextControl)
    if (b->panel && IsPanelVisible(b->panel) && b->panel->window) return b;
  return nullptr;
}

static bool IsEnabledItem(const PanelItem* item) { return item && !(item->state & kItemDisabled); }

// A digit, minus or point typed while the focus mark is shown opens the focus field's editor.
static int FocusCharacter(int code) {
  if (!Focus.markShown || Focus.count == 0) return 0;
  PanelItem* item = FindItem(Focus.current);
  if (!IsEnabledItem(item)) return 0;
  PanelButton* b = ShownButtonOf(item);
  if (!b || !OpenFieldEditor(b->panel, b)) return 0;
  SendMessageA(Editor.edit, WM_CHAR, (WPARAM)(code & 0xFF), 1);
  return 1;
}

static int FocusStep(int forward) {
  if (!Focus.markShown || Focus.count <= 1) return 1;
  int at = -1;
  for (int i = 0; i < Focus.count; ++i)
    if (Focus.ids[i] == Focus.current) at = i;
  if (at < 0) return 1;
  int step = forward ? 1 : -1;
  for (int k = 1; k < Focus.count; ++k) {
    int i = ((at + step * k) % Focus.count + Focus.count) % Focus.count;
    if (IsEnabledItem(FindItem(Focus.ids[i]))) {
      SetFocusItem(Focus.ids[i]);
      return 1;
    }
  }
  return 1;
}

static int HelpKey() {
  if (PanelState.clickedHelp) {
    EnterHelpMode();
    return 1;
  }
  HitTestPanels(nullptr, 0, 0);
  if (PanelHit.button) return ShowItemInfo(PanelHit.button, PanelHit.button);
  PanelWindow* panel = PanelHit.panel;
  if (!panel || panel->id < kFirstPanelText || panel->id > kLastPanelText) return 0;
  POINT cursor;
  GetCursorPos(&cursor);
  RECT rect;
  const RECT* beside = nullptr;
  if (IsPanelVisible(panel) && panel->window) {
    KX_CHECK(GetWindowRect(panel->window, &rect));
    beside = &rect;
  }
  ShowPopupHelp(nullptr, nullptr, panel->id, &cursor, beside);
  return 1;
}

// Caps Lock as a shortcut leaves the keyboard's Caps Lock state as it was.
static void FlipCapsLockBack() {
  BYTE keys[256];
  if (!GetKeyboardState(keys)) return;
  keys[VK_CAPITAL] ^= 1;
  SetKeyboardState(keys);
}

static void KeyOnButton(PanelWindow* panel, PanelButton* b) {
  PanelItem* item = b->item;
  switch (item->type) {
    case kItemMomentary:
      PressCode = kNotifyKeyPressed;
      ReleaseCode = kNotifyKeyReleased;
      PressButtonItem(panel, b);
      ReleaseButtonItem(panel, b);
      PressCode = kNotifyPressed;
      ReleaseCode = kNotifyReleased;
      return;
    case kItemValue:
      OpenFieldEditor(panel, b);
      return;
    case kItemCombo:
      return;
  }
  PanelWindow* sub = SubPanelShown(b);
  if (b->subPanel && !(b->state & (kButtonNoSubPanel | kButtonDragOpens)) && sub &&
      !IsPanelVisible(sub) && (sub->flags & kPanelPopup)) {
    PlacePopupPanel(sub, panel, b);
    ShowPanel(sub);
    if (IsPanelVisible(sub)) {
      PanelPress.popup = sub;
      PanelPress.opener = panel;
      PanelPress.openerButton = b;
    }
    return;
  }
  if (item->state & kItemPressed) {
    ReleaseCode = kNotifyKeyReleased;
    for (PanelButton* c = item->controls; c; c = c->nextControl) ReleaseButtonItem(c->panel, c);
    ReleaseCode = kNotifyReleased;
  } else {
    PressItemByKey(item->id);
  }
}

int PanelKey(int code) {
  if (Editor.edit) return 0;
  int key = code & ~kPanelKeyRepeat;
  if (!(LibraryDialogOpenHook && LibraryDialogOpenHook())) {
    if (key == '-' || key == '.' || (key >= '0' && key <= '9')) {
      if (FocusCharacter(key)) return 1;
    } else if (key == kKeyTab || key == kKeyBackTab) {
      return FocusStep(key == kKeyTab);
    } else if (key == kKeyHelp) {
      return HelpKey();
    } else if (key == kKeyReloadCurrent || key == kKeyReloadDefault) {
      ReloadLayout(key == kKeyReloadCurrent ? 0 : 1);
      return 1;
    }
  }
  PanelSet* set = Config.displayedSet;
  for (PanelWindow* p = set ? set->currentPanel : nullptr; p; p = p->nextInSet) {
    for (PanelButton* b = p->currentRow ? p->currentRow->buttons : nullptr; b; b = b->next) {
      PanelItem* item = b->item;
      if (!item || item->state >= kItemHidden || !item->shortcuts || !item->shortcuts[0]) continue;
      if (!ShortcutMatches(item->shortcuts, key)) continue;
      if (key == kKeyCapsLock) FlipCapsLockBack();
      KeyOnButton(p, b);
      return 1;
    }
  }
  for (PanelItem* item = Config.items; item; item = item->next) {
    if (item->type != kItemMomentary || !IsEnabledItem(item) || !item->shortcuts) continue;
    if (!ShortcutMatches(item->shortcuts, key)) continue;
    if (!item->slot || !item->slot->procedure) return 0;
    if (key == kKeyCapsLock) FlipCapsLockBack();
    CallItem(item, kNotifyKeyPressed, 0);
    return 1;
  }
  return 0;
}
