// The cut applied by the projection tools and the dormer, on a sloped roof face 6 x 6 (z = 2 +
// y / 2) and a square profile in the plane y = -1 projected along +y onto it (the opening is the
// square x 2..4, y 2..4 in plan). Project keeps the pieces of the side the cutting panel
// chooses (inside, outside or both) in the roof face's place; a selected face the projection
// does not reach goes with the outside pieces (deleted when the inside remains, unless leftovers
// are dropped; replaced by its own copy when the outside remains). The dormer cuts the opening
// out of the roof, makes the side faces a roof element (the profile in front with item 4961) or
// the profile a wall of its own with item 4960; the replacement of the roof face is undone as one
// step; a profile that misses the roof changes nothing. Every result passes the model check.
#include "tests/model/builders_test_env.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;

namespace {

const UndoRecordingHooks kRecordingHooks = UndoHooks;

std::string CutStrings() {
  std::string s = builders_test::StringSource();
  for (int n = 8050; n <= 8055; ++n) AddPlaceholderText(&s, n);
  return s;
}
class CutEnvironment : public model_test::Environment {
 public:
  CutEnvironment() : model_test::Environment(CutStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new CutEnvironment);

const int kSide1 = 4838, kSide2 = 4839, kBoth = 4840, kDropLeftovers = 4841;

POLY* Face(std::initializer_list<Vec3> points) {
  POLY* p = MakePoly(points);
  p->attr |= kPolyClosed;
  FitPolyPlane(p, 0);
  return p;
}

// The area in plan of a polygon without its holes.
double PlanArea(const POLY* p) {
  double a = 0;
  std::vector<Vec3> v = Points(p);
  for (size_t i = 0; i < v.size(); ++i) {
    const Vec3& s = v[i];
    const Vec3& t = v[(i + 1) % v.size()];
    a += s.x * t.y - t.x * s.y;
  }
  return fabs(a) / 2;
}
double PlanAreaWithHoles(const POLY* p) {
  double a = PlanArea(p);
  for (Node* h = p->chain; h; h = NextSibling(h)) a -= PlanArea(static_cast<POLY*>(h));
  return a;
}
double ElementArea(Node* element) {
  double a = 0;
  for (POLY* p : PolysOf(element)) a += PlanAreaWithHoles(p);
  return a;
}

class DormerCut : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    SetCurPlane(BasePlane);
    PressPanelItem(kItemShowSelected);
    CurMainTool = kMainRoof;
    ROOF* r = NewRoof();
    roofFace = Face({{0, 0, 2}, {6, 0, 2}, {6, 6, 5}, {0, 6, 5}});
    roofFace->shade = roofShade;
    AdoptPolys(r, roofFace);
    RegisterAndLink(r);
    roof = r;
    ROOF* f = NewRoof();
    farFace = Face({{20, 0, 0}, {26, 0, 0}, {26, 6, 0}, {20, 6, 0}});
    AdoptPolys(f, farFace);
    RegisterAndLink(f);
    farRoof = f;
    for (int item : {kSide1, kSide2, kBoth, kDropLeftovers, kItemDormerFront, kItemDormerWall})
      ReleasePanelItem(item);
    TempPoly = nullptr;
    CapEnds = 1;
  }
  void TearDown() override {
    TempPoly = nullptr;
    ReleasePanelItem(kItemShowSelected);
    ClearUndoRedo();
    Undo.levels = 0;
    Undo.recording = 0;
    BuildersTest::TearDown();
  }
  void Record() {
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    UndoHooks = kRecordingHooks;
  }
  static POLY* Profile(double z0 = 3, double z1 = 4) {
    return Face({{2, -1, z0}, {4, -1, z0}, {4, -1, z1}, {2, -1, z1}});
  }
  // The profile handed back by the polygon input, then the two clicks along +y; the answer of
  // the second click.
  int Run(int subTool, POLY* profile) {
    CurSubTool = subTool;
    SelectElem(roof);
    SelectElem(farRoof);
    ProjectionState = ProjectionStateRecord{};
    ReturnedPoly = profile;
    EXPECT_EQ(ProjectTool(RET, 1), 1);
    CurrentPoint.point = {3, -1, 3.5};
    EXPECT_EQ(ProjectTool(DEF, kClickLeft), 1);
    CurrentPoint.point = {3, 0, 3.5};
    ProjectTool(MOV, 0);
    return ProjectTool(DEF, kClickLeft);
  }
  Node* roof = nullptr;
  Node* farRoof = nullptr;
  POLY* roofFace = nullptr;
  POLY* farFace = nullptr;
  const int16_t roofShade = 77;
};

