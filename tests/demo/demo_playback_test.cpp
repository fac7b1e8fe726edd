// KX_TEST_USES_DISPLAY
// Demo playback through its hook procedures, called as the system calls them: the next event is
// handed out when its time has come; a leading key-up is skipped; mouse events move with the
// client area; an event waiting for a dialog is held back until the dialog opens (and has gone
// idle), a mouse move waiting too long ends the demo; a recorded menu-bar start chains the live
// menu bar; the journal cancel message, Ctrl+Break and the Apps key end playback cleanly. Also
// the karaoke file replacing the original only after a checked copy.
#include "tests/demo/demo_test_env.h"

#include <string.h>

using namespace demo_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(ProgramTexts()));

DemoEventRecord Rec(uint32_t message, uint32_t paramL, uint32_t paramH, uint32_t time,
                    uint32_t sync = 0) {
  DemoEventRecord r = {};
  r.message = message;
  r.paramL = paramL;
  r.paramH = paramH;
  r.time = time;
  r.syncCounts = sync;
  return r;
}

// A demo file of the records, opened for playing and its first event loaded.
class Playback : public ::testing::Test {
 protected:
  void Play(const std::vector<DemoEventRecord>& records, POINT offset = {0, 0}) {
    std::string bytes;
    DemoFileHeader h = NewHeader();
    Put(&bytes, h);
    std::string data;
    for (const DemoEventRecord& r : records) Put(&data, r);
    bytes += Head(0xBF, (uint32_t)data.size(), 0) + data + Head(0xBF, 0, 0);
    WriteAll(folder.File("play.dem"), bytes);
    ResetDemoTracking();
    ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "play.dem", 0));
    DemoPlaying = true;
    DemoPlaybackOffset = offset;
    LoadFirstPlaybackEvent();
  }
  void TearDown() override {
    BoxRecorder boxes;
    StopPlayback();
    ResetDemoTracking();
    DemoPlaybackOffset = {0, 0};
  }
  // One HC_GETNEXT: the wait, and the event handed out.
  LRESULT GetNext(EVENTMSG* e) { return JournalPlaybackHook(HC_GETNEXT, 0, (LPARAM)e); }
  void Skip() { JournalPlaybackHook(HC_SKIP, 0, 0); }
  DemoFolder folder;
};

TEST_F(Playback, TheNextEventIsHandedOutAtItsTime) {
  Play({Rec(WM_KEYDOWN, 0x1E41, 1, 0), Rec(WM_KEYUP, 0x1E41, 0x8001, 400),
        Rec(WM_MOUSEMOVE, 30, 40, 900)});
  EVENTMSG e;
  EXPECT_EQ(0, GetNext(&e)) << "the first event is due at once";
  EXPECT_EQ((UINT)WM_KEYDOWN, e.message);
  EXPECT_EQ(0x1E41u, e.paramL);
  EXPECT_EQ(0x1Eu, e.paramH & 0xFF) << "the key's scan code in the low byte of its key data";
  Skip();
  LRESULT wait = GetNext(&e);
  EXPECT_GT(wait, 300);
  EXPECT_LE(wait, 400);
  EXPECT_EQ((UINT)WM_KEYUP, e.message);
  PlayStartTick -= 400;  // the time has come
  EXPECT_EQ(0, GetNext(&e));
  EXPECT_EQ((UINT)WM_KEYUP, e.message);
  EXPECT_EQ(0x9Eu, e.paramH & 0xFF) << "an extended key's scan code gets bit 7";
  Skip();
  PlayStartTick -= 500;
  EXPECT_EQ(0, GetNext(&e));
  EXPECT_EQ((UINT)WM_MOUSEMOVE, e.message);
  EXPECT_EQ(30u, e.paramL);
  EXPECT_EQ(40u, e.paramH);
  BoxRecorder boxes;
  Skip();  // the end of the file: the pointer stays, playing ends
  EXPECT_FALSE(DemoPlaying);
  EXPECT_EQ(0, GetNext(&e));
  EXPECT_EQ((UINT)WM_MOUSEMOVE, e.message);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ((UINT)cursor.x, e.paramL);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("The demo has ended.", boxes.boxes[0].text);
  EXPECT_EQ(nullptr, DemoIn.handle);
}

