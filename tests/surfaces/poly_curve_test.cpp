// The smooth outline of a constructor polygon (menu commands 555 and 556 on the first active
// element): the curve built through the vertices and shown, only on a constructor's polygon,
// then freed with the memory it took and the straight outline shown again; the menu's form
// traces the curve.
#include "tests/shell/cursor_fixture.h"

#include "surfaces/surfaces.h"
#include "tests/display/display_test_env.h"

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The view of the cursor tests (a top view) projects the curve for the redraw's rectangle.
class PolyCurve : public CursorTest {
 protected:
  // A closed polygon wrapped into a constructor under the constructor head.
  POLY* ConstructorPoly() {
    POLY* p = MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}});
    p->attr |= kPolyClosed;
    Node* cnstr = MakeCnstrOfPoly(p);
    EXPECT_NE(nullptr, cnstr);
    return p;
  }
};

TEST_F(PolyCurve, AConstructorPolygonIsSmoothedAndStraightenedAgain) {
  POLY* p = ConstructorPoly();
  int blocks = LiveBlocks();
  ASSERT_EQ(1, SmoothConstructorPoly(p));
  ASSERT_NE(nullptr, p->curve);
  EXPECT_EQ(3, p->curve->n) << "closed: one segment per vertex";
  EXPECT_NE(0, p->drawFlags & kDrawCurveShown);
  EXPECT_EQ(blocks + 1, LiveBlocks()) << "the curve is one block";
  CurveRecord* curve = p->curve;
  EXPECT_EQ(1, SmoothConstructorPoly(p));
  EXPECT_EQ(curve, p->curve) << "a curve it has is kept";
  ASSERT_EQ(1, UnsmoothPoly(p));
  EXPECT_EQ(nullptr, p->curve);
  EXPECT_EQ(0, p->drawFlags & kDrawCurveShown);
  EXPECT_EQ(blocks, LiveBlocks());
  EXPECT_EQ(0, UnsmoothPoly(p)) << "no curve to take away";
  EXPECT_EQ(0, UnsmoothPoly(nullptr));
}

TEST_F(PolyCurve, OnlyAConstructorsPolygonIsSmoothed) {
  struct Case {
    const char* what;
    POLY* p;
  } cases[] = {
      {"a polygon of no element", MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}})},
      {"no polygon", nullptr},
  };
  for (const Case& c : cases) {
    int blocks = LiveBlocks();
    EXPECT_EQ(0, SmoothConstructorPoly(c.p)) << c.what;
    if (c.p) {
      EXPECT_EQ(nullptr, c.p->curve) << c.what;
    }
    EXPECT_EQ(blocks, LiveBlocks()) << c.what;
  }
  // a constructor's polygon too small for a curve belongs to a constructor all the same
  POLY* single = MakePoly({{1, 1, 0}});
  single->attr |= kPolyCnstr;
  CNSTR* holder = NewCnstr();
  AdoptPolys(holder, single);
  LinkChild(&CnstrHead, holder);
  EXPECT_EQ(1, SmoothConstructorPoly(single));
  EXPECT_EQ(nullptr, single->curve);
  EXPECT_EQ(0, single->drawFlags & kDrawCurveShown);
}

TEST_F(PolyCurve, TheMenuFormTakesThePolygonOrItsConstructorAndTracesTheCurve) {
  POLY* p = ConstructorPoly();
  Node* cnstr = GetFather(p);
  TakeTraceText();
  EXPECT_EQ(1, ShowPolyCurve(cnstr)) << "the constructor stands for its polygon";
  ASSERT_NE(nullptr, p->curve);
  std::string trace = TakeTraceText();
  EXPECT_NE(std::string::npos, trace.find(": 3 segments")) << trace;
  EXPECT_NE(std::string::npos, trace.find("   1 (4.0000, 0.0000, 0.0000)")) << trace;
  EXPECT_EQ(1, DropPolyCurve(p));
  EXPECT_EQ(nullptr, p->curve);
  EXPECT_EQ(0, DropPolyCurve(p));
  EXPECT_EQ(1, ShowPolyCurve(p));
  EXPECT_EQ(1, DropPolyCurve(cnstr));
  EXPECT_EQ(0, ShowPolyCurve(nullptr));
  EXPECT_EQ(0, DropPolyCurve(nullptr));
  POLY* loose = MakePoly({{0, 0, 0}, {4, 0, 0}});
  EXPECT_EQ(0, ShowPolyCurve(loose));
  EXPECT_EQ(nullptr, loose->curve);
}

}  // namespace
