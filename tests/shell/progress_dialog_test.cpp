// KX_TEST_USES_DISPLAY
// The progress dialog: hidden until its delay has passed, the bar and the elapsed time stepped
// (directly and through the frame's progress message), and Cancel read by the poll and by the
// busy tick, which then stops the work without a question.
#include "core/core.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string ItemText(int id) {
  char text[64] = "";
  GetDlgItemTextA(GetProgressDlg(), id, text, sizeof text);
  return text;
}

int BarPosition() {
  return GetProgressDlgValue();
}

TEST(ProgressDialog, ADelayedDialogShowsOnlyAfterItsDelay) {
  ASSERT_EQ(1, OpenProgressDlg(1, kProgressCaptionText, 1000));
  ASSERT_NE(nullptr, GetProgressDlg());
  StepProgressDlg(10);
  EXPECT_FALSE(IsWindowVisible(GetProgressDlg())) << "work ending within the delay shows nothing";
  EXPECT_EQ(10, BarPosition());
  CloseProgressDlg();
  EXPECT_EQ(nullptr, GetProgressDlg());

  ASSERT_EQ(1, OpenProgressDlg(1, kProgressCaptionText, 200));
  EXPECT_FALSE(IsWindowVisible(GetProgressDlg()));
  Sleep(1100);
  StepProgressDlg(40);
  EXPECT_TRUE(IsWindowVisible(GetProgressDlg()));
  EXPECT_EQ(40, BarPosition());
  EXPECT_EQ("0:00:01", ItemText(kProgressTime));
  char caption[64];
  GetWindowTextA(GetProgressDlg(), caption, sizeof caption);
  EXPECT_STREQ("Please Wait", caption);
  CloseProgressDlg();
}

TEST(ProgressDialog, WithoutDelayItShowsAtOnce) {
  ASSERT_EQ(1, OpenProgressDlg(0, kProgressCaptionText, 0));
  EXPECT_TRUE(IsWindowVisible(GetProgressDlg()));
  EXPECT_EQ(0, PollProgressCancel());
  CloseProgressDlg();
  EXPECT_EQ(1, PollProgressCancel()) << "no dialog counts as cancelled";
}

TEST(ProgressDialog, TheFrameMessageStepsAndPolls) {
  EXPECT_EQ(0, ProgressMessage(kUserMsgProgress, kProgressStep, 200)) << "no dialog";
  ASSERT_EQ(1, OpenProgressDlg(2, kProgressCaptionText, 0));
  EXPECT_EQ(0, ProgressMessage(kUserMsgProgress, kProgressStep, 200));
  EXPECT_EQ(50, BarPosition()) << "divided once by the message and once by the step";
  EXPECT_EQ(0, ProgressMessage(kUserMsgProgress, kProgressPoll, 0));
  SendMessageA(GetProgressDlg(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(1, ProgressMessage(kUserMsgProgress, kProgressPoll, 0));
  EXPECT_NE(nullptr, GetProgressDlg()) << "the owner closes the dialog";
  CloseProgressDlg();
}

TEST(ProgressDialog, CancelStopsABusyPeriodWithoutAQuestion) {
  LoadBusyCursors();  // a busy period needs its cursor
  BoxRecorder boxes;
  ASSERT_EQ(1, OpenProgressDlg(1, kProgressCaptionText, 0));
  BeginBusy();
  EXPECT_EQ(0, BusyTick(1));
  SendMessageA(GetProgressDlg(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(0, BusyTick(0)) << "without poll only the cursor steps";
  EXPECT_EQ(1, BusyTick(1));
  EndBusy();
  CloseProgressDlg();
  EXPECT_EQ(0u, boxes.boxes.size());
}

}  // namespace
