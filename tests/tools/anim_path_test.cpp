// The animation path tool: paths entered in two passes and in one pass with different counts of
// camera and target points (the shorter repeats its last point, a single point is doubled), the
// stored pair running from the first point entered with open smooth curves, a closed path with
// item 4176, steps back, an escaped input leaving the stored path alone, a second start refused,
// and the Reverse and Delete commands.
#include "tests/model/builders_test_env.h"

#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "surfaces/surface_attachment_service.h"

#include <string>

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

const int kItemClosePath = 4176;

// One event of the input: a move to the point, then a click unless move only.
struct Event {
  Vec3 point;
  bool right;
  int answer;  // of the click
};

std::string Text(const POLY* p) {
  std::string s;
  char b[64];
  for (EDGE* e = p ? p->edges : nullptr; e; e = e->next) {
    snprintf(b, sizeof b, "(%g %g %g)", e->point->pos.x, e->point->pos.y, e->point->pos.z);
    s += b;
  }
  return s;
}

class AnimPath : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    FreeCameraPath();
    ReleasePanelItem(kItemClosePath);
    SetPathInputMode(2);
    RubberState = 0;
    RightButton = 0;
    Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    SetViewMatrix(&identity);
  }
  void TearDown() override {
    if (PathInputActive()) Anim(ESC, 0);
    FreeCameraPath();
    ReleasePanelItem(kItemClosePath);
    SetPathInputMode(2);
    RubberState = 0;
    RightButton = 0;
    BuildersTest::TearDown();
  }
  // Starts the tool and plays the events; END when the last click ended the tool.
  void Enter(const std::vector<Event>& events) {
    ASSERT_EQ(1, Anim(INI, 0));
    for (size_t i = 0; i < events.size(); ++i) {
      CurrentPoint.point = events[i].point;
      Anim(MOV, 0);
      RightButton = events[i].right ? 1 : 0;
      int answer = Anim(DEF, events[i].right ? kClickRight : kClickLeft);
      EXPECT_EQ(events[i].answer, answer) << "click " << i;
      if (answer == 0) {
        Anim(END, 0);
        return;
      }
    }
  }
  static POLY* StoredCamera() { return AnimHead ? static_cast<POLY*>(AnimHead->item) : nullptr; }
  static POLY* StoredTarget() {
    POLY* c = StoredCamera();
    return c ? static_cast<POLY*>(c->link) : nullptr;
  }
};

TEST_F(AnimPath, PathsWithDifferentCountsAreStoredWithEqualCounts) {
  struct Case {
    const char* name;
    int mode;  // RubberPasses
    std::vector<Event> events;
    const char* camera;
    const char* target;
  } cases[] = {
      {"two passes: three camera points, one target point",
       2,
       {{{1, 0, 2}, false, 1}, {{2, 0, 2}, false, 1}, {{3, 0, 2}, true, 1},
        {{9, 9, 1}, true, 0}},
       "(1 0 2)(2 0 2)(3 0 2)",
       "(9 9 1)(9 9 1)(9 9 1)"},
      {"two passes: one camera point, one target point",
       2,
       {{{1, 1, 0}, false, 1}, {{1, 1, 1}, true, 1}, {{5, 5, 5}, true, 0}},
       "(1 1 1)(1 1 1)",
       "(5 5 5)(5 5 5)"},
      {"two passes: one camera point, two target points",
       2,
       {{{1, 1, 0}, false, 1}, {{1, 1, 1}, true, 1}, {{5, 5, 5}, false, 1},
        {{6, 6, 6}, true, 0}},
       "(1 1 1)(1 1 1)",
       "(5 5 5)(6 6 6)"},
      {"two passes: ground clicks and heights",
       2,
       {{{1, 0, 0}, false, 1}, {{1, 0, 3}, false, 1}, {{2, 0, 0}, false, 1}, {{2, 0, 4}, true, 1},
        {{7, 0, 0}, false, 1}, {{7, 0, 1}, true, 0}},
       "(1 0 3)(2 0 4)",
       "(7 0 1)(7 0 1)"},
      {"one pass: camera and target in turn",
       0,
       {{{1, 0, 2}, false, 1}, {{8, 0, 1}, false, 1}, {{2, 0, 2}, false, 1},
        {{9, 0, 1}, true, 0}},
       "(1 0 2)(2 0 2)",
       "(8 0 1)(9 0 1)"},
  };
  for (const Case& c : cases) {
    FreeCameraPath();
    SetPathInputMode(c.mode);
    Enter(c.events);
    EXPECT_EQ(0, PathInputActive()) << c.name;
    ASSERT_NE(nullptr, StoredCamera()) << c.name;
    EXPECT_EQ(nullptr, AnimHead->next) << c.name << ": the only entry";
    EXPECT_EQ(c.camera, Text(StoredCamera())) << c.name;
    EXPECT_EQ(c.target, Text(StoredTarget())) << c.name;
    EXPECT_EQ(nullptr, StoredTarget()->link) << c.name;
    EXPECT_EQ(kTwoPasses, PathInputMode()) << c.name << ": the tool leaves two-pass input";
    for (POLY* p : {StoredCamera(), StoredTarget()}) {
      EXPECT_TRUE(p->attr & kPolyCnstr) << c.name;
      EXPECT_TRUE(p->drawFlags & kDrawAnimPath) << c.name;
      ASSERT_NE(nullptr, p->curve) << c.name;
      EXPECT_EQ(p->count - 1, p->curve->n) << c.name << ": an open curve";
      EXPECT_EQ(p->edges->point->pos.x, p->curve->nodes[0].position.x) << c.name;
    }
  }
}

