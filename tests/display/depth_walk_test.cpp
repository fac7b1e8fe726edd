// The drawing walk over the depth list: whatever happened to the list between two walks (cells
// added, removed, moved, a cell freed and its memory taken by a new one, another model context
// swapped in, the list emptied), a walk visits exactly the polygons of the list in list order,
// once each; a walk started inside a walk does too. The walk by planes hands the listed polygons
// of a plane over together where the first of them stands, in the plane's order or reversed by
// the side the viewer sees, and follows every change of the list and of the member lists; after
// an edit the order is mended, and equals the order made whole. The walk by planes runs with its
// checks in one pass and split between threads.
#include "tests/model/model_test_env.h"

#include <algorithm>
#include <vector>

#include "display/disp_device.h"
#include "display/view_transform.h"
#include "tests/model/undo_fixture.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

std::vector<POLY*> Visited;
void Visit(POLY* p) { Visited.push_back(p); }

std::vector<POLY*> Listed() {
  std::vector<POLY*> v;
  for (LINK* c = DepthListHead; c; c = c->next) v.push_back(static_cast<POLY*>(c->item));
  return v;
}

std::vector<POLY*> Walked() {
  Visited.clear();
  ForEachDepthPoly(Visit);
  return Visited;
}

// The checks of the walk by planes in one pass (no walk is long enough to split) or split
// between threads in every walk.
class SplitWalks : public ModelTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    keptSplit = DepthWalkSplitFrom;
    DepthWalkSplitFrom = GetParam();
  }
  void TearDown() override {
    DepthWalkSplitFrom = keptSplit;
    ModelTest::TearDown();
  }
  size_t keptSplit = 0;
};
const size_t kOnePass = ~(size_t)0, kSplitAlways = 1;

class DepthWalk : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    for (int i = 0; i < 200; ++i) {
      polys.push_back(MakePoly({{0, 0, (double)i}, {1, 0, (double)i}, {0, 1, (double)i}}));
      AppendDepthList(polys.back());
    }
  }
  void TearDown() override {
    FreeDepthWalk();
    ModelTest::TearDown();
  }
  std::vector<POLY*> polys;
};

TEST_F(DepthWalk, FollowsEveryChangeOfTheList) {
  ASSERT_EQ(200u, Listed().size());
  EXPECT_EQ(Listed(), Walked());
  EXPECT_EQ(Listed(), Walked());  // the copy taken by the first walk

  // removals in the middle, at the head and at the end
  RemoveDepthList(polys[17]);
  RemoveDepthList(static_cast<POLY*>(DepthListHead->item));
  std::vector<POLY*> now = Listed();
  RemoveDepthList(now.back());
  EXPECT_EQ(Listed(), Walked());

  // a polygon removed and appended again (its cell is freed and a new one made, often in the
  // freed memory), and new polygons
  RemoveDepthList(polys[40]);
  AppendDepthList(polys[40]);
  AppendDepthList(MakePoly({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}));
  EXPECT_EQ(Listed(), Walked());

  // the list out of the hash's order: two cells exchanged by hand, then the order reversed
  DropDepthHash();
  LINK* a = DepthListHead->next->next;
  LINK* b = a->next->next->next;
  std::swap(a->item, b->item);
  EXPECT_EQ(Listed(), Walked());
  LINK* reversed = nullptr;
  for (LINK* c = DepthListHead; c;) {
    LINK* next = c->next;
    c->next = reversed;
    reversed = c;
    c = next;
  }
  DepthListHead = reversed;
  EXPECT_EQ(Listed(), Walked());

  // a list of its own swapped in and out, as a model context does
  LINK* kept = DepthListHead;
  DepthListHead = nullptr;
  EXPECT_TRUE(Walked().empty());
  DepthListHead = kept;
  EXPECT_EQ(Listed(), Walked());

  ClearDepthList();
  EXPECT_TRUE(Walked().empty());
}

// An item that walks the list again sees the whole list, and the outer walk goes on.
std::vector<POLY*> Inner;
void InnerVisit(POLY* p) { Inner.push_back(p); }
void OuterVisit(POLY* p) {
  Visited.push_back(p);
  if (Visited.size() == 3) ForEachDepthPoly(InnerVisit);
}

