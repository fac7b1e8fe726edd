// The model check around undo: it runs after recording a created element, a replacement and
// a deleted list (twice for an accepted adoption), after every undo and redo step and after
// the chains are cleared, and never after the other kinds of records; with model checking off
// it shows nothing at all.
#include "tests/model/undo_store_fixture.h"

#include <functional>
#include <string>

using namespace model_test;
using namespace undo_store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const char kHeading[] = "=========== Check Model ===========";

int CountChecks(const std::string& trace) {
  int n = 0;
  for (size_t at = trace.find(kHeading); at != std::string::npos;
       at = trace.find(kHeading, at + 1))
    ++n;
  return n;
}

class UndoCheck : public UndoFixture {
 protected:
  // The number of model checks that the action ran.
  int ChecksOf(const std::function<void()>& action) {
    TakeTraceText();
    BoxRecorder boxes;  // a check that finds something shows a box once
    action();
    return CountChecks(TakeTraceText());
  }
};

struct RecordCase {
  const char* name;
  std::function<void(TwoWalls&)> prepare;  // runs before the counted recording
  std::function<void(TwoWalls&)> record;
  int checks;
};

const RecordCase kRecords[] = {
    {"created element", nullptr, [](TwoWalls& w) { PushUndoElem(w.b); }, 1},
    {"replaced polygon", nullptr, [](TwoWalls& w) { PushReplacePoly(w.a1, Square(5)); }, 1},
    {"deleted list", nullptr,
     [](TwoWalls& w) {
       LINK cell = {nullptr, w.a2, 0};
       PushUndoList(&cell);
     },
     1},
    {"accepted adoption", [](TwoWalls& w) { PushUndoElem(w.a); },
     [](TwoWalls& w) { PushAdoptPoly(w.a1); }, 2},
    {"thickness", nullptr, [](TwoWalls& w) { PushThickness(w.a, 0.2); }, 0},
    {"moved polygon", nullptr,
     [](TwoWalls& w) {
       ConvertCell cell = {nullptr, w.b1, w.a};
       PushConvertList(&cell);
     },
     0},
};

TEST_F(UndoCheck, RecordingRunsTheCheckForCreatedReplacedAndDeletedRecordsOnly) {
  for (const RecordCase& c : kRecords) {
    SetUp();
    SetPtrProbing(1);
    TwoWalls w = BuildTwoWalls();
    if (c.prepare) c.prepare(w);
    EXPECT_EQ(ChecksOf([&] { c.record(w); }), c.checks) << c.name;
    CloseUndoStep();
    EXPECT_EQ(ChecksOf(UndoStep), 1) << c.name << ": undo";
    EXPECT_EQ(ChecksOf(RedoStep), 1) << c.name << ": redo";
    EXPECT_EQ(ChecksOf(ClearUndoRedo), 1) << c.name << ": clear";
  }
}

TEST_F(UndoCheck, WithModelCheckingOffNothingIsChecked) {
  for (const RecordCase& c : kRecords) {
    SetUp();
    TwoWalls w = BuildTwoWalls();
    if (c.prepare) c.prepare(w);
    EXPECT_EQ(ChecksOf([&] { c.record(w); }), 0) << c.name;
    CloseUndoStep();
    EXPECT_EQ(ChecksOf(UndoStep), 0) << c.name;
    EXPECT_EQ(ChecksOf(RedoStep), 0) << c.name;
    EXPECT_EQ(ChecksOf(ClearUndoRedo), 0) << c.name;
  }
}

TEST_F(UndoCheck, NoStepToUndoOrRedoRunsNoCheck) {
  SetPtrProbing(1);
  BuildTwoWalls();
  EXPECT_EQ(ChecksOf(UndoStep), 0);
  EXPECT_EQ(ChecksOf(RedoStep), 0);
}

}  // namespace
