// The model store's depth-list hooks: the display fills every entry as soon as it is part of
// the program, and with the entries null the model store works alone: a deletion is undone
// and redone and an opened element is made, swapped in and out and freed, with no depth list
// kept and the display's list left as it was.
#include "tests/model/undo_fixture.h"

#include "interaction/interaction.h"

using namespace model_test;
using namespace undo_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The depth-list entries of the model store's hook table, as the display fills them.
struct DepthEntry {
  const char* name;
  bool filled;
};
std::vector<DepthEntry> DepthEntries(const ModelHookTable& t) {
  return {{"depthInsert", t.depthInsert != nullptr},
          {"depthAppend", t.depthAppend != nullptr},
          {"depthAppendMany", t.depthAppendMany != nullptr},
          {"depthRemove", t.depthRemove != nullptr},
          {"depthRemoveListed", t.depthRemoveListed != nullptr},
          {"depthBeginRemovals", t.depthBeginRemovals != nullptr},
          {"depthEndRemovals", t.depthEndRemovals != nullptr},
          {"depthClear", t.depthClear != nullptr},
          {"depthStart", t.depthStart != nullptr},
          {"depthSave", t.depthSave != nullptr},
          {"depthRestore", t.depthRestore != nullptr},
          {"depthNewContext", t.depthNewContext != nullptr},
          {"depthFreeLive", t.depthFreeLive != nullptr},
          {"depthUnordered", t.depthUnordered != nullptr}};
}

// The display's depth entries taken away for a test and put back after it.
class DepthHooksTest : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    kept = ModelHooks;
  }
  void TearDown() override {
    ModelHooks = kept;
    UndoFixture::TearDown();
  }
  static void DropDepthHooks() {
    ModelHookTable& t = ModelHooks;
    t.depthInsert = t.depthAppend = t.depthRemove = t.depthRemoveListed = nullptr;
    t.depthAppendMany = nullptr;
    t.depthBeginRemovals = t.depthEndRemovals = t.depthClear = t.depthStart = nullptr;
    t.depthFreeLive = t.depthUnordered = nullptr;
    t.depthSave = t.depthNewContext = nullptr;
    t.depthRestore = nullptr;
  }
  ModelHookTable kept;
};

TEST_F(DepthHooksTest, TheDisplayFillsEveryDepthEntry) {
  for (const DepthEntry& e : DepthEntries(ModelHooks)) EXPECT_TRUE(e.filled) << e.name;
}

TEST_F(DepthHooksTest, WithoutTheDisplayADeletionIsUndoneAndRedoneAndNoPolygonIsListed) {
  TwoWalls f = BuildTwoWalls();
  ClearDepthList();
  DropDepthHooks();
  std::vector<int32_t> before = Counters();
  f.a1->state |= kStateSelected;
  f.b1->state |= kStateSelected;  // wall B's only polygon: the wall goes with it
  SetSelDirty();
  int saved = CurMainTool;
  CurMainTool = 0;  // any kind
  DeleteSelection();
  CurMainTool = saved;
  EXPECT_EQ(f.a->chain, f.a2);
  ASSERT_EQ(Undo.steps, 1);
  UndoStep();
  EXPECT_EQ(before, Counters());
  EXPECT_EQ(GetFather(f.b), f.floor);
  EXPECT_EQ(f.b->chain, f.b1);
  RedoStep();
  EXPECT_EQ(f.a->chain, f.a2);
  EXPECT_EQ(nullptr, DepthListHead);
  EXPECT_EQ(std::string::npos, TakeTraceText().find("Error:")) << "no model error was reported";
}

TEST_F(DepthHooksTest, WithoutTheDisplayAContextCarriesAnEmptyShareAndTheListStays) {
  POLY* shown = Square(0);  // listed by the display before its entries go
  LINK* list = DepthListHead;
  DropDepthHooks();
  ModelContext ctx;
  memset(&ctx, 0xAB, sizeof ctx);
  SaveModelContext(&ctx);
  EXPECT_EQ(nullptr, ctx.depthList);
  EXPECT_EQ(nullptr, ctx.depthHash.buckets);
  EXPECT_EQ(0, ctx.depthHash.cells);

  int blocks = LiveBlocks();
  OpenedLibElem* elem = NewOpenedLibElem();
  ASSERT_NE(nullptr, elem);
  EXPECT_EQ(nullptr, elem->context.depthHash.buckets);
  SwapModelContext(&elem->context);
  CreateSpecialPlanes();
  POLY* p = MakePoly({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}});
  ASSERT_EQ(0, FitPolyPlane(p, 0));
  AdoptPolys(elem->root, p);
  EXPECT_EQ(list, DepthListHead) << "the display's list is not the model's to change";
  SwapModelContext(&elem->context);
  EXPECT_EQ(list, DepthListHead);
  EXPECT_EQ(shown, DepthListHead->item);
  FreeOpenedLibElem(elem);
  EXPECT_EQ(blocks, LiveBlocks());
  EXPECT_EQ(list, DepthListHead);
}

}  // namespace
