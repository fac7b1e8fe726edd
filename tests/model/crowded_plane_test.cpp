// A plane of many members: a polygon listed on it is refused however it came onto the list
// (the member operations, by hand in front, by hand at the end with the plane told, while the
// index is paused, after the deep order), a new one is taken without a search telling it
// apart; and putting polygons in depth order while the index is paused, with members leaving
// and the first member's depth set again, gives the order the walk of the members gives.
#include "model/member_upkeep.h"
#include "tests/model/store_test_env.h"

#include <map>

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class CrowdedPlane : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    TakeTraceText();
  }
};

PLANE* Find(PlaneEq eq) { return FindPlane(&eq, nullptr); }

POLY* PolyOfDepth(int depth) {
  POLY* p = NewPoly();
  p->depth = (uint8_t)depth;
  return p;
}

std::vector<Node*> Members(const PLANE* plane) {
  std::vector<Node*> nodes;
  for (LINK* c = plane->members; c; c = c->next) nodes.push_back((Node*)c->item);
  return nodes;
}

const int kCrowd = 150;  // more members than a plane needs for its depth table

TEST_F(CrowdedPlane, AListedPolygonIsRefusedHoweverItCameOntoTheList) {
  enum Way { kInserted, kAdded, kByHandInFront, kByHandAtEndTold, kInsertedPaused,
             kByHandAtEndPausedTold, kInsertedThenDeepOrder };
  const struct {
    const char* what;
    Way way;
  } cases[] = {
      {"through InsertToPlane", kInserted},
      {"through AddToPlane", kAdded},
      {"by hand in front", kByHandInFront},
      {"by hand at the end, the plane told", kByHandAtEndTold},
      {"through InsertToPlane while the index is paused", kInsertedPaused},
      {"by hand at the end while paused, the plane told", kByHandAtEndPausedTold},
      {"through InsertToPlane, then the deep order", kInsertedThenDeepOrder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    PLANE* plane = Find({0, 0, 1, -2});
    for (int i = 0; i < kCrowd; ++i)
      InsertToPlane(PolyOfDepth(0), plane, kInsertUnique | kInsertAboveFirst);
    POLY* listed = NewPoly();
    switch (c.way) {
      case kInserted:
        InsertToPlane(listed, plane, kInsertUnique);
        break;
      case kAdded:
        AddToPlane(listed, plane);
        break;
      case kByHandInFront:
        AddLinkUnique(&plane->members, listed);
        break;
      case kByHandAtEndTold:
      case kByHandAtEndPausedTold: {
        if (c.way == kByHandAtEndPausedTold) SuspendMemberIndex();
        LINK* cell = NewLink();
        cell->item = listed;
        plane->members = AppendList(plane->members, cell);
        MembersChangedByHand(plane);
        break;
      }
      case kInsertedPaused:
        SuspendMemberIndex();
        InsertToPlane(listed, plane, kInsertUnique);
        break;
      case kInsertedThenDeepOrder:
        InsertToPlane(listed, plane, kInsertUnique);
        RearrangeDeep(plane);
        break;
    }
    listed->plane = plane;
    EXPECT_EQ("", TakeTraceText());
    const size_t count = Members(plane).size();
    EXPECT_EQ(nullptr, InsertToPlane(listed, plane, kInsertUnique));
    EXPECT_EQ(ErrorLine(8, 17), TakeTraceText());
    AddToPlane(listed, plane);
    EXPECT_EQ(ErrorLine(8, 9), TakeTraceText());
    EXPECT_EQ(count, Members(plane).size());
    POLY* fresh = NewPoly();
    EXPECT_EQ(plane, InsertToPlane(fresh, plane, kInsertUnique | kInsertAboveFirst));
    EXPECT_EQ("", TakeTraceText());
    EXPECT_EQ(fresh, (POLY*)plane->members->item);
    if (c.way == kInsertedPaused || c.way == kByHandAtEndPausedTold) ResumeMemberIndex();
  }
}

// One step of the script below.
struct Step {
  enum What { kByDepth, kInFront, kDepthOfFirst, kRemove, kPoints } what;
  int value;  // the depth, or for kRemove the polygon made by that step
};

// Runs the script on a plane of kCrowd members in depth order (depths 200 down to 126, two
// of each) and gives the members as the numbers of the steps that made them (constructor
// points -1, the first members -2 - their number).
std::vector<int> RunScript(const std::vector<Step>& script, bool paused) {
  ResetModel();
  ResetModelGlobals();
  PLANE* plane = Find({0, 0, 1, -2});
  std::map<Node*, int> names;
  for (int i = kCrowd - 1; i >= 0; --i) {
    POLY* p = PolyOfDepth(200 - i / 2);
    InsertToPlane(p, plane, 0);
    names[p] = -2 - i;
  }
  if (paused) SuspendMemberIndex();
  std::vector<POLY*> made;
  for (size_t k = 0; k < script.size(); ++k) {
    const Step& s = script[k];
    POLY* p = nullptr;
    switch (s.what) {
      case Step::kByDepth:
        p = PolyOfDepth(s.value);
        InsertToPlane(p, plane, kInsertUnique | kInsertByDepth);
        break;
      case Step::kInFront:
        p = PolyOfDepth(s.value);
        InsertToPlane(p, plane, kInsertUnique | kInsertAboveFirst);
        break;
      case Step::kDepthOfFirst:
        SetMemberDepth((POLY*)plane->members->item, (uint8_t)s.value);
        break;
      case Step::kRemove:
        RemoveFromPlane(made[(size_t)s.value], plane);
        break;
      case Step::kPoints: {
        CVRTX* points = NewCvrtx();
        AddCvrtxToPlane(points, plane);
        names[points] = -1;
        break;
      }
    }
    made.push_back(p);
    if (p) names[p] = (int)k;
  }
  if (paused) ResumeMemberIndex();
  EXPECT_EQ("", TakeTraceText());
  std::vector<int> order;
  for (Node* n : Members(plane)) order.push_back(names[n]);
  return order;
}

TEST_F(CrowdedPlane, InsertionByDepthWhilePausedGivesTheOrderOfTheWalk) {
  using S = Step;
  const struct {
    const char* what;
    std::vector<Step> script;
  } cases[] = {
      {"between, above all, below all, on equals",
       {{S::kByDepth, 175}, {S::kByDepth, 200}, {S::kByDepth, 255}, {S::kByDepth, 0},
        {S::kByDepth, 126}, {S::kByDepth, 125}, {S::kByDepth, 180}, {S::kByDepth, 180}}},
      {"members leaving: the last of a depth, one alone, the first",
       {{S::kByDepth, 175}, {S::kByDepth, 150}, {S::kByDepth, 150}, {S::kRemove, 2},
        {S::kByDepth, 150}, {S::kByDepth, 201}, {S::kRemove, 5}, {S::kByDepth, 201},
        {S::kByDepth, 250}, {S::kRemove, 8}, {S::kByDepth, 249}}},
      {"a polygon fitted in front, its depth set back in order and out of order",
       {{S::kInFront, 0}, {S::kDepthOfFirst, 210}, {S::kByDepth, 205}, {S::kByDepth, 210},
        {S::kInFront, 0}, {S::kDepthOfFirst, 100}, {S::kByDepth, 150}, {S::kByDepth, 90},
        {S::kByDepth, 99}}},
      {"a wrap from 255 in front, then by depth",
       {{S::kByDepth, 255}, {S::kInFront, 0}, {S::kByDepth, 254}, {S::kByDepth, 1}}},
      {"constructor points at the end and in the middle",
       {{S::kPoints, 0}, {S::kByDepth, 0}, {S::kByDepth, 130}, {S::kPoints, 0},
        {S::kByDepth, 130}, {S::kByDepth, 131}, {S::kByDepth, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> walked = RunScript(c.script, false);
    std::vector<int> tabled = RunScript(c.script, true);
    EXPECT_EQ(walked, tabled);
    size_t expected = kCrowd;
    for (const Step& s : c.script) {
      if (s.what == Step::kRemove) --expected;
      if (s.what != Step::kRemove && s.what != Step::kDepthOfFirst) ++expected;
    }
    EXPECT_EQ(expected, walked.size());
  }
}

// The place the walk gives, written out for one script: the depth table answers the same.
TEST_F(CrowdedPlane, APolygonGoesAfterTheLastMemberOfAGreaterDepth) {
  std::vector<int> order = RunScript({{Step::kByDepth, 190}, {Step::kByDepth, 190}}, true);
  // depths 200, 200, 199, 199, ..., 191, 191 are the first members -2 .. -21, then 190 x 2
  ASSERT_EQ((size_t)kCrowd + 2, order.size());
  EXPECT_EQ(-21, order[19]);
  EXPECT_EQ(1, order[20]);  // the newer of the two goes first
  EXPECT_EQ(0, order[21]);
  EXPECT_EQ(-22, order[22]);
}

}  // namespace