TEST_F(AnimPath, ARightClickBeforeTheFirstPointTakesACopyOfTheHitPolygon) {
  POLY* outline = NewPoly();
  EdgeCursor cells = StartEdges(outline);
  for (Vec3 v : {Vec3{0, 0, 3}, Vec3{10, 0, 3}, Vec3{10, 10, 3}})
    AppendNewVertex(&cells)->point->pos = v;
  GravityHit.polygon = nullptr;
  Enter({{{50, 50, 1}, true, 1}});
  EXPECT_EQ(kTwoPasses, PathInputMode()) << "nothing hit: the click is ignored";
  Anim(ESC, 0);
  GravityHit.polygon = outline;
  Enter({{{50, 50, 1}, true, 1}});
  GravityHit.polygon = nullptr;
  EXPECT_EQ(kSecondPass, PathInputMode()) << "the target path follows";
  CurrentPoint.point = Vec3{5, 5, 0.5};
  RightButton = 1;
  EXPECT_EQ(0, Anim(DEF, kClickRight));
  Anim(END, 0);
  ASSERT_NE(nullptr, StoredCamera());
  EXPECT_NE(outline, StoredCamera());
  EXPECT_EQ("(10 10 3)(10 0 3)(0 0 3)", Text(StoredCamera()));
  EXPECT_EQ("(5 5 0.5)(5 5 0.5)(5 5 0.5)", Text(StoredTarget()));
  EXPECT_EQ("(0 0 3)(10 0 3)(10 10 3)", Text(outline)) << "the outline itself is unchanged";
  DeletePoly(outline);
}

TEST_F(AnimPath, WithItem4176DownAPathOfThreePointsIsClosed) {
  PressPanelItem(kItemClosePath);
  Enter({{{0, 0, 1}, false, 1}, {{4, 0, 1}, false, 1}, {{4, 4, 1}, true, 1},
         {{2, 2, 0.5}, true, 0}});
  ASSERT_NE(nullptr, StoredCamera());
  EXPECT_TRUE(StoredCamera()->attr & kPolyClosed);
  EXPECT_EQ(3, StoredCamera()->curve->n) << "the closing segment is part of the curve";
  EXPECT_FALSE(StoredTarget()->attr & kPolyClosed);
}

TEST_F(AnimPath, AStepBackDropsTheNewestPointAndBeepsAtTheLastOne) {
  ASSERT_EQ(1, Anim(INI, 0));
  for (Vec3 p : {Vec3{1, 0, 1}, Vec3{2, 0, 1}}) {
    CurrentPoint.point = p;
    Anim(MOV, 0);
    Anim(DEF, kClickLeft);
  }
  // points: the floating one, (2 0 1), (1 0 1)
  EXPECT_EQ(1, Anim(SUB, 0));
  EXPECT_EQ(1, Anim(SUB, 0));
  EXPECT_EQ(0, Anim(SUB, 0)) << "one point left";
  Anim(ESC, 0);
  EXPECT_EQ(nullptr, AnimHead);
}

TEST_F(AnimPath, AnEscapedInputLeavesTheStoredPathAndASecondStartIsRefused) {
  Enter({{{1, 1, 0}, false, 1}, {{1, 1, 1}, true, 1}, {{5, 5, 5}, true, 0}});
  POLY* stored = StoredCamera();
  ASSERT_NE(nullptr, stored);
  ASSERT_EQ(1, Anim(INI, 0));
  EXPECT_EQ(0, Anim(INI, 0)) << "input is active";
  CurrentPoint.point = Vec3{3, 3, 3};
  Anim(DEF, kClickLeft);
  Anim(ESC, 0);
  EXPECT_EQ(stored, StoredCamera());
  EXPECT_EQ("(1 1 1)(1 1 1)", Text(StoredCamera()));
  // ending in the first pass keeps the stored path as well
  ASSERT_EQ(1, Anim(INI, 0));
  Anim(END, 0);
  EXPECT_EQ(stored, StoredCamera());
}

TEST_F(AnimPath, ReversingTwiceRestoresTheDirectionAndDeleteEmptiesTheList) {
  Enter({{{1, 0, 2}, false, 1}, {{2, 0, 2}, false, 1}, {{3, 0, 2}, true, 1},
         {{7, 0, 1}, false, 1}, {{8, 0, 1}, true, 0}});
  std::string camera = Text(StoredCamera()), target = Text(StoredTarget());
  EXPECT_EQ("(1 0 2)(2 0 2)(3 0 2)", camera);
  EXPECT_EQ("(7 0 1)(8 0 1)(8 0 1)", target);
  ReverseCameraPath();
  EXPECT_EQ("(3 0 2)(2 0 2)(1 0 2)", Text(StoredCamera()));
  EXPECT_EQ("(8 0 1)(8 0 1)(7 0 1)", Text(StoredTarget()));
  EXPECT_EQ(3.0, StoredCamera()->curve->nodes[0].position.x);
  ReverseCameraPath();
  EXPECT_EQ(camera, Text(StoredCamera()));
  EXPECT_EQ(target, Text(StoredTarget()));
  DeleteCameraPath();
  EXPECT_EQ(nullptr, AnimHead);
  ReverseCameraPath();  // nothing to reverse
}

}  // namespace
