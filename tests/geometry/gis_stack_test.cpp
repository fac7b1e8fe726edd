// The Gis intersection stack: the free list after a reset and when it runs out, freeing a
// chain, result codes, pushing (onto an empty stack, with a common set, with none), the order
// of the chains that intersecting builds, the consistency check with its trace lines and
// warning, and the trace dump of each kind.
#include <gtest/gtest.h>

#include "core/core.h"
#include "geometry/geometry.h"
#include "geometry/gis_internal.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

// The caption of the stack's warning and the number text it shows, in a string file of the
// test's own; the trace file lies beside it.
const char kStrings[] =
    "@header \"^<>|~\"\n"
    "9363 \"Error code %1\"\n"
    "9640 \"Coordinate constraints\"\n";
::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(kStrings));

// What the trace file holds, with CR LF turned back into LF; the file is emptied.
std::string TakeTrace() {
  std::string text = TakeTraceText(), out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

std::vector<int> ChainSlots(int chain) {
  std::vector<int> slots;
  for (int i = chain; i >= 0 && slots.size() <= kGisSlots; i = GisNext[i]) slots.push_back(i);
  return slots;
}

const PlaneEq kZ0 = {0, 0, 1, 0};

int NewPlane(int next, PlaneEq eq) {
  Vec3 point = {-eq.d * eq.a, -eq.d * eq.b, -eq.d * eq.c};
  return GisNewPlane(next, &point, &eq);
}

int NewPoint(int next, Vec3 p) { return GisNewPoint(next, &p, nullptr); }

class GisStack : public ::testing::Test {
 protected:
  void SetUp() override {
    GisReset();
    SetFileTrace(1);
    TakeTrace();
  }
  void TearDown() override {
    GisReset();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
  }
  BoxRecorder boxes;
};

}  // namespace

TEST_F(GisStack, ResetPutsEverySlotOnTheFreeListFromFifteenDown) {
  GisStackInd = 3;
  GisPushTrace = 1;
  GisReset();
  EXPECT_EQ(-1, GisTop());
  EXPECT_EQ(-1, GisTopKind());
  EXPECT_EQ(0, GisPushTrace);
  EXPECT_EQ((std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}),
            ChainSlots(GisEmptyInd));
  for (int i = 0; i < kGisSlots; ++i) EXPECT_EQ(kGisFree, GisKind[i]);
}

TEST_F(GisStack, ConstructorsTakeSlotsFromFifteenDownAndTheSeventeenthFails) {
  Vec3 origin = {0, 0, 0}, axis = {1, 0, 0};
  int chain = -1;
  for (int i = 0; i < kGisSlots; ++i) {
    int slot = GisNewSphere(chain, &origin, 1.0 + i);
    ASSERT_EQ(15 - i, slot);
    EXPECT_EQ(kGisSphere, GisKind[slot]);
    EXPECT_EQ(chain, GisNext[slot]);
    chain = slot;
  }
  EXPECT_EQ(-1, GisEmptyInd);
  EXPECT_EQ(16u, ChainSlots(chain).size());
  EXPECT_TRUE(boxes.boxes.empty());

  EXPECT_EQ(-1, GisNewCone(chain, &axis, 0.5));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Coordinate constraints", boxes.boxes[0].caption);
  EXPECT_EQ("Error code 9644", boxes.boxes[0].text);
  EXPECT_EQ((UINT)(MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK), boxes.boxes[0].style);
  EXPECT_EQ(
      "\nGisStackError: 9644 (0) !!!\n"
      "     StackInd= -1\n"
      "     EmptyInd= -1\n"
      "     NextBuf=  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 -1\n"
      "WARNING from: Coordinate constraints\nError code 9644\n",
      TakeTrace());
  for (int i = 0; i < kGisSlots; ++i) EXPECT_EQ(kGisSphere, GisKind[i]);  // nothing changed
  boxes.boxes.clear();
}

