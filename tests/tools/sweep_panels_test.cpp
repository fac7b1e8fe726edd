// The sweep tools' panels and the parts of their procedures that the panels reach: Dyn_Trsurf,
// Dyn_Rotsurf and Dyn_Girder with their starting states; a picked path turned by SET and CHG
// and its direction marker; a profile joined from the active elements split into its parts at
// the end of an open path; the revolution's fields following the cursor and its drawing-method
// items given back; the girder oriented by a typed angle; the rotation handle's pixel size.
#include "tests/tools/sweep_test_fixture.h"

#include "core/options.h"
#include "display/view_transform.h"
#include "panels/panels.h"
#include "shell/view_service.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;
using namespace sweep_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

const double kPi = 3.14159265358979323846;

std::string Text(const POLY* p) {
  std::string s;
  char b[80];
  for (EDGE* e = p ? p->edges : nullptr; e; e = e->next) {
    snprintf(b, sizeof b, "(%g %g %g)", e->point->pos.x, e->point->pos.y, e->point->pos.z);
    s += b;
  }
  return s;
}

class SweepPanels : public SweepTest {
 protected:
  void SetUp() override {
    SweepTest::SetUp();
    KeyState.ctrl = 0;
    Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    SetViewMatrix(&identity);
    ClearGravity();
  }
  void TearDown() override {
    ClearGravity();
    KeyState.ctrl = 0;
    SweepEndMode = 0;
    PlanarProfileInput = 0;
    SweepTest::TearDown();
  }
  // The profile set, then the polygon picked as the path with a right click.
  void PickPath(POLY* path) {
    ReturnedPoly = InputSquare();
    ASSERT_EQ(Trans(RET, 1), 1);
    GravityHit = GravityRecord{kGravityEdge, path, path->edges->point, nullptr};
    ASSERT_EQ(Click({5, 5, 5}, true), 1);
    ClearGravity();
  }
};

// ---- the sweep panel -----------------------------------------------------------------------------

TEST_F(SweepPanels, DynTrsurfSetsTheSweepSwitchesAndAnswersTheNote) {
  // -1: left as it was
  struct Case {
    int id, note;
    int planar, capEnds, endMode;
  } cases[] = {
      {kItemSweepPlanar, kNotifyPressed, 1, -1, -1},   {kItemSweepPlanar, 1, 0, -1, -1},
      {kItemSweepCapEnds, kNotifyPressed, -1, 1, -1},  {kItemSweepCapEnds, 1, -1, 0, -1},
      {kItemEndCutSquare, kNotifyPressed, -1, -1, 0},  {kItemEndCutParallel, kNotifyPressed, -1, -1, 1},
      {kItemEndCutMirrored, kNotifyPressed, -1, -1, 2},
      {kItemEndCutMirrored, 1, -1, -1, -1},  // the release of a radio member changes nothing
      {kItemSweepSolid, kNotifyPressed, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id * 10 + c.note);
    PlanarProfileInput = CapEnds = SweepEndMode = -1;
    EXPECT_EQ(Dyn_Trsurf(c.id, c.note, 0), c.note);
    EXPECT_EQ(PlanarProfileInput, c.planar);
    EXPECT_EQ(CapEnds, c.capEnds);
    EXPECT_EQ(SweepEndMode, c.endMode);
  }
  PlanarProfileInput = CapEnds = SweepEndMode = 0;
  // without a picked path the turning buttons answer the feature code of Trans
  EXPECT_EQ(Dyn_Trsurf(kItemPathReverse, kNotifyPressed, 0), ASKED_FEATURE_HANDLED);
  EXPECT_EQ(Dyn_Trsurf(kItemPathReverse, 1, 0), 1);
}

