// Solids for the rounding tests: prisms over a polygon of the xy plane (cubes, boxes, wedges,
// L shapes and notches), a box with a hole through it, the picks of edges and vertices as the
// rounding tool holds them, and the closedness check of a body (every side shared by exactly
// two faces, found by position).
#pragma once

#include "tests/model/builders_test_env.h"

#include "tools/rounding.h"

#include <math.h>

#include <map>
#include <vector>

namespace round_test {

using namespace model_test;
using namespace builders_test;

const double kPi = 3.14159265358979323846;

inline std::string RoundStrings() {
  std::string s = builders_test::StringSource();
  for (int n : {9790, 9791, 9792, 8440, 8441}) AddPlaceholderText(&s, n);
  return s;
}

class RoundEnvironment : public model_test::Environment {
 public:
  RoundEnvironment() : model_test::Environment(RoundStrings()) {}
};

struct Vec2d {
  double x, y;
};

struct Solid {
  Node* element = nullptr;
  std::vector<POLY*> faces;   // bottom, top, then the sides in section order
  std::vector<VRTX*> points;  // bottom ring, then top ring
};

inline Node* ObjectOf(const std::vector<POLY*>& faces) {
  Node* chain = nullptr;
  for (auto it = faces.rbegin(); it != faces.rend(); ++it) {
    (*it)->link = chain;
    chain = *it;
  }
  OBJCT* object = NewObject();
  AdoptPolys(object, static_cast<POLY*>(chain));
  RegisterAndLink(object);
  return object;
}

// The prism over a counter-clockwise section from z = z0 to z = z1, wound outwards.
inline Solid Prism(const std::vector<Vec2d>& section, double z0, double z1) {
  Solid s;
  int n = (int)section.size();
  for (double z : {z0, z1})
    for (const Vec2d& p : section) {
      Vec3 v = {p.x, p.y, z};
      s.points.push_back(NewVrtxAt(&v));
    }
  std::vector<int> bottom, top;
  for (int i = 0; i < n; ++i) {
    bottom.push_back(n - 1 - i);
    top.push_back(n + i);
  }
  s.faces.push_back(FaceOn(s.points, bottom));
  s.faces.push_back(FaceOn(s.points, top));
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    s.faces.push_back(FaceOn(s.points, {i, j, n + j, n + i}));
  }
  s.element = ObjectOf(s.faces);
  return s;
}

inline Solid Box(double size) { return Prism({{0, 0}, {size, 0}, {size, size}, {0, size}}, 0, size); }

// The side face whose first corner is section point i.
inline POLY* Side(const Solid& s, int i) { return s.faces[(size_t)(2 + i)]; }

// The cell of the polygon at the point.
inline EDGE* NodeAt(POLY* p, const Vec3& at) {
  for (EDGE* e = p->edges; e; e = e->next)
    if (SamePointTol(&e->point->pos, &at)) return e;
  return nullptr;
}

// The side of the polygon from a to b (either way round the polygon), as its start cell.
inline EDGE* SideNode(POLY* p, const Vec3& a, const Vec3& b) {
  for (EDGE* e = p->edges; e; e = e->next) {
    EDGE* n = e->next ? e->next : p->edges;
    if ((SamePointTol(&e->point->pos, &a) && SamePointTol(&n->point->pos, &b)) ||
        (SamePointTol(&e->point->pos, &b) && SamePointTol(&n->point->pos, &a)))
      return e;
  }
  return nullptr;
}

// The first face of the solid holding the side from a to b, and the pick pair for it.
inline void PickEdge(LINK** picks, const Solid& s, const Vec3& a, const Vec3& b) {
  for (POLY* p : s.faces) {
    EDGE* e = SideNode(p, a, b);
    if (e) {
      AddRoundPick(picks, e, p);
      return;
    }
  }
  ADD_FAILURE() << "no side";
}

inline void PickVertex(LINK** picks, const Solid& s, const Vec3& a) {
  for (POLY* p : s.faces) {
    EDGE* e = NodeAt(p, a);
    if (e) {
      AddRoundPick(picks, e->point, p);
      return;
    }
  }
  ADD_FAILURE() << "no vertex";
}

inline int Count(const PointPolygon* list) {
  int n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

// The sides of the element's polygons that are not shared by exactly two polygons (one way
// each), found by position rounded to 1e-6.
inline int UnsharedSides(Node* element) {
  std::map<std::vector<long long>, int> sides;
  auto key = [](const Vec3& a) {
    return std::vector<long long>{llround(a.x * 1e6), llround(a.y * 1e6), llround(a.z * 1e6)};
  };
  for (POLY* p : PolysOf(element))
    for (EDGE* e = p->edges; e; e = e->next) {
      EDGE* n = e->next ? e->next : p->edges;
      std::vector<long long> a = key(e->point->pos), b = key(n->point->pos);
      if (a == b) continue;
      std::vector<long long> k = a < b ? a : b;
      std::vector<long long> kb = a < b ? b : a;
      k.insert(k.end(), kb.begin(), kb.end());
      sides[k] += 1;
    }
  int bad = 0;
  for (auto& s : sides)
    if (s.second != 2) ++bad;
  return bad;
}

}  // namespace round_test