TEST_F(GisStack, ConstructorsStoreTheirData) {
  Vec3 p = {1, 2, 3}, dir = {0, 0, 1}, axis = {1, 0, 0};
  PlaneEq eq = {0, 1, 0, -2}, tilted = {0, 0.6, 0.8, 99};
  int plane = GisNewPlane(-1, &p, &eq);
  int sphere = GisNewSphere(plane, &p, 2.5);
  int cone = GisNewCone(sphere, &axis, 0.75);
  int line = GisNewLine(cone, &p, &dir, &eq, 1, 1);
  int bare = GisNewLine(line, &p, &dir, nullptr, 0, 0);
  int circle = GisNewCircle(bare, &p, &tilted, 4);
  EXPECT_EQ((std::vector<int>{circle, bare, line, cone, sphere, plane}), ChainSlots(circle));

  const GisElement& pl = GisElem[plane];
  EXPECT_EQ(3, pl.point.z);
  EXPECT_EQ(-2, pl.plane.d);
  EXPECT_EQ(2.5, GisElem[sphere].size);
  EXPECT_EQ(3, GisElem[sphere].point.z);
  EXPECT_EQ(1, GisElem[cone].direction.x);
  EXPECT_EQ(0.75, GisElem[cone].size);
  EXPECT_EQ(1, GisElem[line].hasPlane);
  EXPECT_EQ(1, GisElem[line].halfLine);
  EXPECT_EQ(1, GisElem[line].plane.b);
  EXPECT_EQ(0, GisElem[bare].hasPlane);
  EXPECT_EQ(0, GisElem[bare].plane.b);  // not copied
  // the circle keeps the normal and puts its offset through the centre
  EXPECT_EQ(0.6, GisElem[circle].plane.b);
  EXPECT_EQ(0.8, GisElem[circle].plane.c);
  EXPECT_DOUBLE_EQ(-(0.6 * 2 + 0.8 * 3), GisElem[circle].plane.d);
  EXPECT_EQ(4, GisElem[circle].size);
}

TEST_F(GisStack, FreeingAChainPutsItInFrontOfTheFreeList) {
  int a = NewPoint(-1, {1, 0, 0});  // 15
  int b = NewPoint(a, {2, 0, 0});   // 14
  int c = NewPoint(b, {3, 0, 0});   // 13
  int other = NewPoint(-1, {4, 0, 0});  // 12
  ASSERT_EQ(11, GisEmptyInd);
  GisFree(c);
  EXPECT_EQ(c, GisEmptyInd);
  EXPECT_EQ((std::vector<int>{13, 14, 15, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}),
            ChainSlots(GisEmptyInd));
  for (int s : {a, b, c}) EXPECT_EQ(kGisFree, GisKind[s]);
  EXPECT_EQ(kGisPoint, GisKind[other]);
  GisFree(-1);  // nothing
  EXPECT_EQ(c, GisEmptyInd);
  EXPECT_EQ("", TakeTrace());
}

