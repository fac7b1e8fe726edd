// KX_TEST_USES_DISPLAY
// The path sweep and the revolution driven by real mouse messages through their sub tools of
// the object group: a profile drawn with the polygon input, a path picked with a right click
// (reversed to start on the profile) and the next click building the element, with the path
// left as a constructor and the drawing methods given back; the planar profile input started
// by item 4967; a revolution whose centre, direction and angle are clicked, with its rotation
// handle drawn; and an escape that leaves nothing behind.
#include "tests/interaction/view_tool_env.h"

#include "tools/tools.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;
using namespace view_tool_test;

namespace {

std::string SweepViewStrings() {
  std::string s = view_tool_test::StringSource();
  for (int n = 8015; n <= 8028; ++n) AddPlaceholderText(&s, n);
  for (int n : {9442, 9443}) AddPlaceholderText(&s, n);
  return s;
}
class SweepViewEnvironment : public model_test::Environment {
 public:
  SweepViewEnvironment() : model_test::Environment(SweepViewStrings()) {}
};
::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new SweepViewEnvironment);

const int kSubSweepObject = 4488, kSubRevolutionObject = 4489;

class SweepView : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    SetSweepTools();
    keptCapEnds = CapEnds;
    CapEnds = 1;
    PlanarProfileInput = 0;
    PolySideCount = 4;
    PressPanelItem(kSubTypePoly);
    RevSettings = RevolutionSettings{{0, 0, 0}, {0, 0, 1}, 0, 0, 0};
    for (int id : {kItemRevCentreGiven, kItemRevDirectionGiven, kItemRevAngleGiven})
      ReleasePanelItem(id);
  }
  void TearDown() override {
    CapEnds = keptCapEnds;
    PlanarProfileInput = 0;
    ReleasePanelItem(kSubTypePoly);
    for (int code : {kToolSweep, kToolRevolution, kToolGirder}) SetToolProc(code, nullptr);
    ViewToolTest::TearDown();
  }
  // The closed square profile drawn with the polygon input after the tool's first click, the
  // last corner with the right button.
  void DrawProfile() {
    PressPanelItem(kItemClosePoly);
    Click(20, 20);  // starts the tool, which waits for the input's first click
    for (auto p : {std::make_pair(20, 20), {40, 20}, {40, 40}}) Click(p.first, p.second);
    RightClick(20, 40);
    ReleasePanelItem(kItemClosePoly);
  }
  // A constructor polyline in the model.
  static POLY* CnstrLine(std::initializer_list<Vec3> points) {
    POLY* p = NewPoly();
    EdgeCursor cells = StartEdges(p);
    for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
    PlaneEq eq = {0, 1, 0, -20};
    SetPolyPlaneEq(p, &eq);
    ProjectPolygon(p);
    AdoptPolyAsCnstr(p, 1);
    return p;
  }
  static std::vector<Node*> Objects() { return NodesOfKind(&ModelHead, kKindObjct); }
  int keptCapEnds = 1;
};

TEST_F(SweepView, APickedPathIsSweptAtTheNextClickAndKeptAsAConstructor) {
  POLY* path = CnstrLine({{20, 20, 30}, {20, 20, 0}});  // ends on the profile: reversed
  Choose(MainOBJECT, kMainObject, SubOBJECT, kSubSweepObject);
  ASSERT_EQ(kToolSweep, NextConstr);
  DrawProfile();
  ASSERT_EQ(kToolSweep, CurConstr) << "the profile is handed back to the sweep";
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_NE(0, GetPanelItemState(kSubTypeVertical)) << "the path is a plain polyline";
  GravityHit = GravityRecord{kGravityEdge, path, path->edges->point, nullptr};
  RightClick(150, 100);
  ClearGravity();
  ASSERT_NE(nullptr, SweepPickedPath());
  EXPECT_EQ(kPromptSweep + 3, AskRubber(HLP));
  EXPECT_EQ(0, SweepPickedPath()->edges->point->pos.z) << "the path starts on the profile";
  Click(150, 100);
  EXPECT_EQ(0, ConstrActive);
  std::vector<Node*> objects = Objects();
  ASSERT_EQ(1u, objects.size());
  std::vector<POLY*> faces = PolysOf(objects[0]);
  EXPECT_EQ(6u, faces.size()) << "four sides and both end faces";
  double top = 0;
  for (POLY* p : faces)
    for (EDGE* e = p->edges; e; e = e->next) top = fmax(top, e->point->pos.z);
  EXPECT_NEAR(30, top, 1e-9);
  // the picked polygon is left alone, a copy of it is the new path constructor
  EXPECT_EQ(30, path->edges->point->pos.z);
  std::vector<Node*> cnstrs = NodesOfKind(&CnstrHead, kKindCnstr);
  EXPECT_EQ(2u, cnstrs.size());
  EXPECT_EQ(0, GetPanelItemState(kSubTypeVertical));
  EXPECT_NE(0, GetPanelItemState(kSubTypePoly)) << "the drawing method of the start is back";
}

TEST_F(SweepView, ThePlanarProfileInputIsStartedByItsItemAndAnEscapeLeavesNothing) {
  int polys = LiveCounters[kCountPoly], points = LiveCounters[kCountVrtx];
  Dyn_Trsurf(kItemSweepPlanar, kNotifyPressed, 0);
  Choose(MainOBJECT, kMainObject, SubOBJECT, kSubSweepObject);
  Click(20, 20);
  EXPECT_EQ(50, CurConstr) << "the planar polygon input";
  ASSERT_NE(nullptr, RubberStack);
  EXPECT_EQ(kToolSweep, RubberStack->curConstr);
  ViewRubberMessage(kViewMsgEscRubber, 0, 0);
  Pump();
  ViewRubberMessage(kViewMsgEscRubber, 0, 0);
  Pump();
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, ModelHead.child);
  EXPECT_EQ(polys, LiveCounters[kCountPoly]);
  EXPECT_EQ(points, LiveCounters[kCountVrtx]);
  Dyn_Trsurf(kItemSweepPlanar, 1, 0);
}

TEST_F(SweepView, ARevolutionWithCentreDirectionAndAngleClickedBuildsHalfATurn) {
  Choose(MainOBJECT, kMainObject, SubOBJECT, kSubRevolutionObject);
  ASSERT_EQ(kToolRevolution, NextConstr);
  DrawProfile();
  ASSERT_EQ(kToolRevolution, CurConstr);
  EXPECT_EQ(3, RubberState);
  Click(0, 0);     // the centre
  Move(0, 60);     // the direction follows the cursor: along y
  EXPECT_NEAR(1, RevDrawnAxis.direction.y, 1e-12);
  Click(0, 60);
  EXPECT_EQ(5, RubberState);
  Move(-50, 30);   // half a turn about the y axis
  EXPECT_NEAR(3.14159265358979, RevSettings.angle, 1e-9);
  Click(-50, 30);  // finishes
  EXPECT_EQ(0, ConstrActive);
  std::vector<Node*> objects = Objects();
  ASSERT_EQ(1u, objects.size());
  EXPECT_EQ(10u, PolysOf(objects[0]).size()) << "two steps of four sides and two caps";
  double lowest = 0;
  for (POLY* p : PolysOf(objects[0]))
    for (EDGE* e = p->edges; e; e = e->next) lowest = fmin(lowest, e->point->pos.x);
  EXPECT_NEAR(-40, lowest, 1e-9);
  EXPECT_NE(0, GetPanelItemState(kSubTypePoly));
  EXPECT_EQ(0, GetPanelItemState(kSubTypeCentre));
}

}  // namespace
