// The panels' procedures in front of the combo controls of combo items: the edit field of an
// editable combo takes the keyboard only after a click into it, keeps its text until Enter
// confirms it (an existing entry is chosen, a new one offered to the item's procedure, an empty
// text asks to delete the current entry), and gives the keyboard back to the view; while the
// list of such a combo is dropped, typing goes to its edit field.
#include "panels/panels.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "panels/panel_input.h"

#include <string.h>

static const int kComboTextSize = 81;             // the saved text: 80 characters and the end
static const int kDeleteCaption = 9074, kDeleteQuestion = 9075;
static const int kMaxEntries = 0x7FFF;

static HWND ClickedEdit = nullptr;  // the edit field a click is giving the focus to
static HWND FocusedEdit = nullptr;  // the edit field that took the keyboard through a click
static char SavedText[kComboTextSize];
static int32_t FormerMark = 0;     // the focus mark's state when the edit field took the focus

static void FocusToView() {
  if (ViewWindow) SetFocus(ViewWindow);
  else SetFocus(nullptr);
}

static bool AskEntry(PanelItem* item, int index, ComboRequest* rq) {
  memset(rq, 0, sizeof *rq);
  rq->index = (int16_t)index;
  rq->otherIndex = -1;
  rq->status = 1;  // a procedure that answers nothing ends the list
  CallItem(item, kNotifyComboGet, (intptr_t)rq);
  return rq->status == 0;
}

static void RemoveOther(ComboControl* c, int other) {
  if (other >= 0) SendMessageA(c->combo, CB_DELETESTRING, (WPARAM)other, 0);
}

static void Keep(ComboControl* c, int index, const char* text) {
  SendMessageA(c->combo, CB_SETCURSEL, (WPARAM)index, 0);
  KX_CHECK(SetWindowTextA(c->edit, text));
  lstrcpynA(SavedText, text, sizeof SavedText);
}

// Enter with a text: an entry of that text is chosen (unless the procedure refuses), else the
// text is offered as a new entry.
static void ConfirmText(ComboControl* c, const char* text) {
  PanelItem* item = c->button->item;
  ComboRequest rq;
  int index = 0;
  for (; index < kMaxEntries && AskEntry(item, index, &rq); ++index) {
    if (!rq.text || strcmp(rq.text, text) != 0) continue;
    rq.status = 0;
    rq.otherIndex = -1;
    CallItem(item, kNotifyComboExists, (intptr_t)&rq);
    if (rq.status != 0) return;
    RemoveOther(c, rq.otherIndex);
    Keep(c, index, text);
    return;
  }
  ComboRequest add;
  memset(&add, 0, sizeof add);
  add.index = -1;
  add.otherIndex = -1;
  add.text = text;
  CallItem(item, kNotifyComboAdd, (intptr_t)&add);
  if (add.status < 0) return;  // refused
  RemoveOther(c, add.otherIndex);
  const char* stored = add.text ? add.text : text;
  LRESULT at = SendMessageA(c->combo, CB_INSERTSTRING, add.status != 0 ? (WPARAM)-1 : (WPARAM)add.index,
                            (LPARAM)stored);
  if (at >= 0) Keep(c, (int)at, stored);
}

// Enter with an empty text: the current entry is deleted when the user agrees and the
// procedure lets it go; the new current entry is shown.
static void DeleteCurrent(ComboControl* c) {
  if (!AskYesNo(kDeleteCaption, kDeleteQuestion)) return;
  PanelItem* item = c->button->item;
  ComboRequest del;
  memset(&del, 0, sizeof del);
  del.index = -1;
  del.otherIndex = -1;
  CallItem(item, kNotifyComboDelete, (intptr_t)&del);
  if (del.status != 0) return;
  RemoveOther(c, del.otherIndex);
  ComboRequest rq;
  bool found = AskEntry(item, -1, &rq);
  Keep(c, found ? rq.index : -1, found && rq.text ? rq.text : "");
}

static LRESULT CALLBACK EditFieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboControl* c = ComboControlOf(window);
  if (!c || !c->editPrevious) return DefWindowProcA(window, message, wParam, lParam);
  WNDPROC previous = c->editPrevious;
  switch (message) {
    case WM_NCDESTROY: {  // gone with its panel's window: the record forgets it
      if (FocusedEdit == window) FocusedEdit = nullptr;
      LRESULT r = CallWindowProcA(previous, window, message, wParam, lParam);
      ForgetComboWindow(window);
      return r;
    }
    case WM_LBUTTONDOWN:
      if (GetFocus() == window) break;
      // the first click takes the focus and selects the word under it, as a double click does
      ClickedEdit = window;
      CallWindowProcA(previous, window, message, wParam, lParam);
      if (GetFocus() != window) SetFocus(window);
      ClickedEdit = nullptr;
      return CallWindowProcA(previous, window, WM_LBUTTONDBLCLK, wParam, lParam);
    case WM_SETFOCUS: {
      if (ClickedEdit != window) {
        FocusToView();  // the keyboard comes here only through a click
        return 0;
      }
      LRESULT r = CallWindowProcA(previous, window, message, wParam, lParam);
      FocusedEdit = window;
      GetWindowTextA(window, SavedText, sizeof SavedText);
      SendMessageA(window, EM_SETSEL, 0, -1);
      FormerMark = Focus.markShown;
      ShowFocusMark(0);
      return r;
    }
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProcA(previous, window, message, wParam, lParam);
      if (FocusedEdit != window) return r;  // the keyboard only passed through
      FocusedEdit = nullptr;
      KX_CHECK(SetWindowTextA(window, SavedText));  // a text not confirmed with Enter is dropped
      ShowFocusMark(FormerMark);
      return r;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        FocusToView();
        return 0;
      }
      if (wParam == VK_RETURN) {
        char text[kComboTextSize];
        GetWindowTextA(window, text, sizeof text);
        if (text[0]) ConfirmText(c, text);
        else DeleteCurrent(c);
        FocusToView();
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == '\r' || wParam == 27) return 0;  // taken by the key-down
      break;
  }
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

static bool IsListKey(WPARAM key) {
  return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
}

static LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboControl* c = ComboControlOf(window);
  if (!c || !c->comboPrevious) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {  // gone with its panel's window: the record forgets it
    LRESULT r = CallWindowProcA(c->comboPrevious, window, message, wParam, lParam);
    ForgetComboWindow(window);
    return r;
  }
  bool key = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
  if (key && c->edit && SendMessageA(window, CB_GETDROPPEDSTATE, 0, 0)) {
    bool closes = (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) ||
                  (message == WM_CHAR && (wParam == '\r' || wParam == 27));
    if (closes) {
      if (message == WM_KEYDOWN) SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
      return 0;
    }
    if (message == WM_CHAR || !IsListKey(wParam)) return SendMessageA(c->edit, message, wParam, lParam);
  }
  return CallWindowProcA(c->comboPrevious, window, message, wParam, lParam);
}

void SubclassComboControl(ComboControl* c) {
  if (!c) return;
  if (c->combo) {
    c->comboSubclass = ComboBoxProc;
    c->comboPrevious = (WNDPROC)SetWindowLongPtrA(c->combo, GWLP_WNDPROC, (LONG_PTR)ComboBoxProc);
  }
  if (c->edit) {
    c->editSubclass = EditFieldProc;
    c->editPrevious = (WNDPROC)SetWindowLongPtrA(c->edit, GWLP_WNDPROC, (LONG_PTR)EditFieldProc);
  }
}
