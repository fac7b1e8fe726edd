// Vertex lists built through the append cursor: cells in order with sound links, head and
// tail, a cursor that carries on behind cells already there, and the corner limit of a polygon
// (65,535 cells, the width of its count): the cell past it is refused with a message, the
// count never wraps.
#include "tests/model/corner_limit_env.h"

using namespace model_test;
using namespace store_test;

namespace {

class VertexList : public ModelTest {};

// Walks the list from its head: every cell's prev is the cell before it, the head's prev and
// the tail's next are null; returns the x coordinates in order and the tail.
std::vector<double> WalkXs(POLY* p, EDGE** tail) {
  std::vector<double> xs;
  EDGE* before = nullptr;
  for (EDGE* e = p->edges; e; before = e, e = e->next) {
    EXPECT_EQ(before, e->prev) << "cell " << xs.size();
    if (e->prev != before) break;
    xs.push_back(e->point->pos.x);
  }
  *tail = before;
  return xs;
}

void ExpectRefusalBox(const BoxRecorder& boxes, size_t count) {
  ASSERT_EQ(count, boxes.boxes.size());
  for (const RecordedBox& b : boxes.boxes) {
    EXPECT_EQ("m" + std::to_string(kMsgTooManyCornersPlace), b.caption);
    EXPECT_EQ("m" + std::to_string(kMsgTooManyCorners), b.text);
  }
}

TEST_F(VertexList, CursorBuildsAFullRingInOrderThenRefusesTheNextCorner) {
  BoxRecorder boxes;
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  EXPECT_EQ(p, cells.polygon);
  EXPECT_EQ(nullptr, cells.last);
  for (int i = 0; i < kMaxPolyCorners; ++i) {
    EDGE* e = AppendNewVertex(&cells);
    ASSERT_NE(nullptr, e) << "corner " << i;
    e->point->pos.x = i;
    ASSERT_EQ(e, cells.last);
  }
  EXPECT_EQ(kMaxPolyCorners, (int)p->count);
  EXPECT_TRUE(boxes.boxes.empty());
  // one past the limit: refused, nothing made, nothing wrapped
  EXPECT_EQ(nullptr, AppendNewVertex(&cells));
  EXPECT_EQ(nullptr, AppendEdge(&cells));
  EXPECT_EQ(nullptr, AppendEdge(p)) << "the walking form refuses as well";
  ExpectRefusalBox(boxes, 3);
  EXPECT_EQ(kMaxPolyCorners, (int)p->count);
  EXPECT_EQ(kMaxPolyCorners, LiveCounters[kCountEdge]);
  EXPECT_EQ(kMaxPolyCorners, LiveCounters[kCountVrtx]);

  EDGE* tail = nullptr;
  std::vector<double> xs = WalkXs(p, &tail);
  ASSERT_EQ((size_t)kMaxPolyCorners, xs.size());
  for (int i = 0; i < kMaxPolyCorners; ++i)
    if (xs[i] != i) {
      ADD_FAILURE() << "corner " << i << " holds x " << xs[i];
      break;
    }
  EXPECT_EQ(nullptr, p->edges->prev);
  EXPECT_EQ(tail, cells.last);
  EXPECT_EQ(nullptr, tail->next);
  DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

// A ring that a caller tries to fill with 100,000 corners ends at the limit with one box.
TEST_F(VertexList, LongerRingStopsAtTheLimitInsteadOfWrapping) {
  BoxRecorder boxes;
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  int made = 0;
  for (int i = 0; i < 100000; ++i) {
    if (!AppendEdge(&cells)) break;
    ++made;
  }
  EXPECT_EQ(kMaxPolyCorners, made);
  EXPECT_EQ(kMaxPolyCorners, (int)p->count);
  ExpectRefusalBox(boxes, 1);
  DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(VertexList, CursorCarriesOnBehindExistingCells) {
  struct Case {
    std::vector<double> before;  // x of the cells already there
    std::vector<double> added;
  };
  const Case cases[] = {{{}, {5}}, {{0}, {1, 2}}, {{0, 1, 2}, {3, 4}}, {{7, 8}, {}}};
  for (const Case& c : cases) {
    POLY* p = NewPoly();
    for (double x : c.before) AppendNewVertex(p)->point->pos.x = x;
    EdgeCursor cells = StartEdges(p);
    for (double x : c.added) AppendNewVertex(&cells)->point->pos.x = x;
    std::vector<double> want = c.before;
    want.insert(want.end(), c.added.begin(), c.added.end());
    EDGE* tail = nullptr;
    EXPECT_EQ(want, WalkXs(p, &tail));
    EXPECT_EQ((int)want.size(), (int)p->count);
    EXPECT_EQ(tail, cells.last);
    DeletePoly(p);
    EXPECT_EQ(kNone, Counters());
  }
}

TEST_F(VertexList, CornersFitUpToTheLimit) {
  struct Case {
    long corners;
    bool fits;
  };
  const Case cases[] = {{0, true}, {3, true}, {kMaxPolyCorners, true},
                        {kMaxPolyCorners + 1L, false}, {100000, false}};
  for (const Case& c : cases) {
    BoxRecorder boxes;
    EXPECT_EQ(c.fits, CornersFit(c.corners)) << c.corners;
    ExpectRefusalBox(boxes, c.fits ? 0 : 1);
  }
}

}  // namespace