TEST_F(SweepPanels, ResetSweepPanelReleasesItsTogglesAndThePlanarInput) {
  for (int id : {kItemSweepPlanar, kItemSweepCapEnds, kItemSweepSolid}) PressPanelItem(id);
  PlanarProfileInput = 1;
  ResetSweepPanel();
  for (int id : {kItemSweepPlanar, kItemSweepCapEnds, kItemSweepSolid})
    EXPECT_EQ(GetPanelItemState(id), 0) << id;
  EXPECT_EQ(PlanarProfileInput, 0);
}

// ---- picked paths ---------------------------------------------------------------------------------

TEST_F(SweepPanels, SetAndChgTurnAPickedClosedPathKeepingOrMovingItsStart) {
  POLY* ring = LoosePoly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true);
  PickPath(ring);
  ASSERT_NE(SweepPickedPath(), nullptr);
  EXPECT_NE(SweepPickedPath(), ring);  // a working copy
  EXPECT_EQ(Trans(ASK, HLP), kPromptSweep + 3);
  EXPECT_EQ(Text(SweepPickedPath()), "(0 0 0)(2 0 0)(2 2 0)(0 2 0)");
  // SET 1 (the reverse button): reversed, the start kept
  EXPECT_EQ(Dyn_Trsurf(kItemPathReverse, kNotifyPressed, 0), 1);
  EXPECT_EQ(Text(SweepPickedPath()), "(0 0 0)(0 2 0)(2 2 0)(2 0 0)");
  // SET 0 (the next-start button): starts at the next vertex
  EXPECT_EQ(Dyn_Trsurf(kItemPathNextStart, kNotifyPressed, 0), 1);
  EXPECT_EQ(Text(SweepPickedPath()), "(0 2 0)(2 2 0)(2 0 0)(0 0 0)");
  // CHG: with Ctrl as SET 1, without as SET 0
  KeyState.ctrl = 1;
  EXPECT_EQ(Trans(CHG, 0), ASKED_FEATURE_HANDLED);
  EXPECT_EQ(Text(SweepPickedPath()), "(0 2 0)(0 0 0)(2 0 0)(2 2 0)");
  KeyState.ctrl = 0;
  EXPECT_EQ(Trans(CHG, 0), ASKED_FEATURE_HANDLED);
  EXPECT_EQ(Text(SweepPickedPath()), "(0 0 0)(2 0 0)(2 2 0)(0 2 0)");
  EXPECT_EQ(Text(ring), "(0 0 0)(2 0 0)(2 2 0)(0 2 0)") << "the picked polygon is not changed";
  FreePolyNext(ring);
}

TEST_F(SweepPanels, SetZeroLeavesAnOpenPathAndAnEndPathIsReversedToStartOnTheProfile) {
  POLY* line = LoosePoly({{3, 0, 0}, {0, 0, 0}}, false);  // ends on the profile
  PickPath(line);
  EXPECT_EQ(Text(SweepPickedPath()), "(0 0 0)(3 0 0)");
  EXPECT_EQ(Trans(SET, 0), 1);
  EXPECT_EQ(Text(SweepPickedPath()), "(0 0 0)(3 0 0)");
  EXPECT_EQ(Trans(SET, 1), 1);
  EXPECT_EQ(Text(SweepPickedPath()), "(3 0 0)(0 0 0)");
  FreePolyNext(line);
}

