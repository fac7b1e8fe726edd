// Shared helpers of the point-polygon, plane-cut, edge-band and projection tests: point
// polygons and closed model polygons made from coordinates, the faces of a box, signed areas
// about a normal, planarity checks and the points of a polygon chain.
#pragma once

#include "tests/model/model_test_env.h"

#include <math.h>

#include <algorithm>
#include <ostream>
#include <vector>

// Exact equality and printing of points, for comparing point lists.
inline bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline void PrintTo(const Vec3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace ptpoly_test {

using Points = std::vector<Vec3>;

// The plane through the first three points (right-hand rule).
inline PlaneEq PlaneOf(const Points& p) {
  PlaneEq eq = {0, 0, 0, 0};
  PlaneThroughPoints(&p[0], &p[1], &p[2], &eq);
  return eq;
}

inline PointPolygon* MakePointPolygon(const Points& p, const PlaneEq& plane,
                                      int32_t flags = kPtClosed) {
  PointPolygon* r = NewPointPolygon((int)p.size(), 0, 0);
  for (size_t i = 0; i < p.size(); ++i) r->points[i] = p[i];
  r->plane = plane;
  r->flags = flags;
  return r;
}

// Links the records in the given order.
inline PointPolygon* LinkRecords(const std::vector<PointPolygon*>& records) {
  for (size_t i = 0; i + 1 < records.size(); ++i) records[i]->next = records[i + 1];
  if (!records.empty()) records.back()->next = nullptr;
  return records.empty() ? nullptr : records[0];
}

inline std::vector<PointPolygon*> Records(PointPolygon* list) {
  std::vector<PointPolygon*> v;
  for (PointPolygon* r = list; r; r = r->next) v.push_back(r);
  return v;
}

inline Points PointsOf(const PointPolygon* r) { return Points(r->points, r->points + r->count); }

inline Points PointsOf(const POLY* p) {
  Points v;
  for (EDGE* e = p->edges; e; e = e->next) v.push_back(e->point->pos);
  return v;
}

// The signed area of a closed outline about the normal (positive when it turns
// counter-clockwise about it).
inline double SignedArea(const Points& p, const Vec3& normal) {
  Vec3 sum = {0, 0, 0};
  for (size_t i = 0; i < p.size(); ++i) {
    Vec3 c;
    VecCross(&c, &p[i], &p[(i + 1) % p.size()]);
    VecAdd(&sum, &sum, &c);
  }
  return VecDot(&sum, &normal) / 2;
}

inline Vec3 NormalOf(const PlaneEq& eq) { return Vec3{eq.a, eq.b, eq.c}; }

// Every point within tol of the plane.
inline ::testing::AssertionResult OnPlane(const Points& p, const PlaneEq& eq, double tol = 1e-9) {
  for (size_t i = 0; i < p.size(); ++i) {
    double d = eq.a * p[i].x + eq.b * p[i].y + eq.c * p[i].z + eq.d;
    if (fabs(d) > tol)
      return ::testing::AssertionFailure() << "point " << i << " lies " << d << " off the plane";
  }
  return ::testing::AssertionSuccess();
}

// Whether the point list holds a point near q.
inline bool HasPoint(const Points& p, const Vec3& q, double tol = 1e-9) {
  for (const Vec3& v : p)
    if (fabs(v.x - q.x) <= tol && fabs(v.y - q.y) <= tol && fabs(v.z - q.z) <= tol) return true;
  return false;
}

// The six faces of the box [0, sx] x [0, sy] x [0, sz], each turning counter-clockwise seen
// from outside: bottom, top, then the sides at y = 0, x = sx, y = sy, x = 0.
inline std::vector<Points> BoxFaces(double sx, double sy, double sz) {
  return {
      {{0, 0, 0}, {0, sy, 0}, {sx, sy, 0}, {sx, 0, 0}},
      {{0, 0, sz}, {sx, 0, sz}, {sx, sy, sz}, {0, sy, sz}},
      {{0, 0, 0}, {sx, 0, 0}, {sx, 0, sz}, {0, 0, sz}},
      {{sx, 0, 0}, {sx, sy, 0}, {sx, sy, sz}, {sx, 0, sz}},
      {{sx, sy, 0}, {0, sy, 0}, {0, sy, sz}, {sx, sy, sz}},
      {{0, sy, 0}, {0, 0, 0}, {0, 0, sz}, {0, sy, sz}},
  };
}

// A closed model polygon on the plane of the equation (default: through its first three
// points), cleaned and wound.
inline POLY* MakeModelPoly(const Points& p, const PlaneEq* plane = nullptr) {
  POLY* poly = model_test::MakePoly({});
  for (const Vec3& v : p) AppendNewVertex(poly)->point->pos = v;
  poly->attr = kPolyClosed;
  PlaneEq eq = plane ? *plane : PlaneOf(p);
  SetPolyPlaneEq(poly, &eq);
  return poly;
}

inline LINK* LinkList(const std::vector<POLY*>& polys) {
  LINK* head = nullptr;
  for (size_t i = polys.size(); i-- > 0;) {
    LINK* c = NewLink();
    c->item = polys[i];
    c->next = head;
    head = c;
  }
  return head;
}

inline std::vector<POLY*> ChainOf(POLY* chain) {
  std::vector<POLY*> v;
  for (Node* n = chain; n; n = n->link) v.push_back(static_cast<POLY*>(n));
  return v;
}

// Deletes every polygon of a loose chain, one by one.
inline void DeleteChain(POLY* chain) {
  for (POLY* p : ChainOf(chain)) {
    p->link = nullptr;
    DeletePoly(p);
  }
}

// A test with target polygons on planes of the plane hash: each target is kept and the list
// of all is made again; at the end they are deleted and no counted record may be left.
class TargetsTest : public model_test::PlaneHashTest {
 protected:
  void TearDown() override {
    FreeLinkList(&targets);
    for (POLY* p : polys) DeletePoly(p);
    EXPECT_EQ(std::vector<int32_t>(kLiveCounterCount, 0), model_test::Counters());
    model_test::PlaneHashTest::TearDown();
  }
  void AddTarget(const Points& points) {
    polys.push_back(MakeModelPoly(points));
    FreeLinkList(&targets);
    targets = LinkList(polys);
  }
  std::vector<POLY*> polys;
  LINK* targets = nullptr;
};

}  // namespace ptpoly_test
