// Set-up shared by the tests of the building tools (floors, Brick, the solid tools): the
// builders' test model with the tools' texts and undo recording switched on for one test, and
// the outlines the tools are handed.
#pragma once

#include "tests/model/builders_test_env.h"

#include "interaction/interaction.h"
#include "panels/panels.h"
#include "tools/tools.h"

#include <math.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace tool_builders_test {

const double kPi = 3.14159265358979323846;

// The undo hooks the program starts with (the model tests switch recording off).
inline const UndoRecordingHooks kRecordingHooks = UndoHooks;

// The builders' texts, with placeholders for the numbers a tool shows besides.
inline std::string StringsWith(std::initializer_list<int> numbers) {
  std::string s = builders_test::StringSource();
  for (int n : numbers) model_test::AddPlaceholderText(&s, n);
  return s;
}

class ToolBuildersTest : public builders_test::BuildersTest {
 protected:
  // Undo records from now on, up to 16 steps.
  void Record() {
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    UndoHooks = kRecordingHooks;
  }
};

// The Column tool chosen on the base plane: six sides, height 3, no step taken yet, and the
// height, step and positive-normal locks released.
inline void ChooseColumnTool() {
  CurMainTool = kMainSolid;
  CurSubTool = kSubColumn;
  SetCurPlane(BasePlane);
  PolySideCount = 6;
  SolidState.height = 3;
  SolidState.columnStep = 0;
  PutItemsUp({kItemHeightLock, kItemStepLock, kItemPositiveNormal});
}

// A loose polygon through the points as the polygon input hands it back: closed unless told,
// put on its plane once it has three points.
inline POLY* Outline(const std::vector<Vec3>& points, bool closed = true) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
  if (closed) p->attr |= kPolyClosed;
  if (points.size() >= 3) FitPolyPlane(p, 0);
  return p;
}

// The 2 by 2 square on z = 0 from the origin, counter-clockwise from above.
inline std::vector<Vec3> Square() { return {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}; }

// The regular polygon of n vertices on the circle of radius r about the centre, level,
// counter-clockwise from above, its first vertex on the centre's +x side.
inline std::vector<Vec3> RegularPolygon(int n, double r, const Vec3& centre = {0, 0, 0}) {
  std::vector<Vec3> out;
  for (int i = 0; i < n; ++i)
    out.push_back({centre.x + r * cos(2 * kPi * i / n), centre.y + r * sin(2 * kPi * i / n),
                   centre.z});
  return out;
}

// The average of the points (the contour centre the polygon input reports).
inline Vec3 Centre(const std::vector<Vec3>& points) {
  Vec3 c = {0, 0, 0};
  for (const Vec3& v : points) VecAdd(&c, &c, &v);
  VecScale(&c, &c, 1.0 / points.size());
  return c;
}

// Every vertex of the face carries a smoothing normal.
inline bool SmoothFace(const POLY* p) {
  for (EDGE* e = p->edges; e; e = e->next)
    if (!e->word) return false;
  return true;
}

// The first element of the model (null when there is none) and its polygons.
inline std::vector<POLY*> FacesOfSolid(Node** solid) {
  std::vector<Node*> objects = builders_test::NodesOfKind(&ModelHead, kKindObjct);
  *solid = objects.empty() ? nullptr : objects[0];
  return *solid ? builders_test::PolysOf(*solid) : std::vector<POLY*>{};
}

}  // namespace tool_builders_test
