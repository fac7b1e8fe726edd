// KX_TEST_USES_DISPLAY
// The combo boxes of combo items in the panel window procedure: the sizes the panel answers to
// WM_MEASUREITEM, the entries it draws on WM_DRAWITEM (inset, frames for selection and focus,
// and the copy of the system's draw-item record an owner-drawn list's procedure gets), and the
// commands of the controls: a selection shown in every control of the item and told once to
// the item's procedure, even when the procedure's own doings come back as commands. A panel
// window destroyed other than through its controls (as an ancestor's going takes it) leaves no
// record of its combos behind: made again, it has live combos, and a refill fails no call.
#include "tests/panels/panel_input_test.h"

#include "core/sys_check.h"

#include <string.h>

#include <string>
#include <vector>

using namespace panel_test;

namespace {

const char kComboSource[] = R"(config id 44 start 0
font value face "Arial" height 14
item 4200 combo look 0 state 0x1000 proc Texts
item 4201 combo look 0 proc Owner
item 4202 button look 4002 proc Rec
item 4203 value look 0 proc Val
item 4204 combo look 0 state 0x1800 proc Edits
set main style 5 0x00C0C0C0 style 8 0x00E1FFFF style 9 0 style 10 0x00E1FFFF style 11 0x00800000 style 13 0 style 14 1 style 15 0
  panel tools id 7901 dock 2
    row
      button 4200
      button 4201
      button 4202
      button 4204
  panel second id 7902 dock 2
    row
      button 4200
  attach panel:tools:3 client:0:3
  attach panel:second:3 panel:tools:4
)";

const char* const kTexts[] = {"small", "medium", "large", "huge"};
int TextsCurrent = 0;
int Selected = 0;           // notifications 35 heard
int SelectedIndex = -1;     // the index of the last one
int EchoCommands = 0;       // how often the procedure sends the selection back as a command
HWND EchoPanel = nullptr;
HWND EchoCombo = nullptr;

int32_t Texts(int32_t id, int32_t notification, intptr_t argument) {
  if (notification == kNotifyComboGet) {
    ComboRequest* rq = (ComboRequest*)argument;
    if (rq->index < 0) rq->index = (int16_t)TextsCurrent;
    if (rq->index >= 4) {
      rq->status = 1;
      return 0;
    }
    rq->text = kTexts[rq->index];
    rq->status = 0;
    return 0;
  }
  if (notification == kNotifyComboSelected) {
    ++Selected;
    SelectedIndex = (int)argument;
    TextsCurrent = (int)argument;
    // a procedure that selects in the controls itself, whose control tells the panel again
    if (EchoCommands-- > 0 && EchoPanel)
      SendMessageA(EchoPanel, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)EchoCombo);
  }
  return 0;
}

// What the owner-drawn list's procedure saw of the record it got with notification 34.
struct DrawSeen {
  int calls;
  const void* address;
  DRAWITEMSTRUCT record;
};
DrawSeen Seen;
const ULONG_PTR kEntryData[] = {(ULONG_PTR)0x1234, (ULONG_PTR)0x5678};

int32_t Owner(int32_t id, int32_t notification, intptr_t argument) {
  (void)id;
  if (notification == kNotifyComboGet) {
    ComboRequest* rq = (ComboRequest*)argument;
    if (rq->index < 0) rq->index = 0;
    if (rq->index >= 2) {
      rq->status = 1;
      return 0;
    }
    rq->data = (uint32_t)kEntryData[rq->index];
    rq->status = 0;
    return 0;
  }
  if (notification == kNotifyComboDraw) {
    ++Seen.calls;
    Seen.address = (const void*)argument;
    memcpy(&Seen.record, (const void*)argument, sizeof Seen.record);
    // the procedure may scribble on its copy: the system's record stays as it was
    ((DRAWITEMSTRUCT*)argument)->rcItem.left = -99;
  }
  return 0;
}

// An editable combo's list, kept by its procedure as the combo procedure of the panels does.
std::vector<std::string> EditList;
int EditCurrent = 0;
std::vector<int> EditsHeard;  // the notifications 35, 37, 38 and 39
std::string RefusedText;      // an existing entry the procedure refuses to take again

