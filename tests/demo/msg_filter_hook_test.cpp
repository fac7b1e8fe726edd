// KX_TEST_USES_DISPLAY
// The shared message-filter hook: installed with the first callback and removed with the
// last, callbacks called newest first until one consumes the message, the demo callback
// always first; a real modal dialog's messages reach the callbacks. Also the message names.
#include <gtest/gtest.h>

#include "core/core.h"
#include "demo/demo.h"

#include <string>
#include <vector>

namespace {

// What the callbacks saw, as "<callback>:<message>" entries.
std::vector<std::string> Seen;
UINT ConsumeIn = 0;  // the callback (1-4) that consumes the message; 0 none

LRESULT Note(int who, int code, MSG* msg) {
  Seen.push_back(std::to_string(who) + ":" + std::to_string(code) + ":" +
                 std::to_string(msg->message));
  return (UINT)who == ConsumeIn;
}
LRESULT CALLBACK Filter1(int code, WPARAM, MSG* msg) { return Note(1, code, msg); }
LRESULT CALLBACK Filter2(int code, WPARAM, MSG* msg) { return Note(2, code, msg); }
LRESULT CALLBACK Filter3(int code, WPARAM, MSG* msg) { return Note(3, code, msg); }
LRESULT CALLBACK Filter4(int code, WPARAM, MSG* msg) { return Note(4, code, msg); }

// Runs the thread's message filters on one message, as a modal loop does.
BOOL Filter(UINT message, int code = MSGF_DIALOGBOX) {
  MSG msg = {};
  msg.message = message;
  return CallMsgFilterA(&msg, code);
}

class MsgFilterHook : public ::testing::Test {
 protected:
  void SetUp() override {
    Seen.clear();
    ConsumeIn = 0;
  }
  void TearDown() override {
    while (MsgFilterList) RemoveMsgFilterHook(MsgFilterList);
  }
};

}  // namespace

TEST_F(MsgFilterHook, TheLastCallbackOutRemovesTheHookAndTheNextInstallsItAgain) {
  EXPECT_EQ(nullptr, MsgFilterHookHandle);
  MsgFilterNode* a = AddMsgFilterHook(Filter1);
  ASSERT_NE(nullptr, a);
  EXPECT_NE(nullptr, MsgFilterHookHandle);
  MsgFilterNode* b = AddMsgFilterHook(Filter2);
  RemoveMsgFilterHook(a);
  EXPECT_NE(nullptr, MsgFilterHookHandle);  // b still shares it
  EXPECT_FALSE(Filter(WM_USER + 1));
  EXPECT_EQ((std::vector<std::string>{"2:0:1025"}), Seen);
  RemoveMsgFilterHook(b);
  EXPECT_EQ(nullptr, MsgFilterHookHandle);
  EXPECT_EQ(nullptr, MsgFilterList);
  Seen.clear();
  EXPECT_FALSE(Filter(WM_USER + 1));
  EXPECT_TRUE(Seen.empty());

  MsgFilterNode* c = AddMsgFilterHook(Filter3);
  ASSERT_NE(nullptr, c);
  EXPECT_NE(nullptr, MsgFilterHookHandle);
  EXPECT_FALSE(Filter(WM_USER + 2, MSGF_MENU));
  EXPECT_EQ((std::vector<std::string>{"3:2:1026"}), Seen);
}

TEST_F(MsgFilterHook, CallbacksRunNewestFirstUntilOneConsumesTheMessage) {
  AddMsgFilterHook(Filter1);
  AddMsgFilterHook(Filter2);
  AddMsgFilterHook(Filter3);
  struct Case {
    UINT consumer;
    BOOL consumed;
    std::vector<std::string> seen;
  } cases[] = {
      {0, FALSE, {"3:0:1025", "2:0:1025", "1:0:1025"}},
      {3, TRUE, {"3:0:1025"}},
      {2, TRUE, {"3:0:1025", "2:0:1025"}},
      {1, TRUE, {"3:0:1025", "2:0:1025", "1:0:1025"}},
  };
  for (const Case& c : cases) {
    Seen.clear();
    ConsumeIn = c.consumer;
    EXPECT_EQ(c.consumed, Filter(WM_USER + 1)) << c.consumer;
    EXPECT_EQ(c.seen, Seen) << c.consumer;
  }
}

