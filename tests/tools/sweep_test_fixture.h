// Set-up shared by the tests of the sweep tools (path sweep, revolution, girder): the builders'
// test model under the solid main tool with the sweep switches off, the polygons the polygon
// input hands back, and a click of the path sweep procedure.
#pragma once

#include "tests/model/builders_test_env.h"

#include <initializer_list>

namespace sweep_test {

// A loose polygon through the points, closed when told, with no plane.
inline POLY* LoosePoly(std::initializer_list<Vec3> points, bool closed) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
  if (closed) p->attr |= kPolyClosed;
  return p;
}

// A working polygon on the given points with a private plane.
inline POLY* Working(std::initializer_list<Vec3> points, PlaneEq plane, bool closed) {
  POLY* p = LoosePoly(points, closed);
  SetPrivatePlane(p, &plane);
  return p;
}

class SweepTest : public builders_test::BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CurMainTool = kMainSolid;
    keptCapEnds = CapEnds;
    CapEnds = 0;
    GirderMode = 0;
    RightButton = 0;
    TempPoly = nullptr;
    PutItemsUp({kItemClosePoly});
  }
  void TearDown() override {
    Trans(ESC, 0);
    GirderMode = 0;
    RightButton = 0;
    CapEnds = keptCapEnds;
    BuildersTest::TearDown();
  }
  // A loose square on x = 0 with its plane, as the polygon input hands it back.
  POLY* InputSquare() {
    return Working({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {1, 0, 0, 0}, true);
  }
  // A click of the path sweep at the point: the move there, the press, the drawn point.
  int Click(Vec3 at, bool right = false) {
    CurrentPoint.point = at;
    Trans(MOV, 0);
    RightButton = right ? 1 : 0;
    int answer = Trans(DEF, right ? kClickRight : kClickLeft);
    RightButton = 0;
    DrawnPoint.point = at;
    return answer;
  }
  int keptCapEnds = 1;
};

}  // namespace sweep_test
