// The view services the selection uses: projecting points and polygons for the current view
// generation, the polygon under the cursor, erasing a polygon, and the layer table's answer
// whether an element's kind is shown.
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// Screen = 2 * model + (10, 20, 0).
const Matrix4 kScaleMove = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {10, 20, 0, 1}}};
const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

class ViewServices : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SetViewMatrix(&kScaleMove);
  }
  void TearDown() override {
    SetViewMatrix(&kIdentity);
    ModelTest::TearDown();
  }
};

TEST_F(ViewServices, ProjectOncePerGeneration) {
  VRTX* v = NewVrtx();
  v->pos = Vec3{1, 2, 3};
  ProjectVertex(v);
  EXPECT_TRUE(Near(Vec3{12, 24, 6}, v->proj));
  EXPECT_EQ(ViewGeneration, v->viewStamp);
  v->pos = Vec3{0, 0, 0};
  ProjectVertex(v);  // the same generation: kept
  EXPECT_TRUE(Near(Vec3{12, 24, 6}, v->proj));
  SetViewMatrix(&kScaleMove);
  ProjectVertex(v);
  EXPECT_TRUE(Near(Vec3{10, 20, 0}, v->proj));
}

TEST_F(ViewServices, GenerationsSkipZero) {
  for (int i = 0; i < 300; ++i) {
    SetViewMatrix(&kScaleMove);
    ASSERT_NE(0, ViewGeneration);
  }
}

TEST_F(ViewServices, PolygonScreenBoxAndModelBox) {
  POLY* p = MakePoly({{0, 0, 1}, {3, 0, 1}, {3, 1, 2}});
  UpdatePolyView(p);
  EXPECT_TRUE(Near(Vec3{10, 20, 2}, p->screenMin));
  EXPECT_TRUE(Near(Vec3{16, 22, 4}, p->screenMax));
  EXPECT_TRUE(Near(Vec3{0, 0, 1}, p->boxMin));
  EXPECT_TRUE(Near(Vec3{3, 1, 2}, p->boxMax));
  // a new view projects again; the model box stays unless the stamp was 0
  p->edges->point->pos = Vec3{-1, 0, 1};
  SetViewMatrix(&kScaleMove);
  UpdatePolyView(p);
  EXPECT_TRUE(Near(Vec3{8, 20, 2}, p->screenMin));
  EXPECT_TRUE(Near(Vec3{0, 0, 1}, p->boxMin));
  p->viewStamp = 0;
  UpdatePolyView(p);
  EXPECT_TRUE(Near(Vec3{-1, 0, 1}, p->boxMin));
}

TEST_F(ViewServices, PolyUnderCursor) {
  POLY* a = MakePoly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  POLY* b = MakePoly({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}});
  a->attr = b->attr = kPolyClosed;
  AppendLinkUnique(&DepthListHead, a);
  // the working plane lists a before b
  LINK second = {nullptr, b, 0};
  LINK first = {&second, a, 0};
  PLANE working = {};
  working.eq = PlaneEq{0, 0, 1, 0};
  working.members = &first;
  PLANE* keptPlane = CurPlane;
  CurPlane = &working;
  struct Case {
    Vec2 cursor;
    POLY* passed;  // hidden, not shown or active
    uint8_t state;
    POLY* expected;
  };
  const Case cases[] = {
      {{11, 21}, nullptr, 0, a},               // model (0.5, 0.5)
      {{13, 23}, nullptr, 0, a},               // in both: the first of the plane's list
      {{13, 23}, a, kStateHidden, b},          // a hidden polygon is passed over
      {{13, 23}, a, kStateNotShown, b},
      {{13, 23}, a, kStateActive, b},          // so is one being edited
      {{15, 25}, nullptr, 0, b},
      {{14, 24}, nullptr, 0, b},               // a's corner is its border: not inside a
      {{10, 22}, nullptr, 0, nullptr},         // on a's left side
      {{17, 27}, nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    a->state = b->state = 0;
    if (c.passed) c.passed->state = c.state;
    CursorPoint = c.cursor;
    EXPECT_EQ(c.expected, PolyUnderCursor()) << c.cursor.x << "," << c.cursor.y;
  }
  a->state = 0;
  GravityHit = GravityRecord{kGravityEdge, b, b->edges->point, nullptr};
  CursorPoint = Vec2{11, 21};
  EXPECT_EQ(b, PolyUnderCursor());  // the snap comes first
  ClearGravity();
  // plane picking: the last selected polygon, wherever the cursor is
  POLY* keptSel = LastSelPoly;
  LastSelPoly = b;
  PressPanelItem(4002);
  EXPECT_EQ(b, PolyUnderCursor());
  ReleasePanelItem(4002);
  LastSelPoly = keptSel;
  CurPlane = nullptr;
  EXPECT_EQ(nullptr, PolyUnderCursor());  // no working plane
  CurPlane = keptPlane;
  ClearRect = ScreenRect{0, 0, 0, 0};
  EraseDisplayedPoly(a);
  EXPECT_EQ(nullptr, FindLink(DepthListHead, a));
  EXPECT_EQ(10, ClearRect.left);
  EXPECT_EQ(26, ClearRect.bottom);  // the pixel after the far corner included
  FreeLinkList(&DepthListHead);
}

TEST_F(ViewServices, KindsOnLayers) {
  ResetLayers();
  WALL* w = NewWall();
  SLAB* s = NewSlab();
  BUILD* b = NewBuild();
  w->attr = s->attr = b->attr = 7;
  EXPECT_EQ(1, IsKindOnLayer(w));
  LayerTable[7].kinds[1] = 0;  // walls
  EXPECT_EQ(0, IsKindOnLayer(w));
  EXPECT_EQ(1, IsKindOnLayer(s));
  EXPECT_EQ(1, IsKindOnLayer(b));  // a kind without a byte is never hidden by its layer
  LayerTable[7].state = 0;
  EXPECT_EQ(0, IsKindOnLayer(s));
  EXPECT_EQ(1, IsKindOnLayer(b));
  s->attr = 8;
  EXPECT_EQ(1, IsKindOnLayer(s));
  ResetLayers();
}

}  // namespace