TEST_F(Playback, ALeadingKeyUpIsSkipped) {
  const struct {
    uint32_t first;
    uint32_t played;
  } cases[] = {{WM_KEYUP, WM_LBUTTONDOWN}, {WM_KEYDOWN, WM_KEYDOWN}, {WM_MOUSEMOVE, WM_MOUSEMOVE}};
  for (const auto& c : cases) {
    Play({Rec(c.first, VK_F11, 0x57, 150), Rec(WM_LBUTTONDOWN, 5, 6, 300)});
    EVENTMSG e;
    EXPECT_EQ(0, GetNext(&e)) << "the first event played is due at once";
    EXPECT_EQ(c.played, e.message) << c.first;
    TearDown();
  }
}

TEST_F(Playback, MouseEventsMoveWithTheClientArea) {
  const POINT offsets[] = {{40, 0}, {0, -25}, {-7, 13}};
  for (POINT offset : offsets) {
    DemoEventRecord click = Rec(WM_LBUTTONDOWN, 200, 150, 0);
    Play({click, Rec(WM_KEYDOWN, 0x2041, 1, 0)}, offset);
    EVENTMSG e;
    GetNext(&e);
    EXPECT_EQ((UINT)(200 + offset.x), e.paramL) << offset.x;
    EXPECT_EQ((UINT)(150 + offset.y), e.paramH) << offset.y;
    Skip();
    GetNext(&e);
    EXPECT_EQ(0x2041u, e.paramL) << "keys do not move";
    TearDown();
  }
}

// A click recorded after a dialog opened waits (50 ms steps) until the dialog opens and then
// until it has gone idle; when it never opens, a mouse move ends the demo after 20 waits while
// any other event is played anyway.
TEST_F(Playback, AnEventWaitsForItsDialog) {
  Play({Rec(WM_LBUTTONDOWN, 10, 10, 0, kSyncAddInitDialog), Rec(WM_KEYDOWN, 0x1C0D, 1, 0)});
  EVENTMSG e;
  EXPECT_EQ(50, GetNext(&e));
  EXPECT_EQ(50, GetNext(&e));
  HWND dialog = CreateWindowExA(0, "#32770", "dialog", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr,
                                nullptr, nullptr);
  CWPSTRUCT cwp = {0, 0, WM_INITDIALOG, dialog};
  DemoCallWndHook(HC_ACTION, 0, (LPARAM)&cwp);
  EXPECT_EQ(0u, PendingCounts);
  EXPECT_EQ(20, GetNext(&e)) << "the dialog is open, not yet idle";
  cwp.message = WM_ENTERIDLE;
  DemoCallWndHook(HC_ACTION, 0, (LPARAM)&cwp);
  EXPECT_EQ(0, GetNext(&e));
  EXPECT_EQ((UINT)WM_LBUTTONDOWN, e.message);
  DestroyWindow(dialog);
  TearDown();

  for (uint32_t message : {(uint32_t)WM_MOUSEMOVE, (uint32_t)WM_LBUTTONDOWN}) {
    Play({Rec(message, 10, 10, 0, kSyncAddInitDialog), Rec(WM_KEYDOWN, 0x1C0D, 1, 0)});
    BoxRecorder boxes;
    for (int i = 0; i < 20; ++i) ASSERT_EQ(50, GetNext(&e)) << i;
    EXPECT_EQ(0, GetNext(&e));
    EXPECT_EQ(message == WM_LBUTTONDOWN, DemoPlaying) << message;
    TearDown();
  }
}

// A click that opened the menu bar when it was recorded starts the menu chain with the frame's
// menu bar as it is now (a dialog's, when one is open), and its menu-relative neighbours that
// wait for a selection of the item already selected wait no more.
TEST_F(Playback, AMenuBarStartChainsTheLiveMenuBar) {
  HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300,
                               200, nullptr, nullptr, nullptr, nullptr);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "&One");
  AppendMenuA(bar, MF_STRING, 2, "&Two");
  SetMenu(frame, bar);
  HWND kept = MainFrameWindow;
  MainFrameWindow = frame;
  DemoEventRecord start = Rec(WM_LBUTTONDOWN, 60, 70, 0);
  start.position = kDemoMenuBarStart | kDemoMenuRelative;
  DemoEventRecord select = Rec(WM_LBUTTONUP, 60, 70, 10, kSyncAddMenuSelect);
  select.position = kDemoMenuRelative | (1u << 16) | 1;
  Play({start, select});
  ASSERT_NE(nullptr, MenuChain);
  EXPECT_EQ(bar, MenuChain->menu);
  EXPECT_EQ(frame, MenuChain->window);
  RECT first;
  GetMenuItemRect(frame, bar, 0, &first);
  EXPECT_EQ(first.left, MenuChain->rect.left);
  EXPECT_EQ(first.top, MenuChain->rect.top);
  CurrentMenuItem = (1 << 16) | 1;  // the item is selected already
  Skip();
  EXPECT_EQ(0u, PendingCounts) << "nothing left to wait for";
  EVENTMSG e;
  PlayStartTick -= 10;
  EXPECT_EQ(0, GetNext(&e));
  EXPECT_EQ((UINT)WM_LBUTTONUP, e.message);
  MainFrameWindow = kept;
  TearDown();
  DestroyWindow(frame);
}

