// Named working planes: the built-in names of the fixed planes, the order of the names under
// lstrcmpA, the requests of the plane-name combo (typing, deleting, choosing an existing
// name) with their refusals, a typed name after the control's walk of the entries, and a name
// set aside when undo takes a plane and given back when undo makes it again.
#include "tests/model/undo_fixture.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "panels/panels.h"
#include "tests/support/test_support.h"
#include "tools/tools.h"

using namespace undo_test;

namespace {

std::string Source() {
  std::string s = model_test::StringSource();
  for (int n : {9070, 9071, 9072, 9073}) model_test::AddPlaceholderText(&s, n);
  return s;
}

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Source()));

class PlaneNames : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    FreeRemovedPlaneNames();
    InitPlaneList();
    CurPlane = BasePlane;
  }
  void TearDown() override {
    FreeRemovedPlaneNames();
    UndoFixture::TearDown();
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (NamedPlane* e = NamedPlanes; e; e = e->next) names.push_back(e->name);
    return names;
  }
  static PLANE* Plane(PlaneEq eq) { return FindPlane(&eq, nullptr); }
  // Makes a plane the working plane as SetCurPlane does for the combo.
  static void Work(PLANE* plane) {
    CurPlane = plane;
    SyncPlaneCombo(plane);
  }
  static ComboRequest Request(int notification, int index, const char* text, int status = 0,
                              int other = -1) {
    ComboRequest rq = {(int16_t)index, (int16_t)other, (int16_t)status, text, 0};
    PlaneProc(kItemPlaneCombo, notification, (intptr_t)&rq);
    return rq;
  }
  // What the editable combo does with a typed text: it walks the entries with the same
  // request until the end of the list (status 1) and then offers the text as a new entry.
  static ComboRequest TypeAfterWalk(const char* text) {
    ComboRequest rq = {0, -1, 0, nullptr, 0};
    for (int i = 0;; ++i) {
      rq.index = (int16_t)i;
      rq.status = 1;
      PlaneProc(kItemPlaneCombo, kNotifyComboGet, (intptr_t)&rq);
      if (rq.status != 0) break;
    }
    rq.text = text;
    rq.otherIndex = -1;
    PlaneProc(kItemPlaneCombo, kNotifyComboAdd, (intptr_t)&rq);
    return rq;
  }
};

TEST_F(PlaneNames, ANewListHoldsTheBuiltInNamesOfTheFixedPlanes) {
  EXPECT_EQ((std::vector<std::string>{"Base", "YZ", "ZX"}), Names());
  EXPECT_EQ(3, CountPlaneNames());
  EXPECT_STREQ("Base", PlaneNameOf(BasePlane));
  EXPECT_STREQ("YZ", PlaneNameOf(YZPlane));
  EXPECT_STREQ("ZX", PlaneNameOf(ZXPlane));
  for (NamedPlane* e = NamedPlanes; e; e = e->next) EXPECT_EQ(1, e->builtIn) << e->name;
  // choosing "YZ" in the combo makes x = 0 the working plane
  PlaneProc(kItemPlaneCombo, kNotifyComboSelected, 1);
  EXPECT_EQ(YZPlane, CurPlane);
  EXPECT_EQ(1, PlaneNameCurrent);
  ComboRequest rq = Request(kNotifyComboGet, -1, nullptr, 1);
  EXPECT_EQ(0, rq.status);
  EXPECT_EQ(1, rq.index);
  EXPECT_STREQ("YZ", rq.text);
  EXPECT_EQ(1, Request(kNotifyComboGet, 3, nullptr).status) << "past the last entry";
}

