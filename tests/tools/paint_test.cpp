// The Paint tool: its answers to the rubber engine; a click on a hole of a wall face paints the
// face that owns it; the locked mapping parts stay as each polygon had them; a click with no
// polygon under the cursor paints the shown selection in one step that one undo reverts; a
// right click takes the colours and the unlocked mapping parts from the polygon, keeps the
// current shade when the polygon's entry is unused, and beeps on nothing or on a constructor.
#include "tools/tools.h"

#include "colour/colour.h"
#include "interaction/rubber.h"
#include "interaction/tool_state_service.h"
#include "panels/panels.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "tests/model/undo_fixture.h"
#include "tests/panels/panel_config_test.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

using namespace undo_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const double kGammaOne[3] = {1, 1, 1};

// The lock toggles of the texture panel.
const char kSource[] = R"(config id 44 start 0
# the status item that shows the selection
item 4029 toggle
item 5142 toggle
item 5143 toggle
item 5144 toggle
item 5145 toggle
item 5146 toggle
set main
  panel texture id 7050
    row
      button 5142
      button 5143
      button 5144
      button 5145
      button 5146
)";

class PaintTool : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    InitColorTables();
    ASSERT_EQ(kConfigLoaded, panel_test::Load(panel_test::Compile(kSource)));
    SetCurShadeNumber(4);
    SetCurWire(6);
    ResetCurTexMapping();
    ClearGravity();
    RightButton = 0;
    SetCurSurfacePoly(nullptr);
    LastSelPoly = nullptr;
    PressPanelItem(kItemShowSelected);  // the selection is shown
  }
  void TearDown() override {
    ReleasePanelItem(kItemShowSelected);
    InitPanelSystem();
    ClearGravity();
    RightButton = 0;
    LastSelPoly = nullptr;
    FreeColorTables();
    SetCurShadeNumber(0);
    SetCurWire(0);
    ResetCurTexMapping();
    UndoFixture::TearDown();
  }
  // A click of the tool: DEF, as the rubber engine sends it.
  int32_t ClickOn(POLY* snapped, bool right = false) {
    ClearGravity();
    if (snapped) SetGravityHit(kGravityEdge, snapped, snapped, snapped->edges->point);
    RightButton = right ? 1 : 0;
    return Paint(DEF, 0);
  }
  // A wall face with a hole, on a wall under ModelHead.
  void WallWithHole() {
    face = MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}});
    hole = MakePoly({{1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}});
    ASSERT_EQ(0, FitPolyPlane(face, 0));
    AppendDepthList(face);
    hole->attr |= kPolyHole;
    AdoptPolys(face, hole);
    WALL* w = NewWall();
    AdoptPolys(w, face);
    LinkChild(&ModelHead, w);
    face->shade = 1;
    face->wire = 2;
    hole->shade = 1;
    hole->wire = 2;
    CloseUndoStep();
  }
  TexMapping MappingOf(const POLY* p) {
    TexMapping m;
    GetPolyTexMapping(p, &m);
    return m;
  }
  POLY* face = nullptr;
  POLY* hole = nullptr;
};

TEST_F(PaintTool, AnswersTheRubberEngine) {
  EXPECT_EQ(1, Paint(INI, 0));
  EXPECT_EQ(8360, Paint(ASK, HLP));  // the prompt text
  TraceName = nullptr;
  EXPECT_EQ(0, Paint(ASK, TRC));
  EXPECT_STREQ("Paint", TraceName);
  EXPECT_EQ(0, Paint(ASK, DONEBIT));
  for (int32_t msg : {DRW, MOV, TRF, SUB}) EXPECT_EQ(0, Paint(msg, 0)) << msg;
  for (int32_t msg : {END, ESC, RET, KEY}) EXPECT_EQ(1, Paint(msg, 0)) << msg;
  // a click is complete in itself: DEF answers 0 and the engine ends the tool
  EXPECT_EQ(0, ClickOn(nullptr));
  SetPaintTool();
  EXPECT_EQ(&Paint, GetToolProc(kToolPaint));
}

TEST_F(PaintTool, AClickOnAHolePaintsTheFaceThatOwnsItAsOneUndoStep) {
  WallWithHole();
  int steps = Undo.steps;
  EXPECT_EQ(0, ClickOn(hole));
  EXPECT_EQ(4, face->shade);
  EXPECT_EQ(6, face->wire);
  EXPECT_EQ(1, hole->shade);  // the hole itself is not painted
  EXPECT_EQ(steps + 1, Undo.steps);
  UndoStep();
  EXPECT_EQ(1, face->shade);
  EXPECT_EQ(2, face->wire);
  RedoStep();
  EXPECT_EQ(4, face->shade);
}

