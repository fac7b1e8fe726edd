// Shapes of the current elements' tests: children linked under their father in order, and a
// unit square on its plane.
#pragma once

#include "tests/model/store_test_env.h"

#include <vector>

namespace current_elems_shapes {

using namespace model_test;

// Links the children under the father in the given order.
inline void Under(Node* father, std::initializer_list<Node*> children) {
  std::vector<Node*> c(children);
  for (auto it = c.rbegin(); it != c.rend(); ++it) LinkChild(father, *it);
}

inline POLY* Square() {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_EQ(FitPolyPlane(p, 0), 0);
  return p;
}

}  // namespace current_elems_shapes
