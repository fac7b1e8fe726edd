// Busy periods: nothing before the busy cursor is loaded; nesting with the sandglass kept until
// the outermost end, its frames stepping every half second, and the poll that takes a button
// press or Escape as a request to stop, asks once, and drops what it took.
#include "core/core.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

HCURSOR Arrow() { return LoadCursor(nullptr, IDC_ARROW); }
HCURSOR Frame(int i) {
  char name[16];
  wsprintfA(name, "TimerCursor%d", i);
  return LoadCursorA(GetModuleHandleA(nullptr), name);
}
HCURSOR Wait() { return Frame(0); }

TEST(BusyPeriod, BeforeTheCursorsAreLoadedABusyPeriodDoesNothing) {
  ASSERT_EQ(0, BusyCursorsLoaded());
  SetCursor(Arrow());
  BeginBusy();
  EXPECT_EQ(Arrow(), GetCursor());
  EXPECT_EQ(0, BusyTick(1));
  EXPECT_EQ(-1, BusyCursorFrame());
  EndBusy();
  EXPECT_EQ(Arrow(), GetCursor());
  LoadBusyCursors();
  ASSERT_EQ(1, BusyCursorsLoaded());
  for (int i = 0; i < kBusyCursorFrames; ++i) EXPECT_NE(nullptr, Frame(i)) << i;
}

TEST(BusyPeriod, TheSandglassStepsEveryHalfSecond) {
  BeginBusy();
  EXPECT_EQ(0, BusyCursorFrame());
  BusyTick(0);
  EXPECT_EQ(0, BusyCursorFrame()) << "too early";
  Sleep(550);
  BusyTick(0);
  EXPECT_EQ(1, BusyCursorFrame());
  EXPECT_EQ(Frame(1), GetCursor());
  EndBusy();
  EXPECT_EQ(-1, BusyCursorFrame());
}

TEST(BusyPeriod, NestedPeriodsKeepTheWaitCursorUntilTheOutermostEnd) {
  EXPECT_EQ(0, BusyTick(1)) << "not busy";
  SetCursor(Arrow());
  BeginBusy();
  EXPECT_EQ(Wait(), GetCursor());
  BeginBusy();
  EndBusy();
  EXPECT_EQ(Wait(), GetCursor());
  EndBusy();
  EXPECT_EQ(Arrow(), GetCursor());
  EndBusy();  // unmatched: nothing
  EXPECT_EQ(Arrow(), GetCursor());
}

bool Queued(UINT message) {
  MSG m;
  return PeekMessageA(&m, nullptr, message, message, PM_NOREMOVE) != 0;
}

TEST(BusyPeriod, APressAsksOnceAtMostEachSecond) {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  BeginBusy();
  PostMessageA(nullptr, WM_TIMER, 1, 0);
  PostMessageA(nullptr, WM_LBUTTONDOWN, 0, 0);
  PostMessageA(nullptr, WM_KEYDOWN, 'A', 0);
  BoxRecorder boxes({IDNO, IDYES});
  EXPECT_EQ(0, BusyTick(1)) << "within the first second the queue is not looked at";
  EXPECT_TRUE(Queued(WM_LBUTTONDOWN));
  Sleep(1100);
  EXPECT_EQ(0, BusyTick(0)) << "without poll only the cursor steps";
  EXPECT_EQ(0, BusyTick(1)) << "answered No";
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION),
            boxes.boxes[0].style & (MB_TYPEMASK | MB_ICONMASK));
  EXPECT_FALSE(Queued(WM_LBUTTONDOWN)) << "the press is gone";
  EXPECT_FALSE(Queued(WM_TIMER));
  EXPECT_FALSE(Queued(WM_KEYDOWN));

  PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(nullptr, WM_KEYUP, VK_ESCAPE, 0);
  PostMessageA(nullptr, WM_KEYDOWN, 'B', 0);
  Sleep(1100);
  EXPECT_EQ(1, BusyTick(1)) << "answered Yes";
  EXPECT_EQ(2u, boxes.boxes.size());
  EXPECT_TRUE(Queued(WM_KEYDOWN)) << "keys after the release of Escape stay";
  EXPECT_EQ(1, BusyTick(0)) << "the flag stays for the period";
  EXPECT_EQ(2u, boxes.boxes.size());
  EndBusy();
  EXPECT_EQ(0, BusyTick(1));
  BeginBusy();
  EXPECT_EQ(0, BusyTick(0)) << "a new period starts without the flag";
  EndBusy();
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