TEST_F(PaintTool, LockedOffsetsStayAsEachPolygonHadThem) {
  WallWithHole();
  TexMapping own = {{0.5, 0.25, 2, 3, 10}};
  ASSERT_EQ(1, SetPolyTexMapping(face, &own, 0, 0));
  CloseUndoStep();
  TexMapping current = {{7, 8, 4, 5, 45}};
  SetCurTexMapping(&current);
  PressItem(5142);
  PressItem(5143);
  EXPECT_EQ(0x03, PaintMask());
  ClickOn(face);
  TexMapping m = MappingOf(face);
  const double expected[5] = {0.5, 0.25, 4, 5, 45};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(expected[i], m.part[i]) << i;
  UndoStep();
  m = MappingOf(face);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(own.part[i], m.part[i]) << i;
}

TEST_F(PaintTool, WithNothingUnderTheCursorTheShownSelectionIsPaintedInOneStep) {
  WallWithHole();
  POLY* other = MakePoly({{0, 0, 5}, {4, 0, 5}, {4, 3, 5}, {0, 3, 5}});
  ASSERT_EQ(0, FitPolyPlane(other, 0));
  AppendDepthList(other);
  ROOF* r = NewRoof();
  AdoptPolys(r, other);
  LinkChild(&ModelHead, r);
  other->shade = 9;
  for (Node* n : std::initializer_list<Node*>{face, other, r, GetFather(face)})
    n->state |= kStateSelected;
  SetSelDirty();
  CloseUndoStep();
  int steps = Undo.steps;
  ClickOn(nullptr);
  EXPECT_EQ(4, face->shade);
  EXPECT_EQ(4, other->shade);
  EXPECT_EQ(steps + 1, Undo.steps);
  UndoStep();
  EXPECT_EQ(1, face->shade);
  EXPECT_EQ(9, other->shade);
  // nothing selected and nothing under the cursor: nothing happens
  for (Node* n : std::initializer_list<Node*>{face, other, r, GetFather(face)})
    n->state &= (uint8_t)~kStateSelected;
  SetSelDirty();
  steps = Undo.steps;
  ClickOn(nullptr);
  EXPECT_EQ(steps, Undo.steps);
  EXPECT_EQ(1, face->shade);
}

TEST_F(PaintTool, ARightClickTakesTheColoursAndTheUnlockedParts) {
  WallWithHole();
  face->shade = 3;
  face->wire = 9;
  TexMapping own = {{0.5, 0.25, 2, 3, 10}};
  ASSERT_EQ(1, SetPolyTexMapping(face, &own, 0, 0));
  TexMapping current = {{7, 8, 4, 5, 45}};
  SetCurTexMapping(&current);
  PressItem(5144);  // the angle is locked
  CurMainTool = 4392;
  ClickOn(face, true);
  EXPECT_EQ(3, CurShadeNumber());
  EXPECT_EQ(3, BuildDefaults.wallShade);
  EXPECT_EQ(9, CurWireNumber());
  EXPECT_EQ(6, ShadeTable[4].wireIndex);  // the old shade kept the old wire
  const double expected[5] = {0.5, 0.25, 2, 3, 45};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(expected[i], CurTexMapping()->part[i]) << i;
  // a polygon whose shade entry is not in use: the shade stays, the wire is taken
  face->shade = 40;
  face->wire = 11;
  ClickOn(face, true);
  EXPECT_EQ(3, CurShadeNumber());
  EXPECT_EQ(11, CurWireNumber());
  CurMainTool = 0;
}

TEST_F(PaintTool, ARightClickOnNothingOrOnAConstructorBeepsAndChangesNothing) {
  WallWithHole();
  POLY* cnstr = MakePoly({{0, 0, 7}, {1, 0, 7}});
  cnstr->attr |= kPolyCnstr;
  cnstr->shade = 2;
  cnstr->wire = 3;
  for (POLY* target : {(POLY*)nullptr, cnstr}) {
    BoxRecorder boxes;
    ClickOn(target, true);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_TRUE(boxes.boxes[0].beep);
    EXPECT_EQ(4, CurShadeNumber());
    EXPECT_EQ(6, CurWireNumber());
  }
  DeletePoly(cnstr);
}

}  // namespace