// The get-message hook ends playback on the system's journal cancel message, Ctrl+Break and
// the Apps key: the hooks are removed, the file is closed, the double-click time is the user's.
TEST_F(Playback, TheJournalCancelStopsPlaybackCleanly) {
  const struct {
    UINT message;
    WPARAM key;
    bool stops;
  } cases[] = {{WM_CANCELJOURNAL, 0, true},
               {WM_KEYDOWN, VK_CANCEL, true},
               {WM_KEYDOWN, VK_APPS, true},
               {WM_KEYDOWN, VK_ESCAPE, false},
               {WM_KEYUP, VK_CANCEL, false}};
  UINT userTime = GetDoubleClickTime();
  for (const auto& c : cases) {
    Play({Rec(WM_KEYDOWN, 0x1E41, 1, 0), Rec(WM_KEYDOWN, 0x1E41, 1, 100)});
    SaveDemoDoubleClickTime(300);
    ASSERT_TRUE(InstallDemoHooks(true)) << "the hooks install";
    BoxRecorder boxes;
    MSG m = {};
    m.message = c.message;
    m.wParam = c.key;
    EXPECT_EQ(0, DemoGetMsgHook(HC_ACTION, PM_REMOVE, (LPARAM)&m));
    EXPECT_EQ(!c.stops, DemoPlaying) << c.message << " " << c.key;
    if (c.stops) {
      EXPECT_EQ(nullptr, JournalPlaybackHandle);
      EXPECT_EQ(nullptr, GetMsgHookHandle);
      EXPECT_EQ(nullptr, CallWndHookHandle);
      EXPECT_EQ(nullptr, DemoIn.handle);
      EXPECT_EQ(userTime, GetDoubleClickTime());
      ASSERT_EQ(1u, boxes.boxes.size());
      EXPECT_EQ("The demo has ended.", boxes.boxes[0].text);
    }
    RemoveDemoHooks();
    TearDown();
    RestoreDemoDoubleClickTime();
  }
}

// The karaoke file takes the original's place only once the original's copy is made; a copy that
// fails leaves the original and the new file as they are.
TEST_F(Playback, TheKaraokeFileReplacesTheOriginalOnlyAfterACheckedCopy) {
  const std::string original = folder.File("talk.dem"), karaoke = folder.File("_tmp_.dem"),
                    backup = folder.File("talk.bak");
  WriteAll(original, "the old demo");
  WriteAll(karaoke, "the new demo");
  {
    BoxRecorder boxes;
    EXPECT_EQ(1, ReplaceWithKaraokeFile(original.c_str(), karaoke.c_str()));
    EXPECT_TRUE(boxes.boxes.empty());
  }
  EXPECT_EQ("the new demo", ReadAll(original));
  EXPECT_EQ("the old demo", ReadAll(backup));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(karaoke.c_str()));

  // the backup's name taken by a folder: the copy fails
  DeleteFileA(backup.c_str());
  CreateDirectoryA(backup.c_str(), nullptr);
  WriteAll(karaoke, "a newer demo");
  BoxRecorder boxes;
  EXPECT_EQ(0, ReplaceWithKaraokeFile(original.c_str(), karaoke.c_str()));
  EXPECT_EQ("the new demo", ReadAll(original));
  EXPECT_EQ("a newer demo", ReadAll(karaoke));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_NE(std::string::npos, boxes.boxes[0].text.find("talk.bak cannot be created"));
  RemoveDirectoryA(backup.c_str());
}

}  // namespace