TEST_F(DepthWalk, AWalkInsideAWalkSeesTheWholeList) {
  Walked();
  Visited.clear();
  Inner.clear();
  ForEachDepthPoly(OuterVisit);
  EXPECT_EQ(Listed(), Visited);
  EXPECT_EQ(Listed(), Inner);
  EXPECT_EQ(Listed(), Walked());
}

// ---- the walk by planes ----------------------------------------------------------------------

std::vector<POLY*> WalkedByPlane() {
  Visited.clear();
  ForEachDepthPolyByPlane(Visit);
  return Visited;
}

// Polygons on three planes and on the HyperPlane, listed out of their planes' order.
class PlaneWalk : public SplitWalks {
 protected:
  void SetUp() override {
    SplitWalks::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    NewModel();
    keptViewer = ViewerDirection;
    ASSERT_NE(nullptr, HyperPlane);
    for (int i = 0; i < 3; ++i) a[i] = Square(3 * i, 1);
    for (int i = 0; i < 2; ++i) b[i] = Square(3 * i, 2);
    c = Square(0, 3);
    for (POLY*& h : hyper) {
      h = Square(0, 4);
      RemoveFromPlane(h, h->plane);
      h->plane = HyperPlane;
      AddToPlane(h, HyperPlane);
    }
    ASSERT_EQ(a[0]->plane, a[2]->plane);
    ASSERT_NE(a[0]->plane, b[0]->plane);
    ClearDepthList();
    DropDepthHash();  // a plain list, appended in this order
    for (POLY* p : {b[1], a[1], c, hyper[0], a[0], b[0], hyper[1], a[2]}) AppendDepthList(p);
  }
  void TearDown() override {
    ViewerDirection = keptViewer;
    FreeDepthWalk();
    SplitWalks::TearDown();
  }
  static POLY* Square(double x, double z) {
    POLY* p = MakePoly({{x, 0, z}, {x + 2, 0, z}, {x + 2, 2, z}, {x, 2, z}});
    p->attr |= kPolyClosed;
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    return p;
  }
  // The listed polygons of the plane in its list order, reversed when it faces the viewer.
  static std::vector<POLY*> PlaneOrder(PLANE* plane) {
    std::vector<POLY*> listed = Listed(), v;
    for (LINK* m = plane->members; m; m = m->next)
      if (std::count(listed.begin(), listed.end(), m->item))
        v.push_back(static_cast<POLY*>(m->item));
    const Vec3 normal = {plane->eq.a, plane->eq.b, plane->eq.c};
    if (VecDot(&ViewerDirection, &normal) >= 0) std::reverse(v.begin(), v.end());
    return v;
  }
  static std::vector<POLY*> Joined(std::initializer_list<std::vector<POLY*>> parts) {
    std::vector<POLY*> v;
    for (const auto& part : parts) v.insert(v.end(), part.begin(), part.end());
    return v;
  }
  std::vector<POLY*> Expected() {
    return Joined({PlaneOrder(b[0]->plane), PlaneOrder(a[0]->plane), {c, hyper[0], hyper[1]}});
  }
  POLY* a[3];
  POLY* b[2];
  POLY* c;
  POLY* hyper[2];
  Vec3 keptViewer;
};
INSTANTIATE_TEST_SUITE_P(OnePassAndSplit, PlaneWalk, ::testing::Values(kOnePass, kSplitAlways));

TEST_P(PlaneWalk, APlanesPolygonsGoTogetherWhereTheFirstStandsInItsOrderOrReversed) {
  for (Vec3 viewer : {Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{0, 0, 1}}) {
    SCOPED_TRACE(viewer.z);
    ViewerDirection = viewer;  // the kept order serves every view; only the sides change
    std::vector<POLY*> expected = Expected();
    ASSERT_EQ(8u, expected.size());
    EXPECT_EQ(expected, WalkedByPlane());
    EXPECT_EQ(3u, PlaneOrder(a[0]->plane).size());
  }
  // the plane's list in both directions: the two sides walk opposite orders
  ViewerDirection = Vec3{0, 0, 1};
  std::vector<POLY*> up = PlaneOrder(a[0]->plane);
  ViewerDirection = Vec3{0, 0, -1};
  std::vector<POLY*> down = PlaneOrder(a[0]->plane);
  std::reverse(down.begin(), down.end());
  EXPECT_EQ(up, down);
}

