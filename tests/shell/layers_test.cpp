// The layer table in the model: which kinds a layer hides (never parcels, buildings or floors),
// terrain hiding, which layers hold which kinds, moving the selection onto the current layer,
// the current layer of the tool groups' kind columns, and the layer items of the panels (the
// field's special inputs and the name combo's protocol).
#include "tests/model/select_fixture.h"
#include "panels/panels.h"

#include <string.h>

#include <string>

using namespace select_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class Layers : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    InitLayers();
  }
  void TearDown() override {
    ResetLayers();
    CurLayer = 0;
    SelectTest::TearDown();
  }
  // The text the layer field shows for a notification.
  std::string FieldText(int notification) {
    char text[kValueTextSize] = "";
    Dyn_Layer(kItemLayerField, notification, (intptr_t)text);
    return text;
  }
  void Type(const char* text) {
    char buffer[kValueTextSize];
    strcpy(buffer, text);
    Dyn_Layer(kItemLayerField, kNotifySetText, (intptr_t)buffer);
  }
  ComboRequest Combo(int notification, int key, const char* text = nullptr) {
    ComboRequest rq = {(int16_t)key, 0, 1, text, 0};
    Dyn_Layer(kItemLayerCombo, notification, (intptr_t)&rq);
    return rq;
  }
};

TEST_F(Layers, AFreshStartNamesEveryLayerAndPutsEachColumnOnItsOwnLayer) {
  EXPECT_STREQ("Layer1", LayerTable[0].name);
  EXPECT_STREQ("Layer256", LayerTable[255].name);
  EXPECT_EQ(kLayerCount, LayerUsedCount);
  EXPECT_EQ(0, CurLayer);
  for (int c = 0; c < kLayerKindCount; ++c) {
    EXPECT_EQ(c, LayerColumnLayer[c]);
    EXPECT_EQ(1, LayerColumnSwitch[c]);
  }
  for (const LayerRecord& layer : LayerTable) {
    EXPECT_EQ(kLayerShown, layer.state);
    for (uint8_t k : layer.kinds) EXPECT_EQ(1, k);
  }
}

TEST_F(Layers, AWallFlagHidesWallsOnlyAndKindsWithoutAColumnNeverHide) {
  m.b->attr = m.f->attr = m.s->attr = m.w1->attr = 3;
  LayerTable[3].kinds[kColumnWall] = 0;
  EXPECT_EQ(0, IsKindOnLayer(m.w1));
  EXPECT_EQ(1, IsKindOnLayer(m.w2)) << "on layer 0";
  EXPECT_EQ(1, IsKindOnLayer(m.s));
  EXPECT_EQ(1, IsKindOnLayer(m.b));
  LayerTable[3].state = 0;
  memset(LayerTable[3].kinds, 0, sizeof LayerTable[3].kinds);
  EXPECT_EQ(0, IsKindOnLayer(m.s));
  EXPECT_EQ(1, IsKindOnLayer(m.b)) << "a building is never hidden by its layer";
  EXPECT_EQ(1, IsKindOnLayer(m.f)) << "nor a floor";
  EXPECT_EQ(1, IsKindOnLayer(m.sp)) << "nor a polygon";
  EXPECT_EQ(0, IsKindOnLayer(nullptr));
}

TEST_F(Layers, TerrainHiddenByItsLayer) {
  TRRN* t = NewTerrain();
  t->kind = kKindTrrn;
  t->attr = 5;
  EXPECT_EQ(0, TerrainHiddenByLayer(t));
  LayerTable[5].kinds[kColumnTerrain] = 0;
  EXPECT_EQ(1, TerrainHiddenByLayer(t));
  EXPECT_EQ(1, TerrainHiddenByLayer(nullptr));
  FreeNodeByKind(t);
}

