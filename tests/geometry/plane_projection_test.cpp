// Projection onto planes: parallel projection along a table of directions (the sign of the
// direction does not matter; one parallel to the plane gives null), the private plane of
// ProjectToNewPlane, central projection from an eye with its failures, the side faces of the
// prism between a polygon and its projection (they close the prism and share its points), and
// the curtain faces of every edge of a polygon.
#include "tests/geometry/point_poly_support.h"

#include <map>
#include <utility>

using namespace model_test;
using namespace ptpoly_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PlaneProjection : public PlaneHashTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);
const PlaneEq kGround = {0, 0, 1, 0};
const Points kSquare10 = {{0, 0, 10}, {2, 0, 10}, {2, 2, 10}, {0, 2, 10}};

Points Shift(const Points& p, Vec3 by) {
  Points out = p;
  for (Vec3& v : out) VecAdd(&v, &v, &by);
  return out;
}

struct DirectionCase {
  const char* what;
  Vec3 dir;
  bool parallel;
  Vec3 shift;  // of the image against the source dropped straight onto z = 0
};

const DirectionCase kDirections[] = {
    {"straight down", {0, 0, -1}, false, {0, 0, 0}},
    {"straight up", {0, 0, 2}, false, {0, 0, 0}},
    {"oblique", {1, 1, -2}, false, {5, 5, 0}},
    {"oblique, the other way", {-1, -1, 2}, false, {5, 5, 0}},
    {"along the plane", {1, 0, 0}, true, {0, 0, 0}},
    {"almost along the plane", {1, 0, 5e-6}, true, {0, 0, 0}},
};

TEST_F(PlaneProjection, AlongADirection) {
  POLY* source = MakeModelPoly(kSquare10);
  for (const DirectionCase& c : kDirections) {
    SCOPED_TRACE(c.what);
    Vec3 dir = c.dir;
    POLY* image = ProjectPolyAlongDir(source, &kGround, &dir);
    EXPECT_NEAR(1, VecLength(&dir), 1e-12) << "normalised in place";
    if (c.parallel) {
      EXPECT_EQ(nullptr, image);
      continue;
    }
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(nullptr, image->plane);
    Points want = Shift(kSquare10, Vec3{c.shift.x, c.shift.y, -10});
    Points got = PointsOf(image);
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(Near(want[i], got[i], 1e-12)) << i;
    EXPECT_NE(source->edges->point, image->edges->point) << "points of its own";
    FreePolyNext(image);

    Vec3 again = c.dir;
    POLY* placed = ProjectToNewPlane(source, &kGround, &again);
    ASSERT_NE(nullptr, placed);
    ASSERT_NE(nullptr, placed->plane);
    EXPECT_EQ(1.0, placed->plane->eq.c);
    EXPECT_EQ(0.0, placed->plane->eq.d);
    FreePolyNext(placed);
  }
  EXPECT_EQ(kSquare10, PointsOf(source)) << "the source is never changed";
  DeletePoly(source);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PlaneProjection, FromAnEye) {
  POLY* source = MakeModelPoly(kSquare10);
  Vec3 eye = {1, 1, 20};
  POLY* image = ProjectPolyFromPoint(source, &kGround, &eye);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(nullptr, image->plane);
  Points got = PointsOf(image);
  const Points want = {{-1, -1, 0}, {3, -1, 0}, {3, 3, 0}, {-1, 3, 0}};  // scaled 2 about (1, 1)
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(Near(want[i], got[i], 1e-12)) << i;
  FreePolyNext(image);
  struct Case {
    const char* what;
    Vec3 eye;
  };
  const Case failures[] = {
      {"eye at a vertex", {2, 2, 10}},
      {"eye level with the polygon", {5, 5, 10}},
  };
  for (const Case& c : failures)
    EXPECT_EQ(nullptr, ProjectPolyFromPoint(source, &kGround, &c.eye)) << c.what;
  DeletePoly(source);
  EXPECT_EQ(kNone, Counters());
}

typedef std::pair<VRTX*, VRTX*> DirectedEdge;

std::vector<DirectedEdge> EdgesOf(const POLY* p) {
  std::vector<DirectedEdge> edges;
  for (EDGE* e = p->edges; e; e = e->next) {
    EDGE* next = e->next ? e->next : p->edges;
    edges.push_back({e->point, next->point});
  }
  return edges;
}

struct OutlineCase {
  const char* what;
  Points outline;
  bool closed;
};

