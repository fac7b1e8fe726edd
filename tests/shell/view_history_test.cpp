// The view history: pushes, steps back and forward restoring the exact view records, the end
// of the ring, a push after stepping back, and the skip-next flag.
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// A view told apart by its eye.
ViewRecord NumberedView(int n) {
  ViewRecord v = kInitialView;
  v.eye = Vec3{(double)n, 2.5 * n, -n / 3.0};
  v.fieldOfView = 20 + n;
  v.zoom = 1.0f + n / 8.0f;
  v.changed = 0;
  return v;
}

bool SameView(const ViewRecord& a, const ViewRecord& b) {
  ViewRecord x = a, y = b;
  x.changed = y.changed = 0;
  return memcmp(&x, &y, sizeof x) == 0;
}

class ViewHistoryTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    kept = ViewHistory;
    keptView = CurView;
    ViewHistory = ViewHistoryState{kViewHistorySize, nullptr, 0, 0, 0};
  }
  void TearDown() override {
    if (ViewHistory.slots) Free(ViewHistory.slots);
    ViewHistory = kept;
    CurView = keptView;
    ModelTest::TearDown();
  }
  // Makes view n current after pushing the current one, as a view command does.
  void Command(int n) {
    PushViewHistory();
    CurView = NumberedView(n);
  }
  ViewHistoryState kept;
  ViewRecord keptView;
};

TEST_F(ViewHistoryTest, NothingBeforeTheFirstPush) {
  CurView = NumberedView(1);
  ViewBack();
  ViewForward();
  EXPECT_TRUE(SameView(NumberedView(1), CurView));
  EXPECT_EQ(nullptr, ViewHistory.slots);
}

TEST_F(ViewHistoryTest, BackRestoresThePushedViewAndForwardTheOneLeft) {
  CurView = NumberedView(1);
  Command(2);
  ViewForward();  // at the newest view: nothing
  EXPECT_TRUE(SameView(NumberedView(2), CurView));
  ViewBack();
  EXPECT_TRUE(SameView(NumberedView(1), CurView));
  EXPECT_EQ(1, CurView.changed);
  ViewBack();  // nothing older
  EXPECT_TRUE(SameView(NumberedView(1), CurView));
  ViewForward();
  EXPECT_TRUE(SameView(NumberedView(2), CurView));
  ViewForward();
  EXPECT_TRUE(SameView(NumberedView(2), CurView));
}

TEST_F(ViewHistoryTest, TwentyPushesKeepFifteenStepsBack) {
  CurView = NumberedView(0);
  for (int n = 1; n <= 20; ++n) Command(n);
  int steps = 0;
  for (int i = 0; i < 30; ++i) {
    ViewRecord before = CurView;
    ViewBack();
    if (SameView(before, CurView)) break;
    ++steps;
    EXPECT_TRUE(SameView(NumberedView(20 - steps), CurView)) << steps;
  }
  EXPECT_EQ(15, steps);
  // and forward again up to the view that was current
  for (int i = 0; i < 15; ++i) ViewForward();
  EXPECT_TRUE(SameView(NumberedView(20), CurView));
}

TEST_F(ViewHistoryTest, APushAfterSteppingBackDropsTheViewsAhead) {
  CurView = NumberedView(1);
  Command(2);
  Command(3);
  Command(4);
  ViewBack();
  ViewBack();
  EXPECT_TRUE(SameView(NumberedView(2), CurView));
  Command(7);
  ViewForward();
  EXPECT_TRUE(SameView(NumberedView(7), CurView));
  ViewBack();
  EXPECT_TRUE(SameView(NumberedView(2), CurView));
  ViewBack();
  EXPECT_TRUE(SameView(NumberedView(1), CurView));
}

TEST_F(ViewHistoryTest, TheSkipFlagSwallowsOnePush) {
  CurView = NumberedView(1);
  Command(2);
  ViewHistory.skipNext = 1;
  int current = ViewHistory.current;
  EXPECT_EQ(1, PushViewHistory());
  EXPECT_EQ(0, ViewHistory.skipNext);
  EXPECT_EQ(current, ViewHistory.current);
  ViewBack();
  EXPECT_TRUE(SameView(NumberedView(1), CurView));
}

TEST_F(ViewHistoryTest, EmptySlotsAreMarked) {
  CurView = NumberedView(1);
  PushViewHistory();
  ASSERT_NE(nullptr, ViewHistory.slots);
  for (int i = 1; i < kViewHistorySize; ++i) EXPECT_EQ(kViewSlotEmpty, ViewHistory.slots[i].kind);
}

TEST_F(ViewHistoryTest, AFailedAllocationLeavesTheHistoryEmptyUntilTheNextPush) {
  CurView = NumberedView(1);
  FailNthAllocation(1);
  EXPECT_EQ(1, PushViewHistory());
  FailNthAllocation(0);
  EXPECT_EQ(nullptr, ViewHistory.slots);
  CurView = NumberedView(2);
  ViewBack();
  EXPECT_TRUE(SameView(NumberedView(2), CurView));
  Command(3);
  ViewBack();
  EXPECT_TRUE(SameView(NumberedView(2), CurView));
}

}  // namespace
