// The shared fixture of the tests of what the user does with the panels: a visible, active frame
// window with a view, the panels of a small configuration on screen (a docked tool panel with
// every kind of button, a hidden pop-up sub-panel, a floating panel with two rows), item
// procedures that record what they hear, a string file with the help texts, and helpers that
// send real mouse messages to a button's point.
#pragma once

#include "core/string_compiler.h"
#include "display/redraw_service.h"
#include "panels/panel_input.h"
#include "panels/panel_paint.h"
#include "shell/shell.h"
#include "tests/panels/panel_pixels_test.h"
#include "tests/panels/panel_screen_test.h"

#include <string>
#include <vector>

namespace panel_test {

const char kInputSource[] = R"(config id 43 start 0
font value face "Arial" height 14
font bold face "Arial" height 14 weight 700
item 4100 button look 4002 proc Rec help 9100 shortcut "z\xA2\x5A"
item 4101 toggle look 4003 proc Rec help 9101 shortcut "\xA0\x14"
item 4102 toggle group 4102 look 4004 proc Rec on shortcut "r"
item 4103 toggle group 4102 look 4005 proc Rec
item 4104 button look 4006 proc Rec state 0x8000 shortcut "d"
item 4105 value look 0 proc Val help 9105 shortcut "v"
item 4106 button look 4007 proc Rec help 9106
item 4107 toggle group 4107 look 4008 proc Rec on
item 4108 toggle group 4107 look 4009 proc Rec
item 4109 button look 4010 proc Rec state 0x0400
item 4110 value look 0 proc Val
item 4111 value look 0 proc Val
item 4112 button look 4016 proc Rec shortcut "q"
item 4113 button look 4017 proc Rec
item 4114 button look 4018 proc Rec
item 4115 button look 4019 proc Rec
item 4116 button look 4020 proc Rec
set main style 5 0x00C0C0C0 style 8 0x00E1FFFF style 9 0 style 10 0x00E1FFFF style 11 0x00800000 style 13 0 style 14 1 style 15 0
  panel tools id 7901 dock 2
    row
      button 4100
      button 4101
      button 4102
      button 4103
      button 4104
      button 4105
      button 4106 sub methods
      button 4109
      button 4110
      button 4111
  panel methods id 7902 hidden
    row
      button 4107
      button 4108
  panel float id 7903 menu "&Float" first 0
    row docks 15
      button 4113
      button 4114
      button 4115
      button 4116
    row docks 15
      button 4113
      button 4114
  attach panel:tools:3 client:0:3
  attach panel:methods:3 client:1:3
  attach panel:float:11 client:1:11
)";

const char kInputStrings[] =
    "@header \"^{}*|\"\n"
    "9100 \"Zoom\" \"Zooms the view.\"\n"
    "9101 \"Grid\" \"Shows the grid.\"\n"
    "9105 \"Height\" \"The height of the wall.\"\n"
    "9106 \"Methods\" \"^Drawing methods\\nChoose one of the {methods} of drawing.\"\n"
    "7901 \"Tools\" \"The tool panel.\"\n"
    "7903 \"&Float\" \"A floating panel.\"\n"
    "8998 \"Press a key\"\n"
    "8999 \"Click an item\"\n";

inline std::vector<std::string> Heard;  // "id:notification" of every call of Rec and Val
inline std::string FieldText = "12.5";  // what Val answers to notification 4
inline std::vector<std::string> Entered;  // the texts Val got with notification 3

inline int32_t Rec(int32_t id, int32_t notification, intptr_t argument) {
  (void)argument;
  Heard.push_back(std::to_string(id) + ":" + std::to_string(notification));
  return 0;
}

inline int32_t Val(int32_t id, int32_t notification, intptr_t argument) {
  if (notification == kNotifyGetText) {
    lstrcpynA((char*)argument, FieldText.c_str(), kValueTextSize);
    return 0;
  }
  if (notification == kNotifyWidestText) {
    lstrcpyA((char*)argument, "00000.00");
    return 0;
  }
  Heard.push_back(std::to_string(id) + ":" + std::to_string(notification));
  if (notification == kNotifySetText) Entered.push_back((const char*)argument);
  return 0;
}