TEST_F(MsgFilterHook, TheDemoCallbackSeesEveryMessageFirst) {
  struct Case {
    const char* what;
    bool demoFirstRegistered;
    UINT consumer;
    BOOL consumed;
    std::vector<std::string> seen;
  } cases[] = {
      {"registered before the others", true, 0, FALSE, {"4:0:1025", "2:0:1025", "1:0:1025"}},
      {"registered after the others", false, 0, FALSE, {"4:0:1025", "2:0:1025", "1:0:1025"}},
      {"consuming", true, 4, TRUE, {"4:0:1025"}},
      {"another consumes", false, 2, TRUE, {"4:0:1025", "2:0:1025"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.demoFirstRegistered) AddDemoMsgFilterHook(Filter4);
    AddMsgFilterHook(Filter1);
    AddMsgFilterHook(Filter2);
    if (!c.demoFirstRegistered) AddDemoMsgFilterHook(Filter4);
    Seen.clear();
    ConsumeIn = c.consumer;
    EXPECT_EQ(c.consumed, Filter(WM_USER + 1));
    EXPECT_EQ(c.seen, Seen);
    TearDown();
    EXPECT_EQ(nullptr, DemoFilterNode);
  }
}

TEST_F(MsgFilterHook, RemovingTheDemoNodeLeavesTheOthersAndUnknownNodesAreIgnored) {
  MsgFilterNode* one = AddMsgFilterHook(Filter1);
  MsgFilterNode* demo = AddDemoMsgFilterHook(Filter4);
  EXPECT_EQ(demo, DemoFilterNode);
  RemoveMsgFilterHook(demo);
  EXPECT_EQ(nullptr, DemoFilterNode);
  MsgFilterNode stranger = {nullptr, Filter3};
  RemoveMsgFilterHook(&stranger);
  RemoveMsgFilterHook(nullptr);
  EXPECT_EQ(one, MsgFilterList);
  EXPECT_EQ(nullptr, one->next);
  EXPECT_FALSE(Filter(WM_USER + 3));
  EXPECT_EQ((std::vector<std::string>{"1:0:1027"}), Seen);
}

namespace {
MsgFilterNode* Victim = nullptr;
LRESULT CALLBACK RemoveVictim(int code, WPARAM, MSG* msg) {
  Note(3, code, msg);
  RemoveMsgFilterHook(Victim);
  return 0;
}
}  // namespace

TEST_F(MsgFilterHook, CallbacksMayRemoveNodesWhileTheyAreCalled) {
  // a callback that removes itself: the walk goes on
  AddMsgFilterHook(Filter1);
  Victim = AddMsgFilterHook(RemoveVictim);
  EXPECT_FALSE(Filter(WM_USER + 1));
  EXPECT_EQ((std::vector<std::string>{"3:0:1025", "1:0:1025"}), Seen);
  TearDown();

  // a callback that removes the node after it: the walk ends there
  Seen.clear();
  Victim = AddMsgFilterHook(Filter1);
  AddMsgFilterHook(RemoveVictim);
  EXPECT_FALSE(Filter(WM_USER + 1));
  EXPECT_EQ((std::vector<std::string>{"3:0:1025"}), Seen);
  Victim = nullptr;
  Seen.clear();
  EXPECT_FALSE(Filter(WM_USER + 1));  // the list holds the remover alone
  EXPECT_EQ((std::vector<std::string>{"3:0:1025"}), Seen);
}

TEST_F(MsgFilterHook, NegativeCodesGoToTheNextHookOnly) {
  AddMsgFilterHook(Filter1);
  ConsumeIn = 1;
  MSG msg = {};
  msg.message = WM_USER;
  EXPECT_EQ(0, MsgFilterHookProc(-1, 0, (LPARAM)&msg));
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(1, MsgFilterHookProc(MSGF_SCROLLBAR, 0, (LPARAM)&msg));
  EXPECT_EQ((std::vector<std::string>{"1:5:1024"}), Seen);
}

TEST_F(MsgFilterHook, TheCoreForwardersShareTheHook) {
  MsgFilterNode* node = AddMsgFilter(Filter2);
  ASSERT_NE(nullptr, node);
  EXPECT_EQ(node, MsgFilterList);
  EXPECT_NE(nullptr, MsgFilterHookHandle);
  ConsumeIn = 2;
  EXPECT_TRUE(Filter(WM_USER + 4));
  RemoveMsgFilter(node);
  EXPECT_EQ(nullptr, MsgFilterList);
  EXPECT_EQ(nullptr, MsgFilterHookHandle);
}

// ---- a real modal loop ----------------------------------------------------------------------

namespace {

const UINT kProbe = WM_USER + 7;
const UINT_PTR kGiveUpTimer = 1;

INT_PTR CALLBACK ProbeDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    PostMessageA(dialog, kProbe, 42, 0);
    SetTimer(dialog, kGiveUpTimer, 10000, nullptr);  // never left open
    return TRUE;
  }
  if (message == WM_TIMER) {
    EndDialog(dialog, -2);
    return TRUE;
  }
  return FALSE;
}

