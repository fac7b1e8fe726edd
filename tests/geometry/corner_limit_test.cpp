// The corner limit where the geometry kernel makes polygons: point polygons turned into model
// polygons and new polygons of n cells hold up to 65,535 corners; one more is refused with the
// message of the limit instead of a polygon whose count wrapped.
#include "tests/model/model_test_env.h"

#include <math.h>

using namespace model_test;

namespace {

// Rings of 65,535 corners: the allocator runs without its block checks (each free walks every
// live block, each call tries trial heap blocks), decided before the first block is made. The
// live counters still catch every record left behind.
const bool kPlainAllocator = (AllocChecking = 0, true);

std::string LimitStrings() {
  std::string s = StringSource();
  AddPlaceholderText(&s, kMsgTooManyCornersPlace);
  AddPlaceholderText(&s, kMsgTooManyCorners);
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new Environment(LimitStrings()));

class CornerLimit : public PlaneHashTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);

int CellsOf(POLY* p) {
  int n = 0;
  for (EDGE* e = p->edges; e; e = e->next) ++n;
  return n;
}

// A closed star of `corners` points on z = 0: its corners alternate between two circles, so
// that no corner lies on the line of its neighbours.
PointPolygon* Ring(int corners) {
  PointPolygon* r = NewPointPolygon(corners, 0, 0);
  for (int i = 0; i < corners; ++i) {
    double a = 6.283185307179586 * i / corners, radius = i % 2 ? 50 : 100;
    r->points[i] = Vec3{radius * cos(a), radius * sin(a), 0};
  }
  r->plane = PlaneEq{0, 0, 1, 0};
  r->flags = kPtClosed;
  return r;
}

TEST_F(CornerLimit, PointPolygonsUpToTheLimitBecomePolygons) {
  struct Case {
    int corners;
    bool made;
  };
  const Case cases[] = {{kMaxPolyCorners, true}, {kMaxPolyCorners + 1, false},
                        {100000, false}};
  for (const Case& c : cases) {
    BoxRecorder boxes;
    PointPolygon* r = Ring(c.corners);
    POLY* p = PointPolygonToPoly(r);
    FreePointPolygon(r);
    if (c.made) {
      ASSERT_NE(nullptr, p) << c.corners;
      EXPECT_EQ(c.corners, (int)p->count);
      EXPECT_EQ(c.corners, CellsOf(p));
      EXPECT_TRUE(boxes.boxes.empty());
      DeletePoly(p);
    } else {
      EXPECT_EQ(nullptr, p) << c.corners;
      ASSERT_EQ(1u, boxes.boxes.size()) << c.corners;
      EXPECT_EQ("m" + std::to_string(kMsgTooManyCorners), boxes.boxes[0].text);
    }
    EXPECT_EQ(kNone, Counters()) << c.corners;
  }
}

TEST_F(CornerLimit, NewPolygonsOfNCellsUpToTheLimit) {
  BoxRecorder boxes;
  POLY* full = NewPolyN(kMaxPolyCorners);
  ASSERT_NE(nullptr, full);
  EXPECT_EQ(kMaxPolyCorners, (int)full->count);
  EXPECT_EQ(kMaxPolyCorners, CellsOf(full));
  EXPECT_TRUE(boxes.boxes.empty());
  DeletePoly(full);
  EXPECT_EQ(nullptr, NewPolyN(kMaxPolyCorners + 1));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m" + std::to_string(kMsgTooManyCornersPlace), boxes.boxes[0].caption);
  EXPECT_EQ(kNone, Counters());
}

}  // namespace
