// The autosave timer's question: a real system timer without a window whose procedure runs
// from the thread's message loop asks before saving when SavingTime is negative and the model
// was modified, and arms itself again.
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class AutoSaveTimer : public ModelTest {
 protected:
  void TearDown() override {
    StopAutoSaveTimer();
    SavingTime.Set(0);
    ModelModified = 0;
    ModelTest::TearDown();
  }
};

// Runs the message loop until the autosave has run (its timer was stopped and armed again
// with a new identifier or the box was shown) or two seconds have passed; true when it ran.
bool RunLoopUntilAutoSave(UINT_PTR armed, const BoxRecorder& boxes) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < 2000) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (!boxes.boxes.empty() || AutoSaveTimerId != armed) return true;
    Sleep(5);
  }
  return false;
}

// Makes the armed timer fire soon: a windowless timer set again with its own identifier keeps
// that identifier and takes the new interval.
void FireSoon() {
  ASSERT_NE(0u, AutoSaveTimerId);
  ASSERT_EQ(AutoSaveTimerId, SetTimer(nullptr, AutoSaveTimerId, 20, AutoSaveTimerProc));
}

TEST_F(AutoSaveTimer, TheTimerAsksFromTheMessageLoopAndArmsItselfAgain) {
  BoxRecorder boxes({IDNO});
  SavingTime.Set(-5);
  ModelModified = 1;
  StartAutoSaveTimer();
  UINT_PTR armed = AutoSaveTimerId;
  FireSoon();
  ASSERT_TRUE(RunLoopUntilAutoSave(armed, boxes)) << "the timer did not fire";
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9154", boxes.boxes[0].caption);
  EXPECT_EQ("m9155 5", boxes.boxes[0].text);
  EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL),
            boxes.boxes[0].style & (MB_TYPEMASK | MB_ICONMASK | MB_MODEMASK));
  EXPECT_NE(0u, AutoSaveTimerId);
  EXPECT_EQ(300000u, AutoSaveInterval) << "armed again with the full interval";
}

TEST_F(AutoSaveTimer, AnUnmodifiedModelIsNotAskedAbout) {
  BoxRecorder boxes;
  SavingTime.Set(-2);
  ModelModified = 0;
  StartAutoSaveTimer();
  UINT_PTR armed = AutoSaveTimerId;
  FireSoon();
  ASSERT_TRUE(RunLoopUntilAutoSave(armed, boxes)) << "the timer was not armed again";
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_NE(0u, AutoSaveTimerId);
  EXPECT_EQ(120000u, AutoSaveInterval);
}

}  // namespace
