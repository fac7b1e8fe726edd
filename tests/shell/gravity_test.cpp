// Gravity: the vertex and edge tests at the pixel distances around the four-pixel threshold,
// the order of the candidate sets of the search (vertices before edges, the last picked polygon,
// the active contours, the working plane, the gravity polygon), the re-check that turns an edge
// hit into a vertex hit, the running tool's own geometry asked first, and the dropping of a
// hit hidden behind the plane under the cursor.
#include "tests/shell/cursor_fixture.h"

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class Gravity : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    // screen corners (100, 100), (200, 100), (200, 200), (100, 200)
    square = PolyOnPlane({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  }
  VRTX* Corner(POLY* p, int i) {
    EDGE* e = p->edges;
    while (i-- > 0) e = e->next;
    return e->point;
  }
  POLY* square = nullptr;
};

struct PixelCase {
  double x, y;
  int hit;
};

TEST_F(Gravity, AVertexIsHitWithinFourPixelsEachDifferenceTruncated) {
  VRTX* v = Corner(square, 0);  // at (100, 100)
  const PixelCase cases[] = {
      {104, 104.9, 1}, {95.1, 100, 1}, {96, 96, 1},  {104.99, 95.01, 1}, {105, 100, 0},
      {100, 94.9, 0},  {100, 105, 0},  {94.9, 100, 0}, {100, 100, 1},
  };
  for (const PixelCase& c : cases) {
    CursorPoint = Vec2{c.x, c.y};
    EXPECT_EQ(c.hit, GravityVertexHit(v)) << c.x << ", " << c.y;
  }
  v->flags |= 0x04;  // a skipped vertex is never hit
  CursorPoint = Vec2{100, 100};
  EXPECT_EQ(0, GravityVertexHit(v));
  v->flags &= ~0x04;
}

TEST_F(Gravity, AnEdgeIsHitWithinFourPixelsOfItsLineInsideItsSpan) {
  VRTX* a = Corner(square, 0);  // (100, 100) to (200, 100)
  VRTX* b = Corner(square, 1);
  const PixelCase cases[] = {
      {150, 104, 1},   {150, 96, 1},  {150, 104.5, 0}, {150, 95.5, 0}, {100.5, 102, 1},
      {100, 102, 0},   {199.5, 102, 1}, {200, 102, 0},  {99, 100, 0},   {201, 100, 0},
  };
  for (const PixelCase& c : cases) {
    CursorPoint = Vec2{c.x, c.y};
    EXPECT_EQ(c.hit, GravityEdgeHit(a, b)) << c.x << ", " << c.y;
  }
  // an edge at most four pixels long in both directions is never hit, even under the cursor
  POLY* tiny = PolyOnPlane({{20, 20, 0}, {20.4, 20.3, 0}, {20, 20.6, 0}});
  CursorPoint = Vec2{302, 301.5};
  EXPECT_EQ(0, GravityEdgeHit(Corner(tiny, 0), Corner(tiny, 1)));
}

struct SearchCase {
  const char* what;
  double x, y;       // model point of the mouse
  bool closed;       // the square is closed
  int kind;          // expected hit kind
  int corner;        // expected hit vertex (corner of the square), -1 none
};

TEST_F(Gravity, TheSearchTriesVerticesBeforeEdgesAndTheClosingEdgeOnlyWhenClosed) {
  const SearchCase cases[] = {
      {"a corner on two edges", 10.3, 0.2, true, kGravityPoint, 1},
      {"the middle of the first edge", 5, 0.3, true, kGravityEdge, 0},
      {"the middle of the third edge", 5, 9.7, true, kGravityEdge, 2},
      {"the closing edge", -0.3, 5, true, kGravityEdge, 3},
      {"the closing edge of an open polygon", -0.3, 5, false, kGravityNone, -1},
      {"inside, distant from every edge", 5, 5, true, kGravityNone, -1},
  };
  LastSelPoly = square;
  for (const SearchCase& c : cases) {
    square->attr = c.closed ? kPolyClosed : 0;
    MouseAt(c.x, c.y);
    GravitySearch();
    EXPECT_EQ(c.kind, GravityHit.kind) << c.what;
    EXPECT_EQ(c.corner < 0 ? nullptr : Corner(square, c.corner), GravityHit.point) << c.what;
    if (c.kind) {
      EXPECT_EQ(square, GravityHit.polygon) << c.what;
    }
    EXPECT_EQ(0, GravityRestart);
  }
}

