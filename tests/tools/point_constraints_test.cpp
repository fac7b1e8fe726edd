// KX_TEST_USES_DISPLAY
// The point-input constraint tools and the Intersection tool: the fixing each constraint
// leaves (point, direction, kind) for tables of clicks and pointer moves, the refused clicks,
// the cursor points under a fixing, the line drawing of a line constraint, the fixing's picture
// on the view's cursor after a constraint started as the menu starts it; intersections of
// parallel and crossing planes, of an edge and a plane, of skew edges.
#include "tests/interaction/view_tool_env.h"

#include <math.h>

#include <vector>

#include "shell/cursor_point_service.h"
#include "shell/cursor_service.h"
#include "shell/view_keys.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"
#include "tools/tools.h"

using namespace view_tool_test;

namespace {

std::string Source() {
  std::string s = StringSource();
  for (int n = 8075; n <= 8092; ++n) model_test::AddPlaceholderText(&s, n);
  for (int n = 8445; n <= 8447; ++n) model_test::AddPlaceholderText(&s, n);
  return s;
}

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new model_test::Environment(Source()));

const double kTol = 1e-9;

int Beeps(const BoxRecorder& r) {
  int n = 0;
  for (const RecordedBox& b : r.boxes) n += b.beep ? 1 : 0;
  return n;
}

bool Close(const Vec3& a, const Vec3& b) {
  return fabs(a.x - b.x) < 1e-6 && fabs(a.y - b.y) < 1e-6 && fabs(a.z - b.z) < 1e-6;
}

class Constraints : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    RegisterPlaneTools();
    Constraint = ConstraintState{};
    ClearFixing();
    SetCurPlane(BasePlane);
    RightButton = DoubleClick = 0;
    RubberState = 0;
  }
  void TearDown() override {
    ClearFixing();
    ClearGravity();
    LastSelPoly = nullptr;
    ViewToolTest::TearDown();
  }

 public:
  // One step of a constraint tool: a pointer move (MOV) or a click (DEF) at a point.
  struct Step {
    char what;  // 'm' move, 'c' click, 'r' right click, 'd' double click
    Vec3 at;
    int answer;  // DEF's answer (moves: ignored)
  };
  static void Run(RubberProc proc, const std::vector<Step>& steps, const char* what) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      CurrentPoint.point = s.at;
      if (s.what == 'm') {
        proc(MOV, 0);
        continue;
      }
      RightButton = s.what == 'r';
      DoubleClick = s.what == 'd';
      EXPECT_EQ(s.answer, proc(DEF, 0)) << what << ", step " << i;
      RightButton = DoubleClick = 0;
    }
  }
};

struct ConstraintCase {
  const char* what;
  RubberProc proc;
  std::vector<Constraints::Step> steps;
  int beeps;
  int line;  // 1 a line fixing, 0 a plane fixing, -1 none
  int kind;
  Vec3 point, direction;
};