TEST_F(PlaneNames, NamesSortAsTheSystemComparesThemAmongTheBuiltInOnes) {
  // lstrcmpA orders by the user locale's word order: case comes after the letter, so "attic"
  // stands before "Base" and "zone" before "ZX", unlike a byte comparison
  const char* typed[] = {"zone", "attic", "Roof", "Base2", "b", "Yard"};
  double z = 1;
  for (const char* name : typed) {
    Work(Plane(PlaneEq{0, 0, 1, -z}));
    z += 1;
    ComboRequest rq = Request(kNotifyComboAdd, 0, name);
    EXPECT_NE(-1, rq.status) << name;
  }
  std::vector<std::string> names = Names();
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return lstrcmpA(a.c_str(), b.c_str()) < 0;
  });
  EXPECT_EQ(sorted, names);
  EXPECT_EQ((std::vector<std::string>{"attic", "b", "Base", "Base2", "Roof", "Yard", "YZ",
                                      "zone", "ZX"}),
            names);
}

TEST_F(PlaneNames, ATypedNameAfterTheControlsWalkIsAnOrdinaryNameThatCanBeDeleted) {
  Work(Plane(PlaneEq{0, 0, 1, -3}));
  ComboRequest rq = TypeAfterWalk("Terrace");
  EXPECT_STREQ("Terrace", rq.text);
  EXPECT_EQ(1, rq.index);
  EXPECT_EQ(0, rq.status) << "the new entry went before YZ";
  EXPECT_STREQ("Terrace", PlaneNameOf(CurPlane));
  NamedPlane* entry = PlaneNameEntry(1);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(0, entry->builtIn) << "a typed name is never built-in";
  BoxRecorder boxes;
  rq = Request(kNotifyComboDelete, -1, nullptr);
  EXPECT_EQ(0, rq.status);
  EXPECT_EQ(1, rq.otherIndex);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(nullptr, PlaneNameOf(CurPlane));
  EXPECT_EQ(-1, PlaneNameCurrent);
}

TEST_F(PlaneNames, BuiltInNamesAreNeitherDeletedNorRenamedNorMoved) {
  BoxRecorder boxes({IDOK, IDOK, IDYES});
  // delete "YZ" (entry 1)
  ComboRequest rq = Request(kNotifyComboDelete, 1, nullptr);
  EXPECT_EQ(-1, rq.status);
  EXPECT_STREQ("YZ", PlaneNameOf(YZPlane));
  // rename the base plane while it is working
  Work(BasePlane);
  rq = Request(kNotifyComboAdd, 0, "Ground");
  EXPECT_EQ(-1, rq.status);
  EXPECT_STREQ("Base", PlaneNameOf(BasePlane));
  EXPECT_EQ((std::vector<std::string>{"Base", "YZ", "ZX"}), Names());
  // typing "Base" while another plane works: asked (yes), then refused
  Work(Plane(PlaneEq{0, 0, 1, -2}));
  rq = Request(kNotifyComboExists, 0, "Base");
  EXPECT_EQ(-1, rq.status);
  EXPECT_EQ(BasePlane, NamedPlanes->plane);
  ASSERT_EQ(4u, boxes.boxes.size());
  EXPECT_EQ("m9071", boxes.boxes[0].text);
  EXPECT_EQ("m9070", boxes.boxes[0].caption);
  EXPECT_EQ("m9071", boxes.boxes[1].text);
  EXPECT_EQ("m9073", boxes.boxes[2].text);
  EXPECT_EQ("m9071", boxes.boxes[3].text);
}

TEST_F(PlaneNames, TypingANameReplacesTheWorkingPlanesNameAndAnExistingNameMoves) {
  PLANE* roof = Plane(PlaneEq{0, 0, 1, -6});
  PLANE* attic = Plane(PlaneEq{0, 0, 1, -4});
  Work(roof);
  Request(kNotifyComboAdd, 0, "Roof");
  ComboRequest rq = Request(kNotifyComboAdd, 0, "Top");
  EXPECT_EQ(1, rq.otherIndex) << "the old entry's place, for the control to remove";
  EXPECT_EQ((std::vector<std::string>{"Base", "Top", "YZ", "ZX"}), Names());
  // "Top" moved to the attic plane, answered yes
  Work(attic);
  BoxRecorder boxes({IDYES});
  rq = Request(kNotifyComboExists, 1, "Top");
  EXPECT_EQ(0, rq.status);
  EXPECT_STREQ("Top", PlaneNameOf(attic));
  EXPECT_EQ(nullptr, PlaneNameOf(roof));
  EXPECT_EQ(1, PlaneNameCurrent);
  // answered no: nothing moves
  Work(roof);
  boxes.answers = {IDNO};
  rq = Request(kNotifyComboExists, 1, "Top");
  EXPECT_EQ(-1, rq.status);
  EXPECT_STREQ("Top", PlaneNameOf(attic));
}

