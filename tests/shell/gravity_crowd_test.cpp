// Gravity on a crowded working plane: a row of small squares lists its members newest first;
// the search tries every member's vertices before any member's edges, takes the first member
// of the list that a vertex (or, with none, an edge) of is within reach, and hits nothing in
// the gaps between the squares.
#include "tests/shell/cursor_fixture.h"

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kSquares = 300;

class GravityCrowd : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    picked = PolyOnPlane({{-40, -40, 0}, {-39, -40, 0}, {-39, -39, 0}});
    // squares of two units three apart along y = 1 (ten pixels a unit): made first, listed
    // last
    for (int i = 0; i < kSquares; ++i) {
      double x = 1.0 + 3 * i;
      squares.push_back(PolyOnPlane({{x, 1, 0}, {x + 2, 1, 0}, {x + 2, 3, 0}, {x, 3, 0}}));
    }
  }
  POLY* picked = nullptr;  // the polygon picked last: off the row, never hit
  std::vector<POLY*> squares;
};

TEST_F(GravityCrowd, VerticesOfAllMembersComeBeforeEdgesAndTheFirstListedWins) {
  // a strip made last, so listed first, along the row's lower side from x = 5 to the lower
  // right corner of square 199
  POLY* newest = PolyOnPlane({{5, 0.8, 0}, {600, 0.8, 0}, {600, 1, 0}, {5, 1, 0}});
  struct {
    const char* what;
    double x, y;
    POLY* polygon;
    int kind;
  } cases[] = {
      {"a corner of an old square before an edge of the newest", 28.05, 0.95, squares[9],
       kGravityPoint},
      {"the newest's corner before an old square's at the same place", 600, 1.02, newest,
       kGravityPoint},
      {"an edge alone", 449, 3.03, squares[149], kGravityEdge},
      {"the closing edge", 747.97, 2, squares[249], kGravityEdge},
      {"in a gap between the squares", 360.5, 2, nullptr, kGravityNone},
      {"beside the row", 50, 8, nullptr, kGravityNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MouseAt(c.x, c.y);
    LastSelPoly = picked;
    GravitySearch();
    EXPECT_EQ(c.kind, GravityHit.kind);
    EXPECT_EQ(c.polygon, GravityHit.polygon);
    EXPECT_EQ(c.kind == kGravityNone ? kPhaseNone : kPhaseCurPlane, GravityPhase);
  }
}

}  // namespace
