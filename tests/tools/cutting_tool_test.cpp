// The cutting tool driven message by message on a selected 4 x 4 x 2 box: planes through a
// face, an edge, a vertex, beside the box and through its middle; each side kept with each
// kind of cover; the pieces turned as their faces; one undo step that gives back the model's
// saved bytes; the selected faces the cut does not replace left in the model; the refusals.
#include "tests/tools/tool_builders_fixture.h"

#include "modelfile/modelfile.h"
#include "shell/item_state_service.h"

#include <math.h>

#include <algorithm>

using namespace model_test;
using namespace builders_test;
using namespace tool_builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new model_test::Environment(StringsWith({9200, 9201, 9291, 9424, 9425, 8410, 8411, 8412})));

const int kCutItems[] = {kItemSide1,     kItemSide2,     kItemBothSides,   kItemDropLeftovers,
                         kItemCoverJoin, kItemCoverSlab, kItemCoverWall,   kItemCoverRoof,
                         kItemCoverObject, kItemCoverCnstr, kItemCoverNone};

POLY* Face(std::initializer_list<Vec3> points) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
  p->attr |= kPolyClosed;
  EXPECT_EQ(FitPolyPlane(p, 0), 0);
  p->shade = 7;
  return p;
}

Vec3 Turn(const POLY* p) { return WindingNormal(p); }

Vec3 Middle(const POLY* p) {
  Vec3 c = {0, 0, 0};
  for (EDGE* e = p->edges; e; e = e->next) VecAdd(&c, &c, &e->point->pos);
  VecScale(&c, &c, 1.0 / p->count);
  return c;
}

std::string Num(double v) {
  char t[32];
  snprintf(t, sizeof t, "%g", fabs(v) < 1e-9 ? 0.0 : v);
  return t;
}

// "lo..hi" of z over the polygon's corners.
std::string ZRange(const POLY* p) {
  double lo = 1e9, hi = -1e9;
  for (EDGE* e = p->edges; e; e = e->next) {
    lo = std::min(lo, e->point->pos.z);
    hi = std::max(hi, e->point->pos.z);
  }
  return Num(lo) + ".." + Num(hi);
}