TEST_F(Gravity, TheCandidateSetsAreSearchedInTheirOrder) {
  // a second polygon on the ground with a corner on the square's first edge
  POLY* other = PolyOnPlane({{5, 0, 0}, {5, -5, 0}, {8, -5, 0}});
  POLY* distant = PolyOnPlane({{30, 30, 0}, {40, 30, 0}, {40, 40, 0}});
  struct {
    const char* what;
    POLY* last;
    bool active;   // the square is an active contour
    POLY* gravityPoly;
    POLY* polygon;
    int kind;
    int phase;
  } cases[] = {
      {"the picked polygon first: the square's edge", square, false, nullptr, square,
       kGravityEdge, kPhaseNone},
      {"the picked polygon first: the other's corner", other, false, nullptr, other,
       kGravityPoint, kPhaseNone},
      {"the working plane after a miss on the picked polygon: vertices first", distant, false,
       nullptr, other, kGravityPoint, kPhaseCurPlane},
      {"the active contours before the working plane", distant, true, nullptr, square, kGravityEdge,
       kPhaseActive},
      {"the gravity polygon alone", square, true, distant, nullptr, kGravityNone, kPhaseNone},
      {"nothing picked: the working plane is not searched", nullptr, false, nullptr, nullptr,
       kGravityNone, kPhaseNone},
  };
  MouseAt(5, 0);
  for (const auto& c : cases) {
    LastSelPoly = c.last;
    LINK cell = {nullptr, square, 0};
    ActiveHead = c.active ? &cell : nullptr;
    SetGravityPoly(c.gravityPoly);
    GravitySearch();
    EXPECT_EQ(c.kind, GravityHit.kind) << c.what;
    EXPECT_EQ(c.polygon, GravityHit.polygon) << c.what;
    EXPECT_EQ(c.phase, GravityPhase) << c.what;
    ActiveHead = nullptr;
  }
  // Shift held while a tool runs: the gravity polygon is passed over
  SetGravityPoly(distant);
  LastSelPoly = square;
  ConstrActive = 1;
  KeyState.shift = 1;
  GravitySearch();
  EXPECT_EQ(kGravityEdge, GravityHit.kind);
  KeyState.shift = 0;
  GravitySearch();
  EXPECT_EQ(kGravityNone, GravityHit.kind);
  ConstrActive = 0;
  // gravity off: no search at all
  GravityEnabled = 0;
  SetGravityPoly(nullptr);
  GravitySearch();
  EXPECT_EQ(kGravityNone, GravityHit.kind);
}

TEST_F(Gravity, HiddenAndConstructorPolygonsOfTheWorkingPlane) {
  POLY* other = PolyOnPlane({{5, 0, 0}, {5, -5, 0}, {8, -5, 0}});
  POLY* distant = PolyOnPlane({{30, 30, 0}, {40, 30, 0}, {40, 40, 0}});
  LastSelPoly = distant;
  MouseAt(5, -5);  // the other polygon's corner, off the square
  struct {
    const char* what;
    uint8_t state, attr;
    int item;  // a display item pressed, 0 none
    int kind;
  } cases[] = {
      {"shown", 0, kPolyClosed, 0, kGravityPoint},
      {"hidden", kStateHidden, kPolyClosed, 0, kGravityNone},
      {"skipped by gravity", 0x04, kPolyClosed, 0, kGravityNone},
      {"a constructor", 0, kPolyClosed | kPolyCnstr, 0, kGravityNone},
      {"a constructor shown", 0, kPolyClosed | kPolyCnstr, kItemShowConstructors, kGravityPoint},
      {"an active constructor, active contours shown", kStateActive, kPolyClosed | kPolyCnstr,
       kItemShowActiveContours, kGravityPoint},
      {"an inactive constructor, active contours shown", 0, kPolyClosed | kPolyCnstr,
       kItemShowActiveContours, kGravityNone},
  };
  for (const auto& c : cases) {
    other->state = c.state;
    other->attr = c.attr;
    if (c.item) PressPanelItem(c.item);
    GravitySearch();
    EXPECT_EQ(c.kind, GravityHit.kind) << c.what;
    if (c.item) ReleasePanelItem(c.item);
  }
  other->state = 0;
  other->attr = kPolyClosed;
}