int32_t Edits(int32_t id, int32_t notification, intptr_t argument) {
  (void)id;
  ComboRequest* rq = (ComboRequest*)argument;
  switch (notification) {
    case kNotifyComboGet:
      if (rq->index < 0) rq->index = (int16_t)EditCurrent;
      if (rq->index >= (int)EditList.size()) {
        rq->status = 1;
        return 0;
      }
      rq->text = EditList[rq->index].c_str();
      rq->status = 0;
      return 0;
    case kNotifyComboSelected:
      EditsHeard.push_back(notification);
      EditCurrent = (int)argument;
      return 0;
    case kNotifyComboExists:
      EditsHeard.push_back(notification);
      if (RefusedText == rq->text) rq->status = 1;
      else EditCurrent = rq->index;
      return 0;
    case kNotifyComboAdd:
      EditsHeard.push_back(notification);
      EditList.push_back(rq->text);
      EditCurrent = (int)EditList.size() - 1;
      rq->index = (int16_t)EditCurrent;
      rq->text = EditList.back().c_str();
      rq->status = 1;
      return 0;
    case kNotifyComboDelete:
      EditsHeard.push_back(notification);
      if (EditCurrent >= (int)EditList.size()) {
        rq->status = -1;
        return 0;
      }
      EditList.erase(EditList.begin() + EditCurrent);
      rq->otherIndex = (int16_t)EditCurrent;
      rq->index = -1;
      rq->status = 0;
      if (EditCurrent >= (int)EditList.size()) EditCurrent = (int)EditList.size() - 1;
      if (EditCurrent < 0) EditCurrent = 0;
      return 0;
  }
  return 0;
}

