// Shared points: releasing a point with every mix of model and undo holders, the list of
// points with model holders, private (loose) points, and holders moving between the shares.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class VertexRefs : public ModelTest {};

std::vector<VRTX*> ListedPoints() {
  std::vector<VRTX*> out;
  VRTX* before = nullptr;
  for (VRTX* p = VrtxHead; p; before = p, p = p->next) {
    EXPECT_EQ(before, p->prev) << "VrtxHead is linked both ways";
    out.push_back(p);
  }
  return out;
}

struct ReleaseCase {
  const char* name;
  uint32_t model, undo;
  int safe;
  uint32_t modelAfter, undoAfter;
  bool listedAfter, freed;
  const char* caption;  // of the box, or null for none
  const char* text;
};

const ReleaseCase kReleaseCases[] = {
    {"one holder", 1, 0, 0, 0, 0, false, true, nullptr, nullptr},
    {"two holders", 2, 0, 0, 1, 0, true, false, nullptr, nullptr},
    {"one model and one undo holder (count 257)", 1, 1, 0, 0, 1, false, false, nullptr, nullptr},
    {"257 model holders", 257, 0, 0, 256, 0, true, false, nullptr, nullptr},
    {"256 model and 3 undo holders", 256, 3, 0, 255, 3, true, false, nullptr, nullptr},
    {"only undo holders, SAFE", 0, 1, 1, 0, 1, false, false, "m9360", "m9603"},
    {"only undo holders", 0, 1, 0, 0, 1, false, false, nullptr, nullptr},
};

TEST_F(VertexRefs, ReleaseByShares) {
  for (const ReleaseCase& c : kReleaseCases) {
    ResetModel();
    VRTX* other = NewVrtx();  // a neighbour in VrtxHead on either side
    VRTX* p = NewVrtx();
    VRTX* newer = NewVrtx();
    p->modelRefs = c.model;
    p->undoRefs = c.undo;
    if (c.model == 0) UnlinkVrtx(p);
    int blocks = LiveBlocks();
    SafeChecking = c.safe;
    BoxRecorder boxes;
    ReleaseVrtx(p);
    SafeChecking = 0;
    if (c.caption) {
      ASSERT_EQ(1u, boxes.boxes.size()) << c.name;
      EXPECT_EQ(c.caption, boxes.boxes[0].caption) << c.name;
      EXPECT_EQ(c.text, boxes.boxes[0].text) << c.name;
    } else {
      EXPECT_TRUE(boxes.boxes.empty()) << c.name;
    }
    std::vector<VRTX*> listed = ListedPoints();
    if (c.freed) {
      EXPECT_EQ(2, LiveCounters[kCountVrtx]) << c.name;
      EXPECT_EQ(blocks - 1, LiveBlocks()) << c.name;
      EXPECT_EQ((std::vector<VRTX*>{newer, other}), listed) << c.name;
      continue;
    }
    EXPECT_EQ(3, LiveCounters[kCountVrtx]) << c.name << ": counter unchanged";
    EXPECT_EQ(blocks, LiveBlocks()) << c.name << ": record stays";
    EXPECT_EQ(c.modelAfter, p->modelRefs) << c.name;
    EXPECT_EQ(c.undoAfter, p->undoRefs) << c.name;
    EXPECT_EQ(c.listedAfter, IsVrtxListed(p)) << c.name;
    std::vector<VRTX*> expected{newer, other};
    if (c.listedAfter) expected.insert(expected.begin() + 1, p);
    EXPECT_EQ(expected, listed) << c.name;
  }
  TakeTraceText();
}

TEST_F(VertexRefs, ReleaseWithAnEmptyPointListWarnsAndKeepsThePoint) {
  VRTX* p = NewVrtxLoose();
  BoxRecorder boxes;
  ReleaseVrtx(p);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9171", boxes.boxes[0].caption);
  EXPECT_EQ("m9172", boxes.boxes[0].text);
  EXPECT_EQ(0u, p->modelRefs);
  EXPECT_EQ(1, LiveCounters[kCountVrtx]);
  ReleaseVrtx(nullptr);  // ignored
  EXPECT_EQ(1u, boxes.boxes.size());
  TakeTraceText();
}

