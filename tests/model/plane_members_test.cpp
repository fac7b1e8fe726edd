// Plane references and members: the count that stops below 0xFFFF, the checked count that
// takes the members list, the member order by depth and the depth above the first member, and
// the argument and consistency errors of every operation. The member
// index: every member names the slot of its cell through removals in any order, every way in,
// lists changed by other means, and a plane freed from the middle of a long chain.
#include "tests/model/store_test_env.h"

#include <algorithm>

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PlaneMembers : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    TakeTraceText();
  }
};

PLANE* Find(PlaneEq eq) { return FindPlane(&eq, nullptr); }

// The members of a plane as their depth bytes (POLY) or -1 (other kinds), front first.
std::vector<int> MemberDepths(const PLANE* plane) {
  std::vector<int> depths;
  for (LINK* c = plane->members; c; c = c->next) {
    Node* n = (Node*)c->item;
    depths.push_back(NodeKind(n) == kKindPoly ? static_cast<POLY*>(n)->depth : -1);
  }
  return depths;
}

std::vector<Node*> Members(const PLANE* plane) {
  std::vector<Node*> nodes;
  for (LINK* c = plane->members; c; c = c->next) nodes.push_back((Node*)c->item);
  return nodes;
}

POLY* PolyOfDepth(int depth) {
  POLY* p = NewPoly();
  p->depth = (uint8_t)depth;
  return p;
}

TEST_F(PlaneMembers, ReferencesStopAtFFFEWithAWarning) {
  BoxRecorder boxes;
  PLANE* plane = Find({0, 0, 1, -1});
  plane->refs = 0xFFFD;
  EXPECT_EQ(plane, RefPlane(plane));
  EXPECT_EQ(0xFFFE, plane->refs);
  EXPECT_TRUE(boxes.boxes.empty());
  RefPlane(plane);
  EXPECT_EQ(0xFFFE, plane->refs);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9175", boxes.boxes[0].caption);
  EXPECT_EQ("m9176", boxes.boxes[0].text);
}