// What becomes of the face of the other roof, which the projection does not reach (it has only
// an outside piece, a copy of itself).
enum FarFace { kFarDeleted, kFarKept, kFarCopied };

struct SideCase {
  const char* name;
  int item;      // pressed on the cutting panel, 0: none
  bool drop;     // item 4841 down: leftovers dropped, the selection not taken over
  double area;   // of the roof element afterwards, in plan
  int faces;     // at least
  FarFace farFace;
};

class ProjectCut : public DormerCut, public ::testing::WithParamInterface<SideCase> {};

TEST_P(ProjectCut, TheChosenSideReplacesTheFace) {
  const SideCase& c = GetParam();
  if (c.item) PressPanelItem(c.item);
  if (c.drop) PressPanelItem(kDropLeftovers);
  EXPECT_EQ(Run(kSubToolSelProject, Profile()), 1);  // the piece choice is offered
  EXPECT_EQ(ProjectionState.step, 3);
  EXPECT_EQ(ProjectTool(END, 0), 1);
  std::vector<POLY*> faces = PolysOf(roof);
  ASSERT_GE((int)faces.size(), c.faces);
  for (POLY* f : faces) EXPECT_NE(f, roofFace);
  EXPECT_NEAR(ElementArea(roof), c.area, 1e-6);
  for (POLY* f : faces) {
    ASSERT_NE(f->plane, nullptr);
    EXPECT_EQ(f->plane, faces[0]->plane);
    EXPECT_EQ(f->shade, roofShade);
  }
  // a selected face that keeps no piece of the remaining side goes, unless leftovers are
  // dropped
  std::vector<Node*> roofs = NodesOfKind(&ModelHead, kKindRoof);
  if (c.farFace == kFarDeleted) {
    EXPECT_EQ(roofs.size(), 1u);
  } else {
    ASSERT_EQ(roofs.size(), 2u);
    ASSERT_EQ(PolysOf(farRoof).size(), 1u);
    EXPECT_NEAR(ElementArea(farRoof), 36, 1e-9);
    EXPECT_EQ(PolysOf(farRoof)[0] == farFace, c.farFace == kFarKept);
  }
  EXPECT_EQ(CheckTrace(), "");
  EXPECT_EQ(TempPoly, nullptr);
}