TEST_F(VertexRefs, RetainAddsAModelHolder) {
  VRTX* p = NewVrtx();
  EXPECT_EQ(p, RetainVrtx(p));
  EXPECT_EQ(2u, p->modelRefs);
  EXPECT_EQ(nullptr, RetainVrtx(nullptr));
  ReleaseVrtx(p);
  ReleaseVrtx(p);
  EXPECT_EQ(0, LiveCounters[kCountVrtx]);
  EXPECT_EQ(nullptr, VrtxHead);
}

struct OnceCase {
  const char* name;
  bool listed;
  uint32_t model, undo;
  bool emptyList;
  int result;
  uint32_t modelAfter;
};

const OnceCase kOnceCases[] = {
    {"loose, last holder", false, 1, 0, false, 1, 0},
    {"listed, last holder", true, 1, 0, false, 1, 0},
    {"two holders", true, 2, 0, false, 0, 1},
    {"a holder in an undo record", true, 1, 1, false, 0, 0},
    {"empty point list", false, 1, 0, true, 0, 0},
};

TEST_F(VertexRefs, ReleaseOnceFreesOnlyTheLastHolder) {
  for (const OnceCase& c : kOnceCases) {
    ResetModel();
    VRTX* keeper = c.emptyList ? nullptr : NewVrtx();
    VRTX* p = c.listed ? NewVrtx() : NewVrtxLoose();
    p->modelRefs = c.model;
    p->undoRefs = c.undo;
    EXPECT_EQ(c.result, ReleaseVrtxOnce(p)) << c.name;
    EXPECT_EQ(keeper ? 2 - c.result : 1, LiveCounters[kCountVrtx]) << c.name;
    if (!c.result) {
      EXPECT_EQ(c.modelAfter, p->modelRefs) << c.name;
      EXPECT_EQ(c.listed && c.modelAfter > 0, IsVrtxListed(p)) << c.name;
    }
    if (keeper) {
      EXPECT_EQ(keeper, ListedPoints().back()) << c.name;
    }
  }
}

TEST_F(VertexRefs, HoldersMoveBetweenTheShares) {
  VRTX* a = NewVrtx();
  VRTX* p = NewVrtx();
  RetainVrtx(p);
  VRTX* b = NewVrtx();
  MoveVrtxToUndo(p);
  EXPECT_EQ(1u, p->modelRefs);
  EXPECT_EQ(1u, p->undoRefs);
  EXPECT_EQ((std::vector<VRTX*>{b, p, a}), ListedPoints());
  MoveVrtxToUndo(p);
  EXPECT_EQ(0u, p->modelRefs);
  EXPECT_EQ(2u, p->undoRefs);
  EXPECT_EQ((std::vector<VRTX*>{b, a}), ListedPoints()) << "no model holder: not listed";
  MoveVrtxToUndo(p);  // nothing left to move
  EXPECT_EQ(2u, p->undoRefs);
  MoveVrtxToModel(p);
  EXPECT_EQ(1u, p->modelRefs);
  EXPECT_EQ(1u, p->undoRefs);
  EXPECT_EQ((std::vector<VRTX*>{p, b, a}), ListedPoints()) << "back in front";
  MoveVrtxToModel(p);
  MoveVrtxToModel(p);  // no undo holder left
  EXPECT_EQ(2u, p->modelRefs);
  EXPECT_EQ(0u, p->undoRefs);
  EXPECT_EQ(3u, ListedPoints().size());
  EXPECT_EQ(3, LiveCounters[kCountVrtx]);
}

TEST_F(VertexRefs, TheLastUndoHolderFreesThePointOnceReturnedAndReleased) {
  VRTX* p = NewVrtx();
  MoveVrtxToUndo(p);
  EXPECT_EQ(nullptr, VrtxHead);
  MoveVrtxToModel(p);
  ReleaseVrtx(p);
  EXPECT_EQ(0, LiveCounters[kCountVrtx]);
  EXPECT_EQ(nullptr, VrtxHead);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

}  // namespace
