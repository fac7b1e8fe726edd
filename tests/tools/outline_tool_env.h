// Set-up shared by the tests of the outline editing tools: the drawing tools' test view with
// the texts of these tools (each "m<number>"), the tools bound to their codes, their panels in
// their starting state, slabs drawn through the slab tool, and polygons made on the base plane.
#pragma once

#include "tests/interaction/view_tool_env.h"

#include "tools/tools.h"

#include <algorithm>

namespace outline_test {

inline std::string StringSource() {
  std::string s = view_tool_test::StringSource();
  for (int n = 8270; n <= 8284; ++n) model_test::AddPlaceholderText(&s, n);
  for (int n = 8400; n <= 8404; ++n) model_test::AddPlaceholderText(&s, n);
  for (int n : {9033, 9039, 9043, 9044, 9045, 9046, 9047, 9048, 9049, 9050, 9053, 9054, 9152,
                9153, 9245, 9246, 9247})
    model_test::AddPlaceholderText(&s, n);
  return s;
}

class Environment : public model_test::Environment {
 public:
  Environment() : model_test::Environment(StringSource()) {}
};

// A polygon of new points on the base plane (z = 0), closed unless told.
inline POLY* FlatPoly(std::initializer_list<std::pair<double, double>> xy, bool closed = true) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const auto& q : xy) AppendNewVertex(&cells)->point->pos = Vec3{q.first, q.second, 0};
  if (closed) p->attr |= kPolyClosed;
  InsertToPlane(p, BasePlane, 0);
  return p;
}

inline EDGE* Cell(POLY* p, int index) {
  EDGE* e = p->edges;
  for (int i = 0; e && i < index; ++i) e = e->next;
  return e;
}

// The corners rounded to 1e-6, so that computed positions compare as text.
inline std::string Rounded(const std::vector<Vec3>& points) {
  std::string s;
  char b[96];
  for (const Vec3& p : points) {
    double v[3] = {p.x, p.y, p.z};
    for (double& c : v) {
      c = floor(c * 1e6 + 0.5) / 1e6;
      if (c == 0) c = 0;  // no "-0"
    }
    snprintf(b, sizeof b, "(%g %g %g)", v[0], v[1], v[2]);
    s += b;
  }
  return s;
}

inline std::string Rounded(const POLY* p) { return Rounded(builders_test::Points(p)); }

inline std::string Flat2(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<Vec3> v;
  for (const auto& q : xy) v.push_back(Vec3{q.first, q.second, 0});
  return Rounded(v);
}

// The test view with the outline tools bound and their panels in their starting state; the
// tools are unbound and the undo history dropped after each test.
class OutlineToolTest : public view_tool_test::ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    RegisterOutlineTools();
    ResetOutlineToolPanels();
  }
  void TearDown() override {
    for (int code : {kToolBreak, kToolJoin, kToolRound, kToolOffset, kToolLasso,
                     kToolSurfaceLasso, kToolSmooth, kToolBevel})
      SetToolProc(code, nullptr);
    ClearUndoRedo();
    ViewToolTest::TearDown();
  }
  // A slab drawn with the slab tool through the corners (view pixels), closed on the first:
  // its face, or null when no slab came.
  POLY* DrawSlab(std::initializer_list<std::pair<int, int>> corners) {
    std::vector<Node*> before = builders_test::NodesOfKind(&ModelHead, kKindSlab);
    Choose(MainSLAB, kMainSlab, SubSLAB, kSubSlab);
    for (auto p : corners) Click(p.first, p.second);
    Click(corners.begin()->first, corners.begin()->second);
    for (Node* s : builders_test::NodesOfKind(&ModelHead, kKindSlab))
      if (std::find(before.begin(), before.end(), s) == before.end())
        return builders_test::PolysOf(s)[0];
    return nullptr;
  }
};

}  // namespace outline_test