const SideCase kSides[] = {
    {"InsideRemains", kSide1, false, 4, 1, kFarDeleted},
    {"NothingChosenKeepsSideOne", 0, false, 4, 1, kFarDeleted},
    {"InsideRemainsLeftoversDropped", kSide1, true, 4, 1, kFarKept},
    {"OutsideRemains", kSide2, false, 32, 1, kFarCopied},
    {"BothRemain", kBoth, false, 36, 2, kFarCopied},
};
INSTANTIATE_TEST_SUITE_P(Sides, ProjectCut, ::testing::ValuesIn(kSides),
                         [](const ::testing::TestParamInfo<SideCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(DormerCut, ApplyCutListsTakesOverTheSelectionUnlessLeftoversAreDropped) {
  for (int drop = 0; drop <= 1; ++drop) {
    SCOPED_TRACE(drop);
    TearDown();
    SetUp();
    if (drop) PressPanelItem(kDropLeftovers);
    SelectElem(roof);
    SelectElem(farRoof);
    CollectSelFacesOf(nullptr, 0);
    Vec3 d = {0, 1, 0};
    POLY* profile = Profile();
    ImprintLists pieces = ProjectPolyList(profile, SelPolyHead, &d);
    DeletePolyQuiet(profile);
    ASSERT_NE(pieces.inside, nullptr);
    EXPECT_EQ(ApplyCutLists(pieces.inside, pieces.outside), 1);
    EXPECT_NEAR(ElementArea(roof), 4, 1e-6);
    if (drop) {
      // the replaced face has left the list; the other stays, and stays in the model
      ASSERT_NE(SelPolyHead, nullptr);
      EXPECT_EQ(SelPolyHead->item, farFace);
      EXPECT_EQ(SelPolyHead->next, nullptr);
      EXPECT_EQ(PolysOf(farRoof)[0], farFace);
    } else {
      EXPECT_EQ(SelPolyHead, nullptr);
      EXPECT_EQ(NodesOfKind(&ModelHead, kKindRoof).size(), 1u);
    }
    EXPECT_EQ(CheckTrace(), "");
    FreeSelPolyList();
  }
}

TEST_F(DormerCut, ADormerCutsTheRoofOpenAndStandsOnIt) {
  const struct {
    bool front, wall;
    int sides;
  } cases[] = {{false, false, 4}, {true, false, 5}, {false, true, 4}};  // 4960-4962: one down
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.front) + std::to_string(c.wall));
    TearDown();
    SetUp();
    (c.front ? PressPanelItem : ReleasePanelItem)(kItemDormerFront);
    (c.wall ? PressPanelItem : ReleasePanelItem)(kItemDormerWall);
    Record();
    EXPECT_EQ(Run(kSubToolDormer, Profile()), 0);  // the second click finishes
    EXPECT_EQ(ProjectionState.step, 3);
    EXPECT_EQ(ProjectTool(END, 0), 1);
    CloseUndoStep();
    EXPECT_EQ(CurMainTool, kMainRoof);
    // the roof is cut open: 36 - 4 in plan, and no roof face covers the opening's centre
    EXPECT_NEAR(ElementArea(roof), 32, 1e-6);
    for (POLY* f : PolysOf(roof)) EXPECT_NE(f, roofFace);
    std::vector<Node*> roofs = NodesOfKind(&ModelHead, kKindRoof);
    ASSERT_EQ(roofs.size(), 3u);  // the roof, the farRoof roof and the dormer
    Node* dormer = nullptr;
    for (Node* n : roofs)
      if (n != roof && n != farRoof) dormer = n;
    ASSERT_NE(dormer, nullptr);
    std::vector<POLY*> sides = PolysOf(dormer);
    EXPECT_EQ((int)sides.size(), c.sides);
    // every side face reaches from the profile's plane y = -1 to the roof: its other corners
    // lie on the roof's plane z = 2 + y / 2
    int reaching = 0;
    for (POLY* s : sides) {
      bool fromProfile = false, onRoof = true, toRoof = false;
      for (const Vec3& v : Points(s)) {
        if (v.y == -1) {
          fromProfile = true;
          continue;
        }
        toRoof = true;
        onRoof = onRoof && fabs(v.z - (2 + v.y / 2)) < 1e-9;
      }
      reaching += fromProfile && toRoof && onRoof;
    }
    EXPECT_EQ(reaching, 4);
    std::vector<Node*> walls = NodesOfKind(&ModelHead, kKindWall);
    ASSERT_EQ(walls.size(), c.wall ? 1u : 0u);
    if (c.wall) {
      ASSERT_EQ(PolysOf(walls[0]).size(), 1u);
      std::vector<Vec3> corners = Points(PolysOf(walls[0])[0]);
      ASSERT_EQ(corners.size(), 4u);
      for (const Vec3& v : corners) EXPECT_EQ(v.y, -1);
    }
    // the other roof's face had only an outside piece, a copy of itself, which replaced it
    ASSERT_EQ(PolysOf(farRoof).size(), 1u);
    EXPECT_NEAR(ElementArea(farRoof), 36, 1e-9);
    EXPECT_EQ(CheckTrace(), "");
    // the roof face comes back in one step
    UndoStep();
    ASSERT_EQ(PolysOf(roof).size(), 1u);
    EXPECT_EQ(PolysOf(roof)[0], roofFace);
    EXPECT_NEAR(ElementArea(roof), 36, 1e-6);
    EXPECT_EQ(NodesOfKind(&ModelHead, kKindRoof).size(), 2u);
    EXPECT_EQ(NodesOfKind(&ModelHead, kKindWall).size(), 0u);
    EXPECT_EQ(CheckTrace(), "");
  }
}

TEST_F(DormerCut, AProfileThatMissesTheRoofChangesNothing) {
  std::vector<int32_t> before = Counters();
  EXPECT_EQ(Run(kSubToolDormer, Profile(8, 9)), 0);  // above the roof's top
  EXPECT_EQ(ProjectionState.failed, 1);
  EXPECT_EQ(ProjectTool(END, 0), 1);
  ASSERT_EQ(PolysOf(roof).size(), 1u);
  EXPECT_EQ(PolysOf(roof)[0], roofFace);
  EXPECT_EQ(NodesOfKind(&ModelHead, kKindRoof).size(), 2u);
  EXPECT_EQ(Counters(), before);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(DormerCut, TheDormerNeedsSelectedFaces) {
  CurSubTool = kSubToolDormer;
  BoxRecorder boxes;
  EXPECT_EQ(ProjectTool(INI, 0), 0);
  ASSERT_EQ(Shown(boxes).size(), 1u);
  EXPECT_EQ(Shown(boxes)[0], "m9200|m9201");
  TraceName = nullptr;
  EXPECT_EQ(ProjectTool(ASK, TRC), -1);
  EXPECT_STREQ(TraceName, "Project");
}

}  // namespace
