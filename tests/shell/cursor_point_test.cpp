// The cursor point of the view: the point on the working plane pulled onto a vertex by gravity
// with its mark position, no point without a plane, the point of a hit edge nearest to the
// view ray, the plane-foot mark's threshold and the flags of the snap and plane-foot marks.
#include "tests/shell/cursor_fixture.h"

#include "objects/objects.h"

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class CursorPoint3D : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    PressPanelItem(kItemGravityActive);
    ClearGravity();
    SnapMarkShown = FootMarkShown = 0;
  }
  void TearDown() override {
    ComputeCursorPoint = CursorPointFromScreen;
    NextConstr = 0;
    SnapMarkShown = FootMarkShown = 0;
    CursorTest::TearDown();
  }
};

TEST_F(CursorPoint3D, GravityPullsThePointOntoAVertexAndTheMarkShowsWhereItIs) {
  POLY* square = PolyOnPlane({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  InstallCursorPoint();
  ViewCursorRecord cursor = {};
  ComputeCursorPoint(198, 102, &cursor);  // two pixels left of (10, 0), two below
  EXPECT_EQ(1, cursor.valid);
  EXPECT_EQ(square, LastSelPoly);
  EXPECT_EQ(kGravityPoint, GravityHit.kind);
  EXPECT_TRUE(Near(Vec3{10, 0, 0}, cursor.point));
  EXPECT_EQ(200, CurrentCursor.markX);
  EXPECT_EQ(100, CurrentCursor.markY);
  EXPECT_EQ(198, CurrentCursor.mouseX);
  EXPECT_EQ(198, cursor.x) << "the tools get the mouse position";
  EXPECT_EQ(1, SnapMarkShown) << "the ring marks the snapped point";
  // the next move: the hit is re-checked, and away from every edge the point follows the mouse
  ComputeCursorPoint(150, 150, &cursor);
  EXPECT_EQ(kGravityNone, GravityHit.kind);
  EXPECT_TRUE(Near(Vec3{5, 5, 0}, cursor.point));
  EXPECT_EQ(150, CurrentCursor.markX);
  EXPECT_EQ(0, SnapMarkShown);
  EXPECT_EQ(5, CoordInput.values[kCoordX]) << "the read-out follows";
  // on a vertex's own pixel there is no ring
  ComputeCursorPoint(100, 100, &cursor);
  EXPECT_EQ(kGravityPoint, GravityHit.kind);
  EXPECT_EQ(0, SnapMarkShown);
  // with gravity off the point stays under the mouse
  ReleasePanelItem(kItemGravityActive);
  ComputeCursorPoint(198, 102, &cursor);
  EXPECT_TRUE(Near(Vec3{9.8, 0.2, 0}, cursor.point, 1e-9));
}

// The library object under the cursor: the picked polygon's object with a library name, found
// up its fathers; none away from it.
TEST_F(CursorPoint3D, TheLibraryObjectUnderTheCursorIsFoundUpThePickedPolygonsFathers) {
  POLY* square = PolyOnPlane({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  OBJCT* object = NewObject();
  AdoptPolys(object, square);
  LinkChild(&ModelHead, object);
  PutText("chairs", &object->libName);
  PutText("chair", &object->elemName);
  InstallCursorPoint();
  ViewCursorRecord cursor = {};
  ComputeCursorPoint(150, 150, &cursor);
  EXPECT_EQ(square, LastSelPoly);
  EXPECT_EQ(object, GetObjectUnderCursor());
  ComputeCursorPoint(50, 50, &cursor);
  EXPECT_EQ(nullptr, GetObjectUnderCursor()) << "no polygon under the cursor";
  ReleaseText(object->libName);
  object->libName = nullptr;
  ComputeCursorPoint(150, 150, &cursor);
  EXPECT_EQ(nullptr, GetObjectUnderCursor()) << "an object without a library name";
}

TEST_F(CursorPoint3D, WithoutAPlaneThereIsNoPointAndTheZoomToolsShowTheArrow) {
  CurPlane = nullptr;
  NextConstr = 65;
  EXPECT_EQ(0, CursorPointAt(150, 150));
  EXPECT_EQ(0, CursorModelPointValid);
  EXPECT_EQ(ProgramArrowCursor(), ViewCursorShape);
  CurPlane = ground;
  EXPECT_EQ(1, CursorPointAt(150, 150));
  EXPECT_EQ(1, CursorModelPointValid);
}

TEST_F(CursorPoint3D, TheEdgePointNearestToTheViewRay) {
  const Vec3 p0 = {0, 0, 0}, p1 = {10, 0, 0}, up = {0, 0, 5};
  Vec3 out;
  MouseAt(5, 3);
  EXPECT_EQ(1, NearestLinePointToRay(&p0, &p1, &out));
  EXPECT_TRUE(Near(Vec3{5, 0, 0}, out, 1e-9));
  MouseAt(-5, 3);  // the ray passes behind p0: p0 itself
  EXPECT_EQ(1, NearestLinePointToRay(&p0, &p1, &out));
  EXPECT_TRUE(Near(p0, out));
  EXPECT_EQ(0, NearestLinePointToRay(&p0, &up, &out)) << "a line along the ray";

  POLY* polyline = MakePoly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  polyline->attr = 0;
  VRTX* last = polyline->edges->next->next->point;
  SetGravityHit(kGravityEdge, polyline, polyline, last);
  MouseAt(5, 5);
  EXPECT_EQ(0, GetGravityEdgePoint(&out)) << "the last vertex of an open polyline";
  polyline->attr = kPolyClosed;
  EXPECT_EQ(1, GetGravityEdgePoint(&out)) << "the closing edge";
  EXPECT_TRUE(Near(Vec3{5, 5, 0}, out, 1e-9));
}

TEST_F(CursorPoint3D, ThePlaneFootMarkAppearsBeyondAThousandth) {
  CursorModelPointValid = 1;
  int fx = 0, fy = 0;
  CurrentCursor.cursorPoint = Vec3{2, 3, 0.0005};
  EXPECT_EQ(0, GetPlaneFootPoint(&fx, &fy));
  CurrentCursor.cursorPoint = Vec3{2, 3, 0.002};
  EXPECT_EQ(1, GetPlaneFootPoint(&fx, &fy));
  EXPECT_EQ(120, fx);
  EXPECT_EQ(130, fy);
  // shown after a move, erased when the point comes back onto the plane
  CurrentCursor.mouseX = CurrentCursor.markX = 120;
  CurrentCursor.mouseY = CurrentCursor.markY = 130;
  ShowCursorMarks();
  EXPECT_EQ(1, FootMarkShown);
  EXPECT_EQ(0, SnapMarkShown);
  CurrentCursor.cursorPoint = Vec3{2, 3, 0};
  ShowCursorMarks();
  EXPECT_EQ(0, FootMarkShown);
  // a snapped mark position: the ring; a repaint draws it again; erasing takes both away
  CurrentCursor.markX = 124;
  ShowCursorMarks();
  EXPECT_EQ(1, SnapMarkShown);
  EXPECT_EQ(124, ShownCursor.markX);
  RedrawCursorMarks();
  EXPECT_EQ(1, SnapMarkShown);
  EraseCursorMarks();
  EXPECT_EQ(0, SnapMarkShown);
  EXPECT_EQ(0, FootMarkShown);
}

TEST_F(CursorPoint3D, PeelingTakesTheNearestPolygonAwayAndBringsTheDeepestPeeledOneBack) {
  // three squares over one another, the viewer looking along +z: c in front, a at the back
  POLY* a = PolyOnPlane({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  POLY* b = PolyOnPlane({{0, 0, -5}, {10, 0, -5}, {10, 10, -5}, {0, 10, -5}});
  POLY* c = PolyOnPlane({{0, 0, -10}, {10, 0, -10}, {10, 10, -10}, {0, 10, -10}});
  LastSelPoly = nullptr;
  LastSelPlane = ground;
  MouseAt(5, 5);
  const struct {
    int mode;
    int peeled[3];  // a, b, c afterwards
  } steps[] = {{0, {0, 0, 1}}, {0, {0, 1, 1}}, {1, {0, 0, 1}}, {1, {0, 0, 0}}, {1, {0, 0, 0}}};
  int n = 0;
  for (const auto& s : steps) {
    PeelAtCursor(s.mode);
    EXPECT_EQ(s.peeled[0], a->state & 1) << "step " << n;
    EXPECT_EQ(s.peeled[1], b->state & 1) << "step " << n;
    EXPECT_EQ(s.peeled[2], c->state & 1) << "step " << n;
    EXPECT_EQ(nullptr, LastSelPoly) << "the picked polygon comes back";
    EXPECT_EQ(ground, LastSelPlane);
    ++n;
  }
  // nothing under the cursor and no surface polygon: nothing changes
  MouseAt(50, 50);
  SetGravityHit(kGravityPoint, a, a, a->edges->point);
  PeelAtCursor(0);
  EXPECT_EQ(0, (a->state | b->state | c->state) & 1);
  EXPECT_EQ(kGravityPoint, GravityHit.kind) << "no redraw, the hit stays";
}

}  // namespace
