// The free-form panels' item procedure: typed counts, tolerances, axes, angles and directions
// with the values they store and the texts the fields then show, the refusals (counts below 1
// raised, unreadable texts leaving the old value, a tolerance at or below 0.0001 refused with
// its message), the widest samples, the axis presses that replace the whole vector, and the
// flags that follow every press and release; and the commit item while a face is edited, which
// puts the face back as the polygon it was made from (a constructor polygon again when it was
// one) in one undo step that gives back the face as it was.
#include <gtest/gtest.h>

#include <string>

#include "interaction/interaction.h"
#include "model/element_tree.h"
#include "panels/panels.h"
#include "surfaces/surfaces.h"
#include "tests/model/model_test_env.h"
#include "tests/model/undo_fixture.h"
#include "tests/support/test_support.h"
#include "tests/surfaces/surface_samples.h"
#include "tools/surface_tools.h"

namespace {

std::string PanelStrings() {
  std::string s = model_test::StringSource();
  s += "9432 \"Surface tolerance\"\n9433 \"The surface tolerance must be greater than 0.0001.\"\n";
  return s;
}
class PanelEnvironment : public model_test::Environment {
 public:
  PanelEnvironment() : model_test::Environment(PanelStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new PanelEnvironment);

class SurfacePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurProc = nullptr;
    SurfacePanel = SurfacePanelSettings{4, 4, {4, 4}, 1, 0, 0, 0.01, 0, 0, {0, 0, 1}, {0, 0, 1}};
    DefaultTessTolerance = SavedTessTolerance = 0.01;
  }
  void TearDown() override { DefaultTessTolerance = SavedTessTolerance = 0.01; }
  std::string Typed(int id, const char* typed) {
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", typed);
    Dyn_Grid(id, kNotifySetText, (intptr_t)text);
    Dyn_Grid(id, kNotifyGetText, (intptr_t)text);
    return text;
  }
};

TEST_F(SurfacePanelTest, TypedValuesAndTheTextsShown) {
  struct {
    int id;
    const char* typed;
    const char* shown;
  } cases[] = {
      {kItemSurfCountU, "7", "  7"},       {kItemSurfCountU, "0", "  1"},
      {kItemSurfCountU, "-5", "  1"},      {kItemSurfCountU, "abc", "  1"},
      {kItemSurfCountV, "12", " 12"},      {kItemSurfCountA, "3", "  3"},
      {kItemSurfCountB, "-1", "  1"},      {kItemSurfTolerance, "0.05", "0.050"},
      {kItemSurfTolerance, "0.0001", "0.050"}, {kItemSurfTolerance, "-2", "0.050"},
      {kItemSurfTolerance, "x", "0.050"},  {kItemSurfTolerance, "0.00011", "0.000"},
      {5193, "2.5", "  2.500"},            {5195, "-1", " -1.000"},
      {kItemSurfRevAngle, "90", "90.00"},  {kItemSurfHelixHeight, "3.25", "  3.250"},
      {5206, "0.5", "  0.500"},
  };
  BoxRecorder boxes;
  for (auto& c : cases) EXPECT_EQ(c.shown, Typed(c.id, c.typed)) << c.id << " " << c.typed;
  EXPECT_EQ(2u, boxes.boxes.size()) << "the two tolerances at or below 0.0001";
  EXPECT_EQ(1, SurfacePanel.countU);
  EXPECT_EQ(12, SurfacePanel.countV);
  EXPECT_EQ(3, SurfacePanel.counts[0]);
  EXPECT_EQ(1, SurfacePanel.counts[1]);
  EXPECT_DOUBLE_EQ(0.00011, DefaultTessTolerance);
  EXPECT_DOUBLE_EQ(0.00011, SavedTessTolerance);
  EXPECT_DOUBLE_EQ(0.00011, SurfacePanel.tessTolerance);
  EXPECT_EQ(2.5, SurfacePanel.revAxis.x);
  EXPECT_EQ(-1, SurfacePanel.revAxis.z);
  EXPECT_EQ(90, SurfacePanel.revAngle);
  EXPECT_EQ(3.25, SurfacePanel.revHelixHeight);
  EXPECT_EQ(0.5, SurfacePanel.projDirection.y);
}