TEST_F(GisStack, ResultCodesCountModuloEightWithTheClassOfTheLastElement) {
  struct Case {
    const char* what;
    std::vector<int32_t> kinds;  // in chain order
    int code;
  } cases[] = {
      {"one plane", {kGisPlane}, 17},
      {"one sphere", {kGisSphere}, 17},
      {"one cone", {kGisCone}, 17},
      {"one line", {kGisLine}, 9},
      {"two half-lines", {kGisLine, kGisLine}, 10},
      {"a circle", {kGisCircle}, 9},
      {"a parabola", {kGisParabola}, 9},
      {"two points", {kGisPoint, kGisPoint}, 2},
      {"seven points", std::vector<int32_t>(7, kGisPoint), 7},
      {"eight points", std::vector<int32_t>(8, kGisPoint), 0},
      {"nine points", std::vector<int32_t>(9, kGisPoint), 1},
      {"a point behind a line: the last one counts", {kGisLine, kGisPoint}, 2},
      {"a line behind a point", {kGisPoint, kGisLine}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GisReset();
    int chain = -1;
    for (size_t i = c.kinds.size(); i-- > 0;) chain = GisNewElement(c.kinds[i], chain);
    EXPECT_EQ(c.code, GisResultCode(chain));
    EXPECT_EQ(kGisEmptyStackCode, GisResultCode(-1));  // nothing pushed yet
    GisPush(chain);
    EXPECT_EQ(c.code, GisResultCode(-1));
  }
  // a kind outside the table is of class 3
  GisReset();
  int odd = GisNewElement(kGisPoint, -1);
  GisKind[odd] = 12;
  EXPECT_EQ(25, GisResultCode(odd));
}

TEST_F(GisStack, PushOntoAnEmptyStackMakesTheChainTheTop) {
  EXPECT_EQ(24, GisResultCode(-1));
  int plane = NewPlane(-1, kZ0);
  EXPECT_EQ(17, GisPush(plane));
  EXPECT_EQ(plane, GisTop());
  EXPECT_EQ(kGisPlane, GisTopKind());
  EXPECT_EQ(14, GisEmptyInd);  // nothing taken or given back
  EXPECT_EQ(-1, GisPush(-1));
  EXPECT_EQ(plane, GisTop());
}

TEST_F(GisStack, PushIntersectsWithTheTopAndFreesBothInputs) {
  int x1 = NewPlane(-1, {1, 0, 0, -1});
  ASSERT_EQ(17, GisPush(x1));
  int z0 = NewPlane(-1, kZ0);
  EXPECT_EQ(9, GisPush(z0));  // a line
  int top = GisTop();
  ASSERT_EQ(kGisLine, GisTopKind());
  EXPECT_EQ((std::vector<int>{top}), ChainSlots(top));
  EXPECT_EQ(1, GisElem[top].point.x);
  EXPECT_EQ(0, GisElem[top].point.z);
  EXPECT_EQ(kGisFree, GisKind[x1]);
  EXPECT_EQ(kGisFree, GisKind[z0]);
  EXPECT_EQ(15u, ChainSlots(GisEmptyInd).size());

  int y2 = NewPlane(-1, {0, 1, 0, -2});
  EXPECT_EQ(1, GisPush(y2));  // the point (1, 2, 0)
  top = GisTop();
  EXPECT_EQ(kGisPoint, GisKind[top]);
  EXPECT_NEAR(1, GisElem[top].point.x, 1e-12);
  EXPECT_NEAR(2, GisElem[top].point.y, 1e-12);
  EXPECT_NEAR(0, GisElem[top].point.z, 1e-12);
  EXPECT_EQ(15u, ChainSlots(GisEmptyInd).size());
}

TEST_F(GisStack, PushWithNothingInCommonFreesThePushedChainAndKeepsTheTop) {
  int plane = NewPlane(-1, kZ0);
  GisPush(plane);
  int parallel = NewPlane(-1, {0, 0, 1, -5});
  int more = NewPlane(parallel, {0, 0, -1, 3});  // a chain of two
  EXPECT_EQ(-1, GisPush(more));
  EXPECT_EQ(plane, GisTop());
  EXPECT_EQ(17, GisResultCode(-1));
  EXPECT_EQ(kGisFree, GisKind[parallel]);
  EXPECT_EQ(kGisFree, GisKind[more]);
  EXPECT_EQ(15u, ChainSlots(GisEmptyInd).size());
  EXPECT_EQ(kGisPlane, GisKind[plane]);
}

TEST_F(GisStack, IntersectingChainsPutsLaterPairsFirstAndKeepsTheInputs) {
  // a = [x = 1, x = 2], b = [y = 0, y = 3]: pairs (x1,y0), (x1,y3), (x2,y0), (x2,y3), each a line
  // along z; the result lists them last pair first.
  int a = NewPlane(NewPlane(-1, {1, 0, 0, -2}), {1, 0, 0, -1});
  int b = NewPlane(NewPlane(-1, {0, 1, 0, -3}), {0, 1, 0, 0});
  int result = GisIntersectChains(a, b);
  std::vector<int> slots = ChainSlots(result);
  ASSERT_EQ(4u, slots.size());
  struct {
    double x, y;
  } want[] = {{2, 3}, {2, 0}, {1, 3}, {1, 0}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kGisLine, GisKind[slots[i]]);
    EXPECT_NEAR(want[i].x, GisElem[slots[i]].point.x, 1e-12);
    EXPECT_NEAR(want[i].y, GisElem[slots[i]].point.y, 1e-12);
  }
  EXPECT_EQ(2u, ChainSlots(a).size());
  EXPECT_EQ(2u, ChainSlots(b).size());
  EXPECT_EQ(kGisPlane, GisKind[a]);
  EXPECT_EQ(8u, ChainSlots(GisEmptyInd).size());
  EXPECT_EQ(-1, GisIntersectChains(a, -1));
  EXPECT_EQ(-1, GisIntersectChains(-1, b));
}

