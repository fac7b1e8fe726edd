// KX_TEST_USES_DISPLAY
// A press on a panel ends when another window takes the mouse capture: the latched button lets
// go, the release that follows sends nothing, a pressed close box closes nothing; the panels'
// own moves of the capture (a normal click, a pop-up opened by a press) end nothing.
#include "tests/panels/panel_input_test.h"

using namespace panel_test;

namespace {

TEST_F(PanelInput, AnotherWindowTakingTheCaptureEndsALeftPress) {
  struct {
    const char* name;
    int32_t id;
  } cases[] = {{"momentary", 4100}, {"toggle", 4101}, {"radio", 4103}};
  for (auto& c : cases) {
    ResetItems();
    PanelButton* b = Button("tools", c.id);
    Send(b, WM_LBUTTONDOWN);
    ASSERT_TRUE(b->state & kButtonLatched) << c.name;
    ASSERT_EQ(b->panel->window, GetCapture()) << c.name;
    SetCapture(view);  // a message box, a menu or the system takes the mouse
    EXPECT_EQ(0, PanelPress.capture) << c.name;
    EXPECT_EQ(nullptr, PanelPress.pressed) << c.name;
    EXPECT_EQ(nullptr, PanelPress.latched) << c.name;
    EXPECT_FALSE(b->state & kButtonLatched) << c.name;
    ReleaseCapture();
    Send(b, WM_LBUTTONUP);  // the release comes later, over the button
    EXPECT_TRUE(Heard.empty()) << c.name;
    EXPECT_FALSE(IsItemDown(c.id)) << c.name;
  }
}

TEST_F(PanelInput, AnotherWindowTakingTheCaptureEndsARightPress) {
  PanelButton* b = Button("tools", 4100);
  Send(b, WM_RBUTTONDOWN, -1, -1);
  ASSERT_EQ(b, PanelPress.rightPressed);
  SetCapture(view);
  EXPECT_EQ(nullptr, PanelPress.rightPressed);
  ReleaseCapture();
  Send(b, WM_RBUTTONUP);
  EXPECT_TRUE(Heard.empty());
  // and the next left click is taken again
  Click(b);
  EXPECT_EQ((std::vector<std::string>{"4100:0", "4100:1"}), Heard);
}

TEST_F(PanelInput, AnotherWindowTakingTheCaptureLetsGoOfAPressedCloseBox) {
  PanelWindow* panel = PanelNamed("float");
  RECT client;
  GetClientRect(panel->window, &client);
  int b = SetLookByte(2), h = SetLookByte(0);
  POINT box = {client.right - b - h / 2 - 1, b + 1 + (h - 1) / 2};
  SendAt(panel->window, box, WM_LBUTTONDOWN, MK_LBUTTON);
  ASSERT_EQ(panel, PanelPaint.closeBoxPanel);
  SetCapture(view);
  EXPECT_EQ(nullptr, PanelPaint.closeBoxPanel);
  EXPECT_EQ(0, PanelPaint.closeBoxPressed);
  ReleaseCapture();
  SendAt(panel->window, box, WM_LBUTTONUP);
  EXPECT_TRUE(IsPanelVisible(panel)) << "the release after the capture change closes nothing";
}

TEST_F(PanelInput, ThePanelsOwnCaptureMovesEndNoPress) {
  // a press that opens a pop-up and is released on one of its buttons still presses it
  PanelButton* opener = Button("tools", 4106);
  Send(opener, WM_LBUTTONDOWN);
  ASSERT_TRUE(IsPanelVisible(PanelNamed("methods")));
  EXPECT_EQ(opener, PanelPress.pressed);
  PanelButton* other = Button("methods", 4108);
  Send(other, WM_MOUSEMOVE);
  Send(other, WM_LBUTTONUP);
  EXPECT_TRUE(IsItemDown(4108));
  // a border capture given back to a window that held the capture before the press
  SetCapture(view);
  PanelButton* b = Button("tools", 4100);
  Heard.clear();
  Click(b);
  EXPECT_EQ((std::vector<std::string>{"4100:0", "4100:1"}), Heard);
  EXPECT_EQ(view, GetCapture()) << "the former capture window has it back";
  ReleaseCapture();
}

}  // namespace
