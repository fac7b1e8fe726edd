// KX_TEST_USES_DISPLAY
// The panel window procedure and the mouse, through real mouse messages to real panel windows:
// single, double, right and right double clicks on every kind of button with the notifications
// each sends, disabled buttons beep, the edge points of a button, pressing and dragging off and
// back, the held picture of a latched button read back from the screen, pop-up sub-panels
// opened from their button and left through one of their buttons, the close box of a floating
// panel, the cursors over panels and borders, and a click given through the system's input.
#include "tests/panels/panel_input_test.h"

using namespace panel_test;

namespace {

struct ClickCase {
  const char* name;
  int32_t id;
  int kind;  // 0 single, 1 double, 2 right, 3 right double
  std::vector<std::string> heard;
};

TEST_F(PanelInput, ClicksOnEachKindOfButtonSendTheirNotifications) {
  const ClickCase cases[] = {
      {"momentary single", 4100, 0, {"4100:0", "4100:1"}},
      {"momentary double", 4100, 1, {"4100:0", "4100:1", "4100:2"}},
      {"momentary right", 4100, 2, {"4100:15"}},
      {"momentary right double", 4100, 3, {"4100:15", "4100:10"}},
      {"toggle single", 4101, 0, {"4101:0"}},
      {"toggle double", 4101, 1, {"4101:0", "4101:2"}},
      {"toggle right", 4101, 2, {"4101:15"}},
      {"radio other member", 4103, 0, {"4102:1", "4103:0"}},
      {"radio pressed member", 4102, 0, {}},
      {"double as single", 4109, 1, {"4109:0", "4109:1", "4109:0", "4109:1"}},
      {"double as single right", 4109, 3, {"4109:15"}},
      {"disabled", 4104, 0, {}},
      {"disabled right", 4104, 2, {}},
  };
  for (const ClickCase& c : cases) {
    ResetItems();
    PanelButton* b = Button("tools", c.id);
    BoxRecorder boxes;
    switch (c.kind) {
      case 0: Click(b); break;
      case 1: DoubleClick(b); break;
      case 2: RightClick(b); break;
      case 3: RightDoubleClick(b); break;
    }
    EXPECT_EQ(c.heard, Heard) << c.name;
    bool beeped = !boxes.boxes.empty() && boxes.boxes[0].beep;
    EXPECT_EQ(c.id == 4104 && c.kind == 0, beeped) << c.name;
    EXPECT_EQ(0, PanelPress.capture) << c.name;
    EXPECT_EQ(nullptr, GetCapture()) << c.name;
  }
}

TEST_F(PanelInput, APressedToggleWithoutGroupIsReleasedByAClick) {
  PanelButton* b = Button("tools", 4101);
  Click(b);
  EXPECT_TRUE(IsItemDown(4101));
  EXPECT_TRUE(b->state & kButtonShownPressed);
  Heard.clear();
  Click(b);
  EXPECT_EQ(std::vector<std::string>{"4101:1"}, Heard);
  EXPECT_FALSE(IsItemDown(4101));
  EXPECT_FALSE(b->state & kButtonShownPressed);
}

TEST_F(PanelInput, EdgePointsOfAButton) {
  PanelButton* b = Button("tools", 4101);
  struct {
    int dx, dy;
    bool hit;
  } points[] = {{0, 0, true},
                {b->right - b->left, b->bottom - b->top, true},
                {b->right - b->left, 0, true},
                {-1, 0, false},
                {0, -1, false},
                {b->right - b->left + 1, b->bottom - b->top, false},
                {0, b->bottom - b->top + 1, false}};
  for (auto& p : points) {
    POINT at = {b->left + p.dx, b->top + p.dy};
    ClientToScreen(b->panel->window, &at);
    HitTestPanelsAt(at.x, at.y);
    EXPECT_EQ(b->panel, PanelHit.panel) << p.dx << "," << p.dy;
    EXPECT_EQ(p.hit, PanelHit.button == b) << p.dx << "," << p.dy;
  }
}

TEST_F(PanelInput, DraggingOffAButtonAndReleasingElsewhereDoesNothing) {
  PanelButton* b = Button("tools", 4100);
  PanelButton* other = Button("tools", 4101);
  Send(b, WM_LBUTTONDOWN);
  EXPECT_TRUE(b->state & kButtonLatched);
  EXPECT_EQ(b, PanelPress.latched);
  Send(other, WM_MOUSEMOVE);
  EXPECT_FALSE(b->state & kButtonLatched) << "the latch goes when the mouse leaves";
  Send(other, WM_LBUTTONUP);
  EXPECT_TRUE(Heard.empty());
  EXPECT_FALSE(IsItemDown(4101));
  // dragging back before the release presses it
  Send(b, WM_LBUTTONDOWN);
  Send(other, WM_MOUSEMOVE);
  Send(b, WM_MOUSEMOVE);
  EXPECT_TRUE(b->state & kButtonLatched) << "latched again on the way back";
  Send(b, WM_LBUTTONUP);
  EXPECT_EQ((std::vector<std::string>{"4100:0", "4100:1"}), Heard);
  EXPECT_FALSE(b->state & kButtonLatched);
}

TEST_F(PanelInput, ALatchedButtonShowsItsHeldPicture) {
  PanelButton* b = Button("tools", 4100);
  HWND window = b->panel->window;
  RECT r = {b->left, b->top, b->right + 1, b->bottom + 1};
  Pixels up = Grab(window, r);
  Send(b, WM_LBUTTONDOWN);
  GdiFlush();
  Pixels held = Grab(window, r);
  ExpectPicture(held, "mouse_latched_button");
  EXPECT_NE(up.px, held.px);
  Send(b, WM_LBUTTONUP);
  GdiFlush();
  EXPECT_EQ(up.px, Grab(window, r).px) << "a momentary button comes back up";
  // the whole tool panel as the screen shows it after the click, kept for a reviewer
  ExpectPicture(GrabClient(window), "mouse_tool_panel");
}

TEST_F(PanelInput, APopupPanelOpensFromItsButtonAndClosesThroughOneOfItsButtons) {
  ResetItems();
  PanelButton* opener = Button("tools", 4106);
  PanelWindow* methods = PanelNamed("methods");
  ASSERT_FALSE(IsPanelVisible(methods));
  ASSERT_TRUE(methods->flags & kPanelPopup);
  Click(opener);
  EXPECT_EQ(std::vector<std::string>{"4106:7"}, Heard);
  ASSERT_TRUE(IsPanelVisible(methods)) << "released on the opener: the pop-up stays open";
  EXPECT_EQ(methods, PanelPress.popup);
  EXPECT_EQ(methods, Config.displayedSet->currentPanel) << "hit first";
  // docked at the top: the pop-up starts at the free area's top, at the button's left
  RECT br;
  ButtonClientRect(opener, &br);
  EXPECT_EQ(FreeArea.top, methods->currentRow->top);
  EXPECT_EQ(br.left, methods->currentRow->left);
  Pump();
  RedrawWindow(methods->window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ExpectPicture(GrabClient(methods->window), "mouse_popup_panel");
  Heard.clear();
  PanelButton* second = Button("methods", 4108);
  Send(second, WM_MOUSEMOVE);
  Send(second, WM_LBUTTONDOWN);
  Send(second, WM_LBUTTONUP);
  EXPECT_EQ((std::vector<std::string>{"4107:1", "4108:0", "4108:16"}), Heard);
  EXPECT_TRUE(IsItemDown(4108));
  EXPECT_FALSE(IsPanelVisible(methods));
  EXPECT_EQ(nullptr, PanelPress.popup);
}

TEST_F(PanelInput, APopupPanelClosesWhenReleasedElsewhere) {
  PanelButton* opener = Button("tools", 4106);
  Click(opener);
  ASSERT_TRUE(IsPanelVisible(PanelNamed("methods")));
  Heard.clear();
  PanelButton* other = Button("tools", 4100);
  Send(other, WM_LBUTTONDOWN);
  Send(other, WM_LBUTTONUP);
  EXPECT_FALSE(IsPanelVisible(PanelNamed("methods")));
  EXPECT_TRUE(Heard.empty()) << "the release only closed the pop-up";
}

TEST_F(PanelInput, TheCloseBoxClosesAFloatingPanelWhenReleasedOverIt) {
  PanelWindow* panel = PanelNamed("float");
  ASSERT_TRUE(IsPanelVisible(panel));
  RECT client;
  GetClientRect(panel->window, &client);
  int b = SetLookByte(2), h = SetLookByte(0);
  POINT box = {client.right - b - h / 2 - 1, b + 1 + (h - 1) / 2};
  SendAt(panel->window, box, WM_LBUTTONDOWN, MK_LBUTTON);
  EXPECT_EQ(panel, PanelPaint.closeBoxPanel);
  EXPECT_EQ(1, PanelPaint.closeBoxPressed);
  // off the box the box shows normal, back on it pressed
  SetForegroundWindow(frame);
  SendAt(panel->window, {client.right / 2, client.bottom / 2}, WM_MOUSEMOVE, MK_LBUTTON);
  EXPECT_EQ(0, PanelPaint.closeBoxPressed);
  SendAt(panel->window, box, WM_MOUSEMOVE, MK_LBUTTON);
  EXPECT_EQ(1, PanelPaint.closeBoxPressed);
  SendAt(panel->window, box, WM_LBUTTONUP);
  EXPECT_FALSE(IsPanelVisible(panel));
  EXPECT_EQ(nullptr, PanelPaint.closeBoxPanel);
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(PanelInput, CursorsOverPanelsButtonsFieldsAndBorders) {
  PanelWindow* floating = PanelNamed("float");
  PanelButton* zoom = Button("tools", 4100);
  PanelButton* field = Button("tools", 4105);
  Send(zoom, WM_MOUSEMOVE);
  EXPECT_STREQ("ArrowCursor", PanelPress.cursor);
  Send(field, WM_MOUSEMOVE);
  EXPECT_STREQ("TextCursor", PanelPress.cursor);
  // the left border of the floating panel, which can change shape and row
  ASSERT_EQ(3, PanelResizeKinds(floating));
  RECT client;
  GetClientRect(floating->window, &client);
  SendAt(floating->window, {0, client.bottom / 2}, WM_MOUSEMOVE);
  EXPECT_EQ(kBorderLeft, PanelHit.border);
  EXPECT_STREQ("HvsizeCursor", PanelPress.cursor);
  EXPECT_EQ(floating->window, GetCapture()) << "a hot border holds the mouse";
  SendAt(floating->window, {client.right / 2, client.bottom - 1}, WM_MOUSEMOVE);
  EXPECT_EQ(kBorderBottom, PanelHit.border);
  EXPECT_STREQ("VvsizeCursor", PanelPress.cursor);
  // inside, off the borders: the border capture ends
  SendAt(floating->window, {client.right / 2, client.bottom / 2}, WM_MOUSEMOVE);
  EXPECT_EQ(kBorderNone, PanelHit.border);
  EXPECT_EQ(nullptr, GetCapture());
  // a floating panel whose only row has no buttons shows no resize cursor
  PanelButton* buttons = floating->rows->buttons;
  PanelRow* second = floating->rows->next;
  floating->rows->buttons = nullptr;
  floating->rows->next = nullptr;
  SendAt(floating->window, {0, client.bottom / 2}, WM_MOUSEMOVE);
  EXPECT_EQ(kBorderNone, PanelHit.border);
  EXPECT_STREQ(UseMoveCursor.Get() ? "MoveCursor" : "ArrowCursor", PanelPress.cursor);
  floating->rows->buttons = buttons;
  floating->rows->next = second;
}

TEST_F(PanelInput, CancelModeEndsThePressAndClosesThePopup) {
  PanelButton* zoom = Button("tools", 4100);
  Send(zoom, WM_LBUTTONDOWN);
  ASSERT_TRUE(zoom->state & kButtonLatched);
  SendMessageA(zoom->panel->window, WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(zoom->state & kButtonLatched);
  EXPECT_EQ(0, PanelPress.capture);
  EXPECT_EQ(nullptr, GetCapture());
  Click(Button("tools", 4106));
  ASSERT_TRUE(IsPanelVisible(PanelNamed("methods"))) << Heard.size() << " " << PanelPress.capture
      << " " << (void*)PanelPress.rightPressed << " " << (void*)PanelPress.popup;
  SendMessageA(zoom->panel->window, WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(IsPanelVisible(PanelNamed("methods")));
  Heard.clear();
  Send(zoom, WM_LBUTTONUP);
  EXPECT_TRUE(Heard.empty());
}

// A click through the system's input queue: the messages the panel window gets are the
// system's own.
TEST_F(PanelInput, AClickThroughTheSystemsInputPressesTheButton) {
  PanelButton* b = Button("tools", 4100);
  POINT p = PointOf(b);
  ClientToScreen(b->panel->window, &p);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[3] = {};
  for (INPUT& i : in) {
    i.type = INPUT_MOUSE;
    i.mi.dx = (p.x * 65536 + sw / 2) / sw;
    i.mi.dy = (p.y * 65536 + sh / 2) / sh;
  }
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  // The screen is shared with the other tests' windows: the panel is put on top and the click
  // is sent again only while some other window covered the point.
  HWND window = b->panel->window;
  for (int attempt = 0; attempt < 5 && Heard.empty(); ++attempt) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    panel_test::Pump();  // the whole queue: this click comes through the system's input
    if (WindowFromPoint(p) != window) {
      Sleep(100);
      continue;
    }
    ASSERT_EQ(3u, SendInput(3, in, sizeof(INPUT)));
    for (int i = 0; i < 50 && Heard.size() < 2; ++i) {
      panel_test::Pump();
      Sleep(10);
    }
  }
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ((std::vector<std::string>{"4100:0", "4100:1"}), Heard);
}

}  // namespace