TEST_F(SurfacePanelTest, ATooSmallToleranceIsRefusedWithItsMessage) {
  BoxRecorder boxes;
  EXPECT_EQ("0.010", Typed(kItemSurfTolerance, "0.0001"));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Surface tolerance", boxes.boxes[0].caption);
  EXPECT_EQ("The surface tolerance must be greater than 0.0001.", boxes.boxes[0].text);
  EXPECT_EQ("0.010", Typed(kItemSurfTolerance, "not a number"));
  EXPECT_EQ(1u, boxes.boxes.size()) << "an unreadable text only keeps the old value";
  EXPECT_DOUBLE_EQ(0.01, DefaultTessTolerance);
}

TEST_F(SurfacePanelTest, WidestSamples) {
  struct {
    int id;
    const char* widest;
  } cases[] = {{kItemSurfCountU, " 99"}, {kItemSurfCountB, " 99"}, {kItemSurfTolerance, "1.999"},
               {kItemSurfRevAngle, "-359.99"}, {5194, "-9999.990"}, {5207, "-9999.990"},
               {kItemSurfHelixHeight, "-9999.990"}};
  for (auto& c : cases) {
    char text[kValueTextSize] = "";
    Dyn_Grid(c.id, kNotifyWidestText, (intptr_t)text);
    EXPECT_STREQ(c.widest, text) << c.id;
  }
}

TEST_F(SurfacePanelTest, AxisPressesReplaceTheWholeVector) {
  SurfacePanel.revAxis = Vec3{3, 4, 5};
  SurfacePanel.projDirection = Vec3{3, 4, 5};
  struct {
    int id;
    Vec3 rev, proj;
  } cases[] = {{5191, {0, 1, 0}, {3, 4, 5}}, {5190, {1, 0, 0}, {3, 4, 5}},
               {5204, {1, 0, 0}, {0, 0, 1}}, {5202, {1, 0, 0}, {1, 0, 0}},
               {5192, {0, 0, 1}, {1, 0, 0}}, {5203, {0, 0, 1}, {0, 1, 0}}};
  for (auto& c : cases) {
    EXPECT_EQ(c.id, Dyn_Grid(c.id, kNotifyPressed, 0));
    EXPECT_TRUE(VecEqual(&SurfacePanel.revAxis, &c.rev)) << c.id;
    EXPECT_TRUE(VecEqual(&SurfacePanel.projDirection, &c.proj)) << c.id;
  }
}

TEST_F(SurfacePanelTest, FlagsFollowEveryPressAndRelease) {
  const int notifications[] = {kNotifyPressed, kNotifyReleased, kNotifyKeyPressed,
                               kNotifyKeyReleased};
  uint8_t a = SurfacePanel.flagA, b = SurfacePanel.flagB;
  for (int n : notifications) {
    Dyn_Grid(kItemSurfFlagA, n, 0);
    Dyn_Grid(kItemSurfFlagB, n, 0);
    a = (uint8_t)(1 - a);
    b = (uint8_t)(1 - b);
    EXPECT_EQ(a, SurfacePanel.flagA) << n;
    EXPECT_EQ(b, SurfacePanel.flagB) << n;
    Dyn_Grid(kItemSurfProjFromPanel, n, 0);
    EXPECT_EQ(n == kNotifyPressed || n == kNotifyKeyPressed ? 1 : 0, SurfacePanel.projFromPanel)
        << n;
  }
  EXPECT_EQ(0, Dyn_Grid(kItemSurfFlagA, 7, 0)) << "other notifications are ignored";
  EXPECT_EQ(a, SurfacePanel.flagA);
}

// ---- the commit item while a face is edited ----------------------------------------------------