TEST_F(PlaneNames, TheFixedPlanesGetTheirBuiltInNamesBackAfterALoad) {
  // as a model file gives names back: "Base" as an ordinary name, YZ under another name
  RemovePlaneName(BasePlane);
  RemovePlaneName(YZPlane);
  EXPECT_GE(AddPlaneName(BasePlane, "Base"), 0);
  EXPECT_GE(AddPlaneName(YZPlane, "Side"), 0);
  EXPECT_EQ(0, PlaneNameEntry(0)->builtIn);
  UpdatePlaneList(0);
  EXPECT_EQ((std::vector<std::string>{"Base", "YZ", "ZX"}), Names());
  for (NamedPlane* e = NamedPlanes; e; e = e->next) EXPECT_EQ(1, e->builtIn) << e->name;
  EXPECT_EQ(BasePlane, PlaneNameEntry(0)->plane);
  EXPECT_EQ(YZPlane, PlaneNameEntry(1)->plane);
}

TEST_F(PlaneNames, UndoGivesADeletedPlaneItsNameBack) {
  TwoWalls f = BuildTwoWalls();
  PLANE* wall = f.b1->plane;
  ASSERT_NE(nullptr, wall);
  const PlaneEq eq = wall->eq;
  EXPECT_EQ(1, AddPlaneName(wall, "North"));
  CloseUndoStep();
  LINK cell = {nullptr, f.b1, 0};
  PushUndoList(&cell);
  CloseUndoStep();
  EXPECT_EQ((std::vector<std::string>{"Base", "YZ", "ZX"}), Names()) << "the plane went";
  ASSERT_NE(nullptr, RemovedPlaneNames);
  UndoStep();
  ASSERT_NE(nullptr, f.b1->plane);
  EXPECT_STREQ("North", PlaneNameOf(f.b1->plane));
  EXPECT_NEAR(eq.d, f.b1->plane->eq.d, 1e-12);
  EXPECT_EQ(nullptr, RemovedPlaneNames);
}

TEST_F(PlaneNames, OnlyAnEquationWithinTheToleranceTakesASetAsideName) {
  struct Case {
    double shift;  // added to the offset of the re-created plane
    bool named;
  } cases[] = {{0.0, true}, {0.9e-5, true}, {1.1e-5, false}, {-2e-5, false}};
  for (const Case& c : cases) {
    PLANE* p = Plane(PlaneEq{0, 0, 1, -7});
    ASSERT_GE(AddPlaneName(p, "Seven"), 0);
    UndoRecord* record = (UndoRecord*)Allocate(sizeof(UndoRecord));
    Undo.current = record;
    FreePlane(p);
    Undo.current = nullptr;
    EXPECT_EQ(nullptr, PlaneNameOf(p));
    PLANE* again = Plane(PlaneEq{0, 0, 1, -7 + c.shift});
    EXPECT_EQ(c.named, PlaneNameOf(again) != nullptr) << c.shift;
    // the record goes: its set-aside names go with it
    DropRemovedPlaneNames(record);
    EXPECT_EQ(nullptr, RemovedPlaneNames);
    Free(record);
    RemovePlaneName(again);
    Undo.current = nullptr;
    FreePlane(again);
  }
}

}  // namespace