TEST_F(GisStack, IntersectingPassesTheSmallerKindFirstAndChainAFirstOnEqualKinds) {
  // a line (kind 4) of chain a and a plane (kind 1) of chain b: the plane goes first, so the
  // point carries the plane's equation
  Vec3 p = {0, 0, 5}, down = {0, 0, -1};
  PlaneEq lineSide = {1, 0, 0, 0}, other = {0, 1, 0, 0};
  int line = GisNewLine(-1, &p, &down, &lineSide, 1, 0);
  int plane = NewPlane(-1, kZ0);
  int r = GisIntersectChains(line, plane);
  ASSERT_GE(r, 0);
  EXPECT_EQ(kGisPoint, GisKind[r]);
  EXPECT_EQ(1, GisElem[r].plane.c);
  EXPECT_EQ(0, GisElem[r].point.z);

  // two crossing lines with planes: the point carries the plane of the element of chain b
  Vec3 q = {0, 0, 0}, xDir = {1, 0, 0}, yDir = {0, 1, 0};
  int l1 = GisNewLine(-1, &q, &xDir, &lineSide, 1, 0);
  int l2 = GisNewLine(-1, &q, &yDir, &other, 1, 0);
  int r12 = GisIntersectChains(l1, l2);
  int r21 = GisIntersectChains(l2, l1);
  ASSERT_GE(r12, 0);
  ASSERT_GE(r21, 0);
  EXPECT_EQ(1, GisElem[r12].plane.b);
  EXPECT_EQ(1, GisElem[r21].plane.a);
}