TEST_F(Gravity, TheRecheckTurnsAnEdgeHitIntoTheVertexTheCursorReaches) {
  LastSelPoly = square;
  MouseAt(5, 0.2);
  GravitySearch();
  ASSERT_EQ(kGravityEdge, GravityHit.kind);
  MouseAt(7, 0.1);
  EXPECT_EQ(1, GravityRecheck());
  EXPECT_EQ(kGravityEdge, GravityHit.kind);
  EXPECT_EQ(kPhaseRecheck, GravityPhase);
  MouseAt(9.7, 0.1);  // within four pixels of the edge's end vertex: no new search needed
  EXPECT_EQ(1, GravityRecheck());
  EXPECT_EQ(kGravityPoint, GravityHit.kind);
  EXPECT_EQ(Corner(square, 1), GravityHit.point);
  MouseAt(8, 0);  // the vertex hit holds only within its four pixels
  EXPECT_EQ(0, GravityRecheck());
  GravityEnabled = 0;
  EXPECT_EQ(0, GravityRecheck());
}

// The running tool's own geometry (a curve under edit, not in the model) is asked before the
// picked polygon: its answer is a hit of its own kind at the point the tool gives, the cursor
// point goes there as to a vertex, and the re-check asks the tool again.
TEST_F(Gravity, TheRunningToolsOwnGeometryIsAskedBeforeThePickedPolygon) {
  static int answer = 0;
  static int asked = 0;
  static const Vec3 kOnToolCurve = {5, 0.3, 0};
  GravityHookTable kept = GravityHooks;
  GravityHooks.toolOwnSnap = [](Vec3* point) {
    ++asked;
    if (answer) *point = kOnToolCurve;
    return answer;
  };
  LastSelPoly = square;
  MouseAt(5, 0.2);  // beside the square's first edge too
  answer = 1;
  GravitySearch();
  EXPECT_EQ(kGravityToolPoint, GravityHit.kind);
  EXPECT_TRUE(VecEqual(&kOnToolCurve, &GravityToolPoint()));
  EXPECT_EQ(1, asked);
  EXPECT_EQ(1, GravityHitVisible(&kOnToolCurve));
  EXPECT_EQ(1, GravityRecheck());
  EXPECT_EQ(2, asked) << "the re-check asks the tool again";
  ClearGravity();
  ASSERT_EQ(1, CursorPointAt((int)CursorPoint.x, (int)CursorPoint.y));
  EXPECT_EQ(kGravityToolPoint, GravityHit.kind) << "the constraints take it as a point hit";
  EXPECT_TRUE(Near(kOnToolCurve, CursorModelPoint));
  answer = 0;
  EXPECT_EQ(0, GravityRecheck());
  GravitySearch();
  EXPECT_EQ(kGravityEdge, GravityHit.kind) << "without the tool's hit the square's edge";
  EXPECT_EQ(square, GravityHit.polygon);
  GravityHooks = kept;
}

TEST_F(Gravity, AHitBehindThePlaneUnderTheCursorIsDropped) {
  POLY* raised = PolyOnPlane({{0, 0, 5}, {10, 0, 5}, {10, 10, 5}});
  LastSelPoly = square;
  LastSelPlane = ground;
  const Vec3 behind = {2, 0, 5};  // five behind the ground
  struct {
    int phase;
    int visible;
  } cases[] = {{kPhaseActive, 0}, {kPhaseHyperPlane, 0}, {kPhaseRecheck, 0}, {kPhaseTool, 0},
               {kPhaseCurPlane, 1}, {kPhaseNone, 1}};
  for (const auto& c : cases) {
    SetGravityHit(kGravityPoint, raised, raised, raised->edges->point);
    GravityPhase = c.phase;
    EXPECT_EQ(c.visible, GravityHitVisible(&behind)) << c.phase;
    EXPECT_EQ(c.visible ? kGravityPoint : kGravityNone, GravityHit.kind) << c.phase;
  }
  // in front of the plane the hit stands in every phase
  const Vec3 front = {2, 0, -5};
  SetGravityHit(kGravityPoint, raised, raised, raised->edges->point);
  GravityPhase = kPhaseActive;
  EXPECT_EQ(1, GravityHitVisible(&front));
  ClearGravity();
  EXPECT_EQ(0, GravityHitVisible(&front));
  EXPECT_EQ(1, GravityRestart);
}

}  // namespace