TEST_F(Constraints, TheFixingEachConstraintLeaves) {
  const double s = sqrt(0.5);
  const ConstraintCase cases[] = {
      {"vertical line through the click", SetVerLin, {{'c', {3, 4, 5}, 0}}, 0, 1, 3,
       {3, 4, 5}, {0, 0, 1}},
      {"horizontal plane through the click", SetHorPln, {{'c', {3, 4, 5}, 0}}, 0, 0, 4,
       {3, 4, 5}, {0, 0, 1}},
      {"parallel line: the third click on the second point beeps, then the line",
       SetParLin,
       {{'c', {0, 0, 0}, 1}, {'m', {2, 0, 0}, 0}, {'c', {2, 0, 0}, 1}, {'m', {2, 0, 0}, 0},
        {'c', {2, 0, 0}, 1}, {'m', {2, 3, 0}, 0}, {'c', {2, 3, 0}, 0}},
       1, 1, 5, {0, 0, 0}, {0, 1, 0}},
      {"a double click keeps the direction of the second click", SetParLin,
       {{'c', {0, 0, 0}, 1}, {'m', {2, 0, 0}, 0}, {'c', {2, 0, 0}, 1}, {'m', {2, 0.01, 0}, 0},
        {'d', {2, 0.01, 0}, 0}},
       0, 1, 5, {0, 0, 0}, {1, 0, 0}},
      {"a right click accepts the base-to-cursor direction", SetPrpPln,
       {{'c', {1, 1, 1}, 1}, {'m', {2, 2, 1}, 0}, {'r', {2, 2, 1}, 0}}, 0, 0, 2, {1, 1, 1},
       {s, s, 0}},
      {"vertical plane holding the direction", SetVerPln,
       {{'c', {1, 1, 0}, 1}, {'m', {4, 5, 0}, 0}, {'r', {4, 5, 0}, 0}}, 0, 0, 3, {1, 1, 0},
       {0.8, -0.6, 0}},
      {"horizontal line: the level part of the direction, reversed", SetHorLin,
       {{'c', {0, 0, 0}, 1}, {'m', {3, 4, 2}, 0}, {'r', {3, 4, 2}, 0}}, 0, 1, 4, {0, 0, 0},
       {-0.6, -0.8, 0}},
      {"straight up there is no horizontal line: clicks beep", SetHorLin,
       {{'c', {0, 0, 0}, 1}, {'m', {0, 0, 5}, 0}, {'r', {0, 0, 5}, 1}, {'d', {0, 0, 5}, 1}}, 2,
       -1, 0, {}, {}},
      {"straight up there is no vertical plane", SetVerPln,
       {{'c', {0, 0, 0}, 1}, {'m', {0, 0, -5}, 0}, {'r', {0, 0, -5}, 1}}, 1, -1, 0, {}, {}},
      {"parallel plane without a snap hit: the working plane's normal", SetParPln,
       {{'c', {2, 2, 7}, 1}, {'m', {3, 2, 7}, 0}, {'c', {3, 2, 7}, 0}}, 0, 0, 5, {2, 2, 7},
       {0, 0, 1}},
      {"perpendicular line without a snap hit: along the working plane's normal", SetPrpLin,
       {{'c', {2, 2, 0}, 1}, {'m', {3, 2, 0}, 0}, {'c', {3, 2, 0}, 0}}, 0, 1, 2, {2, 2, 0},
       {0, 0, 1}},
  };
  for (const ConstraintCase& c : cases) {
    ClearFixing();
    ClearGravity();
    RubberState = 0;
    LastSelPlane = BasePlane;  // with item 4002 down the picked plane is the working plane
    BoxRecorder boxes;
    ASSERT_EQ(1, c.proc(INI, 0)) << c.what;
    Run(c.proc, c.steps, c.what);
    c.proc(END, 0);
    EXPECT_EQ(c.beeps, Beeps(boxes)) << c.what;
    EXPECT_EQ(0, Constraint.active) << c.what;
    Vec3 point, direction;
    if (c.line == 1) {
      ASSERT_EQ(c.kind, GetFixedLine(&point, &direction)) << c.what;
    } else if (c.line == 0) {
      ASSERT_EQ(c.kind, GetFixedPlane(&point, &direction)) << c.what;
    } else {
      EXPECT_EQ(0, GetFixingKind()) << c.what;
      continue;
    }
    EXPECT_TRUE(Close(c.point, point)) << c.what;
    EXPECT_TRUE(Close(c.direction, direction))
        << c.what << ": " << direction.x << " " << direction.y << " " << direction.z;
  }
}

TEST_F(Constraints, ASecondConstraintWhileOneRunsIsRefused) {
  BoxRecorder boxes;
  ASSERT_EQ(1, SetParLin(INI, 0));
  EXPECT_EQ(0, SetHorPln(INI, 0));
  EXPECT_EQ(1, Beeps(boxes));
  SetParLin(ESC, 0);
  EXPECT_EQ(0, GetFixingKind()) << "escape leaves no fixing";
  EXPECT_EQ(1, SetHorPln(INI, 0));
  SetHorPln(ESC, 0);
}