class PanelCombos : public PanelInput {
 protected:
  PanelCombos() : PanelInput(kComboSource) {}
  void BindProcedures() override {
    AssignItemProc("Texts", Texts);
    AssignItemProc("Owner", Owner);
    AssignItemProc("Edits", Edits);
  }
  void SetUp() override {
    TextsCurrent = 0;
    EditList = {"alpha", "beta", "gamma"};
    EditCurrent = 1;
    EditsHeard.clear();
    RefusedText.clear();
    PanelInput::SetUp();
    Selected = 0;
    SelectedIndex = -1;
    EchoCommands = 0;
    EchoPanel = EchoCombo = nullptr;
    Seen = DrawSeen();
  }
  // A memory picture of 120 by 40 filled with one colour, to draw entries on.
  struct Canvas {
    Canvas(COLORREF fill) {
      HDC screen = GetDC(nullptr);
      dc = CreateCompatibleDC(screen);
      bitmap = CreateCompatibleBitmap(screen, 120, 40);
      ReleaseDC(nullptr, screen);
      old = SelectObject(dc, bitmap);
      RECT all = {0, 0, 120, 40};
      HBRUSH brush = CreateSolidBrush(fill);
      FillRect(dc, &all, brush);
      DeleteObject(brush);
    }
    ~Canvas() {
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
    }
    COLORREF At(int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
  };
  DRAWITEMSTRUCT Record(PanelButton* b, HDC dc, UINT entry, UINT action, UINT state, RECT r) {
    DRAWITEMSTRUCT d = {};
    d.CtlType = ODT_COMBOBOX;
    d.CtlID = (UINT)b->item->id;
    d.itemID = entry;
    d.itemAction = action;
    d.itemState = state;
    d.hwndItem = b->controls[0];
    d.hDC = dc;
    d.rcItem = r;
    d.itemData = SendMessageA(b->controls[0], CB_GETITEMDATA, entry, 0);
    return d;
  }
};

TEST_F(PanelCombos, TheSelectionFieldAndTheEntriesAreMeasuredByTheButton) {
  PanelButton* texts = Button("tools", 4200);
  PanelButton* owner = Button("tools", 4201);
  HWND window = texts->panel->window;
  int rings = texts->panel->look[1] != 0 ? 2 : 0;
  int width = texts->right - texts->left + 1, height = texts->bottom - texts->top + 1;
  int ownerWidth = owner->right - owner->left + 1, ownerHeight = owner->bottom - owner->top + 1;
  int textWidth = 0, textHeight = 0;
  MeasureCombo(texts->item, -1, &textWidth, &textHeight);
  ASSERT_GT(textHeight, 0);
  struct {
    PanelButton* button;
    int entry;
    UINT width, height;
  } cases[] = {
      {texts, -1, (UINT)(width + rings), (UINT)(height - 8 + rings)},  // the selection field
      {texts, 0, (UINT)textWidth, (UINT)(textHeight + 4)},              // a text list's entry
      {owner, -1, (UINT)(ownerWidth + rings), (UINT)(ownerHeight - 8 + rings)},
      {owner, 0, (UINT)ownerWidth, (UINT)ownerHeight},  // an owner-drawn entry: the button
  };
  for (auto& c : cases) {
    MEASUREITEMSTRUCT m = {};
    m.CtlType = ODT_COMBOBOX;
    m.CtlID = (UINT)c.button->item->id;
    m.itemID = (UINT)c.entry;
    SendMessageA(window, WM_MEASUREITEM, m.CtlID, (LPARAM)&m);
    EXPECT_EQ(c.width, m.itemWidth) << c.button->item->id << " entry " << c.entry;
    EXPECT_EQ(c.height, m.itemHeight) << c.button->item->id << " entry " << c.entry;
  }
  // the list of the control made on the panel asked the same (the system keeps its selection
  // field at least as high as its own font)
  EXPECT_EQ(textHeight + 4, SendMessageA(texts->controls[0], CB_GETITEMHEIGHT, 0, 0));
}

TEST_F(PanelCombos, AnOwnerDrawnEntryGoesToItsProcedureAsACopyOfTheWholeRecord) {
  PanelButton* owner = Button("tools", 4201);
  Canvas canvas(RGB(255, 0, 255));
  RECT r = {3, 3, 50, 20};
  DRAWITEMSTRUCT d = Record(owner, canvas.dc, 1, ODA_DRAWENTIRE, 0, r);
  ASSERT_EQ(kEntryData[1], d.itemData);
  SendMessageA(owner->panel->window, WM_DRAWITEM, d.CtlID, (LPARAM)&d);
  ASSERT_EQ(1, Seen.calls);
  EXPECT_NE((const void*)&d, Seen.address);  // a copy, not the system's record
  // every field of this build's record came over, the entry data at its end included
  EXPECT_EQ((UINT)ODT_COMBOBOX, Seen.record.CtlType);
  EXPECT_EQ(d.CtlID, Seen.record.CtlID);
  EXPECT_EQ(1u, Seen.record.itemID);
  EXPECT_EQ(d.hwndItem, Seen.record.hwndItem);
  EXPECT_EQ(canvas.dc, Seen.record.hDC);
  EXPECT_EQ(kEntryData[1], Seen.record.itemData);
  // widened by its own left (3) on every side, then 4 in on each side
  EXPECT_EQ(4, Seen.record.rcItem.left);
  EXPECT_EQ(4, Seen.record.rcItem.top);
  EXPECT_EQ(49, Seen.record.rcItem.right);
  EXPECT_EQ(19, Seen.record.rcItem.bottom);
  // and the system's record has its rectangle back
  EXPECT_TRUE(EqualRect(&r, &d.rcItem));
}

TEST_F(PanelCombos, ATextEntryIsDrawnInsideItsRectangleWithFramesForSelectionAndFocus) {
  PanelButton* texts = Button("tools", 4200);
  HWND window = texts->panel->window;
  const COLORREF marker = RGB(255, 0, 255), white = GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
  RECT r = {0, 0, 100, 30};
  {
    Canvas canvas(marker);
    DRAWITEMSTRUCT d = Record(texts, canvas.dc, 1, ODA_DRAWENTIRE, 0, r);
    SendMessageA(window, WM_DRAWITEM, d.CtlID, (LPARAM)&d);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(marker, canvas.At(i, 15)) << i;  // outside the inset
    EXPECT_EQ(white, canvas.At(4, 5));                                     // the entry's ground
    int ink = 0;  // "medium" in the window text colour
    for (int y = 4; y < 26; ++y)
      for (int x = 4; x < 96; ++x) ink += canvas.At(x, y) != white;
    EXPECT_GT(ink, 20);
  }
  struct {
    UINT action, state;
    int inset;
    COLORREF colour;
  } cases[] = {
      {ODA_SELECT, ODS_SELECTED, 0, RGB(0, 0, 0)},
      {ODA_SELECT, 0, 0, white},
      {ODA_FOCUS, ODS_FOCUS, 2, RGB(128, 128, 128)},
      {ODA_FOCUS, 0, 2, white},
  };
  for (auto& c : cases) {
    Canvas canvas(marker);
    DRAWITEMSTRUCT d = Record(texts, canvas.dc, 1, c.action, c.state, r);
    SendMessageA(window, WM_DRAWITEM, d.CtlID, (LPARAM)&d);
    EXPECT_EQ(c.colour, canvas.At(c.inset, 15)) << c.action << "/" << c.state;
    EXPECT_EQ(c.colour, canvas.At(50, 29 - c.inset)) << c.action << "/" << c.state;
    EXPECT_EQ(marker, canvas.At(50, 15)) << "only the frame is drawn";
  }
}

TEST_F(PanelCombos, ASelectionShowsInEveryControlOfTheItemAndIsToldOnce) {
  PanelButton* first = Button("tools", 4200);
  PanelButton* other = Button("second", 4200);
  ASSERT_TRUE(first->controls[0] && other->controls[0]);
  EXPECT_EQ(0, SendMessageA(other->controls[0], CB_GETCURSEL, 0, 0));
  // the user picks "large" in the first control: it tells its panel
  SendMessageA(first->controls[0], CB_SETCURSEL, 2, 0);
  SendMessageA(first->panel->window, WM_COMMAND, MAKEWPARAM(4200, CBN_SELCHANGE),
               (LPARAM)first->controls[0]);
  EXPECT_EQ(1, Selected);
  EXPECT_EQ(2, SelectedIndex);
  EXPECT_EQ(2, SendMessageA(other->controls[0], CB_GETCURSEL, 0, 0));
  // a procedure whose doings come back as commands is told once
  EchoCommands = 3;
  EchoPanel = first->panel->window;
  EchoCombo = first->controls[0];
  SendMessageA(first->controls[0], CB_SETCURSEL, 3, 0);
  SendMessageA(first->panel->window, WM_COMMAND, MAKEWPARAM(4200, CBN_SELCHANGE),
               (LPARAM)first->controls[0]);
  EXPECT_EQ(2, Selected);
  EXPECT_EQ(3, SendMessageA(other->controls[0], CB_GETCURSEL, 0, 0));
}

TEST_F(PanelCombos, DroppingTheListClosesTheEditorAndClosingItGivesTheFocusToTheView) {
  PanelButton* first = Button("tools", 4200);
  HWND combo = first->controls[0];
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  EXPECT_EQ(combo, PanelPress.dropDown);
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  Pump();
  EXPECT_EQ(nullptr, PanelPress.dropDown);
  EXPECT_EQ(view, GetFocus());
}

std::string TextOf(HWND window) {
  char text[128] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

TEST_F(PanelCombos, AnEditableComboTakesTheKeyboardOnlyThroughAClick) {
  PanelButton* b = Button("tools", 4204);
  HWND edit = b->controls[1];
  ASSERT_TRUE(edit != nullptr) << "state bits 11 and 12: an edit field over the combo";
  EXPECT_EQ("beta", TextOf(edit));
  SetFocus(edit);  // the keyboard arriving otherwise goes back to the view
  EXPECT_EQ(view, GetFocus());
  SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(edit, GetFocus());
  DWORD from = 0, to = 0;
  SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
  EXPECT_EQ(0u, from);
  EXPECT_EQ(4u, to) << "the whole text selected";
  // a text not confirmed is dropped when the field loses the keyboard; Esc gives it back
  SetWindowTextA(edit, "typed");
  SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(view, GetFocus());
  EXPECT_EQ("beta", TextOf(edit));
  EXPECT_TRUE(EditsHeard.empty());
}

TEST_F(PanelCombos, EnterInAnEditableComboChoosesAddsOrDeletesEntries) {
  PanelButton* b = Button("tools", 4204);
  HWND edit = b->controls[1], combo = b->controls[0];
  auto type = [&](const char* text) {
    SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    SetWindowTextA(edit, text);
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  };
  // an existing entry is chosen
  type("gamma");
  EXPECT_EQ(std::vector<int>{kNotifyComboExists}, EditsHeard);
  EXPECT_EQ(2, SendMessageA(combo, CB_GETCURSEL, 0, 0));
  EXPECT_EQ("gamma", TextOf(edit)) << "kept after the keyboard went back";
  EXPECT_EQ(view, GetFocus());
  // one the procedure refuses is not
  EditsHeard.clear();
  RefusedText = "alpha";
  type("alpha");
  EXPECT_EQ(std::vector<int>{kNotifyComboExists}, EditsHeard);
  EXPECT_EQ(2, SendMessageA(combo, CB_GETCURSEL, 0, 0));
  EXPECT_EQ("gamma", TextOf(edit));
  // a new text is offered and added at the end
  EditsHeard.clear();
  type("delta");
  EXPECT_EQ(std::vector<int>{kNotifyComboAdd}, EditsHeard);
  EXPECT_EQ(4, SendMessageA(combo, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(3, SendMessageA(combo, CB_GETCURSEL, 0, 0));
  EXPECT_EQ("delta", TextOf(edit));
  // an empty text asks; No keeps the entry, Yes deletes the current one
  EditsHeard.clear();
  {
    BoxRecorder boxes({IDNO});
    type("");
    ASSERT_EQ(1u, boxes.boxes.size());
  }
  EXPECT_TRUE(EditsHeard.empty());
  EXPECT_EQ(4, SendMessageA(combo, CB_GETCOUNT, 0, 0));
  EXPECT_EQ("delta", TextOf(edit));
  {
    BoxRecorder boxes({IDYES});
    type("");
    ASSERT_EQ(1u, boxes.boxes.size());
  }
  EXPECT_EQ(std::vector<int>{kNotifyComboDelete}, EditsHeard);
  EXPECT_EQ(3, SendMessageA(combo, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(2, SendMessageA(combo, CB_GETCURSEL, 0, 0)) << "the new current entry";
  EXPECT_EQ("gamma", TextOf(edit));
}

TEST_F(PanelCombos, TypingWhileTheListIsDroppedGoesToTheEditField) {
  PanelButton* b = Button("tools", 4204);
  HWND edit = b->controls[1], combo = b->controls[0];
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  SetWindowTextA(edit, "");
  SendMessageA(combo, WM_CHAR, 'x', 0);
  EXPECT_EQ("x", TextOf(edit));
  SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);  // a list key stays with the list
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageA(combo, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(PanelCombos, APanelWindowDestroyedAndMadeAgainHasLiveCombosAndARefillTouchesNoDeadWindow) {
  PanelButton* editable = Button("tools", 4204);
  PanelButton* texts = Button("tools", 4200);
  PanelWindow* panel = editable->panel;
  HWND oldCombo = editable->controls[0], oldEdit = editable->controls[1], oldTexts = texts->controls[0];
  ASSERT_TRUE(oldCombo && oldEdit && oldTexts);
  ASSERT_NE(ComboControlOf(oldCombo), nullptr);

  // the window goes with its combos and edit field, as when its parent is destroyed
  DestroyWindow(panel->window);
  panel->window = nullptr;
  EXPECT_EQ(ComboControlOf(oldCombo), nullptr);
  EXPECT_EQ(ComboControlOf(oldEdit), nullptr);
  EXPECT_EQ(ComboControlOf(oldTexts), nullptr);
  EXPECT_EQ(editable->controls[0], nullptr);
  EXPECT_EQ(editable->controls[1], nullptr);
  EXPECT_EQ(texts->controls[0], nullptr);

  PlacePanelWindow(panel);
  ASSERT_NE(panel->window, nullptr);
  for (PanelButton* b : {editable, texts}) {
    EXPECT_TRUE(IsWindow(b->controls[0])) << b->item->id;
    ASSERT_NE(ComboControlOf(b->controls[0]), nullptr) << b->item->id;
    EXPECT_EQ(ComboControlOf(b->controls[0])->button, b) << b->item->id;
  }
  EXPECT_TRUE(IsWindow(editable->controls[1]));

  // the lists change and are shown again: only the live controls are filled
  EditList = {"one", "two"};
  EditCurrent = 1;
  TextsCurrent = 3;
  long failures = SysFailureCount();
  SetLastError(0);
  RefillComboItem(4204);
  RefillComboItem(4200);
  EXPECT_NE(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SysFailureCount(), failures);
  EXPECT_EQ(2, SendMessageA(editable->controls[0], CB_GETCOUNT, 0, 0));
  EXPECT_EQ("two", TextOf(editable->controls[1]));
  EXPECT_EQ(4, SendMessageA(texts->controls[0], CB_GETCOUNT, 0, 0));
  EXPECT_EQ(3, SendMessageA(texts->controls[0], CB_GETCURSEL, 0, 0));
  // the same item on the other panel kept its control
  PanelButton* other = Button("second", 4200);
  EXPECT_TRUE(IsWindow(other->controls[0]));
  EXPECT_EQ(3, SendMessageA(other->controls[0], CB_GETCURSEL, 0, 0));
}

}  // namespace