TEST_F(SweepPanels, APickWithoutAPolygonBeepsAndAPickedPathEndsAtTheNextClick) {
  ReturnedPoly = InputSquare();
  ASSERT_EQ(Trans(RET, 1), 1);
  {
    BoxRecorder boxes;
    EXPECT_EQ(Click({1, 1, 1}, true), 1);  // nothing under the cursor, nothing active
    ASSERT_NE(TempPoly, nullptr);          // the profile's working copy cannot be the path
    GravityHit = GravityRecord{kGravityEdge, TempPoly, TempPoly->edges->point, nullptr};
    EXPECT_EQ(Click({1, 1, 1}, true), 1);
    ClearGravity();
    EXPECT_EQ(Shown(boxes), (std::vector<std::string>{"beep", "beep"}));
    EXPECT_EQ(SweepPickedPath(), nullptr);
  }
  // the first active polygon serves when nothing is under the cursor
  POLY* line = LoosePoly({{0, 0, 0}, {3, 0, 0}}, false);
  PlaneEq eq = {0, 0, 1, 0};
  SetPrivatePlane(line, &eq);
  AttachWorkingPoly(line);
  AdoptPolyAsCnstr(line, 1);
  SetActive(line);
  EXPECT_EQ(Click({1, 1, 1}, true), 1);
  ASSERT_NE(SweepPickedPath(), nullptr);
  EXPECT_EQ(Text(SweepPickedPath()), "(0 0 0)(3 0 0)");
  EXPECT_EQ(Click({2, 2, 2}), 0) << "every click finishes a picked path";
  CapEnds = 1;
  EXPECT_EQ(Trans(END, 0), 1);
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PolysOf(objects[0]).size(), 6u);  // four sides and both end faces
  double farthest = 0;
  for (POLY* p : PolysOf(objects[0]))
    for (EDGE* e = p->edges; e; e = e->next) farthest = fmax(farthest, e->point->pos.x);
  EXPECT_NEAR(farthest, 3, 1e-12);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(SweepPanels, TheDirectionMarkerIsABarAndAnArrowHeadAlongTheFirstSegment) {
  const PlaneEq base = {0, 0, 1, 0};
  struct Case {
    std::vector<Vec3> path;
    const char* points;
  } cases[] = {
      // short on screen (40 pixels): d = 0.3 (B - A), n = 0.15 (B - A) x (0, 0, 1)
      {{{10, 10, 0}, {50, 10, 0}},
       "(10 10 0)(10 4 0)(22 4 0)(22 16 0)(10 16 0)(10 10 0)(50 10 0)(38 16 0)(38 4 0)(50 10 0)"},
      // long (80 pixels, over 3 x 20): scaled to about 20 pixels, n 10 and d 20 long
      {{{100, 100, 0}, {180, 100, 0}},
       "(100 100 0)(100 90 0)(120 90 0)(120 110 0)(100 110 0)(100 100 0)"
       "(180 100 0)(160 110 0)(160 90 0)(180 100 0)"},
      // along the plane's normal: n = d x (1, 0, 0), along y
      {{{0, 0, 0}, {0, 0, 10}},
       "(0 0 0)(0 1.5 0)(0 1.5 3)(0 -1.5 3)(0 -1.5 0)(0 0 0)(0 0 10)(0 -1.5 7)(0 1.5 7)(0 0 10)"},
  };
  ArrowRasterLimit = 20;
  for (const Case& c : cases) {
    POLY* path = NewPoly();
    EdgeCursor cells = StartEdges(path);
    for (const Vec3& v : c.path) AppendNewVertex(&cells)->point->pos = v;
    Vec3 out[10];
    ASSERT_EQ(PathMarkerPoints(path, &base, out), 1);
    std::string s;
    char b[80];
    for (const Vec3& p : out) {
      snprintf(b, sizeof b, "(%g %g %g)", p.x + 0.0, p.y + 0.0, p.z + 0.0);
      s += b;
    }
    EXPECT_EQ(s, c.points);
    FreePolyNext(path);
  }
  POLY* one = LoosePoly({{0, 0, 0}}, false);
  Vec3 out[10];
  EXPECT_EQ(PathMarkerPoints(one, &base, out), 0);
  FreePolyNext(one);
}

// ---- a profile joined from the active elements ----------------------------------------------------

// Two constructor squares on x = 0 (y 0..1 and 2..3) made the active elements; the path runs
// along x to 3. The end piece is split into the two squares at x = 3, which become the active
// elements; no face joins the two parts.
struct SplitCase {
  const char* name;
  int capEnds;
  size_t faces;       // of the element
  size_t cnstrParts;  // polygons of the new end constructor
};