TEST_F(GisStack, EveryCheckTracesAndWarnsWithItsCodeAndPlace) {
  struct Case {
    const char* what;
    void (*damage)();
    int place;
    std::vector<std::string> codes;
  } cases[] = {
      {"top beyond the slots", [] { GisStackInd = 16; }, 3, {"9641"}},
      {"a link beyond the slots", [] { GisNext[4] = 16; }, 2, {"9642"}},
      {"two links to one slot", [] { GisNext[15] = 3; }, 0, {"9643"}},
      {"the free head linked", [] { GisNext[10] = 15; }, 4, {"9645"}},
      {"no free slot", [] { GisEmptyInd = -1; }, 1, {"9644"}},
      {"a link beyond the slots is not counted as a second link",
       [] {
         GisNext[15] = 16;
         GisNext[4] = 16;
       },
       0, {"9642"}},
      {"several at once, in the order of the codes",
       [] {
         GisStackInd = 40;
         GisNext[15] = 3;
         GisNext[2] = 99;
         GisEmptyInd = -1;
       },
       0, {"9641", "9642", "9643", "9644"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GisReset();
    c.damage();
    SetFileTrace(0);
    int freeHead = GisEmptyInd;
    EXPECT_EQ(freeHead, GisStackError(c.place));
    EXPECT_EQ(1, SetFileTrace(1));  // the check switched file tracing on
    std::vector<RecordedBox> seen;
    seen.swap(boxes.boxes);
    ASSERT_EQ(c.codes.size(), seen.size());
    std::string trace = TakeTrace();
    for (size_t i = 0; i < c.codes.size(); ++i) {
      EXPECT_EQ("Error code " + c.codes[i], seen[i].text);
      EXPECT_EQ("Coordinate constraints", seen[i].caption);
      std::string head = "\nGisStackError: " + c.codes[i] + " (" + std::to_string(c.place) +
                         ") !!!\n     StackInd= " + std::to_string(GisStackInd) +
                         "\n     EmptyInd= " + std::to_string(GisEmptyInd) + "\n     NextBuf=";
      EXPECT_NE(std::string::npos, trace.find(head)) << trace;
    }
  }
  // the links line of the last case
  GisReset();
  GisNext[15] = 3;
  GisNext[2] = 99;
  GisStackError(0);
  EXPECT_EQ(2u, boxes.boxes.size());
  boxes.boxes.clear();
  EXPECT_NE(std::string::npos,
            TakeTrace().find("     NextBuf= -1  0 99  2  3  4  5  6  7  8  9 10 11 12 13  3\n"));
  GisReset();
  EXPECT_EQ(15, GisStackError(0));  // a sound stack: no report
  EXPECT_EQ("", TakeTrace());
}

TEST_F(GisStack, DumpWritesOneLinePerElementAndMarksTheTop) {
  EXPECT_EQ(-1, GisTop());
  GisDumpChain(-1);
  EXPECT_EQ("     >  ---\n", TakeTrace());

  Vec3 origin = {0, 0, 0}, p = {1, 2, 3}, dir = {0, 0, 1}, axis = {1, 0, 0};
  PlaneEq y2 = {0, 1, 0, -2};
  int chain = GisNewPlane(-1, &p, &y2);
  GisPush(chain);  // the plane is the top
  int others = GisNewSphere(-1, &origin, 2);
  int last = others;
  auto append = [&last](int slot) {
    GisNext[last] = slot;
    last = slot;
  };
  append(GisNewCone(-1, &axis, 0.5));
  append(GisNewLine(-1, &p, &dir, nullptr, 0, 1));
  append(GisNewLine(-1, &p, &dir, &y2, 1, 0));
  Vec3 centre = {0, 0, 0.5};
  PlaneEq up = {0, 0, 1, 0};
  append(GisNewCircle(-1, &centre, &up, 0.866));
  int ell = GisNewElement(kGisEllipse, -1);
  GisElem[ell] = GisElement{{1, 0, 0}, {0, 1, 0}, {1, 0, 0, -1}, 2, 1.5, 0, 0};
  append(ell);
  int hyp = GisNewElement(kGisHyperbola, -1);
  GisElem[hyp] = GisElement{{0, 1, 0}, {1, 0, 0}, {0, 1, 0, -1}, 1, 1, 0, 0};
  append(hyp);
  int par = GisNewElement(kGisParabola, -1);
  GisElem[par] =
      GisElement{{0.5, 0, -0.5}, {0.71, 0, 0.71}, {0.71, 0, -0.71, -0.71}, 0.707, 0, 0, 0};
  append(par);
  Vec3 q = {1, 0, 0};
  PlaneEq x1 = {1, 0, 0, -1};
  append(GisNewPoint(-1, &q, &x1));
  append(GisNewPoint(-1, &q, nullptr));
  append(GisNewElement(kGisFree, -1));

  GisDumpChain(chain);
  GisDumpChain(others);
  EXPECT_EQ(
      "     >> PLN: ( 0.00, 1.00, 0.00,  -2.00)\n"
      "     >  SPH: (   0.00,   0.00,   0.00)    2.00\n"
      "     >  CON: ( 1.00, 0.00, 0.00)    0.50\n"
      "     >  LIN: (   1.00,   2.00,   3.00) ( 0.00, 0.00, 1.00) 0 1\n"
      "     >  LIN: (   1.00,   2.00,   3.00) ( 0.00, 0.00, 1.00) 1 ( 0.00, 1.00, 0.00,  -2.00) 0\n"
      "     >  CIR: (   0.00,   0.00,   0.50) ( 0.00, 0.00, 1.00,  -0.50)    0.87\n"
      "     >  ELL: (   1.00,   0.00,   0.00) ( 1.00, 0.00, 0.00,  -1.00) ( 0.00, 1.00, 0.00)"
      "    2.00    1.50\n"
      "     >  HYP: (   0.00,   1.00,   0.00) ( 0.00, 1.00, 0.00,  -1.00) ( 1.00, 0.00, 0.00)"
      "    1.00    1.00\n"
      "     >  PAR: (   0.50,   0.00,  -0.50) ( 0.71, 0.00,-0.71,  -0.71) ( 0.71, 0.00, 0.71)"
      "    0.71\n"
      "     >  PNT: (   1.00,   0.00,   0.00) 1 ( 1.00, 0.00, 0.00,  -1.00)\n"
      "     >  PNT: (   1.00,   0.00,   0.00) 0\n"
      "     >  ???\n",
      TakeTrace());
}

TEST_F(GisStack, PushTraceDumpsTheInputAndTheNewTop) {
  GisPushTrace = 1;
  int x1 = NewPlane(-1, {1, 0, 0, -1});
  GisPush(x1);
  int y0 = NewPlane(-1, {0, 1, 0, 0});
  GisPush(y0);
  EXPECT_EQ(
      "   GisPush:\n"
      "     >  PLN: ( 1.00, 0.00, 0.00,  -1.00)\n"
      "     >> PLN: ( 1.00, 0.00, 0.00,  -1.00)\n"
      "   GisPush:\n"
      "     >  PLN: ( 0.00, 1.00, 0.00,   0.00)\n"
      "     >> LIN: (   1.00,   0.00,   0.00) ( 0.00, 0.00, 1.00) 1 ( 1.00, 0.00, 0.00,  -1.00)"
      " 0\n",
      TakeTrace());
  GisPushTrace = 0;
  GisPush(NewPlane(-1, kZ0));
  EXPECT_EQ("", TakeTrace());
}