TEST_P(PlaneWalk, FollowsChangesOfTheMemberListsAndOfTheList) {
  ViewerDirection = Vec3{0, 0, 1};
  EXPECT_EQ(Expected(), WalkedByPlane());
  // two members of a plane exchanged in their cells
  LINK* first = a[0]->plane->members;
  std::swap(first->item, first->next->next->item);
  EXPECT_EQ(Expected(), WalkedByPlane());
  // brought to the front of its plane and sent to the back
  const int keptMode = DeepMode;
  for (int mode : {0, 1}) {
    SetDeepMode(mode);
    SetDeepOrder(a[1]);
    EXPECT_EQ(Expected(), WalkedByPlane()) << mode;
  }
  SetDeepMode(keptMode);
  // the first listed polygon of a plane leaves the list: the plane goes where the next stands
  RemoveDepthList(b[1]);
  EXPECT_EQ(Joined({PlaneOrder(a[0]->plane), {c, hyper[0], b[0], hyper[1]}}), WalkedByPlane());
  RemoveDepthList(a[1]);
  EXPECT_EQ(Joined({{c, hyper[0]}, PlaneOrder(a[0]->plane), {b[0], hyper[1]}}), WalkedByPlane());
  // a polygon on the plane that is not listed does not go over
  EXPECT_EQ(2u, PlaneOrder(a[0]->plane).size());
  ClearDepthList();
  EXPECT_TRUE(WalkedByPlane().empty());
}

void InnerByPlane(POLY* p) { Inner.push_back(p); }
void OuterByPlane(POLY* p) {
  Visited.push_back(p);
  if (Visited.size() == 2) ForEachDepthPolyByPlane(InnerByPlane);
}

TEST_P(PlaneWalk, AWalkInsideAWalkHandsOverTheSameOrder) {
  ViewerDirection = Vec3{0, 0, -1};
  Visited.clear();
  Inner.clear();
  ForEachDepthPolyByPlane(OuterByPlane);
  EXPECT_EQ(Expected(), Visited);
  EXPECT_EQ(Expected(), Inner);
  EXPECT_EQ(Expected(), WalkedByPlane());
}

// ---- the plane order mended after edits -------------------------------------------------------

std::vector<POLY*> Fresh;
void FreshByPlane(POLY* p) { Fresh.push_back(p); }
void KeptByPlane(POLY* p) {
  // a walk inside a walk makes its order whole: the order an edit's mending must equal
  if (Visited.empty()) ForEachDepthPolyByPlane(FreshByPlane);
  Visited.push_back(p);
}

