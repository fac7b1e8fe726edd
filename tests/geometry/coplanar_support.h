// Shared set-up of the coplanar polygon tests: a model with its special planes, polygons laid
// out in a two-dimensional frame of a plane (flat or slanted) and put on that plane, areas and
// winding measured in model space, and the checks that every cell holds a counted point.
#pragma once

#include "tests/model/model_test_env.h"
#include "interaction/interaction.h"

#include <math.h>

#include <string>
#include <vector>

namespace coplanar_test {

// The model test strings and the texts of the coplanar kernel's warnings.
class Environment : public StringFileEnvironment {
 public:
  Environment()
      : StringFileEnvironment(model_test::StringSource() +
                              "9243 \"m9243\"\n9245 \"m9245\"\n9246 \"m9246\"\n"
                              "9247 \"m9247\"\n") {}
  void SetUp() override {
    StringFileEnvironment::SetUp();
    SetFileTrace(1);
  }
};

struct P2 {
  double u, v;
};

// A plane frame in model space: a point of (u, v) is origin + u * e1 + v * e2.
struct PlaneFrame {
  const char* name;
  Vec3 origin, e1, e2;
  Vec3 At(const P2& p) const {
    return Vec3{origin.x + p.u * e1.x + p.v * e2.x, origin.y + p.u * e1.y + p.v * e2.y,
                origin.z + p.u * e1.z + p.v * e2.z};
  }
  Vec3 Normal() const {
    Vec3 n;
    VecCross(&n, &e1, &e2);
    return n;
  }
};

inline std::vector<PlaneFrame> PlaneFrames() {
  const double r = sqrt(0.5);
  return {
      {"flat", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"slanted", {2, 1, 3}, {r, 0, r}, {0, 1, 0}},
      {"steep", {-1, 4, 0.5}, {0.6, 0.8, 0}, {0, 0, 1}},
  };
}

// A closed polygon at the frame's points, on the plane of the frame (found or made).
inline POLY* MakeOn(const PlaneFrame& f, const std::vector<P2>& points) {
  POLY* p = NewPoly();
  for (const P2& q : points) {
    EDGE* e = AppendNewVertex(p);
    e->point->pos = f.At(q);
  }
  p->attr = kPolyClosed;
  Vec3 n = f.Normal();
  Vec3 o = f.At({0, 0});
  PlaneEq eq = {n.x, n.y, n.z, -VecDot(&n, &o)};
  int flipped = 0;
  PLANE* plane = FindPlane(&eq, &flipped);
  InsertToPlane(p, plane, 0);
  if (flipped) p->attr |= kPolyFlipped;
  SetPolyDirection(p);
  return p;
}

inline std::vector<P2> Rect(double u0, double v0, double u1, double v1) {
  return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

// The signed area of one outline about the frame's normal (counter-clockwise positive).
inline double SignedArea(const POLY* p, const PlaneFrame& f) {
  Vec3 sum = {0, 0, 0};
  const EDGE* first = p->edges;
  for (const EDGE* e = first; e; e = e->next) {
    const EDGE* n = e->next ? e->next : first;
    Vec3 c;
    VecCross(&c, &e->point->pos, &n->point->pos);
    VecAdd(&sum, &sum, &c);
  }
  Vec3 n = f.Normal();
  return VecDot(&sum, &n) / 2;
}

inline int ChainLength(const Node* chain) {
  int n = 0;
  for (const Node* p = chain; p; p = IsLastSibling(p) ? nullptr : p->link) ++n;
  return n;
}

// The area a polygon covers: its outline less its holes.
inline double CoveredArea(const POLY* p, const PlaneFrame& f) {
  double a = fabs(SignedArea(p, f));
  for (const Node* h = p->chain; h; h = IsLastSibling(h) ? nullptr : h->link)
    a -= fabs(SignedArea(static_cast<const POLY*>(h), f));
  return a;
}

inline double ChainArea(const POLY* chain, const PlaneFrame& f) {
  double a = 0;
  for (const Node* n = chain; n; n = n->link) a += CoveredArea(static_cast<const POLY*>(n), f);
  return a;
}

// An open list whose count matches its cells, each cell holding a point, and no working mark
// (intersection node or visited) left behind.
inline std::string ListFaults(const POLY* p) {
  std::string faults;
  if (!p->edges) return "no cells";
  if (p->edges->prev) faults += "ring left closed; ";
  int n = 0;
  const EDGE* last = nullptr;
  for (const EDGE* e = p->edges; e && n <= p->count; e = e->next, ++n) {
    if (!e->point) faults += "cell without point; ";
    if (e->flags & (kEdgeCrossing | kEdgeMark)) faults += "working mark left; ";
    if (e->prev != last) faults += "broken prev link; ";
    last = e;
  }
  if (n != p->count) faults += "count " + std::to_string(p->count) + " for " +
                               std::to_string(n) + " cells; ";
  return faults;
}

// Every point in VrtxHead is held by as many cells as its model count says, and every cell's
// point is listed: the counters of points and cells agree with the references.
inline std::string ReferenceFaults() {
  std::string faults;
  int points = 0;
  long refs = 0;
  for (VRTX* v = VrtxHead; v; v = v->next) {
    ++points;
    refs += v->modelRefs;
  }
  if (points != LiveCounters[kCountVrtx]) faults += "listed points differ from the counter; ";
  if (refs != LiveCounters[kCountEdge])
    faults += "references " + std::to_string(refs) + " for " +
              std::to_string(LiveCounters[kCountEdge]) + " cells; ";
  return faults;
}

// The square [0, 4] x [0, 4] on the frame's plane with the given holes, its view up to date.
inline POLY* TargetWithHoles(const PlaneFrame& f, const std::vector<std::vector<P2>>& holes) {
  POLY* b = MakeOn(f, Rect(0, 0, 4, 4));
  Node* last = nullptr;
  for (const std::vector<P2>& h : holes) {
    POLY* hole = MakeOn(f, h);
    hole->attr |= kPolyHole;
    if (last)
      last->link = hole;
    else
      b->chain = hole;
    last = hole;
  }
  if (last) {
    last->link = b;
    last->kind |= kLastSibling;
  }
  UpdatePolyView(b);
  return b;
}

// A model with its special planes, no sub tool and undo recording off; what it holds at the
// start of a test is its baseline for ExpectNothingLeft.
class CoplanarTest : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    CurSubTool = 0;
    Undo.recording = 0;
    baseline = model_test::Counters();
    blocks = model_test::LiveBlocks();
  }
  void ExpectNothingLeft() {
    EXPECT_EQ(baseline, model_test::Counters());
    EXPECT_EQ(blocks, model_test::LiveBlocks());
    EXPECT_EQ(nullptr, VrtxHead);
  }
  std::vector<int32_t> baseline;
  int blocks = 0;
};

}  // namespace coplanar_test