class PanelInput : public ::testing::Test {
 protected:
  // A fixture of another file may put its own configuration on screen the same way.
  explicit PanelInput(const char* source = kInputSource) : scratch(source) {}
  // Binds the item procedures of such a configuration (before the items are measured).
  virtual void BindProcedures() {}
  void SetUp() override {
    UseTestIniFile();
    Magnify.Set(1);
    SetCursorPos(700, 500);  // over the view, away from every panel
    ButtonPictureSizeHook = FixedPictureSize;
    std::vector<StringEntry> entries;
    std::string header, error;
    ASSERT_TRUE(ParseStringSource(kInputStrings, entries, header, error)) << error;
    std::vector<uint8_t> bytes = BuildStringFile(entries, header);
    WriteWholeFile(scratch.File(kStringFileName), std::string(bytes.begin(), bytes.end()));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PanelInputTestFrame";
    RegisterClassA(&wc);
    HMENU bar = CreateMenu();
    HMENU window = CreatePopupMenu();
    AppendMenuA(window, MF_STRING, 397, "(none)");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)window, "&Window");
    frame = CreateWindowExA(0, wc.lpszClassName, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            0, 0, 800, 600, nullptr, bar, wc.hInstance, nullptr);
    view = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_WHITERECT, 0, 0, 800, 600,
                           frame, nullptr, wc.hInstance, nullptr);
    MainFrameWindow = frame;
    ViewWindow = view;
    SetAppState(kAppStarting);
    CreatePanels();
    AssignItemProc("Rec", Rec);
    AssignItemProc("Val", Val);
    BindProcedures();
    PreparePanelItems();
    ShowPanels();
    SetAppState(kAppRunning);
    ShowWindow(frame, SW_SHOW);
    SetForegroundWindow(frame);
    SetActiveWindow(frame);
    UpdateWindow(frame);
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    ASSERT_EQ(0, PanelPress.borderCapture) << "no border is hot before the test";
    ASSERT_EQ(nullptr, GetCapture());
    Heard.clear();
    Entered.clear();
    FieldText = "12.5";
    FrameKeys = 0;
  }
  void TearDown() override {
    ReleaseCapture();
    ClipCursor(nullptr);
    InitPanelSystem();
    DestroyWindow(frame);
    MainFrameWindow = nullptr;
    ViewWindow = nullptr;
    ButtonPictureSizeHook = ButtonPictureSize;
    SetAppState(kAppStarting);
  }

  // Lets the windows handle what is queued, except the mouse. These tests send their mouse
  // messages themselves; the mouse messages in the queue are those of the pointer, which the
  // tests running beside them move over the same screen. Dispatched, such a move over a
  // floating panel's border leaves the border hot with the mouse captured, and the test's
  // next press then starts moving the panel instead of pressing its button.
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }

  static inline int FrameKeys = 0;  // key-downs that reached the frame
  static LRESULT CALLBACK FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_KEYDOWN) ++FrameKeys;
    return DefWindowProcA(w, m, wp, lp);
  }

  PanelButton* Button(const char* panel, int32_t id) {
    PanelWindow* p = PanelNamed(panel);
    for (PanelButton* b = p && p->currentRow ? p->currentRow->buttons : nullptr; b; b = b->next)
      if (b->item && b->item->id == id) return b;
    ADD_FAILURE() << "no button " << id << " in " << panel;
    return nullptr;
  }
  POINT PointOf(PanelButton* b, int dx = -1, int dy = -1) {
    POINT p = {dx < 0 ? (b->left + b->right) / 2 : b->left + dx,
               dy < 0 ? (b->top + b->bottom) / 2 : b->top + dy};
    return p;
  }
  void SendAt(HWND window, POINT p, UINT message, WPARAM flags = 0) {
    POINT screen = p;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(window, message, flags, MAKELPARAM(p.x, p.y));
  }
  void Send(PanelButton* b, UINT message, int dx = -1, int dy = -1) {
    WPARAM flags = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ? MK_LBUTTON
                   : message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK ? MK_RBUTTON
                                                                              : 0;
    SendAt(b->panel->window, PointOf(b, dx, dy), message, flags);
  }
  void Click(PanelButton* b) {
    Send(b, WM_LBUTTONDOWN);
    Send(b, WM_LBUTTONUP);
  }
  void DoubleClick(PanelButton* b) {
    Click(b);
    Send(b, WM_LBUTTONDBLCLK);
    Send(b, WM_LBUTTONUP);
  }
  void RightClick(PanelButton* b) {
    Send(b, WM_RBUTTONDOWN);
    Send(b, WM_RBUTTONUP);
  }
  void RightDoubleClick(PanelButton* b) {
    RightClick(b);
    Send(b, WM_RBUTTONDBLCLK);
    Send(b, WM_RBUTTONUP);
  }
  // The configured starting states: radio groups at their configured members, the rest up.
  void ResetItems() {
    for (PanelItem* item = Config.items; item; item = item->next) {
      item->state &= ~kItemPressed;
      for (PanelButton* b = item->controls; b; b = b->nextControl)
        b->state &= ~(kButtonShownPressed | kButtonLatched);
    }
    ResetRadioGroups();
    Heard.clear();
  }

  PanelScratch scratch;
  HWND frame = nullptr, view = nullptr;
};

}  // namespace panel_test