// The side faces close the prism: every edge between a source point and its image is used by
// two faces in opposite directions (an open outline's two end edges by one), every edge of the
// source and of the image by one.
TEST_F(PlaneProjection, PrismSidesCloseThePrism) {
  const OutlineCase outlines[] = {
      {"square", kSquare10, true},
      {"concave L", {{0, 0, 10}, {4, 0, 10}, {4, 1, 10}, {1, 1, 10}, {1, 3, 10}, {0, 3, 10}},
       true},
      {"tilted triangle", {{0, 0, 8}, {3, 0, 10}, {0, 3, 12}}, true},
      {"open polyline", {{0, 0, 10}, {2, 0, 10}, {2, 2, 10}}, false},
  };
  for (const OutlineCase& o : outlines) {
    for (const DirectionCase& c : kDirections) {
      SCOPED_TRACE(std::string(o.what) + ", " + c.what);
      POLY* source = MakeModelPoly(o.outline);
      if (!o.closed) source->attr &= (uint8_t)~kPolyClosed;
      Vec3 dir = c.dir;
      POLY* chain = ProjectPolySubdivided(source, &kGround, &dir);
      if (c.parallel) {
        EXPECT_EQ(nullptr, chain);
        DeletePoly(source);
        continue;
      }
      std::vector<POLY*> faces = ChainOf(chain);
      size_t n = o.outline.size();
      ASSERT_EQ(o.closed ? n : n - 1, faces.size());
      std::map<DirectedEdge, int> uses;
      std::vector<VRTX*> sourcePoints;
      for (EDGE* e = source->edges; e; e = e->next) sourcePoints.push_back(e->point);
      for (POLY* f : faces) {
        EXPECT_EQ(4, f->count);
        EXPECT_TRUE(f->attr & kPolyClosed);
        EXPECT_TRUE(f->attr & (kPolyWindingA | kPolyWindingB));
        ASSERT_NE(nullptr, f->plane);
        EXPECT_TRUE(OnPlane(PointsOf(f), f->plane->eq, 1e-9));
        for (const DirectedEdge& e : EdgesOf(f)) ++uses[e];
      }
      // the face of the closing edge comes first
      EDGE* last = source->edges;
      while (last->next) last = last->next;
      if (o.closed) {
        EXPECT_EQ(last->point, faces[0]->edges->point);
        EXPECT_EQ(source->edges->point, faces[0]->edges->next->point);
      } else {
        EXPECT_EQ(last->prev->point, faces[0]->edges->point);
      }
      int sourceEdges = 0, imageEdges = 0, sides = 0;
      for (const auto& use : uses) {
        VRTX* a = use.first.first;
        VRTX* b = use.first.second;
        bool aSource = std::count(sourcePoints.begin(), sourcePoints.end(), a) > 0;
        bool bSource = std::count(sourcePoints.begin(), sourcePoints.end(), b) > 0;
        EXPECT_EQ(1, use.second) << "a directed edge is used once";
        if (aSource && bSource) {
          ++sourceEdges;
        } else if (!aSource && !bSource) {
          ++imageEdges;
          EXPECT_NEAR(0, a->pos.z, 1e-12) << "image points lie on the plane";
        } else {
          ++sides;
          if (o.closed) {
            EXPECT_EQ(1u, uses.count({b, a})) << "a side edge is used both ways";
          }
          Vec3 along;
          VecSub(&along, aSource ? &b->pos : &a->pos, aSource ? &a->pos : &b->pos);
          Vec3 cross;
          VecCross(&cross, &along, &dir);
          EXPECT_NEAR(0, VecLength(&cross), 1e-9) << "along the direction";
        }
      }
      size_t edges = o.closed ? n : n - 1;
      EXPECT_EQ(edges, (size_t)sourceEdges);
      EXPECT_EQ(edges, (size_t)imageEdges);
      EXPECT_EQ(o.closed ? 2 * n : 2 * n - 2, (size_t)sides);
      DeleteChain(chain);
      EXPECT_EQ(o.outline, PointsOf(source));
      DeletePoly(source);
    }
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PlaneProjection, CurtainsOfEveryEdge) {
  POLY* target = MakeModelPoly({{-5, -5, 0}, {15, -5, 0}, {15, 15, 0}, {-5, 15, 0}});
  LINK* targets = LinkList({target});
  POLY* source = MakeModelPoly(kSquare10);
  Vec3 down = {0, 0, -1};
  POLY* chain = ProjectPolyEdges(source, targets, &down);
  std::vector<POLY*> faces = ChainOf(chain);
  ASSERT_EQ(4u, faces.size());
  // the last edge's curtain first: the closing edge from (0, 2) to (0, 0)
  for (size_t i = 0; i < faces.size(); ++i) {
    size_t k = 3 - i;
    const Vec3& a = kSquare10[k];
    const Vec3& b = kSquare10[(k + 1) % 4];
    Points want = {a, {a.x, a.y, 0}, {b.x, b.y, 0}, b};
    Points got = PointsOf(faces[i]);
    ASSERT_EQ(4u, got.size()) << i;
    for (const Vec3& q : want) EXPECT_TRUE(HasPoint(got, q, 1e-9)) << i;
  }
  DeleteChain(chain);
  source->attr &= (uint8_t)~kPolyClosed;
  chain = ProjectPolyEdges(source, targets, &down);
  EXPECT_EQ(3u, ChainOf(chain).size()) << "an open polygon has no closing edge";
  DeleteChain(chain);
  FreeLinkList(&targets);
  DeletePoly(source);
  DeletePoly(target);
  EXPECT_EQ(kNone, Counters());
}

}  // namespace