TEST_F(Constraints, TheEdgeUnderTheSnapGivesTheDirection) {
  // the snap on the edge from (0, 5, 0) to (4, 5, 0), the base point (2, 0, 3)
  POLY* p = model_test::MakePoly({{0, 5, 0}, {4, 5, 0}, {4, 9, 0}});
  p->attr = kPolyClosed;
  const Vec3 base = {2, 0, 3};
  const double r = sqrt(34.0);
  struct Case {
    const char* what;
    RubberProc proc;
    int line;
    Vec3 want;  // up to its sign
  } cases[] = {
      {"the plane through the base point that holds the edge", SetParPln, 0,
       {0, 3 / r, 5 / r}},
      {"the perpendicular from the base point onto the edge", SetPrpLin, 1, {0, 5 / r, -3 / r}},
  };
  for (const Case& c : cases) {
    ClearFixing();
    RubberState = 0;
    ASSERT_EQ(1, c.proc(INI, 0));
    CurrentPoint.point = base;
    EXPECT_EQ(1, c.proc(DEF, 0));
    GravityHit.kind = kGravityEdge;
    GravityHit.polygon = p;
    GravityHit.point = p->edges->point;
    CurrentPoint.point = Vec3{1, 5, 0};
    c.proc(MOV, 0);
    EXPECT_EQ(0, c.proc(DEF, 0)) << c.what;
    c.proc(END, 0);
    ClearGravity();
    Vec3 point, direction;
    int kind = c.line ? GetFixedLine(&point, &direction) : GetFixedPlane(&point, &direction);
    EXPECT_EQ(c.line ? 2 : 5, kind) << c.what;
    Vec3 flipped = {-c.want.x, -c.want.y, -c.want.z};
    EXPECT_TRUE(Close(c.want, direction) || Close(flipped, direction))
        << c.what << ": " << direction.x << " " << direction.y << " " << direction.z;
    EXPECT_TRUE(Close(base, point)) << c.what;
  }
  DeletePoly(p);
}

TEST_F(Constraints, TheCursorPointsAFixingGives) {
  // seen from above (identity view): a horizontal line fixing y = 5 takes the pointer's x
  Vec3 point = {0, 5, 0}, x = {1, 0, 0};
  FixCursorLine(&point, &x, 4);
  EXPECT_EQ(1, ModifyPosition(30, 40, 1));
  EXPECT_TRUE(Close(Vec3{30, 5, 0}, CursorModelPoint));
  // a level plane fixing at z = 2 takes x and y
  ClearFixing();
  Vec3 up = {0, 0, 1}, at = {0, 0, 2};
  FixCursorPlane(&at, &up, 4);
  EXPECT_EQ(1, ModifyPosition(30, 40, 1));
  EXPECT_TRUE(Close(Vec3{30, 40, 2}, CursorModelPoint));
}

TEST_F(Constraints, ALineConstraintIsDrawnFromTheGroundUpOrCentredWhenLevel) {
  struct Case {
    Vec3 p, d, start, end;
  } cases[] = {
      {{5, 5, 0}, {1, 0, 0}, {-45, 5, 0}, {55, 5, 0}},
      {{1, 2, 3}, {0, 0, -1}, {1, 2, 0}, {1, 2, 100}},
      {{1, 1, 1}, {0, 0.6, 0.8}, {1, 0.25, 0}, {1, 60.25, 80}},
  };
  int previous = SetDrawColor(1);
  for (const Case& c : cases) {
    Vec3 s, e;
    DrawConstraintLine(&c.p, &c.d, &s, &e);
    EXPECT_TRUE(Close(c.start, s)) << s.x << " " << s.y << " " << s.z;
    EXPECT_TRUE(Close(c.end, e)) << e.x << " " << e.y << " " << e.z;
  }
  SetDrawColor(previous);
}

// The AND and XOR planes of a cursor, as the system keeps a 32 by 32 monochrome cursor.
std::vector<uint8_t> CursorBits(HCURSOR cursor) {
  ICONINFO info = {};
  if (!cursor || !GetIconInfo(cursor, &info)) return {};
  std::vector<uint8_t> bits(4 * 64);
  LONG n = GetBitmapBits(info.hbmMask, (LONG)bits.size(), bits.data());
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (n != (LONG)bits.size()) return {};
  return bits;
}

// The free cursor with the program's pictures laid over it in order.
std::vector<uint8_t> FreeCursorWith(std::initializer_list<const char*> pictures) {
  CursorShape* shape = ReadCursorResource("FreeCursor");
  for (const char* picture : pictures) {
    CursorShape* over = ReadCursorResource(picture);
    CursorShape* both = OverlayCursorShapes(shape, over);
    FreeCursorShape(shape);
    FreeCursorShape(over);
    shape = both;
  }
  std::vector<uint8_t> bits;
  if (shape) {
    bits.assign(shape->mask, shape->mask + 128);
    bits.insert(bits.end(), shape->colour, shape->colour + 128);
  }
  FreeCursorShape(shape);
  return bits;
}