int DialogCode = -1;
LRESULT CALLBACK EndOnProbe(int code, WPARAM, MSG* msg) {
  if (msg->message != kProbe) return 0;
  DialogCode = code;
  HWND dialog = msg->hwnd;
  KillTimer(dialog, kGiveUpTimer);
  EndDialog(dialog, (INT_PTR)msg->wParam);
  return 1;
}

}  // namespace

TEST_F(MsgFilterHook, ADialogsModalLoopPassesItsMessagesToTheCallbacks) {
  // an empty dialog template: style, no controls, position, size, no menu, class or title
  alignas(4) WORD tmpl[16] = {};
  DLGTEMPLATE* t = (DLGTEMPLATE*)tmpl;
  t->style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t->cx = 100;
  t->cy = 50;
  MsgFilterNode* node = AddMsgFilterHook(EndOnProbe);
  ASSERT_NE(nullptr, node);
  INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t, nullptr, ProbeDialog, 0);
  EXPECT_EQ(42, r);
  EXPECT_EQ(MSGF_DIALOGBOX, DialogCode);
}

// ---- message names --------------------------------------------------------------------------

TEST(MessageNames, NamesAsTheWindowsHeadersSpellThem) {
  struct Case {
    UINT message;
    const char* name;
  } cases[] = {
      {0x0000, "WM_NULL"},           {0x0001, "WM_CREATE"},
      {0x0117, "WM_INITMENUPOPUP"},  {0x004B, "WM_CANCELJOURNAL"},
      {0x0234, "WM_MDIREFRESHMENU"}, {0x0291, "WM_IME_KEYUP"},
      {0x0358, "WM_HANDHELDFIRST"},  {0x037F, "WM_AFXLAST"},
      {0x038F, "WM_PENWINLAST"},     {0x0400, "WM_USER"},
      {0x8000, "WM_APP"},            {0x0100, "WM_KEYDOWN"},
      {0x0108, "WM_KEYLAST"},        {0x0200, "WM_MOUSEMOVE"},
      {0x001A, "WM_WININICHANGE"},   {0x011F, "WM_MENUSELECT"},
      {0x010F, "WM_IME_COMPOSITION"}, {0x0312, "WM_HOTKEY"},
  };
  for (const Case& c : cases) {
    const char* name = GetMessageName(c.message);
    ASSERT_NE(nullptr, name) << c.name;
    EXPECT_STREQ(c.name, name);
  }
  const UINT unnamed[] = {0x0004, 0x0009, 0x0401, 0x7FFF, 0x8001, 0xFFFFFFFFu};
  for (UINT m : unnamed) EXPECT_EQ(nullptr, GetMessageName(m)) << m;
}

TEST(MessageNames, TheTableHoldsOneHundredAndEightySixNames) {
  int count = 0;
  for (UINT m = 0; m <= 0x10000; ++m) {
    const char* name = GetMessageName(m);
    if (!name) continue;
    ++count;
    EXPECT_EQ(0, strncmp(name, "WM_", 3)) << m;
  }
  EXPECT_EQ(kMessageNameCount, count);
  EXPECT_EQ(186, count);
}