class ActiveSplit : public SweepPanels, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ActiveSplit, TheEndPieceIsSplitIntoItsPartsWhichBecomeActive) {
  const SplitCase& c = GetParam();
  std::vector<POLY*> squares;
  for (double y0 : {0.0, 2.0}) {
    POLY* p = LoosePoly({{0, y0, 0}, {0, y0 + 1, 0}, {0, y0 + 1, 1}, {0, y0, 1}}, true);
    PlaneEq eq = {1, 0, 0, 0};
    SetPolyPlaneEq(p, &eq);
    AdoptPolyAsCnstr(p, 1);
    squares.push_back(p);
  }
  SetActive(squares[1]);
  PushActive(squares[0]);
  CapEnds = c.capEnds;
  ReturnedPoly = nullptr;
  ASSERT_EQ(Trans(RET, 1), 1);
  EXPECT_EQ(Click({0, 0, 0}), 1);
  EXPECT_EQ(Click({3, 0, 0}, true), 0);
  EXPECT_EQ(Trans(END, 0), 1);
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  std::vector<POLY*> faces = PolysOf(objects[0]);
  EXPECT_EQ(faces.size(), c.faces);
  for (POLY* p : faces) {
    double low = 1e9, high = -1e9;
    for (EDGE* e = p->edges; e; e = e->next) {
      low = fmin(low, e->point->pos.y);
      high = fmax(high, e->point->pos.y);
    }
    EXPECT_LE(high - low, 1 + 1e-9) << "a face joins the two parts: " << Text(p);
  }
  // the active elements: the two parts of the end piece, closed squares at x = 3
  std::vector<POLY*> active;
  for (LINK* l = ActiveHead; l; l = l->next)
    if (l->item && NodeKind(static_cast<Node*>(l->item)) == kKindPoly)
      active.push_back(static_cast<POLY*>(l->item));
  ASSERT_EQ(active.size(), 2u);
  for (POLY* p : active) {
    EXPECT_EQ(p->count, 4);
    EXPECT_TRUE(p->attr & kPolyClosed);
    for (EDGE* e = p->edges; e; e = e->next) EXPECT_NEAR(e->point->pos.x, 3, 1e-12);
  }
  if (c.cnstrParts) {
    Node* father = GetFather(active[0]);
    ASSERT_NE(father, nullptr);
    EXPECT_EQ(NodeKind(father), kKindCnstr);
    EXPECT_EQ(PolysOf(father).size(), c.cnstrParts);
  } else {
    EXPECT_EQ(GetFather(active[0]), objects[0]);
  }
  EXPECT_EQ(CheckTrace(), "");
}

