// The corner limit where the geometry kernel makes polygons: point polygons turned into model
// polygons, new polygons of n cells and the parts of a face split along an outline hold up to
// 65,535 corners; one more is refused with the message of the limit instead of a polygon whose
// count wrapped. The model repair cuts a longer vertex list to the limit.
#include "tests/model/corner_limit_env.h"

#include <math.h>

using namespace model_test;
using namespace store_test;

namespace {

class CornerLimit : public PlaneHashTest {};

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

// A working polygon on z = 0 (a private plane) through the given points.
POLY* WorkPiece(const std::vector<Vec3>& points) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
  p->attr = kPolyClosed;
  PlaneEq z = {0, 0, 1, 0};
  SetPrivatePlane(p, &z);
  return p;
}

// The star of Ring(corners) with its first corner pushed out of the square piece
// (-200 .. 200): the outline leaves the piece and enters it again through the piece's right
// edge. One part holds the two crossings and the other corners of the star (corners + 1), the
// other those and the piece's four corners (corners + 5).
TEST_F(CornerLimit, PartsOfASplitAlongAnOutlineUpToTheLimit) {
  struct Case {
    int corners;
    bool made;
  };
  const Case cases[] = {{kMaxPolyCorners - 5, true}, {kMaxPolyCorners - 4, false}};
  for (const Case& c : cases) {
    BoxRecorder boxes;
    std::vector<Vec3> star;
    for (int i = 0; i < c.corners; ++i) {
      double a = 6.283185307179586 * i / c.corners, radius = i % 2 ? 50 : 100;
      star.push_back(Vec3{radius * cos(a), radius * sin(a), 0});
    }
    star[0] = Vec3{300, 0, 0};
    POLY* o = WorkPiece(star);
    POLY* t = WorkPiece({{-200, -200, 0}, {200, -200, 0}, {200, 200, 0}, {-200, 200, 0}});
    SplitParts r = SplitAlongOutline(o, t);
    if (c.made) {
      ASSERT_NE(nullptr, r.first) << c.corners;
      ASSERT_NE(nullptr, r.second) << c.corners;
      int counts[2] = {(int)r.first->count, (int)r.second->count};
      if (counts[0] > counts[1]) std::swap(counts[0], counts[1]);
      EXPECT_EQ(c.corners + 1, counts[0]);
      EXPECT_EQ(kMaxPolyCorners, counts[1]);
      EXPECT_EQ((int)r.first->count, CellsOf(r.first));
      EXPECT_EQ((int)r.second->count, CellsOf(r.second));
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      // the face stays whole: no inner part, the piece as it was
      EXPECT_EQ(nullptr, r.first) << c.corners;
      ASSERT_NE(nullptr, r.second) << c.corners;
      EXPECT_EQ(4, (int)r.second->count);
      ASSERT_EQ(1u, boxes.boxes.size()) << c.corners;
      EXPECT_EQ("m" + std::to_string(kMsgTooManyCorners), boxes.boxes[0].text);
    }
    if (r.first) FreePolyNext(r.first);
    if (r.second) FreePolyNext(r.second);
    FreePolyNext(o);
    FreePolyNext(t);
    EXPECT_EQ(kNone, Counters()) << c.corners;
  }
}

// A face in a slab whose vertex list holds `cells` cells while its count says 3: the repair
// counts the list again; a list longer than the limit is cut to it, with the message of the
// limit, and the cells behind are left out of the model.
TEST_F(CornerLimit, TheRepairCutsAVertexListLongerThanTheLimit) {
  struct Case {
    int cells;
    bool cut;
  };
  const Case cases[] = {{kMaxPolyCorners, false}, {kMaxPolyCorners + 1, true}};
  for (const Case& c : cases) {
    CreateSpecialPlanes();
    const std::vector<int32_t> planesOnly = Counters();  // the special planes stay
    BUILD* building = NewBuild();
    LinkChild(&ModelHead, building);
    FLOOR* floor = NewFloor();
    LinkChild(building, floor);
    SLAB* slab = NewSlab();
    LinkChild(floor, slab);
    POLY* p = NewPolyN(kMaxPolyCorners);
    ASSERT_NE(nullptr, p);
    int i = 0;
    EDGE* last = nullptr;
    for (EDGE* e = p->edges; e; e = e->next, ++i) {
      double a = 6.283185307179586 * i / c.cells, radius = i % 2 ? 50 : 100;
      e->point->pos = Vec3{radius * cos(a), radius * sin(a), 0};
      last = e;
    }
    EDGE* extra = nullptr;
    if (c.cells > kMaxPolyCorners) {
      Vec3 at = {100, -0.001, 0};
      extra = NewEdgeAt(&at);
      ASSERT_NE(nullptr, extra);
      last->next = extra;
      extra->prev = last;
    }
    p->count = 3;
    p->attr |= kPolyClosed;
    ASSERT_NE(nullptr, InsertToPlane(p, BasePlane, 0));
    AdoptPolys(slab, p);
    RecountReferences();
    BoxRecorder boxes;
    CheckAndRepairModel();
    EXPECT_EQ(kMaxPolyCorners, (int)p->count) << c.cells;
    EXPECT_EQ(kMaxPolyCorners, CellsOf(p)) << c.cells;
    if (c.cut) {
      ASSERT_EQ(1u, boxes.boxes.size()) << c.cells;
      EXPECT_EQ("m" + std::to_string(kMsgTooManyCorners), boxes.boxes[0].text);
      EXPECT_EQ(nullptr, last->next) << "the list ends at the limit";
      FreeEdge(extra);  // left out of the model by the repair
    } else {
      EXPECT_TRUE(boxes.boxes.empty()) << c.cells;
    }
    BrutalClearAll();
    EXPECT_EQ(planesOnly, Counters()) << c.cells;
  }
}

}  // namespace
