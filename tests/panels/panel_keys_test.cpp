// KX_TEST_USES_DISPLAY
// The panels' keyboard: the names of shortcut keys; shortcut keys pressing momentary buttons,
// toggles and radio buttons with the key codes 5 and 6; disabled items not matched; an item on
// no shown panel hearing 5 alone; Caps Lock as a shortcut through the system's input leaving the
// keyboard's state as it was; the focus keys Tab and Shift+Tab over the focus list; a digit typed
// on a focused field opening the field editor with that digit; the field editor opened by a
// click, taking its text with Enter (cut to 78 characters) and dropping it with Escape.
#include "tests/panels/panel_input_test.h"

using namespace panel_test;

namespace {

TEST(ShortcutKeyNames, EntriesAreNamedAndSeparated) {
  struct {
    const char* shortcuts;
    const char* names;
  } cases[] = {
      {"\xA1\x70" "A", "shift+F1, or 'A'"},
      {"\xA1\x70" "x", "shift+F1, or ''"},
      {"\xA2\x41", "ctrl+A"},
      {"\xAF\x2E", "shift+ctrl+alt+ext+del"},
      {"\xA0\x60\xA0\x69", "numpad0, or numpad9"},
      {"\xA0\x6A\xA0\x6B\xA0\x6D\xA0\x6E\xA0\x6F", "numpad*, or numpad+, or numpad-, or numpad., or numpad/"},
      {"\xA0\x7B\xA0\x14\xA0\x91", "F12, or capslock, or scrollock"},
      {"\xA0\x30", ""},  // a virtual key without a name
      {" _", "' ', or '_'"},
      {"\xA1", ""},  // a modifier byte without its key ends the text
      {"", ""},
  };
  for (auto& c : cases) {
    char out[200];
    ShortcutKeyNames(c.shortcuts, out, sizeof out);
    EXPECT_STREQ(c.names, out) << c.names;
  }
  char small[8];
  ShortcutKeyNames("\xA1\x70" "A", small, sizeof small);
  EXPECT_STREQ("shift+F", small) << "cut to the buffer";
}

TEST(ShortcutKeyNames, EntriesGiveTheirKeyCodes) {
  int code = 0;
  EXPECT_EQ(2, ShortcutEntry("\xA1\x70", &code));
  EXPECT_EQ(0x2170, code);
  EXPECT_EQ(1, ShortcutEntry("z", &code));
  EXPECT_EQ('z', code);
  EXPECT_EQ(0, ShortcutEntry("", &code));
  EXPECT_EQ(0, ShortcutEntry("\xA8", &code));
}

TEST_F(PanelInput, ShortcutsPressItemsWithTheKeyCodes) {
  ResetItems();
  struct {
    const char* name;
    int code;
    int answer;
    std::vector<std::string> heard;
  } cases[] = {
      {"momentary", 'z', 1, {"4100:5", "4100:6"}},
      {"pressed radio stays", 'r', 1, {}},
      {"disabled not matched", 'd', 0, {}},
      {"on no shown panel", 'q', 1, {"4112:5"}},
      {"nothing", 'w', 0, {}},
      {"repeat", 0x1000 | 'z', 1, {"4100:5", "4100:6"}},
  };
  for (auto& c : cases) {
    Heard.clear();
    EXPECT_EQ(c.answer, PanelKey(c.code)) << c.name;
    EXPECT_EQ(c.heard, Heard) << c.name;
    EXPECT_EQ(kNotifyPressed, PressCode) << c.name;
    EXPECT_EQ(kNotifyReleased, ReleaseCode) << c.name;
  }
  EXPECT_TRUE(IsItemDown(4102));
  EXPECT_FALSE(IsItemDown(4100));
}

TEST_F(PanelInput, AShortcutPressesAndReleasesAToggle) {
  ResetItems();
  const int kGrid = 0x2000 | VK_CAPITAL;
  EXPECT_EQ(1, PanelKey(kGrid));
  EXPECT_EQ(std::vector<std::string>{"4101:5"}, Heard);
  EXPECT_TRUE(IsItemDown(4101));
  Heard.clear();
  EXPECT_EQ(1, PanelKey(kGrid));
  EXPECT_EQ(std::vector<std::string>{"4101:6"}, Heard);
  EXPECT_FALSE(IsItemDown(4101));
}

// Caps Lock through the system's input: the item hears of it, the keyboard's Caps Lock state is
// what it was before the key.
TEST_F(PanelInput, CapsLockAsAShortcutLeavesTheKeyboardAsItWas) {
  ResetItems();
  SetForegroundWindow(frame);
  SetFocus(frame);
  int before = GetKeyState(VK_CAPITAL) & 1;
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = VK_CAPITAL;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(2u, SendInput(2, in, sizeof(INPUT)));
  bool seen = false;
  for (int i = 0; i < 100 && !seen; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_KEYDOWN && m.wParam == VK_CAPITAL) {
        seen = true;
        EXPECT_NE(before, GetKeyState(VK_CAPITAL) & 1) << "the key toggled Caps Lock";
        EXPECT_EQ(1, PanelKey(0x2000 | VK_CAPITAL));
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (!seen) Sleep(10);
  }
  ASSERT_TRUE(seen) << "the key did not arrive";
  Pump();
  EXPECT_EQ(std::vector<std::string>{"4101:5"}, Heard);
  EXPECT_EQ(before, GetKeyState(VK_CAPITAL) & 1);
}

TEST_F(PanelInput, TabStepsThroughTheEnabledFieldsOfTheFocusList) {
  SetFocusItem(4105);
  SetFocusItem(4110);
  SetFocusItem(4111);
  SetFocusItem(4105);
  ShowFocusMark(1);
  DisableItem(4110);
  const int kTab = 0x2009, kBackTab = 0x2109;
  EXPECT_EQ(1, PanelKey(kTab));
  EXPECT_EQ(4111, GetFocusItem()) << "the disabled field is stepped over";
  EXPECT_EQ(1, PanelKey(kTab));
  EXPECT_EQ(4105, GetFocusItem()) << "wraps around";
  EXPECT_EQ(1, PanelKey(kBackTab));
  EXPECT_EQ(4111, GetFocusItem());
  // the focused field shows the highlight colours
  PanelButton* field = Button("tools", 4111);
  RECT r = {field->left + 2, field->top + 2, field->right - 1, field->bottom - 1};
  Pixels shown = Grab(field->panel->window, r);
  int highlight = 0;
  uint32_t want = (GetRValue(GetSysColor(COLOR_HIGHLIGHT)) << 16) |
                  (GetGValue(GetSysColor(COLOR_HIGHLIGHT)) << 8) |
                  GetBValue(GetSysColor(COLOR_HIGHLIGHT));
  for (uint32_t p : shown.px) highlight += p == want;
  EXPECT_GT(highlight, 20);
  // all other fields disabled: the focus stays
  DisableItem(4105);
  EXPECT_EQ(1, PanelKey(kTab));
  EXPECT_EQ(4111, GetFocusItem());
  // a list of one field answers 1 and changes nothing
  ClearFocusList();
  SetFocusItem(4111);
  ShowFocusMark(1);
  EXPECT_EQ(1, PanelKey(kTab));
  EXPECT_EQ(4111, GetFocusItem());
}

TEST_F(PanelInput, ADigitOnAFocusedFieldOpensItsEditorWithTheDigit) {
  PanelButton* field = Button("tools", 4105);
  // no mark shown: the digit goes on to the shortcut search (no item takes 7)
  SetFocusItem(4105);
  EXPECT_EQ(0, PanelKey('7'));
  EXPECT_EQ(nullptr, FieldEditorWindow());
  ShowFocusMark(1);
  EXPECT_EQ(1, PanelKey('7'));
  ASSERT_NE(nullptr, FieldEditorWindow());
  EXPECT_EQ(field, FieldEditorButton());
  char text[32] = "";
  GetWindowTextA(FieldEditorWindow(), text, sizeof text);
  EXPECT_STREQ("7", text) << "the digit replaces the selected value";
  EXPECT_EQ(0, PanelKey('8')) << "keys go to the editor while it is open";
  // characters typed into the panel window go to the editor; Enter takes the text
  SendMessageA(field->panel->window, WM_CHAR, '5', 1);
  SendMessageA(field->panel->window, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(nullptr, FieldEditorWindow());
  EXPECT_EQ(std::vector<std::string>{"75"}, Entered);
  EXPECT_EQ(1, Focus.markShown) << "the mark comes back";
}

TEST_F(PanelInput, TheFieldEditorOpensOnAClickAndTakesOrDropsItsText) {
  PanelButton* field = Button("tools", 4105);
  Send(field, WM_LBUTTONDOWN);
  Send(field, WM_LBUTTONUP);
  HWND edit = FieldEditorWindow();
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(field->panel->window, GetParent(edit));
  EXPECT_EQ(4105, GetDlgCtrlID(edit));
  char text[100] = "";
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ("12.5", text);
  RECT er;
  GetWindowRect(edit, &er);
  MapWindowPoints(nullptr, field->panel->window, (POINT*)&er, 2);
  EXPECT_EQ(field->left + 2, er.left);
  EXPECT_EQ(field->right - 1, er.right);
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(0u, start);
  EXPECT_EQ(4u, end) << "the whole value selected";
  UpdateWindow(edit);
  ExpectPicture(GrabClient(field->panel->window), "keys_field_editor");
  // Escape drops the text
  SendMessageA(field->panel->window, WM_CHAR, '9', 1);
  SendMessageA(field->panel->window, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(nullptr, FieldEditorWindow());
  EXPECT_TRUE(Entered.empty());
  // a long text is cut to 78 characters when taken
  Click(field);
  ASSERT_NE(nullptr, FieldEditorWindow());
  std::string longText(100, '4');
  SetWindowTextA(FieldEditorWindow(), longText.c_str());
  SendMessageA(field->panel->window, WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_EQ(1u, Entered.size());
  EXPECT_EQ(std::string(78, '4'), Entered[0]);
  // a click elsewhere closes the editor without its text
  Click(field);
  ASSERT_NE(nullptr, FieldEditorWindow());
  Click(Button("tools", 4100));
  EXPECT_EQ(nullptr, FieldEditorWindow());
  EXPECT_EQ(1u, Entered.size());
}

TEST_F(PanelInput, AValueFieldsShortcutOpensItsEditor) {
  EXPECT_EQ(1, PanelKey('v'));
  EXPECT_EQ(Button("tools", 4105), FieldEditorButton());
  EXPECT_EQ(0, PanelKey('z')) << "no shortcut while the editor is open";
  CloseFieldEditor(0);
}

}  // namespace