// Walls of squares on a few shared planes (floors at seven heights and three upright planes),
// in the depth list with its hash, so that new polygons come in all over the list.
class PlaneOrderEdits : public undo_test::UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    NewModel();
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};  // recording, as the fixture starts it
    keptViewer = ViewerDirection;
    Node* building = NewBuild();
    LinkChild(&ModelHead, building);
    Node* floor = NewFloor();
    LinkChild(building, floor);
    slab = NewSlab();
    LinkChild(floor, slab);
    for (int w = 0; w < 60; ++w) AddWall(w, 5);
  }
  void TearDown() override {
    ViewerDirection = keptViewer;
    ClearUndoRedo();
    FreeDepthWalk();
    UndoFixture::TearDown();
  }
  static POLY* Square(double x, double y, double z, bool upright) {
    POLY* p = upright ? MakePoly({{x, y, z}, {x + 0.4, y, z}, {x + 0.4, y, z + 0.4}, {x, y, z + 0.4}})
                      : MakePoly({{x, y, z}, {x + 0.4, y, z}, {x + 0.4, y + 0.4, z}, {x, y + 0.4, z}});
    p->attr |= kPolyClosed;
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    return p;
  }
  // A wall of n squares, each listed.
  void AddWall(int w, int n) {
    std::vector<POLY*> faces;
    for (int k = 0; k < n; ++k) {
      bool upright = (w + k) % 4 == 0;
      faces.push_back(upright ? Square(w * 2.0 + k * 0.5, (w + k) % 3, 0, true)
                              : Square(w * 2.0 + k * 0.5, 0, (w * 3 + k) % 7, false));
    }
    for (size_t k = 0; k + 1 < faces.size(); ++k) faces[k]->link = faces[k + 1];
    Node* wall = NewWall();
    AdoptPolys(wall, faces[0]);
    LinkChild(slab, wall);
    for (POLY* p : faces) {
      AppendDepthList(p);
      polys.push_back(p);
    }
  }
  // The kept order equals the order made whole, on both sides of the planes, and hands over
  // every listed polygon once; with mendings 0 or 1 it was not made whole but mended that often.
  void ExpectKeptEqualsFresh(const char* edit, int mendings = 1) {
    SCOPED_TRACE(edit);
    uint32_t madeBefore, mendedBefore, made, mendedNow;
    GetPlaneOrderCounts(&madeBefore, &mendedBefore);
    for (Vec3 viewer : {Vec3{0.3, 0.2, 1}, Vec3{-0.3, -0.5, -1}}) {
      ViewerDirection = viewer;
      Visited.clear();
      Fresh.clear();
      ForEachDepthPolyByPlane(KeptByPlane);
      EXPECT_EQ(Fresh, Visited);
      std::vector<POLY*> listed = Listed(), walked = Visited;
      std::sort(listed.begin(), listed.end());
      std::sort(walked.begin(), walked.end());
      EXPECT_EQ(listed, walked);
    }
    GetPlaneOrderCounts(&made, &mendedNow);
    if (mendings >= 0) {
      EXPECT_EQ(madeBefore, made);
      EXPECT_EQ(mendedBefore + (uint32_t)mendings, mendedNow);
    }
  }
  void Select(std::initializer_list<int> which) {
    for (int k : which) polys[(size_t)k]->state |= kStateSelected;
    SetSelDirty();
  }
  void DeleteSelected() {
    CloseUndoStep();
    CollectSelPolysOfKind(0);
    PushUndoList(GetSelPolyHead());
    CloseUndoStep();
    FreeSelPolyList();
  }
  Node* slab = nullptr;
  std::vector<POLY*> polys;
  Vec3 keptViewer;
};

TEST_F(PlaneOrderEdits, AfterAddingDeletingUndoingAndRedoingTheMendedOrderIsTheWholeOne) {
  ExpectKeptEqualsFresh("first", -1);
  ExpectKeptEqualsFresh("kept", 0);  // nothing changed: neither made nor mended
  const size_t before = Listed().size();
  ASSERT_EQ(300u, before);
  AddWall(60, 6);  // onto planes in use, among the others of the list
  AddWall(61, 1);
  ExpectKeptEqualsFresh("walls added");
  Select({0, 7, 33, 34, 35, 36, 37, 120, 299, 300, 306});
  DeleteSelected();
  ASSERT_EQ(before + 7 - 11, Listed().size());
  ExpectKeptEqualsFresh("deleted");
  UndoStep();
  ASSERT_EQ(before + 7, Listed().size());
  ExpectKeptEqualsFresh("undone");
  RedoStep();
  ASSERT_EQ(before + 7 - 11, Listed().size());
  ExpectKeptEqualsFresh("redone");
  UndoStep();
  ExpectKeptEqualsFresh("undone again");
  // brought to the front of its plane: only a member list changed
  SetDeepOrder(polys[50]);
  ExpectKeptEqualsFresh("deep order");
  // a polygon leaves the list but stays on its plane, another leaves its plane for a new one
  RemoveDepthList(polys[64]);
  RemoveFromPlane(polys[71], polys[71]->plane);
  PlaneEq eq = {0, 0, 1, -9.5};
  SetPolyPlaneEq(polys[71], &eq);
  ExpectKeptEqualsFresh("a polygon hidden and one moved to another plane");
}

}  // namespace
