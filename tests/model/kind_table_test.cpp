// The kind-property table: for every kind number what the store answers of a node of that kind
// (its polygon chain, its live counter, whether it holds polygons of its own, the bytes a
// chain walk reads), one row a kind, against the answers written out before the table.
#include "model/model.h"
#include "tests/model/store_test_env.h"

#include <gtest/gtest.h>

namespace {

struct Row {
  int kind;
  bool takesPolys;  // PolyChainOf gives its chain field
  bool soleOwner;
  bool holeOwner;
  int counter;
  size_t nodeBytes;
};

const Row kRows[] = {
    {kKindNull, false, false, false, -1, sizeof(Node)},
    {kKindParcl, true, true, true, kCountParcl, sizeof(PARCL)},
    {kKindBuild, false, false, false, kCountBuild, sizeof(BUILD)},
    {kKindFloor, false, false, false, kCountFloor, sizeof(FLOOR)},
    {kKindSlab, true, true, true, kCountSlab, sizeof(SLAB)},
    {kKindWall, true, true, true, kCountWall, sizeof(WALL)},
    {kKindRoof, true, true, true, kCountRoof, sizeof(ROOF)},
    {kKindSymbl, false, false, false, -1, sizeof(Node)},
    {kKindObjct, true, true, true, kCountObjct, sizeof(OBJCT)},
    {kKindGroup, false, false, false, kCountGroup, sizeof(Node)},
    {kKindName, false, false, false, -1, sizeof(Node)},
    {kKindMark, false, false, false, -1, sizeof(Node)},
    {kKindPoly, true, false, false, -1, sizeof(Node)},
    {kKindCnstr, true, true, false, kCountCnstr, sizeof(CNSTR)},
    {kKindCvrtx, false, false, false, kCountCvrtx, sizeof(CVRTX)},
    {kKindTrrn, false, false, false, -1, sizeof(Node)},
};

TEST(KindTable, EveryKindHasItsRow) {
  ASSERT_EQ(16u, sizeof kRows / sizeof kRows[0]);
  for (const Row& r : kRows) {
    SCOPED_TRACE(KindTag(r.kind));
    EXPECT_EQ(r.takesPolys, KindHas(r.kind, kKindTakesPolys));
    EXPECT_EQ(r.soleOwner, KindHas(r.kind, kKindSoleOwner));
    EXPECT_EQ(r.holeOwner, KindHas(r.kind, kKindHoleOwner));
    EXPECT_EQ(r.counter, ElementCounterOfKind(r.kind));
    EXPECT_EQ(r.nodeBytes, (size_t)KindOf(r.kind).nodeBytes);
    // the kind word's other bits do not change the row
    EXPECT_EQ(&KindOf(r.kind), &KindOf(r.kind | kLastSibling));
  }
  EXPECT_EQ(-1, ElementCounterOfKind(16));
  EXPECT_EQ(-1, ElementCounterOfKind(-1));
}

// The polygon chain of a node of each kind: the chain field of the kinds that take polygons,
// a terrain's walls, none for the others; an element holds polygons when its chain is not
// empty, a constructor point set when it has points.
TEST(KindTable, PolyChainOfAndElemWithPolysFollowTheTable) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(KindTag(r.kind));
    alignas(16) unsigned char record[512] = {};
    Node* n = reinterpret_cast<Node*>(record);
    n->kind = (uint16_t)r.kind;
    POLY** chain = PolyChainOf(n);
    if (r.takesPolys)
      EXPECT_EQ(&reinterpret_cast<ChainNode*>(n)->chain, chain);
    else if (r.kind == kKindTrrn)
      EXPECT_EQ(&reinterpret_cast<TRRN*>(n)->walls, chain);
    else
      EXPECT_EQ(nullptr, chain);
    EXPECT_EQ(0, IsElemWithPolys(n));
    if (r.soleOwner) {
      reinterpret_cast<ChainNode*>(n)->chain = reinterpret_cast<POLY*>(record + 256);
      EXPECT_EQ(1, IsElemWithPolys(n));
    } else if (r.kind == kKindCvrtx) {
      reinterpret_cast<CVRTX*>(n)->points = reinterpret_cast<LINK*>(record + 256);
      EXPECT_EQ(1, IsElemWithPolys(n));
    }
  }
}

}  // namespace