// A one-click constraint started as the Options menu starts it and ended by a click in the view
// leaves its fixing; the view's cursor then carries the fixing's picture (with the 3D mark of
// item 4002, which the fixing presses) until the fixing is cleared.
TEST_F(Constraints, AFinishedConstraintShowsItsPictureOnTheCursor) {
  InstallCursorHooks();
  InitCursors();
  ASSERT_EQ(GetToolCursor(ToolCursorIndex(0, 0, 0, 0)), ComposeCursor());
  struct Case {
    int tool;
    const char* picture;
    int fixing;  // plane kinds 1-5, line kinds 6-10
  } cases[] = {{kToolSetVerLin, "Add_VerLineCursor", 3 + 5},
               {kToolSetHorPln, "Add_HorPlnCursor", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    ClearFixing();
    ASSERT_EQ(1, CallRubber(c.tool, 0, -1));
    Pump();
    Click(40, 30);
    EXPECT_EQ(0, Constraint.active) << "the click ended the constraint";
    EXPECT_EQ(c.fixing, CursorFixingHook());
    ASSERT_TRUE(GetPanelItemState(kItem3DCursor)) << "the fixing presses item 4002";
    HCURSOR cursor = ComposeCursor();
    EXPECT_EQ(GetToolCursor(ToolCursorIndex(0, 1, c.fixing, 0)), cursor);
    std::vector<uint8_t> want = FreeCursorWith({"Add_3dCursor", c.picture});
    ASSERT_EQ(256u, want.size());
    EXPECT_EQ(want, CursorBits(cursor));
    ClearFixing();
    int threeD = GetPanelItemState(kItem3DCursor) ? 1 : 0;
    HCURSOR cleared = ComposeCursor();
    EXPECT_EQ(GetToolCursor(ToolCursorIndex(0, threeD, 0, 0)), cleared);
    EXPECT_NE(CursorBits(cleared), CursorBits(cursor)) << "the picture goes with the fixing";
  }
  // every fixing kind has a picture of its own
  std::vector<std::vector<uint8_t>> seen;
  for (int f = 0; f <= 10; ++f) {
    std::vector<uint8_t> bits = CursorBits(GetToolCursor(ToolCursorIndex(0, 0, f, 0)));
    ASSERT_EQ(256u, bits.size()) << f;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NE(seen[i], bits) << i << " and " << f;
    seen.push_back(bits);
  }
  FreeCursors();
  KeyHooks = ViewKeyHooks{};
  CursorFixingHook = nullptr;
  ComposeCursorHook = InvalidCursorHook = nullptr;
}

TEST_F(Constraints, PromptsByToolAndStep) {
  EXPECT_EQ(8075, ConstraintPrompt(kToolSetHorPln, 1));
  EXPECT_EQ(8076, ConstraintPrompt(kToolSetVerLin, 1));
  EXPECT_EQ(8079, ConstraintPrompt(kToolSetVerPln, 2));
  EXPECT_EQ(0, ConstraintPrompt(kToolSetVerPln, 3));
  EXPECT_EQ(8090, ConstraintPrompt(kToolSetParPln, 1));
  EXPECT_EQ(0, ConstraintPrompt(kToolSetParPln, 2));
  EXPECT_EQ(8092, ConstraintPrompt(kToolSetPrpLin, 1));
}

// ---- the Intersection tool ------------------------------------------------------------------------

class IntersectionTool : public Constraints {
 protected:
  static POLY* PolyAt(std::initializer_list<Vec3> points) {
    POLY* p = model_test::MakePoly(points);
    p->attr = kPolyClosed;
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    return p;
  }
  // A pick of the polygon's plane: no snap hit, the polygon under the cursor.
  static int PickPlane(POLY* p) {
    ClearGravity();
    LastSelPoly = p;
    return Intersection(DEF, 0);
  }
  // A pick of the polygon's edge that starts at its vertex k.
  static int PickEdge(POLY* p, int k) {
    EDGE* e = p->edges;
    for (int i = 0; i < k; ++i) e = e->next;
    GravityHit.kind = kGravityEdge;
    GravityHit.polygon = p;
    GravityHit.point = e->point;
    return Intersection(DEF, 0);
  }
};

TEST_F(IntersectionTool, ParallelPlanesBeepAndACrossingPlaneGivesTheLine) {
  POLY* floor = PolyAt({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  POLY* ceiling = PolyAt({{0, 0, 3}, {4, 0, 3}, {4, 4, 3}, {0, 4, 3}});
  POLY* wall = PolyAt({{2, 0, 0}, {2, 4, 0}, {2, 4, 3}, {2, 0, 3}});
  BoxRecorder boxes;
  ReleasePanelItem(kItem3DCursor);
  ASSERT_EQ(1, Intersection(INI, 0));
  EXPECT_NE(0, GetPanelItemState(kItem3DCursor));
  EXPECT_EQ(8445, Intersection(ASK, HLP));
  EXPECT_EQ(1, PickPlane(floor));
  EXPECT_EQ(1, PickPlane(ceiling)) << "parallel: the second pick again";
  EXPECT_EQ(1, Beeps(boxes));
  EXPECT_EQ(1, RubberState);
  EXPECT_EQ(0, PickPlane(wall));
  Vec3 point, direction;
  ASSERT_EQ(2, GetFixedLine(&point, &direction));
  EXPECT_NEAR(2, point.x, kTol);
  EXPECT_NEAR(0, point.z, kTol);
  EXPECT_NEAR(1, fabs(direction.y), kTol);
  Intersection(ESC, 0);
  EXPECT_EQ(0, GetPanelItemState(kItem3DCursor)) << "released again: it was released before";
}

TEST_F(IntersectionTool, AWallEdgeAndTheFloorGiveThePointInTheLocks) {
  POLY* floor = PolyAt({{0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1}});
  POLY* wall = PolyAt({{3, 2, 0}, {3, 2, 5}, {3, 6, 5}, {3, 6, 0}});
  ASSERT_EQ(1, Intersection(INI, 0));
  EXPECT_EQ(1, PickEdge(wall, 0));  // the upright edge at (3, 2)
  EXPECT_EQ(0, PickPlane(floor));
  for (int j = 0; j < 3; ++j) EXPECT_NE(0, GetPanelItemState(kItemLockFirst + j)) << j;
  EXPECT_NEAR(3, CoordInput.locked[0], kTol);
  EXPECT_NEAR(2, CoordInput.locked[1], kTol);
  EXPECT_NEAR(1, CoordInput.locked[2], kTol);
  Intersection(ESC, 0);
  ClearCursorCoords();
}

TEST_F(IntersectionTool, SkewEdgesBeepAndCrossingEdgesMeet) {
  POLY* low = PolyAt({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  POLY* high = PolyAt({{2, -2, 3}, {2, 2, 3}, {0, 2, 3}});
  POLY* cross = PolyAt({{2, -2, 0}, {2, 2, 0}, {0, 2, 0}});
  BoxRecorder boxes;
  ASSERT_EQ(1, Intersection(INI, 0));
  EXPECT_EQ(1, PickEdge(low, 0));   // y = 0, z = 0 along x
  EXPECT_EQ(1, PickEdge(high, 0));  // x = 2, z = 3 along y: skew
  EXPECT_EQ(1, Beeps(boxes));
  EXPECT_EQ(0, PickEdge(cross, 0));  // x = 2, z = 0 along y: meets at (2, 0, 0)
  EXPECT_NEAR(2, CoordInput.locked[0], kTol);
  EXPECT_NEAR(0, CoordInput.locked[1], kTol);
  EXPECT_NEAR(0, CoordInput.locked[2], kTol);
  Intersection(ESC, 0);
  ClearCursorCoords();
}

TEST_F(IntersectionTool, APickOnNothingIsNotTaken) {
  BoxRecorder boxes;
  ASSERT_EQ(1, Intersection(INI, 0));
  ClearGravity();
  LastSelPoly = nullptr;
  EXPECT_EQ(1, Intersection(DEF, 0));
  EXPECT_EQ(0, RubberState);
  EXPECT_EQ(1, Beeps(boxes));
  Intersection(ESC, 0);
}

}  // namespace