TEST_F(Layers, WhichLayersHoldWhichKinds) {
  m.w1->attr = 3;
  m.k->attr = 9;
  struct Case {
    int layer, kind, want;
  } cases[] = {{3, kKindWall, 1}, {0, kKindWall, 1}, {4, kKindWall, 0}, {3, kKindSlab, 0},
               {0, kKindSlab, 1}, {9, kKindCnstr, 1}, {0, kKindCnstr, 0}, {3, kKindRoof, 0},
               {0, kKindRoof, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.want, IsLayerKindUsed(c.layer, c.kind)) << c.layer << " " << c.kind;
}

TEST_F(Layers, TheSelectedAndHiddenElementsMoveToTheCurrentLayer) {
  m.Select({m.w2, m.s3, m.q1});
  m.r->state |= kStateHidden;
  const uint8_t q1Flags = m.q1->attr;
  CurLayer = 12;
  LayerTable[12].kinds[kColumnWall] = 0;
  MoveSelectionToLayer();
  EXPECT_EQ(12, m.w2->attr);
  EXPECT_EQ(12, m.s3->attr);
  EXPECT_EQ(12, m.r->attr);
  EXPECT_EQ(0, m.w1->attr);
  EXPECT_EQ(0, m.s->attr);
  EXPECT_EQ(q1Flags, m.q1->attr) << "a polygon's flags are not a layer";
  EXPECT_NE(0, m.q1->drawFlags & kDrawLayerHidden) << "the wall is hidden on its new layer";
  EXPECT_EQ(0, m.u1->drawFlags & kDrawLayerHidden);
}

TEST_F(Layers, EachToolGroupBringsBackItsColumnsLayer) {
  SetLayerForTool(4391);  // slab group
  EXPECT_EQ(0, CurLayer);
  Type("7");
  EXPECT_EQ(6, CurLayer);
  EXPECT_EQ(6, LayerColumnLayer[kColumnSlab]);
  SetLayerForTool(4392);  // wall group
  EXPECT_EQ(1, CurLayer);
  EXPECT_EQ(6, LayerColumnLayer[kColumnSlab]) << "the slab column keeps its layer";
  SetLayerForTool(4391);
  EXPECT_EQ(6, CurLayer);
  SetLayerForTool(4387);  // selection: no column of its own
  EXPECT_EQ(kColumnSlab, LayerActiveColumn);
  EXPECT_EQ(6, CurLayer);
  struct Case {
    int group, subTool, column;
  } cases[] = {{4388, 0, kColumnTerrain}, {4393, 0, kColumnRoof},  {4395, 0, kColumnObject},
               {4399, 0, kColumnObject},  {4396, 0, kColumnCnstr}, {4396, 4518, kColumnCvrtx},
               {4389, 0, kColumnCvrtx},   {4400, 0, kColumnCvrtx}};
  for (const Case& c : cases) {
    CurSubTool = c.subTool;
    SetLayerForTool(c.group);
    EXPECT_EQ(c.column, LayerActiveColumn) << c.group;
    EXPECT_EQ(LayerColumnLayer[c.column], CurLayer) << c.group;
  }
}

TEST_F(Layers, TheLayerFieldsInputsAndTexts) {
  struct Case {
    const char* typed;
    int layer;
    std::string shown;
  } cases[] = {{"1", 0, "  1"}, {"0", 255, "256"}, {"257", 0, "  1"}, {"256", 255, "256"},
               {" 12", 11, " 12"}, {"-1", 254, "255"}, {"x", 254, "255"}};
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(c.layer, CurLayer) << c.typed;
    EXPECT_EQ(c.layer, LayerColumnLayer[LayerActiveColumn]) << c.typed;
    EXPECT_EQ(c.shown, FieldText(kNotifyGetText)) << c.typed;
  }
  EXPECT_EQ("999", FieldText(kNotifyWidestText));
}

TEST_F(Layers, ALayerPastTheUsedCountRaisesItAndHasNoName) {
  LayerUsedCount = 10;
  Type("5");
  EXPECT_EQ(10, LayerUsedCount);
  EXPECT_STREQ("Layer5", LayerTable[4].name);
  Type("20");
  EXPECT_EQ(19, CurLayer);
  EXPECT_EQ(20, LayerUsedCount);
  EXPECT_STREQ("", LayerTable[19].name);
}

TEST_F(Layers, TheNameCombosProtocol) {
  CurLayer = 4;
  ComboRequest rq = Combo(kNotifyComboGet, -1);
  EXPECT_EQ(4, rq.index);
  EXPECT_STREQ("Layer5", rq.text);
  EXPECT_EQ(0, rq.status);
  EXPECT_EQ(1, Combo(kNotifyComboGet, 300).status);

  // a new name for a named layer replaces it in place
  rq = Combo(kNotifyComboAdd, 0, "Walls");
  EXPECT_EQ(4, rq.otherIndex);
  EXPECT_EQ(4, rq.index);
  EXPECT_STREQ("Walls", LayerTable[4].name);
  EXPECT_EQ(-1, Combo(kNotifyComboAdd, 0, nullptr).index) << "no text, no change";

  // a layer without a name takes the place after the nearest named layer below it
  LayerTable[2].name[0] = 0;
  LayerTable[3].name[0] = 0;
  CurLayer = 3;
  rq = Combo(kNotifyComboAdd, 0, "Roofs");
  EXPECT_EQ(-1, rq.otherIndex);
  EXPECT_EQ(2, rq.index);  // Layer2 has position 1
  EXPECT_EQ(2, LayerTable[3].listPos);
  EXPECT_EQ(5, LayerTable[4].listPos) << "the named layers above move on";
  EXPECT_EQ(256, LayerTable[255].listPos);

  // choosing an entry by its place, an unknown place gives the last layer
  Dyn_Layer(kItemLayerCombo, kNotifyComboSelected, 5);
  EXPECT_EQ(4, CurLayer);
  Dyn_Layer(kItemLayerCombo, kNotifyComboSelected, 3);
  EXPECT_EQ(255, CurLayer) << "no layer has place 3 now";
  EXPECT_EQ(255, LayerColumnLayer[LayerActiveColumn]);

  Combo(kNotifyComboExists, 7);
  EXPECT_EQ(7, CurLayer);

  Combo(kNotifyComboDelete, 5);
  EXPECT_STREQ("", LayerTable[4].name);
  EXPECT_EQ(255, LayerUsedCount);
  Combo(kNotifyComboDelete, 3);
  EXPECT_EQ(255, LayerUsedCount) << "no layer at that place";

  int32_t lines = 0;
  Dyn_Layer(kItemLayerCombo, kNotifyComboLines, (intptr_t)&lines);
  EXPECT_EQ(6, lines);
}

}  // namespace