TEST_F(PlaneMembers, TheCheckedReferenceTakesTheMembersCountWhenTheOptionAsks) {
  struct Case {
    uint8_t options;
    int refs;
    int boxes;
  } cases[] = {{0, 8, 0}, {kOptCheckRefPlane, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    BoxRecorder boxes;
    ModelOptions = c.options;
    PLANE* plane = Find({0, 0, 1, -1.0 - c.options});
    for (int i = 0; i < 3; ++i) AddToPlane(NewCvrtx(), plane);
    plane->refs = 7;
    RefPlaneChecked(plane);
    EXPECT_EQ(c.refs, plane->refs);
    ASSERT_EQ((size_t)c.boxes, boxes.boxes.size());
    if (c.boxes) {
      EXPECT_EQ("m9175", boxes.boxes[0].caption);
      EXPECT_EQ("m9177", boxes.boxes[0].text);
    }
  }
  // A count that already matches is left alone.
  BoxRecorder boxes;
  PLANE* plane = Find({0, 0, 1, -9});
  AddToPlane(NewCvrtx(), plane);
  RefPlaneChecked(plane);
  EXPECT_EQ(1, plane->refs);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PlaneMembers, APlaneAtZeroWithMembersIsAnErrorAndAutoCorrectionCountsThem) {
  struct Case {
    uint8_t options;
    int refs;
  } cases[] = {{0, 0}, {kOptAutoCorrection, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ModelOptions = c.options;
    PLANE* plane = Find({1, 0, 0, -1.0 - c.options});
    AddToPlane(NewCvrtx(), plane);
    AddToPlane(NewCvrtx(), plane);
    plane->refs = 1;
    EXPECT_EQ(c.refs, UnrefPlane(plane));
    EXPECT_EQ(c.refs, plane->refs);
    EXPECT_EQ(ErrorLine(3, 2), TakeTraceText());
    EXPECT_EQ(2u, Members(plane).size());
  }
}

TEST_F(PlaneMembers, APlaneMissingFromPlaneHeadIsReportedAndFreedAllTheSame) {
  BoxRecorder boxes;
  PLANE* loose = NewPlaneRecord();
  loose->refs = 1;
  EXPECT_EQ(0, UnrefPlane(loose));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9178", boxes.boxes[0].caption);
  EXPECT_EQ("m9179", boxes.boxes[0].text);
  EXPECT_EQ(4, LiveCounters[kCountPlane]);
}

TEST_F(PlaneMembers, InsertToPlaneOrdersByDepthOrPutsInFrontAboveTheFirst) {
  struct Case {
    const char* what;
    std::vector<int> members;
    int depth;
    int flags;
    std::vector<int> order;
    int newDepth;
  } cases[] = {
      {"in front", {9, 7, 3}, 5, 0, {5, 9, 7, 3}, 5},
      {"in front, above the first", {9, 7, 3}, 5, kInsertAboveFirst, {10, 9, 7, 3}, 10},
      {"flags 5 over depth 7", {7}, 0, kInsertUnique | kInsertAboveFirst, {8, 7}, 8},
      {"above 255 wraps to 0", {255, 4}, 1, kInsertAboveFirst, {0, 255, 4}, 0},
      {"above a constructor point first", {-1, 4}, 6, kInsertAboveFirst, {6, -1, 4}, 6},
      {"empty plane, above nothing", {}, 6, kInsertAboveFirst, {6}, 6},
      {"by depth, before its equals", {9, 7, 7, 3}, 7, kInsertByDepth, {9, 7, 7, 7, 3}, 7},
      {"by depth, highest", {9, 7, 3}, 10, kInsertByDepth, {10, 9, 7, 3}, 10},
      {"by depth, lowest", {9, 7, 3}, 0, kInsertByDepth, {9, 7, 3, 0}, 0},
      {"by depth, past a constructor point", {9, -1, 7, 3}, 5, kInsertByDepth,
       {9, -1, 7, 5, 3}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    PLANE* plane = Find({0, 0, 1, -2});
    for (auto it = c.members.rbegin(); it != c.members.rend(); ++it) {
      if (*it < 0)
        AddCvrtxToPlane(NewCvrtx(), plane);
      else
        InsertToPlane(PolyOfDepth(*it), plane, 0);
    }
    int refs = plane->refs;
    POLY* p = PolyOfDepth(c.depth);
    EXPECT_EQ(plane, InsertToPlane(p, plane, c.flags));
    EXPECT_EQ(c.order, MemberDepths(plane));
    EXPECT_EQ(c.newDepth, p->depth);
    EXPECT_EQ(plane, p->plane);
    EXPECT_EQ(refs + 1, plane->refs);
  }
}

TEST_F(PlaneMembers, InsertToPlaneRefusesNullsAndListedPolygonsAndMovesFromAnotherPlane) {
  PLANE* plane = Find({0, 0, 1, -2});
  POLY* p = NewPoly();
  EXPECT_EQ(nullptr, InsertToPlane(nullptr, plane, 0));
  EXPECT_EQ(nullptr, InsertToPlane(p, nullptr, 0));
  EXPECT_EQ(ErrorLine(6, 17) + ErrorLine(6, 17), TakeTraceText());

  InsertToPlane(p, plane, 0);
  EXPECT_EQ(nullptr, InsertToPlane(p, plane, kInsertUnique));
  EXPECT_EQ(ErrorLine(8, 17), TakeTraceText());
  EXPECT_EQ(1, plane->refs);

  PLANE* other = Find({0, 0, 1, -4});
  EXPECT_EQ(other, InsertToPlane(p, other, kInsertUnique));
  EXPECT_EQ(ErrorLine(11, 17), TakeTraceText());
  EXPECT_EQ(other, p->plane);
  EXPECT_EQ((std::vector<Node*>{p}), Members(other));
  EXPECT_EQ(5, LiveCounters[kCountPlane]) << "the emptied plane has gone";
}

TEST_F(PlaneMembers, AddToPlaneTakesPolygonsAndConstructorPointsOnly) {
  PLANE* plane = Find({0, 0, 1, -2});
  PLANE* other = Find({0, 0, 1, -3});
  POLY* free = NewPoly();
  AddToPlane(free, plane);
  EXPECT_EQ(plane, free->plane);
  EXPECT_EQ(1, plane->refs);
  EXPECT_EQ("", TakeTraceText());

  POLY* onPlane = NewPoly();  // already on the plane, not yet listed: no second reference
  onPlane->plane = plane;
  AddToPlane(onPlane, plane);
  EXPECT_EQ(1, plane->refs);

  CVRTX* points = NewCvrtx();
  AddToPlane(points, plane);
  EXPECT_EQ(nullptr, points->plane);
  EXPECT_EQ(1, plane->refs);
  EXPECT_EQ((std::vector<Node*>{points, onPlane, free}), Members(plane));

  POLY* elsewhere = NewPoly();
  elsewhere->plane = other;
  WALL* wall = NewWall();
  struct Case {
    Node* node;
    PLANE* plane;
    std::string line;
  } cases[] = {
      {nullptr, plane, ErrorLine(6, 9)},
      {free, nullptr, ErrorLine(6, 9)},
      {free, plane, ErrorLine(8, 9)},
      {elsewhere, plane, ErrorLine(11, 9)},
      {wall, plane, ErrorLine(9, 9)},
  };
  for (const Case& c : cases) {
    AddToPlane(c.node, c.plane);
    EXPECT_EQ(c.line, TakeTraceText());
  }
  EXPECT_EQ(3u, Members(plane).size());
  EXPECT_EQ(other, elsewhere->plane);
}

TEST_F(PlaneMembers, AddCvrtxToPlaneReferencesAndStoresThePlane) {
  PLANE* plane = Find({0, 0, 1, -2});
  InsertToPlane(PolyOfDepth(4), plane, 0);
  CVRTX* points = NewCvrtx();
  AddCvrtxToPlane(points, plane);
  EXPECT_EQ(plane, points->plane);
  EXPECT_EQ(2, plane->refs);
  POLY* p = PolyOfDepth(0);
  AddCvrtxToPlane(p, plane);  // a polygon: flags 5, and the first member is no polygon
  EXPECT_EQ((std::vector<int>{0, -1, 4}), MemberDepths(plane));
  AddCvrtxToPlane(p, plane);
  EXPECT_EQ(ErrorLine(8, 17), TakeTraceText());
  AddCvrtxToPlane(NewSlab(), plane);
  EXPECT_EQ(ErrorLine(9, 9), TakeTraceText());
  EXPECT_EQ(3, plane->refs);
}

TEST_F(PlaneMembers, RemoveFromPlaneReportsWhatItCannotTakeOut) {
  PLANE* plane = Find({0, 0, 1, -2});
  PLANE* other = Find({0, 0, 1, -3});
  POLY* kept = NewPoly();
  InsertToPlane(kept, plane, 0);
  POLY* listed = NewPoly();
  InsertToPlane(listed, other, 0);
  AddLinkUnique(&plane->members, listed);  // listed here, lying on other
  AddLinkUnique(&plane->members, NewRoof());

  RemoveFromPlane(nullptr, plane);
  EXPECT_EQ(ErrorLine(6, 10), TakeTraceText());
  RemoveFromPlane(NewPoly(), plane);  // not listed: left alone
  EXPECT_EQ("", TakeTraceText());
  RemoveFromPlane(listed, plane);
  EXPECT_EQ(ErrorLine(13, 10), TakeTraceText());
  RemoveFromPlane((Node*)plane->members->item, plane);
  EXPECT_EQ(ErrorLine(9, 10), TakeTraceText());
  EXPECT_EQ(3u, Members(plane).size());

  CVRTX* points = NewCvrtx();
  AddCvrtxToPlane(points, plane);
  RemoveFromPlane(points, plane);
  EXPECT_EQ(3u, Members(plane).size());
  EXPECT_EQ(plane, points->plane) << "only a polygon forgets its plane";
  EXPECT_EQ(1, plane->refs);
}

}  // namespace

// ---- the member index ------------------------------------------------------------------------

// Members taken out in every order: after each removal the list keeps the order of the rest,
// each member still listed names the slot of its cell, and the one taken out names none.
TEST_F(PlaneMembers, MembersLeaveInAnyOrderAndTheRestKeepTheirOrderAndTheirSlots) {
  struct Case {
    const char* what;
    std::vector<int> removed;  // positions in the list as built, front first
  } cases[] = {
      {"front first", {0, 1, 2, 3, 4, 5}},
      {"back first", {5, 4, 3, 2, 1, 0}},
      {"middle, then the ends", {2, 3, 0, 5, 1, 4}},
      {"every other", {1, 3, 5, 0, 2, 4}},
      {"the constructor points among them", {4, 1, 0, 3, 5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    PLANE* plane = Find({0, 0, 1, -2});
    // built from the back: polygons, with constructor points at positions 1 and 4
    std::vector<Node*> built(6);
    for (int i = 5; i >= 0; --i) {
      if (i == 1 || i == 4) {
        built[(size_t)i] = NewCvrtx();
        AddCvrtxToPlane(built[(size_t)i], plane);
      } else {
        built[(size_t)i] = NewPoly();
        InsertToPlane(static_cast<POLY*>(built[(size_t)i]), plane, 0);
      }
    }
    ASSERT_EQ(built, Members(plane));
    ASSERT_TRUE(PlaneMemberIndexHolds(plane));
    std::vector<Node*> left = built;
    for (int at : c.removed) {
      Node* node = built[(size_t)at];
      EXPECT_EQ(plane, NodeKind(node) == kKindPoly ? static_cast<POLY*>(node)->member.plane
                                                   : static_cast<CVRTX*>(node)->member.plane);
      RemoveFromPlane(node, plane);
      left.erase(std::find(left.begin(), left.end(), node));
      EXPECT_EQ(left, Members(plane));
      EXPECT_TRUE(PlaneMemberIndexHolds(plane));
      EXPECT_EQ(nullptr, FindMemberSlot(plane, node));
    }
    EXPECT_EQ("", TakeTraceText());
  }
}

// Members put in by depth, in front above the first and through AddToPlane name their slots,
// and so does every member after one of them.
TEST_F(PlaneMembers, EveryWayInNamesTheSlotsOfTheNewMemberAndTheOneAfterIt) {
  PLANE* plane = Find({0, 0, 1, -2});
  for (int depth : {9, 7, 3}) InsertToPlane(PolyOfDepth(depth), plane, kInsertByDepth);
  POLY* middle = PolyOfDepth(5);
  InsertToPlane(middle, plane, kInsertByDepth);
  POLY* back = PolyOfDepth(0);
  InsertToPlane(back, plane, kInsertByDepth);
  POLY* front = PolyOfDepth(0);
  InsertToPlane(front, plane, kInsertAboveFirst);
  POLY* added = NewPoly();
  AddToPlane(added, plane);
  EXPECT_EQ((std::vector<int>{0, 10, 9, 7, 5, 3, 0}), MemberDepths(plane));
  EXPECT_TRUE(PlaneMemberIndexHolds(plane));
  for (POLY* p : {added, front, middle, back}) {
    LINK** slot = FindMemberSlot(plane, p);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(slot, p->member.at) << "the index, not a search, names it";
    EXPECT_EQ(p, (*slot)->item);
  }
}

// A list changed by other means (a cell put in front by hand, the deep order, a pause of the
// index) is searched where a slot no longer holds and indexed again; removals stay right.
TEST_F(PlaneMembers, AListChangedByOtherMeansIsSearchedAndIndexedAgain) {
  PLANE* plane = Find({0, 0, 1, -2});
  std::vector<POLY*> p(5);
  for (int i = 4; i >= 0; --i) {
    p[(size_t)i] = MakePoly({{0.0 + i, 0, 2}, {1.0 + i, 0, 2}, {1.0 + i, 1, 2}});
    InsertToPlane(p[(size_t)i], plane, 0);
  }
  // a cell put in front by hand: the first member's slot now holds the new cell
  POLY* byHand = NewPoly();
  AddLinkUnique(&plane->members, byHand);
  RemoveFromPlane(p[0], plane);
  EXPECT_EQ((std::vector<Node*>{byHand, p[1], p[2], p[3], p[4]}), Members(plane));
  EXPECT_TRUE(PlaneMemberIndexHolds(plane));
  RemoveLinkOf(&plane->members, byHand);

  // the deep order moves cells; the list is indexed again
  RearrangeDeep(plane);
  EXPECT_TRUE(PlaneMemberIndexHolds(plane));

  // while paused, cells are taken out by hand; the index holds again when it resumes
  SuspendMemberIndex();
  LINK* cell = FindLinkPrev(&plane->members, nullptr, p[2]);
  ASSERT_NE(nullptr, cell);
  FreeLink(cell);
  RemoveFromPlane(p[3], plane);  // searched
  ResumeMemberIndex();
  EXPECT_EQ((std::vector<Node*>{p[1], p[4]}), Members(plane));
  EXPECT_TRUE(PlaneMemberIndexHolds(plane));
  EXPECT_EQ(&plane->members, p[1]->member.at);
  RemoveFromPlane(p[4], plane);
  RemoveFromPlane(p[1], plane);
  EXPECT_EQ(nullptr, plane->members);
}

// Freeing a plane whose polygons stand in one long chain, some of them selected, active and
// hidden: the chain and the lists keep everything else in order.
TEST_F(PlaneMembers, FreePlaneTakesItsPolygonsOutOfTheChainAndTheListsKeepingTheRest) {
  PLANE* plane = Find({0, 0, 1, -2});
  PLANE* other = Find({0, 0, 1, -3});
  SLAB* slab = NewSlab();
  LinkChild(&ModelHead, slab);
  std::vector<POLY*> polys;
  POLY* chain = nullptr;
  for (int i = 11; i >= 0; --i) {
    double z = i % 3 == 0 ? 3 : 2;  // every third on the other plane
    POLY* q = MakePoly({{0.0 + i, 0, z}, {1.0 + i, 0, z}, {1.0 + i, 1, z}});
    InsertToPlane(q, i % 3 == 0 ? other : plane, 0);
    q->link = chain;
    chain = q;
    polys.insert(polys.begin(), q);
  }
  AdoptPolys(slab, chain);
  for (POLY* q : polys) {
    AddLinkUnique(&SelPolyHead, q);
    AddLinkUnique(&ActiveHead, q);
    AddLinkUnique(&HideHead, q);
  }
  FreePlane(plane);
  std::vector<Node*> kept;  // the chain's order, front first
  for (POLY* q : polys)
    if (q->plane == other) kept.push_back(q);
  std::vector<Node*> inChain;
  for (Node* n = slab->chain; n; n = NextSibling(n)) inChain.push_back(n);
  EXPECT_EQ(kept, inChain);
  std::vector<Node*> reversed(kept.rbegin(), kept.rend());  // the lists were built in front
  for (LINK* list : {SelPolyHead, ActiveHead, HideHead}) {
    std::vector<Node*> items;
    for (LINK* c = list; c; c = c->next) items.push_back((Node*)c->item);
    EXPECT_EQ(reversed, items);
  }
  EXPECT_EQ(slab, GetFather(kept.back()));
  EXPECT_EQ("", TakeTraceText());
}
