// The autosave timer: the interval from SavingTime (none for 0), stopping it, and the timer
// armed by a reset of the model.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class AutoSaveTimer : public ModelTest {
 protected:
  void TearDown() override {
    StopAutoSaveTimer();
    SavingTime.Set(0);
    ModelTest::TearDown();
  }
};

TEST_F(AutoSaveTimer, TheIntervalIsSavingTimeInMinutes) {
  struct Case {
    int minutes;
    UINT interval;
  } cases[] = {{-5, 300000}, {0, 0}, {3, 180000}, {-1, 60000}};
  for (const Case& c : cases) {
    SavingTime.Set(c.minutes);
    StartAutoSaveTimer();
    EXPECT_EQ(c.interval, AutoSaveInterval) << c.minutes;
    EXPECT_EQ(c.minutes != 0, AutoSaveTimerId != 0) << c.minutes;
  }
  SavingTime.Set(-5);
  StartAutoSaveTimer();
  StopAutoSaveTimer();
  EXPECT_EQ(0u, AutoSaveTimerId);
  EXPECT_EQ(0u, AutoSaveInterval);
  StopAutoSaveTimer();  // none runs: nothing
}

TEST_F(AutoSaveTimer, AResetOfTheModelArmsTheTimer) {
  SavingTime.Set(-5);
  ResetModelGlobals();
  EXPECT_NE(0u, AutoSaveTimerId);
  EXPECT_EQ(300000u, AutoSaveInterval);
  SavingTime.Set(0);
  ResetModelGlobals();
  EXPECT_EQ(0u, AutoSaveTimerId);
}

}  // namespace
