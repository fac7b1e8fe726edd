// The model check around undo: it runs after recording a created element, a replacement and
// a deleted list (twice for an accepted adoption), after every undo and redo step and after
// the chains are cleared, and never after the other kinds of records; with model checking off
// it shows nothing at all.
#include "tests/model/model_test_env.h"

#include <functional>
#include <string>

using namespace model_test;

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

// A polygon in the depth list, on the plane its points give.
POLY* Square(double z, double x = 0) {
  POLY* p = MakePoly({{x, 0, z}, {x + 4, 0, z}, {x + 4, 3, z}, {x, 3, z}});
  EXPECT_EQ(FitPolyPlane(p, 0), 0);
  AppendDepthList(p);
  return p;
}

// A floor under ModelHead with wall a (two polygons) and wall b (one).
struct Walls {
  FLOOR* floor;
  WALL* a;
  WALL* b;
  POLY* a1;
  POLY* a2;
  POLY* b1;
};

Walls Build() {
  Walls w;
  w.floor = NewFloor();
  LinkChild(&ModelHead, w.floor);
  w.a = NewWall();
  w.b = NewWall();
  w.a1 = Square(0);
  w.a2 = Square(1);
  w.b1 = Square(2, 10);
  AdoptPolys(w.a, static_cast<POLY*>(Chain({w.a1, w.a2})));
  AdoptPolys(w.b, w.b1);
  LinkChild(w.floor, Chain({w.a, w.b}));
  return w;
}

class UndoCheck : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    SetPtrProbing(0);
  }
  void TearDown() override {
    SetPtrProbing(1);
    ModelTest::TearDown();
  }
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
  std::function<void(Walls&)> prepare;  // runs before the counted recording
  std::function<void(Walls&)> record;
  int checks;
};

const RecordCase kRecords[] = {
    {"created element", nullptr, [](Walls& w) { PushUndoElem(w.b); }, 1},
    {"replaced polygon", nullptr, [](Walls& w) { PushReplacePoly(w.a1, Square(5)); }, 1},
    {"deleted list", nullptr,
     [](Walls& w) {
       LINK cell = {nullptr, w.a2, 0};
       PushUndoList(&cell);
     },
     1},
    {"accepted adoption", [](Walls& w) { PushUndoElem(w.a); },
     [](Walls& w) { PushAdoptPoly(w.a1); }, 2},
    {"thickness", nullptr, [](Walls& w) { PushThickness(w.a, 0.2); }, 0},
    {"moved polygon", nullptr,
     [](Walls& w) {
       ConvertCell cell = {nullptr, w.b1, w.a};
       PushConvertList(&cell);
     },
     0},
};

TEST_F(UndoCheck, RecordingRunsTheCheckForCreatedReplacedAndDeletedRecordsOnly) {
  for (const RecordCase& c : kRecords) {
    SetUp();
    SetPtrProbing(1);
    Walls w = Build();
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
    Walls w = Build();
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
  Build();
  EXPECT_EQ(ChecksOf(UndoStep), 0);
  EXPECT_EQ(ChecksOf(RedoStep), 0);
}

}  // namespace