INSTANTIATE_TEST_SUITE_P(
    , ActiveSplit,
    ::testing::Values(
        // end faces on: the end parts and, the profile being kept constructors, the start parts
        SplitCase{"CapEndsKeepBothEnds", 1, 12, 0},
        // end faces off: the end parts become one constructor, the start piece is dropped
        SplitCase{"NoCapsMakeAConstructor", 0, 8, 2}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// ---- the revolution panel -------------------------------------------------------------------------

class RotPanel : public SweepPanels {
 protected:
  void SetUp() override {
    SweepPanels::SetUp();
    PolySideCount = 8;
    RevSettings = RevolutionSettings{{0, 0, 0}, {0, 0, 1}, 2 * kPi, 0, 0};
    RevDirectionInput = Vec3{0, 0, 1};
    for (int item : kToggles) ReleasePanelItem(item);
    CurDrawMethod = kSubTypePoly;
    PressPanelItem(kSubTypePoly);
  }
  void TearDown() override {
    Rot(ESC, 0);
    for (int item : kToggles) ReleasePanelItem(item);
    ReleasePanelItem(kSubTypePoly);
    CurDrawMethod = 0;
    SweepPanels::TearDown();
  }
  static std::string Field(int id) {
    char text[kValueTextSize] = "";
    Dyn_Rotsurf(id, kNotifyGetText, (intptr_t)text);
    return text;
  }
  static int SetField(int id, const char* value) {
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", value);
    return Dyn_Rotsurf(id, kNotifySetText, (intptr_t)text);
  }
  POLY* InputProfile() {
    POLY* p = LoosePoly({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}, true);
    PlaneEq eq = {0, 1, 0, 0};
    SetPrivatePlane(p, &eq);
    return p;
  }
  static constexpr int kToggles[] = {kItemRevCentreGiven, kItemRevDirectionGiven,
                                     kItemRevAngleGiven, kItemRevCapEnds, kItemRevShiftTotal};
};
constexpr int RotPanel::kToggles[];

TEST_F(RotPanel, TypedValuesSetTheSettingsAndPressTheirGivenItems) {
  EXPECT_EQ(SetField(kItemRevCentreX, "1.5"), kNotifySetText);
  EXPECT_EQ(SetField(kItemRevCentreZ, "-2"), kNotifySetText);
  EXPECT_EQ(RevSettings.centre.x, 1.5);
  EXPECT_EQ(RevSettings.centre.z, -2);
  EXPECT_NE(GetPanelItemState(kItemRevCentreGiven), 0);
  SetField(kItemRevAngle, "100");
  EXPECT_NEAR(RevSettings.angle, 100 * kPi / 180, 1e-12);
  EXPECT_NE(GetPanelItemState(kItemRevAngleGiven), 0);
  SetField(kItemRevShift, "0.5");
  EXPECT_EQ(RevSettings.shift, 0.5);
  // a direction typed component by component; a null input is not taken
  SetField(kItemRevDirZ, "0");
  EXPECT_NEAR(RevSettings.direction.z, 1, 1e-12) << "a direction of no length is not taken";
  SetField(kItemRevDirX, "3");
  SetField(kItemRevDirY, "4");
  EXPECT_NEAR(RevSettings.direction.x, 0.6, 1e-12);
  EXPECT_NEAR(RevSettings.direction.y, 0.8, 1e-12);
  EXPECT_EQ(RevDirectionInput.x, 3);
  EXPECT_NE(GetPanelItemState(kItemRevDirectionGiven), 0);
  EXPECT_EQ(Field(kItemRevDirY), " 4.0");
  EXPECT_EQ(Field(kItemRevAngle), "100.0");
  char widest[kValueTextSize] = "";
  Dyn_Rotsurf(kItemRevAngle, kNotifyWidestText, (intptr_t)widest);
  EXPECT_STREQ(widest, "33.3");
  // text that is no number changes nothing
  SetField(kItemRevShift, "abc");
  EXPECT_EQ(RevSettings.shift, 0.5);
}

TEST_F(RotPanel, TheAxisButtonsAndTogglesSetDirectionCapsAndShift) {
  struct Case {
    int id;
    Vec3 axis;
  } cases[] = {{kItemRevAxisX, {1, 0, 0}}, {kItemRevAxisY, {0, 1, 0}}, {kItemRevAxisZ, {0, 0, 1}}};
  for (const Case& c : cases) {
    RevSettings.direction = Vec3{0.6, 0.8, 0};
    ReleasePanelItem(kItemRevDirectionGiven);
    EXPECT_EQ(Dyn_Rotsurf(c.id, kNotifyPressed, 0), kNotifyPressed);
    EXPECT_EQ(RevSettings.direction.x, c.axis.x);
    EXPECT_EQ(RevSettings.direction.y, c.axis.y);
    EXPECT_EQ(RevSettings.direction.z, c.axis.z);
    EXPECT_EQ(RevDrawnAxis.direction.x, c.axis.x) << "the drawn axis follows";
    EXPECT_NE(GetPanelItemState(kItemRevDirectionGiven), 0);
  }
  Dyn_Rotsurf(kItemRevCapEnds, kNotifyPressed, 0);
  EXPECT_EQ(CapEnds, 1);
  Dyn_Rotsurf(kItemRevCapEnds, 1, 0);
  EXPECT_EQ(CapEnds, 0);
  Dyn_Rotsurf(kItemRevShiftTotal, kNotifyPressed, 0);
  EXPECT_EQ(RevSettings.shiftIsTotal, 1);
  Dyn_Rotsurf(kItemRevShiftTotal, 1, 0);
  EXPECT_EQ(RevSettings.shiftIsTotal, 0);
}

TEST_F(RotPanel, ResetRotPanelReadsTheToolOptions) {
  const double centre[3] = {1, 2, 3}, axis[3] = {0, 3, 4}, origin[3] = {0, 0, 0},
               up[3] = {0, 0, 1};
  RevCenter.Set(centre);
  RevAxis.Set(axis);
  RevMovZ.Set(0.25);
  RevAlfa.Set(90);
  PressPanelItem(kItemRevCentreGiven);
  ResetRotPanel();
  EXPECT_EQ(GetPanelItemState(kItemRevCentreGiven), 0);
  EXPECT_EQ(RevSettings.centre.z, 3);
  EXPECT_NEAR(RevSettings.direction.y, 0.6, 1e-12);
  EXPECT_NEAR(RevSettings.direction.z, 0.8, 1e-12);
  EXPECT_EQ(RevSettings.shift, 0.25);
  EXPECT_NEAR(RevSettings.angle, kPi / 2, 1e-12);
  EXPECT_EQ(Field(kItemRevAngle), "90.0");
  RevCenter.Set(origin);
  RevAxis.Set(up);
  RevMovZ.Set(0);
  RevAlfa.Set(360);
}

TEST_F(RotPanel, TheFieldsFollowTheCursorAndTheDrawingMethodsComeBack) {
  ReturnedPoly = InputProfile();
  ASSERT_EQ(Rot(RET, 1), 1);
  EXPECT_EQ(RubberState, 3);
  EXPECT_NE(GetPanelItemState(kSubTypeCentre), 0) << "the path of the centre is a plain input";
  CurrentPoint.point = {0.5, -1.25, 0};
  Rot(MOV, 0);
  EXPECT_EQ(Field(kItemRevCentreX), " 0.5");
  EXPECT_EQ(Field(kItemRevCentreY), "-1.2");
  CurrentPoint.point = {0, 0, 0};
  Rot(MOV, 0);
  EXPECT_EQ(Rot(DEF, kClickLeft), 1);
  CurrentPoint.point = {0, 0, 2};
  Rot(MOV, 0);
  EXPECT_EQ(Field(kItemRevDirZ), " 1.0");
  EXPECT_EQ(RevDrawnAxis.direction.z, 1);
  EXPECT_EQ(Rot(DEF, kClickLeft), 1);
  EXPECT_EQ(RubberState, 5);
  CurrentPoint.point = {0, 1, 0};  // a quarter turn
  Rot(MOV, 0);
  EXPECT_EQ(Field(kItemRevAngle), "90.0");
  EXPECT_EQ(Rot(ASK, SUB), 1);
  EXPECT_EQ(Rot(SUB, 0), 0);
  EXPECT_EQ(Rot(ESC, 0), 1);
  EXPECT_EQ(GetPanelItemState(kSubTypeCentre), 0);
  EXPECT_NE(GetPanelItemState(kSubTypePoly), 0) << "the method of the start is pressed again";
}

TEST_F(RotPanel, TheHandleIsSizedInPixelsAtItsCentre) {
  // the identity view: one unit is one pixel along x and y, the largest of the three screen
  // distances of a probe is the diagonal
  Vec3 at = {10, 20, 0};
  EXPECT_NEAR(PixelSizeAt(&at, 40), 40 * 4 / (4 * sqrt(2.0)), 1e-12);
  Matrix4 small = {{{0.01, 0, 0, 0}, {0, 0.01, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  SetViewMatrix(&small);  // a unit spans 1/100 pixel: the probe grows by fours until 2 pixels
  EXPECT_NEAR(PixelSizeAt(&at, 12), 12 * 256 / (2.56 * sqrt(2.0)), 1e-9);
}

// ---- the girder panel -----------------------------------------------------------------------------

TEST_F(SweepPanels, DynGirderSetsTheProfileTypeEndCutAndTypedAngle) {
  const int kept = GirderProfileType;
  for (int type = kGirderBox; type <= kGirderAngle; ++type) {
    EXPECT_EQ(Dyn_Girder(kItemGirderBox + type, 1, 0), 1);  // on any note
    EXPECT_EQ(GirderProfileType, type);
  }
  Dyn_Girder(kItemEndCutMirrored, 1, 0);
  EXPECT_EQ(SweepEndMode, 2);
  ReleasePanelItem(kItemGirderAngleGiven);
  char text[kValueTextSize] = "30";
  EXPECT_EQ(Dyn_Girder(kItemGirderAngle, kNotifySetText, (intptr_t)text), kNotifySetText);
  EXPECT_NEAR(GirderAngle, kPi / 6, 1e-12);
  EXPECT_NE(GetPanelItemState(kItemGirderAngleGiven), 0);
  Dyn_Girder(kItemGirderAngle, kNotifyGetText, (intptr_t)text);
  EXPECT_STREQ(text, "30.0");
  GirderRotVal.Set(45);
  ResetGirderPanel();
  EXPECT_NEAR(GirderAngle, kPi / 4, 1e-12);
  GirderRotVal.Set(0);
  ResetGirderPanel();
  EXPECT_EQ(GirderAngle, 0);
  GirderProfileType = kept;
  ReleasePanelItem(kItemGirderAngleGiven);
}

TEST_F(SweepPanels, WithTheAngleGivenTheOrientationTurnsTheHeightClickByIt) {
  GirderProfileType = kGirderAngle;
  SetCurPlane(BasePlane);
  ASSERT_EQ(Girder(INI, 0), 1);
  CurrentPoint.point = {0, 0, 0};
  Girder(DEF, kClickLeft);
  CurrentPoint.point = {0.2, 0, 0};
  Girder(DEF, kClickLeft);
  CurrentPoint.point = {0, 0, 0.4};
  Girder(DEF, kClickLeft);
  ASSERT_EQ(RubberState, 4);
  char text[kValueTextSize] = "90";
  Dyn_Girder(kItemGirderAngle, kNotifySetText, (intptr_t)text);
  CurrentPoint.point = {5, 5, 5};  // ignored while the angle is given
  EXPECT_EQ(Girder(MOV, 0), 1);
  EndingState = 1;
  PendedCount = 0;
  Girder(DEF, kClickLeft);
  EndingState = 0;
  PendedCount = 0;
  // the height turned by a quarter about the girder's axis (along -y): it lies along x now
  ASSERT_EQ(CountLinks(GirderProfiles), 1);
  POLY* p = static_cast<POLY*>(GirderProfiles->item);
  ASSERT_EQ(p->count, 3);
  Vec3 c0 = p->edges->next->point->pos, c3 = p->edges->next->next->point->pos;
  EXPECT_NEAR(fabs(c3.x - c0.x), 0.4, 1e-12);
  EXPECT_NEAR(c3.z - c0.z, 0, 1e-12);
  EXPECT_NEAR(c3.y - c0.y, 0, 1e-12);
  EXPECT_NEAR(GirderAngle, kPi / 2, 1e-12) << "the typed angle is kept";
  Girder(ESC, 0);
  ReleasePanelItem(kItemGirderAngleGiven);
  GirderAngle = 0;
}

}  // namespace
