// KX_TEST_USES_DISPLAY
// The Paint tool started by the engine and driven through the view's clicks: every click paints
// the polygon under the cursor and ends the tool, which stays chosen for the next click; each
// click is one undo step that undo and redo give back exactly; a right click takes the
// polygon's colours and paints nothing.
#include "tests/interaction/view_tool_env.h"

#include <string>
#include <vector>

#include "colour/colour.h"
#include "interaction/tool_group_service.h"
#include "interaction/tool_state_service.h"
#include "shell/gravity_service.h"
#include "tools/tools.h"

using namespace view_tool_test;

namespace {

std::string Source() {
  std::string s = StringSource();
  model_test::AddPlaceholderText(&s, 8360);
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(Source()));

const double kGammaOne[3] = {1, 1, 1};

class PaintClicks : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    RecordUndo();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    InitColorTables();
    SetPaintTool();
    SetCurShadeNumber(4);
    SetCurWire(6);
    ResetCurTexMapping();
    slab = NewSlab();
    LinkChild(&ModelHead, slab);
  }
  void TearDown() override {
    if (CurProc == Paint) EndRubber(0);
    CurMainTool = CurSubTool = 0;
    ClearGravity();
    RightButton = 0;
    FreeColorTables();
    SetCurShadeNumber(0);
    SetCurWire(0);
    ViewToolTest::TearDown();
  }
  // A square face of the slab on the base plane with the colours given.
  POLY* Face(double x0, double y0, double side, int shade, int wire) {
    POLY* p = model_test::MakePoly(
        {{x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0}, {x0, y0 + side, 0}});
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    AppendDepthList(p);
    AdoptPolys(slab, p);
    p->shade = (int16_t)shade;
    p->wire = (uint8_t)wire;
    return p;
  }
  // A click of the view on the polygon's first edge, snapped to it.
  void ClickOn(POLY* p, int x, int y, UINT message = WM_LBUTTONDOWN) {
    Move(x, y);
    SetGravityHit(kGravityEdge, p, p, p->edges->point);
    Post(message, 0, MAKELPARAM(x, y));
    ClearGravity();
  }
  // Paint chosen as its button in the selection group chooses it: the next click starts it.
  static void ChoosePaint() {
    CurMainTool = 4387;
    CurSubTool = 4419;
    SetNextCnstr();
  }
  static std::pair<int, int> Colours(const POLY* p) { return {p->shade, p->wire}; }
  SLAB* slab = nullptr;
};

TEST_F(PaintClicks, EachClickPaintsIsOneStepAndTheToolStaysChosen) {
  POLY* a = Face(10, 10, 40, 1, 2);
  POLY* b = Face(80, 10, 40, 3, 5);
  CloseUndoStep();
  const int steps = Undo.steps;
  ChoosePaint();
  ASSERT_EQ(kToolPaint, NextConstr);
  ClickOn(a, 30, 10);
  EXPECT_EQ(std::make_pair(4, 6), Colours(a));
  EXPECT_EQ(std::make_pair(3, 5), Colours(b));
  // the click ended the tool; it is still the chosen one and the next click paints again
  EXPECT_EQ(kToolPaint, NextConstr);
  SetCurShadeNumber(7);
  SetCurWire(8);
  ClickOn(b, 100, 10);
  EXPECT_EQ(kToolPaint, NextConstr);
  EXPECT_EQ(std::make_pair(7, 8), Colours(b));
  EXPECT_EQ(std::make_pair(4, 6), Colours(a));
  EXPECT_EQ(steps + 2, Undo.steps);
  // undo takes back one click at a time, redo gives each back exactly
  UndoStep();
  EXPECT_EQ(std::make_pair(3, 5), Colours(b));
  EXPECT_EQ(std::make_pair(4, 6), Colours(a));
  UndoStep();
  EXPECT_EQ(std::make_pair(1, 2), Colours(a));
  RedoStep();
  RedoStep();
  EXPECT_EQ(std::make_pair(4, 6), Colours(a));
  EXPECT_EQ(std::make_pair(7, 8), Colours(b));
}

TEST_F(PaintClicks, ARightClickTakesThePolygonsColoursAndPaintsNothing) {
  POLY* a = Face(10, 10, 40, 3, 9);
  CloseUndoStep();
  const int steps = Undo.steps;
  ChoosePaint();
  ClickOn(a, 30, 10, WM_RBUTTONDOWN);
  EXPECT_EQ(3, CurShadeNumber());
  EXPECT_EQ(9, CurWireNumber());
  EXPECT_EQ(std::make_pair(3, 9), Colours(a));
  EXPECT_EQ(steps, Undo.steps);
  EXPECT_EQ(kToolPaint, NextConstr);
}

}  // namespace
