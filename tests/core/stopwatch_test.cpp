// The eight stopwatches: slots handed out lowest first, totals in seconds bracketed by the
// multimedia timer read around each call, stopping and resuming, and numbers out of range.
#include <gtest/gtest.h>

#include "core/core.h"

#include <limits.h>
#include <math.h>
#include <mmsystem.h>

namespace {

// Waits until at least ms milliseconds of the multimedia timer have passed since `since`.
void WaitUntil(uint32_t since, uint32_t ms) {
  while (GetTime() - since < ms) Sleep(5);
}

// The timer read around a call: the watch took its time somewhere in [before, after].
struct Bracket {
  uint32_t before, after;
};
template <typename F>
Bracket Timed(F call) {
  Bracket b;
  b.before = GetTime();
  call();
  b.after = GetTime();
  return b;
}

double Ms(uint32_t ms) { return ms * 0.001; }

class StopwatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kStopwatchCount; ++i) FreeStopwatch(i);
  }
  void TearDown() override { SetUp(); }
};

}  // namespace

TEST_F(StopwatchTest, SlotsAreHandedOutLowestFirst) {
  for (int i = 0; i < kStopwatchCount; ++i) EXPECT_EQ(NewStopwatch(), i);
  EXPECT_EQ(NewStopwatch(), -1);
  EXPECT_EQ(NewStopwatch(), -1);
  FreeStopwatch(5);
  FreeStopwatch(2);
  EXPECT_EQ(NewStopwatch(), 2);
  EXPECT_EQ(NewStopwatch(), 5);
  EXPECT_EQ(NewStopwatch(), -1);
}

TEST_F(StopwatchTest, GetTimeIsTheMultimediaTimer) {
  uint32_t before = timeGetTime();
  uint32_t now = GetTime();
  uint32_t after = timeGetTime();
  EXPECT_LE(now - before, after - before);
}

TEST_F(StopwatchTest, WatchThatRan1500MsReadsOneAndAHalfSeconds) {
  int w = NewStopwatch();
  ASSERT_EQ(w, 0);
  EXPECT_EQ(StopwatchSeconds(w), 0.0);  // new: stopped at 0
  Bracket start = Timed([w] { StartStopwatch(w); });
  WaitUntil(start.after, 1500);
  Bracket stop = Timed([w] { StopStopwatch(w); });
  double s = StopwatchSeconds(w);
  // the watch's own start and stop lie within the brackets
  EXPECT_GE(s, Ms(stop.before - start.after));
  EXPECT_LE(s, Ms(stop.after - start.before));
  EXPECT_GE(s, 1.5);
  EXPECT_LT(s, 2.5);  // timer slack under load
  EXPECT_EQ(s, round(s * 1000) * 0.001);  // whole milliseconds

  // stopped: the time that passes now does not count
  uint32_t t = GetTime();
  WaitUntil(t, 100);
  EXPECT_EQ(StopwatchSeconds(w), s);
  StopStopwatch(w);  // already stopped: nothing
  EXPECT_EQ(StopwatchSeconds(w), s);
}

TEST_F(StopwatchTest, ResumeKeepsTheTotal) {
  int w = NewStopwatch();
  Bracket start = Timed([w] { StartStopwatch(w); });
  WaitUntil(start.after, 200);
  Bracket stop = Timed([w] { StopStopwatch(w); });
  double first = StopwatchSeconds(w);
  ASSERT_GE(first, Ms(stop.before - start.after));
  ASSERT_LE(first, Ms(stop.after - start.before));

  uint32_t pause = GetTime();
  WaitUntil(pause, 300);  // stopped time is left out

  Bracket resume = Timed([w] { ResumeStopwatch(w); });
  WaitUntil(resume.after, 200);
  Bracket stop2 = Timed([w] { StopStopwatch(w); });
  double total = StopwatchSeconds(w);
  EXPECT_GE(total, first + Ms(stop2.before - resume.after) - 1e-9);
  EXPECT_LE(total, first + Ms(stop2.after - resume.before) + 1e-9);

  // Start clears the total
  Bracket restart = Timed([w] {
    StartStopwatch(w);
    StopStopwatch(w);
  });
  EXPECT_LE(StopwatchSeconds(w), Ms(restart.after - restart.before));
}

TEST_F(StopwatchTest, ReadingARunningWatchKeepsItRunning) {
  int w = NewStopwatch();
  Bracket start = Timed([w] { StartStopwatch(w); });
  WaitUntil(start.after, 200);
  uint32_t beforeRead = GetTime();
  double running = StopwatchSeconds(w);
  uint32_t afterRead = GetTime();
  EXPECT_GE(running, Ms(beforeRead - start.after));
  EXPECT_LE(running, Ms(afterRead - start.before));

  WaitUntil(afterRead, 200);
  ResumeStopwatch(w);  // running: ignored, the start stays
  WaitUntil(afterRead, 400);
  Bracket stop = Timed([w] { StopStopwatch(w); });
  double total = StopwatchSeconds(w);
  EXPECT_GE(total, Ms(stop.before - start.after));
  EXPECT_LE(total, Ms(stop.after - start.before));
  EXPECT_GE(total, running + 0.4 - 1e-9);
}

TEST_F(StopwatchTest, FreeSlotReadsZero) {
  EXPECT_EQ(StopwatchSeconds(3), 0.0);  // never handed out
  int w = NewStopwatch();
  StartStopwatch(w);
  WaitUntil(GetTime(), 30);
  StopStopwatch(w);
  ASSERT_GT(StopwatchSeconds(w), 0.0);
  FreeStopwatch(w);
  EXPECT_EQ(StopwatchSeconds(w), 0.0);
  ResumeStopwatch(w);  // free: not resumed
  EXPECT_EQ(StopwatchSeconds(w), 0.0);
  EXPECT_EQ(NewStopwatch(), w);  // handed out again with total 0
  EXPECT_EQ(StopwatchSeconds(w), 0.0);
}

TEST_F(StopwatchTest, NumbersOutOfRangeAreIgnored) {
  for (int i = 0; i < kStopwatchCount; ++i) NewStopwatch();
  StartStopwatch(0);
  WaitUntil(GetTime(), 30);
  StopStopwatch(0);
  double kept = StopwatchSeconds(0);
  for (int bad : {-1, kStopwatchCount, 100, INT_MIN, INT_MAX}) {
    StartStopwatch(bad);
    StopStopwatch(bad);
    ResumeStopwatch(bad);
    FreeStopwatch(bad);
    EXPECT_EQ(StopwatchSeconds(bad), 0.0) << bad;
  }
  EXPECT_EQ(NewStopwatch(), -1);  // no slot was freed
  EXPECT_EQ(StopwatchSeconds(0), kept);
}