// The polygons of an element as "zlo..zhi" words, sorted.
std::string Faces(Node* element) {
  std::vector<std::string> words;
  for (POLY* p : PolysOf(element)) words.push_back(ZRange(p));
  std::sort(words.begin(), words.end());
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

std::string SavedBytes() {
  int32_t out = CreateModelFileHandle("cutting_probe.kxm");
  EXPECT_NE(out, HFILE_ERROR);
  bool saved = out != HFILE_ERROR && SaveModel(out, kPartModel);
  CloseModelFileHandle(out);
  SetModelFile(-1);
  return saved ? ReadWholeFile("cutting_probe.kxm") : std::string();
}

class CuttingTool : public ToolBuildersTest {
 protected:
  void SetUp() override {
    ToolBuildersTest::SetUp();
    CurMainTool = kMainSelect;
    CurSubTool = kSubToolCutting;
    PolySelMode = 1;
    RightButton = 0;
    PressPanelItem(kItemShowSelected);  // the selection is shown: its counts are kept
    CuttingState = CuttingStateRecord{};
    Choose(kItemSide1, kItemCoverJoin);
    box = NewObject();
    LinkChild(&ModelHead, box);
    const double x = 4, y = 4, z = 2;
    POLY* faces[] = {
        Face({{0, 0, 0}, {0, y, 0}, {x, y, 0}, {x, 0, 0}}),  // bottom, facing down
        Face({{0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}}),  // top
        Face({{0, 0, 0}, {x, 0, 0}, {x, 0, z}, {0, 0, z}}),  // front (y = 0)
        Face({{x, 0, 0}, {x, y, 0}, {x, y, z}, {x, 0, z}}),  // right
        Face({{x, y, 0}, {0, y, 0}, {0, y, z}, {x, y, z}}),  // back
        Face({{0, y, 0}, {0, 0, 0}, {0, 0, z}, {0, y, z}})}; // left
    for (int i = 0; i < 5; ++i) faces[i]->link = faces[i + 1];
    AdoptPolys(box, faces[0]);
    WeldModelPoints(box);
    for (POLY* p : PolysOf(box)) p->state |= kStateSelected;
    SetSelDirty();
  }
  void TearDown() override {
    if (CuttingState.state) Cutting(ESC, 0);
    for (int id : kCutItems) ReleasePanelItem(id);
    RightButton = 0;
    PolySelMode = 1;
    ToolBuildersTest::TearDown();
  }
  // The side and cover items down, the others of their groups up.
  void Choose(int side, int cover, bool dropLeftovers = false) {
    for (int id : kCutItems) ReleasePanelItem(id);
    PressPanelItem(side);
    PressPanelItem(cover);
    if (dropLeftovers) PressPanelItem(kItemDropLeftovers);
  }
  // A right-button start on the working plane of the equation: INI's answer.
  int StartOn(const PlaneEq& eq) {
    PlaneEq plane = eq;
    PLANE* found = FindPlane(&plane, nullptr);
    EXPECT_NE(found, nullptr);
    SetCurPlane(found);
    RightButton = 1;
    int answer = Cutting(INI, 0);
    RightButton = 0;
    return answer;
  }
  // A click applies the cut.
  void Apply() {
    ASSERT_EQ(Cutting(DEF, kClickLeft), 0);
    EXPECT_EQ(Cutting(END, 0), 1);
    CloseUndoStep();
  }
  static int Count(LINK* list) { return CountLinks(list); }
  Node* box = nullptr;
};

const double kR = 0.70710678118654752, kT = 0.57735026918962576;

TEST_F(CuttingTool, PlanesThroughAFaceAnEdgeAVertexBesideAndThroughTheBox) {
  struct Case {
    const char* what;
    PlaneEq plane;
    int answer, side1, side2, covers, openCovers, faceCovers;
    const char* boxes;
  };
  const Case cases[] = {
      // the top face itself lies in the plane: it is the one cover (no repeat of it is made)
      {"through the top face", {0, 0, 1, -2}, 1, 5, 0, 1, 0, 1, ""},
      // the plane meets the box along an edge: the edge is an open cover
      {"through an edge", {kR, 0, kR, -6 * kR}, 1, 6, 0, 1, 1, 0, ""},
      {"through a vertex", {kT, kT, kT, -10 * kT}, 0, 0, 0, 0, 0, 0, "m9424|m9425"},
      {"beside the box", {0, 0, 1, -5}, 0, 0, 0, 0, 0, 0, "m9424|m9425"},
      {"through the middle", {0, 0, 1, -1}, 1, 5, 5, 1, 0, 0, ""},

      {"through the middle, upside down", {0, 0, -1, 1}, 1, 5, 5, 1, 0, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxRecorder boxes;
    int polys = LiveCounters[kCountPoly];
    EXPECT_EQ(StartOn(c.plane), c.answer);
    std::vector<std::string> shown = Shown(boxes);
    std::string joined;
    for (const std::string& b : shown) joined += b;
    EXPECT_EQ(joined, c.boxes);
    EXPECT_EQ(Count(CuttingState.side1), c.side1);
    EXPECT_EQ(Count(CuttingState.side2), c.side2);
    EXPECT_EQ(Count(CuttingState.covers), c.covers);
    int open = 0, faces = 0;
    for (LINK* l = CuttingState.covers; l; l = l->next) {
      POLY* p = static_cast<POLY*>(l->item);
      open += !(p->attr & kPolyClosed);
      faces += p->link != nullptr;
      EXPECT_EQ(p->edges->attr & kEdgeSideOn, kEdgeSideOn);
    }
    EXPECT_EQ(open, c.openCovers);
    EXPECT_EQ(faces, c.faceCovers);
    // every piece names its face and turns as it does
    for (LINK* list : {CuttingState.side1, CuttingState.side2})
      for (LINK* l = list; l; l = l->next) {
        POLY* piece = static_cast<POLY*>(l->item);
        ASSERT_NE(piece->link, nullptr);
        Vec3 turn = Turn(piece);
        EXPECT_GT(VecLength(&turn), 0.01) << "a piece with an area";
        Vec3 a = Turn(piece), b = Turn(static_cast<POLY*>(piece->link));
        EXPECT_GT(VecDot(&a, &b), 0);
      }
    EXPECT_EQ(CuttingState.state, c.answer);
    if (c.answer) {
      EXPECT_EQ(Cutting(ESC, 0), 0);
    }
    EXPECT_EQ(LiveCounters[kCountPoly], polys) << "the pieces are freed";
    EXPECT_EQ(CuttingState.state, 0);
    EXPECT_EQ(SelPolyHead, nullptr);
    EXPECT_EQ(PolysOf(box).size(), 6u);
  }
}

struct KeptCase {
  const char* what;
  int side, cover;
  bool drop;
  const char* box;      // the box's faces after the cut
  int kind;             // the kind of a new element holding the cover, 0 none
  int cnstrCovers;      // constructor polygons made
};

TEST_F(CuttingTool, EachKeptSideWithEachKindOfCover) {
  const KeptCase cases[] = {
      {"lower side, a slab", kItemSide1, kItemCoverSlab, false, "0..0 0..1 0..1 0..1 0..1",
       kKindSlab, 0},
      {"upper side, a wall", kItemSide2, kItemCoverWall, false, "1..2 1..2 1..2 1..2 2..2",
       kKindWall, 0},
      {"both sides, a roof", kItemBothSides, kItemCoverRoof, false,
       "0..0 0..1 0..1 0..1 0..1 1..2 1..2 1..2 1..2 2..2", kKindRoof, 0},
      {"lower side, an object", kItemSide1, kItemCoverObject, false,
       "0..0 0..1 0..1 0..1 0..1", kKindObjct, 0},
      {"lower side, joining the box", kItemSide1, kItemCoverJoin, false,
       "0..0 0..1 0..1 0..1 0..1 1..1", 0, 0},
      {"lower side, a constructor", kItemSide1, kItemCoverCnstr, false,
       "0..0 0..1 0..1 0..1 0..1", 0, 1},
      {"lower side, no cover", kItemSide1, kItemCoverNone, false, "0..0 0..1 0..1 0..1 0..1",
       0, 0},
      // leftovers dropped: the selection is not taken over, the top face stays
      {"lower side, leftovers dropped", kItemSide1, kItemCoverNone, true,
       "0..0 0..1 0..1 0..1 0..1 2..2", 0, 0},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Record();
    Choose(c.side, c.cover, c.drop);
    int steps = Undo.steps;
    ASSERT_EQ(StartOn(PlaneEq{0, 0, 1, -1}), 1);
    EXPECT_EQ(Cutting(ASK, HLP), kPromptCutPieces);
    Apply();
    EXPECT_EQ(Undo.steps, steps + 1);
    EXPECT_EQ(Faces(box), c.box);
    EXPECT_EQ(CurPlane->eq.d, -1.0) << "the cutting plane is the working plane";
    // the box's faces show their outer side, as before
    for (POLY* p : PolysOf(box)) {
      if (ZRange(p) == "1..1") {
        EXPECT_EQ(p->shade, 7) << "a cover joining the box takes its faces' colour";
        continue;
      }
      Vec3 n = Turn(p), m = Middle(p), centre = {2, 2, 1}, out;
      VecSub(&out, &m, &centre);
      EXPECT_GT(VecDot(&n, &out), 0) << ZRange(p);
    }
    for (int kind : {kKindSlab, kKindWall, kKindRoof}) {
      std::vector<Node*> made = NodesOfKind(&ModelHead, kind);
      ASSERT_EQ(made.size(), c.kind == kind ? 1u : 0u) << kind;
      if (!made.empty()) {
        EXPECT_EQ(Faces(made[0]), "1..1");
      }
    }
    std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
    ASSERT_EQ(objects.size(), c.kind == kKindObjct ? 2u : 1u);
    if (c.kind == kKindObjct) {
      EXPECT_EQ(Faces(objects[0] == box ? objects[1] : objects[0]), "1..1");
    }
    int cnstrPolys = 0;
    for (Node* k : NodesOfKind(&CnstrHead, kKindCnstr))
      for (POLY* p : PolysOf(k)) {
        cnstrPolys += (p->attr & kPolyCnstr) != 0;
        EXPECT_EQ(ZRange(p), "1..1");
      }
    EXPECT_EQ(cnstrPolys, c.cnstrCovers);
    if (c.drop) {
      for (POLY* p : PolysOf(box))
        if (ZRange(p) == "2..2") {
          EXPECT_TRUE(p->state & kStateSelected) << "still selected";
        }
    }
    EXPECT_EQ(CheckTrace(), "");
    EXPECT_EQ(PolySelMode, 1);
    TearDown();
  }
}

// Where two byte strings first differ, or -1 when they are the same.
long FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return -1;
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return (long)i;
}

TEST_F(CuttingTool, OneUndoGivesBackTheSavedBytesAndRedoTheCutOnes) {
  Record();
  Choose(kItemBothSides, kItemCoverSlab);
  // the working plane the right-button start cuts by is chosen first: it is saved with the model
  PlaneEq eq = {0, 0, 1, -1};
  SetCurPlane(FindPlane(&eq, nullptr));
  std::string before = SavedBytes();
  ASSERT_FALSE(before.empty());
  int steps = Undo.steps;
  ASSERT_EQ(StartOn(eq), 1);
  Apply();
  ASSERT_EQ(Undo.steps, steps + 1);
  std::string cut = SavedBytes();
  EXPECT_NE(FirstDifference(cut, before), -1);
  UndoStep();
  EXPECT_EQ(FirstDifference(SavedBytes(), before), -1);
  EXPECT_EQ(PolysOf(box).size(), 6u);
  EXPECT_TRUE(NodesOfKind(&ModelHead, kKindSlab).empty());
  RedoStep();
  EXPECT_EQ(FirstDifference(SavedBytes(), cut), -1);
  EXPECT_EQ(PolysOf(box).size(), 10u);
  EXPECT_EQ(CheckTrace(), "");
}

// The tool never deletes a selected face itself: Escape leaves every one where it was and
// selected, and a cut holds the faces it replaces for undo.
TEST_F(CuttingTool, SelectedFacesStayMarkedAndAreNeverDeleted) {
  Record();
  std::vector<POLY*> faces = PolysOf(box);
  int polys = LiveCounters[kCountPoly];
  ASSERT_EQ(StartOn(PlaneEq{0, 0, 1, -1}), 1);
  EXPECT_EQ(Cutting(ESC, 0), 0);
  EXPECT_EQ(PolysOf(box), faces);
  for (POLY* p : faces) EXPECT_TRUE(p->state & kStateSelected);
  EXPECT_EQ(LiveCounters[kCountPoly], polys);
  Choose(kItemSide1, kItemCoverNone);
  ASSERT_EQ(StartOn(PlaneEq{0, 0, 1, -1}), 1);
  Apply();
  EXPECT_EQ(PolysOf(box).size(), 5u);
  UndoStep();
  EXPECT_EQ(PolysOf(box).size(), 6u);
  std::vector<POLY*> back = PolysOf(box);
  for (POLY* p : faces) EXPECT_NE(std::find(back.begin(), back.end(), p), back.end());
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(CuttingTool, RefusalsAndPrompts) {
  BoxRecorder boxes;
  PolySelMode = 0;
  EXPECT_EQ(StartOn(PlaneEq{0, 0, 1, -1}), 0) << "outside polygon selection mode";
  PolySelMode = 1;
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Cutting(DEF, kClickRight), 1) << "a right click waits for the plane";
  EXPECT_EQ(Cutting(DEF, kClickLeft), 0);
  EXPECT_EQ(Cutting(ASK, MOV), 0);
  for (POLY* p : PolysOf(box)) p->state &= (uint8_t)~kStateSelected;
  SetSelDirty();
  EXPECT_EQ(StartOn(PlaneEq{0, 0, 1, -1}), 0);
  EXPECT_EQ(Shown(boxes), (std::vector<std::string>{"m9200|m9201"}));
  EXPECT_EQ(Cutting(ASK, HLP), kPromptCutNoFaces);
  EXPECT_EQ(CuttingState.state, 0);
  EXPECT_EQ(SelPolyHead, nullptr);
}

}  // namespace
