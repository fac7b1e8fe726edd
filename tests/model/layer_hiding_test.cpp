// Hiding by layer: the polygons of elements whose layer does not show their kind are marked
// hidden and shown back when the layer shows them again; the selection counts follow; the
// current slab, the current and last selected polygons, the active list and the snap hit let
// go of what was hidden.
#include "tests/model/select_fixture.h"

using namespace select_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const uint8_t kWallLayer = 3, kSlabLayer = 4;

class LayerHiding : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    ResetLayers();
    m.w1->attr = m.w2->attr = kWallLayer;
    m.s->attr = m.s2->attr = kSlabLayer;
  }
  void TearDown() override {
    ResetLayers();
    SelectTest::TearDown();
  }
  // The polygons hidden by their layer, in model order.
  std::string Hidden() const {
    std::string out;
    for (const auto& e : m.names) {
      if (NodeKind(e.first) != kKindPoly) continue;
      if (!(static_cast<POLY*>(e.first)->drawFlags & kDrawLayerHidden)) continue;
      if (!out.empty()) out += " ";
      out += e.second;
    }
    return out;
  }
};

int KindIndex(int kind) {
  for (int i = 0; i < kLayerKindCount; ++i)
    if (kLayerKinds[i] == kind) return i;
  return -1;
}

TEST_F(LayerHiding, KindsHiddenAndShownBack) {
  struct Case {
    uint8_t layer;
    int kind;       // the per-kind byte cleared, or -1: the whole layer off
    std::string hidden;
    int all;        // selected polygons counted afterwards
    int hiddenCount;
  };
  const Case cases[] = {
      {kWallLayer, kKindWall, "p1 p2 q1", 3, 3},
      {kWallLayer, kKindSlab, "", 4, 0},  // the wall layer hides slabs, it holds none
      {kSlabLayer, kKindSlab, "sp t1", 3, 2},
      {kSlabLayer, -1, "sp t1", 3, 2},
      {0, kKindRoof, "", 4, 0},  // the roof is on another layer
      {0, kKindCnstr, "k1", 3, 1},
  };
  m.r->attr = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hidden);
    DeselectAll();
    m.Select({m.p1, m.sp, m.k1, m.u1});
    ResetLayers();
    if (c.kind < 0)
      LayerTable[c.layer].state = 0;
    else
      LayerTable[c.layer].kinds[KindIndex(c.kind)] = 0;
    ApplyLayerHiding(nullptr);
    EXPECT_EQ(c.hidden, Hidden());
    EXPECT_EQ(c.all, CountSelAll());
    int32_t counts[3];
    GetSelCounts(counts, nullptr);
    EXPECT_EQ(c.hiddenCount, counts[2]);
    ResetLayers();
    ApplyLayerHiding(nullptr);
    EXPECT_EQ("", Hidden());
    EXPECT_EQ(4, CountSelAll());
  }
}

TEST_F(LayerHiding, RoofAndItsHole) {
  m.r->attr = 5;
  LayerTable[5].kinds[KindIndex(kKindRoof)] = 0;
  ApplyLayerHiding(m.s);
  EXPECT_EQ("r1 rh", Hidden());
  EXPECT_EQ("Building -  Floor -  Slab -", std::string(InfoCurrentText));
}

TEST_F(LayerHiding, CurrentSlabGoesAndStaysGone) {
  CurBuild = m.b;
  CurFloor = m.f;
  CurSlab = m.s;
  m.f->curSlab = m.s;
  LayerTable[kSlabLayer].kinds[KindIndex(kKindSlab)] = 0;
  ApplyLayerHiding(nullptr);
  EXPECT_EQ(nullptr, CurSlab);
  EXPECT_EQ(nullptr, m.f->curSlab);
  EXPECT_EQ(m.f, CurFloor);
  ResetLayers();
  ApplyLayerHiding(nullptr);
  EXPECT_EQ(nullptr, CurSlab);
}

TEST_F(LayerHiding, HiddenPolygonsLeaveThePointersAndTheActiveList) {
  SetActive(m.q1);
  m.q1->state |= kStateActive;
  PushActive(m.t1);
  m.t1->state |= kStateActive;
  LastSelPoly = m.p1;
  Snap(m.p2, 0, false);
  ActiveCell = ActiveHead;
  LayerTable[kWallLayer].kinds[KindIndex(kKindWall)] = 0;
  ApplyLayerHiding(nullptr);
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(nullptr, LastSelPoly);
  EXPECT_EQ(nullptr, FindLink(ActiveHead, m.q1));
  EXPECT_EQ(0, m.q1->state & kStateActive);
  EXPECT_NE(nullptr, FindLink(ActiveHead, m.t1));
  EXPECT_EQ(nullptr, ActiveCell);
  EXPECT_EQ(kGravityNone, GravityHit.kind);
  EXPECT_EQ("0 0 3", std::string(InfoSelectionText));
}

TEST_F(LayerHiding, HiddenPolygonsCannotBePicked) {
  LayerTable[kWallLayer].kinds[KindIndex(kKindWall)] = 0;
  ApplyLayerHiding(nullptr);
  SelectAll(0);
  EXPECT_EQ("b f s sp w1 w2 r r1 rh s2 t1 f2 s3 u1 k k1", m.Selection());
  DeselectAll();
  Snap(m.p1, 0, false);
  SelectAtCursor(nullptr);
  EXPECT_EQ("", m.Selection());
}

}  // namespace