class SurfaceCommitTest : public undo_test::UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    CurProc = nullptr;
    CurConstr = 0;
    ConstrActive = 0;
    SurfacePanel = SurfacePanelSettings{4, 4, {4, 4}, 1, 0, 0, 0.01, 0, 0, {0, 0, 1}, {0, 0, 1}};
    DefaultTessTolerance = SavedTessTolerance = 0.01;
  }
  void TearDown() override {
    CurProc = nullptr;
    CurConstr = NextConstr = 0;
    ConstrActive = 0;
    SetCurSurfacePoly(nullptr);
    EditSurfPoly = nullptr;
    EditPatches = nullptr;
    SurfEditMode = 0;
    DefaultTessTolerance = SavedTessTolerance = 0.01;
    UndoFixture::TearDown();
  }
  // A face of one object under ModelHead: a sheet of 2 x 1 cells over a flat rectangle; made
  // from a constructor polygon, the polygon's constructor bit waits in its draw flags.
  POLY* SurfaceFace(bool fromConstructor) {
    POLY* p = model_test::MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 1.5, 0}, {0, 1.5, 0}});
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    p->attr |= kPolyClosed;
    if (fromConstructor) p->drawFlags |= kDrawKeptCnstr;
    AppendDepthList(p);
    OBJCT* object = NewObject();
    AdoptPolys(object, p);
    LinkChild(&ModelHead, object);
    SurfacePatch* sheet = surface_samples::SheetPatch(2, 1, Vec3{0, 0, 0});
    sheet->poly = p;
    EXPECT_TRUE(SetSurfacePatches(p, sheet));
    CloseUndoStep();
    return p;
  }
  // The modification tool started on the face and the face taken into the edit by a click.
  void StartEdit(POLY* face) {
    SetCurSurfacePoly(face);
    CurConstr = NextConstr = kToolModSurf;
    CurProc = ModSurf;
    ASSERT_EQ(1, ModSurf(INI, 0));
    ConstrActive = 1;
    ASSERT_EQ(1, ModSurf(DEF, kClickLeft));
    ASSERT_EQ(face, EditSurfPoly);
    ASSERT_NE(nullptr, EditPatches);
  }
  static POLY* PolygonOf(Node* object) {
    POLY** chain = PolyChainOf(object);
    return chain ? *chain : nullptr;
  }
  static bool CarriesPatches(const POLY* p) { return p && p->surface && p->surface->patches; }
};

// The commit item drops the edited face's surface: a copy of the polygon without it takes the
// face's place, a constructor polygon again when the face was made from one; kept with the
// right button instead, the edited face keeps that bit aside. Either way the face itself, held
// for undo, keeps its flags, and undo gives it back with its surface.
TEST_F(SurfaceCommitTest, TheCommitItemPutsTheFaceBackAsThePolygonItWasMadeFrom) {
  struct Case {
    const char* what;
    bool fromConstructor, commitItem;
    uint8_t constructorBit;
    uint16_t keptBit;
    bool surface;
  } cases[] = {
      {"a constructor polygon's face dropped", true, true, kPolyCnstr, 0, false},
      {"a plain face dropped", false, true, 0, 0, false},
      {"a constructor polygon's face kept", true, false, 0, kDrawKeptCnstr, true},
      {"a plain face kept", false, false, 0, 0, true},
  };
  for (const Case& c : cases) {
    POLY* face = SurfaceFace(c.fromConstructor);
    Node* object = GetFather(face);
    const uint8_t attr = face->attr;
    const uint16_t drawFlags = face->drawFlags;
    StartEdit(face);
    const int steps = Undo.steps;
    if (c.commitItem)
      EXPECT_EQ(kItemSurfCommit, Dyn_Grid(kItemSurfCommit, kNotifyPressed, 0)) << c.what;
    else
      EndRubber(1);
    EXPECT_EQ(0, ConstrActive) << c.what;
    EXPECT_EQ(nullptr, EditPatches) << c.what;
    POLY* now = PolygonOf(object);
    ASSERT_NE(nullptr, now) << c.what;
    EXPECT_NE(face, now) << c.what;
    EXPECT_EQ(c.constructorBit, now->attr & kPolyCnstr) << c.what;
    EXPECT_EQ(c.keptBit, now->drawFlags & kDrawKeptCnstr) << c.what;
    EXPECT_EQ(c.surface, CarriesPatches(now)) << c.what;
    EXPECT_EQ(4, now->count) << c.what;
    EXPECT_EQ(attr, face->attr) << c.what << ": the face held for undo";
    EXPECT_EQ(drawFlags, face->drawFlags) << c.what << ": the face held for undo";
    EXPECT_EQ(steps + 1, Undo.steps) << c.what;
    UndoStep();
    EXPECT_EQ(face, PolygonOf(object)) << c.what;
    EXPECT_TRUE(CarriesPatches(face)) << c.what;
    EXPECT_EQ(attr, face->attr) << c.what;
    EXPECT_EQ(drawFlags, face->drawFlags) << c.what;
  }
}

}  // namespace
