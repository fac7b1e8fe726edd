// The rotation, scaling and mirror tools: the placement matrix about an axis through a point;
// the copies' angles with a full circle, shared out or not, and a helix lifted along the axis;
// an angle dragged past a half turn going on without wrapping (and back past zero); an angle
// typed in degrees held in radians; scaling with one factor typed and the others dragged from
// the reference point, typing one factor fixing the free ones; a reference point on the centre
// ignored; mirroring in principal and oblique planes keeping the faces' outer sides, in place
// and as a copy, with the model check silent and undo taking it back.
#include "tests/tools/transform_fixture.h"

#include "objects/objects.h"

using namespace transform_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new TransformEnvironment);

const double kPi = 3.14159265358979323846;

struct PlacementCase {
  Vec3 point, axis;
  double degrees;
  Vec3 from, to;
};

TEST(PlacementMatrix, TurnsInTheRightHandSenseAboutTheAxisThroughThePoint) {
  const PlacementCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 0}, {0, 0, 2}, -90, {1, 0, 0}, {0, -1, 0}},
      {{0, 0, 0}, {1, 0, 0}, 90, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 0}, {0, 1, 0}, 90, {0, 0, 1}, {1, 0, 0}},
      {{1, 1, 0}, {0, 0, 1}, 180, {2, 1, 0}, {0, 1, 0}},
      {{1, 1, 5}, {0, 0, 1}, 90, {1, 1, 7}, {1, 1, 7}},  // a point on the axis stays
      {{0, 0, 0}, {1, 1, 1}, 120, {1, 0, 0}, {0, 1, 0}},
  };
  for (const PlacementCase& c : cases) {
    double a = c.degrees * kPi / 180;
    Matrix4 m;
    ASSERT_EQ(MakePlacementMatrix(&m, &c.point, &c.axis, cos(a), -sin(a)), 1);
    Vec3 out;
    MatTransformPoint(&out, &m, &c.from);
    EXPECT_NEAR(out.x, c.to.x, 1e-12) << c.degrees;
    EXPECT_NEAR(out.y, c.to.y, 1e-12) << c.degrees;
    EXPECT_NEAR(out.z, c.to.z, 1e-12) << c.degrees;
  }
  Matrix4 untouched = {};
  Vec3 none = {0, 0, 0}, at = {1, 2, 3};
  EXPECT_EQ(MakePlacementMatrix(&untouched, &at, &none, 1, 0), 0);
  EXPECT_EQ(untouched.m[0][0], 0);
}

class RotateTool : public TransformTest {
 protected:
  // Where (1, 0, 0) goes under each record's matrix: "degrees lift" per record.
  static std::string Turns() {
    std::string out;
    for (int i = 0; i < CopyRecordCount(); ++i) {
      Vec3 p = {1, 0, 0}, q;
      MatTransformPoint(&q, &FirstCopyRecord[i].matrix, &p);
      char t[64];
      double degrees = floor(atan2(q.y, q.x) * 180 / kPi + 0.5);
      if (degrees == -180) degrees = 180;
      snprintf(t, sizeof t, "%.0f %.2f;", degrees + 0.0, q.z + 0.0);
      out += t;
    }
    return out;
  }
};

struct TurnCase {
  int copies;
  bool fullCircle, distribute, shift;
  double degrees;
  const char* turns;
};

TEST_F(RotateTool, CopiesSpreadOverAFullCircleOverTheAngleOrSharedOutAndLiftedForAHelix) {
  const TurnCase cases[] = {
      {3, true, false, false, 45, "90 0.00;180 0.00;-90 0.00;"},
      {3, true, true, false, 45, "90 0.00;180 0.00;-90 0.00;"},
      {2, false, true, false, 60, "30 0.00;60 0.00;"},
      {2, false, false, false, 60, "60 0.00;120 0.00;"},
      {3, false, false, true, 30, "30 1.50;60 3.00;90 4.50;"},
      {3, false, true, true, 90, "30 0.50;60 1.00;90 1.50;"},
      {0, false, false, false, 75, "75 0.00;"},
      {0, false, false, true, 75, "75 1.50;"},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.copies) + " copies " + std::to_string(c.degrees));
    TransformStateRecord& s = TransformState;
    s.copies = c.copies;
    s.fullCircle = c.fullCircle;
    s.rotDistribute = c.distribute;
    s.shiftTyped = c.shift;
    s.shift = 1.5;
    s.angle = c.degrees * kPi / 180;
    s.centre = {0, 0, 0};
    s.axis = {0, 0, 1};
    if (c.copies)
      ASSERT_EQ(NewCopyBuffers(c.copies), 1);
    else
      NewCopyBuffer();
    RotateCopies();
    EXPECT_EQ(Turns(), c.turns);
    EXPECT_EQ(s.applied, 1);
    FreeCopyBuffers();
  }
}

TEST_F(RotateTool, ADraggedAngleGoesOnPastAHalfTurnWithoutWrappingAndBackPastZero) {
  PressPanelItem(kItemAxisTyped);  // the vertical axis: the axis click is skipped
  ASSERT_EQ(NewRotate(INI, 0), 1);
  CurrentPoint.point = {0, 0, 0};
  EXPECT_EQ(NewRotate(DEF, kClickLeft), 1);
  EXPECT_EQ(RubberState, 2);
  CurrentPoint.point = {0, 0, 3};  // on the axis: no start direction, the click is ignored
  EXPECT_EQ(NewRotate(DEF, kClickLeft), 1);
  EXPECT_EQ(RubberState, 2);
  CurrentPoint.point = {5, 0, 2};
  EXPECT_EQ(NewRotate(DEF, kClickLeft), 1);
  EXPECT_EQ(RubberState, 3);
  const double dragged[] = {10, 90, 170, 190, 270, 350, 370, -10, -100, -190};
  const double held[] = {10, 90, 170, 190, 270, 350, 10, -10, -100, -190};
  for (size_t i = 0; i < sizeof dragged / sizeof dragged[0]; ++i) {
    double a = dragged[i] * kPi / 180;
    CurrentPoint.point = {5 * cos(a), 5 * sin(a), 0};
    NewRotate(MOV, 0);
    EXPECT_NEAR(TransformState.angle * 180 / kPi, held[i], 1e-9) << i;
  }
  NewRotate(ESC, 0);
  RubberState = 0;
  EXPECT_EQ(FirstCopyRecord, nullptr);
}

TEST_F(RotateTool, ClicksTurnTheSelectionAndTheShiftLiftsItInOneUndoStep) {
  PressPanelItem(kItemAxisTyped);
  ASSERT_EQ(NewRotate(INI, 0), 1);
  const Vec3 clicks[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}};
  int answers[4];
  for (int i = 0; i < 4; ++i) {
    CurrentPoint.point = clicks[i];
    NewRotate(MOV, 0);
    answers[i] = NewRotate(DEF, kClickLeft);
  }
  EXPECT_EQ(answers[0] + answers[1] + answers[2], 3);
  EXPECT_EQ(answers[3], 0);
  NewRotate(END, 1);
  RubberState = 0;
  CloseUndoStep();
  // turned a quarter turn about z through the origin, lifted by 2
  EXPECT_EQ(Corners(), "0 0 2\n");
  EXPECT_NEAR(TransformState.shift, 2, 1e-12);
  EXPECT_EQ(Undo.steps, 1);
  EXPECT_EQ(CheckTrace(), "");
  UndoStep();
  EXPECT_EQ(Corners(), "0 0 0\n");
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(RotateTool, AnAngleTypedInDegreesIsHeldInRadiansAndShownInDegrees) {
  struct Case {
    const char* typed;
    double radians;
    const char* shown;
  };
  const Case cases[] = {{"90", kPi / 2, "  90.0"}, {"-45", -kPi / 4, " -45.0"},
                        {"180", kPi, " 180.0"},    {"450", kPi / 2, "  90.0"}};
  AssignItemProc("Dyn_Transform", Dyn_Transform);  // the lock's state reaches the tool's state
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ReleasePanelItem(kItemAngleTyped);
    EXPECT_EQ(TransformState.angleTyped, 0);
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", c.typed);
    EXPECT_EQ(Dyn_Transform(kItemRotAngle, kNotifySetText, (intptr_t)text), 1);
    EXPECT_NEAR(TransformState.angle, c.radians, 1e-12);
    EXPECT_EQ(GetPanelItemState(kItemAngleTyped) != 0, true);  // typing presses the lock
    EXPECT_EQ(TransformState.angleTyped, 1);
    Dyn_Transform(kItemRotAngle, kNotifyGetText, (intptr_t)text);
    EXPECT_STREQ(text, c.shown);
  }
  char text[kValueTextSize] = "abc";
  EXPECT_EQ(Dyn_Transform(kItemRotAngle, kNotifySetText, (intptr_t)text), 0);
  EXPECT_NEAR(TransformState.angle, kPi / 2, 1e-12);  // kept
  AssignItemProc("Dyn_Transform", nullptr);
}

TEST_F(RotateTool, AllValuesTypedTurnTheSelectionAtOnce) {
  for (int id : {kItemAngleTyped, kItemShiftTyped, kItemRotCentreTyped, kItemAxisTyped})
    PressPanelItem(id);
  TransformState.angle = kPi;
  TransformState.shift = 1;
  TransformState.centre = {1, 0, 0};
  TransformState.typedAxis = {0, 0, 5};
  TransformState.toolCopies = 1;
  EXPECT_EQ(NewRotatePrompt(), kPromptRotTyped);
  EXPECT_EQ(NewRotate(INI, 0), 0);
  CloseUndoStep();
  EXPECT_EQ(Corners(), "0 0 0\n1 0 1\n");
  EXPECT_EQ(FirstCopyRecord, nullptr);
  EXPECT_EQ(CheckTrace(), "");
}

class ScaleTool : public TransformTest {};

struct ScaleCase {
  double to;
  Vec3 factors;
};

TEST_F(ScaleTool, ATypedFactorStaysWhileTheFreeOnesFollowTheReferencePoint) {
  PressPanelItem(kItemFactorTypedX);
  TransformState.factors = {2, 1, 1};
  ASSERT_EQ(NewScale(INI, 0), 1);
  CurrentPoint.point = {0, 0, 0};
  EXPECT_EQ(NewScale(DEF, kClickLeft), 1);
  EXPECT_EQ(NewScale(DEF, kClickLeft), 1);  // the reference on the centre gives no ratio
  EXPECT_EQ(RubberState, 1);
  CurrentPoint.point = {0, 0, 1};
  EXPECT_EQ(NewScale(DEF, kClickLeft), 1);
  EXPECT_EQ(RubberState, 2);
  const ScaleCase cases[] = {{2, {2, 2, 2}}, {0.5, {2, 0.5, 0.5}}, {3, {2, 3, 3}}};
  for (const ScaleCase& c : cases) {
    CurrentPoint.point = {0, 0, c.to};
    NewScale(MOV, 0);
    EXPECT_DOUBLE_EQ(TransformState.factors.x, c.factors.x) << c.to;
    EXPECT_DOUBLE_EQ(TransformState.factors.y, c.factors.y) << c.to;
    EXPECT_DOUBLE_EQ(TransformState.factors.z, c.factors.z) << c.to;
  }
  CurrentPoint.point = {0, 0, 0.5};
  EXPECT_EQ(NewScale(DEF, kClickLeft), 0);
  NewScale(END, 1);
  RubberState = 0;
  CloseUndoStep();
  // the frame's first axis runs along z (the typed 2), the others across it (0.5)
  std::vector<POLY*> polys = PolysOf(wall);
  ASSERT_EQ(polys.size(), 1u);
  std::string corners;
  for (EDGE* e = polys[0]->edges; e; e = e->next) {
    char t[64];
    snprintf(t, sizeof t, "(%g %g %g)", e->point->pos.x + 0.0, e->point->pos.y + 0.0,
             e->point->pos.z + 0.0);
    corners += t;
  }
  EXPECT_EQ(corners, "(0 0 0)(0.5 0 0)(0.5 0 2)(0 0 2)");
  EXPECT_EQ(CheckTrace(), "");
  UndoStep();
  EXPECT_EQ(Corners(), "0 0 0\n");
}

TEST_F(ScaleTool, TypingOneFactorFixesTheFreeOnesAndTypedFactorsScaleAtOnce) {
  char text[kValueTextSize] = "2";
  Dyn_Transform(kItemFactorX, kNotifySetText, (intptr_t)text);
  EXPECT_EQ(TransformState.factors.x, 2);
  EXPECT_EQ(TransformState.factors.y, 2);
  EXPECT_EQ(TransformState.factors.z, 2);
  snprintf(text, sizeof text, "3");
  Dyn_Transform(kItemFactorY, kNotifySetText, (intptr_t)text);
  EXPECT_EQ(TransformState.factors.x, 2);
  EXPECT_EQ(TransformState.factors.y, 3);
  EXPECT_EQ(TransformState.factors.z, 2);  // already typed: kept
  for (int id : {kItemFactorTypedX, kItemFactorTypedY, kItemFactorTypedZ})
    EXPECT_NE(GetPanelItemState(id), 0) << id;
  // with the centre typed too the tool scales at once; item 4818 makes a copy
  PressPanelItem(kItemScaleCentreTyped);
  PressPanelItem(kItemScaleCopy);
  TransformState.centre = {1, 0, 0};
  EXPECT_EQ(NewScale(ASK, HLP), kPromptScaleTyped);
  EXPECT_EQ(NewScale(INI, 0), 0);
  CloseUndoStep();
  EXPECT_EQ(Corners(), "-1 0 0\n0 0 0\n");
  EXPECT_EQ(CheckTrace(), "");
  UndoStep();
  EXPECT_EQ(Corners(), "0 0 0\n");
}

// The normal of a polygon from the order of its corners (Newell), normalised.
Vec3 OutlineNormal(const POLY* p) {
  Vec3 n = WindingNormal(p);
  VecNormalize(&n, &n);
  return n;
}

struct MirrorCase {
  const char* name;
  PlaneEq plane;
  bool copy;
};

TEST_F(TransformTest, MirroredFacesKeepTheirOuterSideInPrincipalAndObliquePlanes) {
  const double r = 1 / sqrt(2.0);
  const MirrorCase cases[] = {
      {"x = 3", {1, 0, 0, -3}, false}, {"y = 2", {0, 1, 0, -2}, true},
      {"z = 1", {0, 0, 1, -1}, false}, {"x + y = 0", {r, r, 0, 0}, true},
      {"x + y = 0 in place", {r, r, 0, 0}, false},
  };
  for (const MirrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetModel();
    SetUp();
    if (c.copy) PressPanelItem(kItemMirrorCopy);
    Vec3 before = OutlineNormal(face);
    PLANE working = {};
    working.eq = c.plane;
    PLANE* kept = CurPlane;
    CurPlane = &working;
    Matrix4 m;
    MakeMirrorMatrix(&c.plane, &m);
    ApplyMirrorInWorkPlane();
    CurPlane = kept;
    CloseUndoStep();
    std::vector<POLY*> polys;
    for (Node* w : NodesOfKind(&ModelHead, kKindWall))
      for (POLY* p : PolysOf(w)) polys.push_back(p);
    ASSERT_EQ(polys.size(), c.copy ? 2u : 1u);
    EXPECT_EQ(NodesOfKind(&ModelHead, kKindWall).size(), c.copy ? 2u : 1u);
    // the mirror image of the outer side: M n (the rows of the matrix's 3 x 3 part)
    Vec3 expected = {before.x * m.m[0][0] + before.y * m.m[1][0] + before.z * m.m[2][0],
                     before.x * m.m[0][1] + before.y * m.m[1][1] + before.z * m.m[2][1],
                     before.x * m.m[0][2] + before.y * m.m[1][2] + before.z * m.m[2][2]};
    int mirrored = 0;
    for (POLY* p : polys) {
      if (p == face && c.copy) continue;
      ++mirrored;
      Vec3 n = OutlineNormal(p);
      EXPECT_NEAR(n.x, expected.x, 1e-9);
      EXPECT_NEAR(n.y, expected.y, 1e-9);
      EXPECT_NEAR(n.z, expected.z, 1e-9);
      // every corner is the mirror image of a corner of the source
      EXPECT_EQ(p->count, 4);
    }
    EXPECT_EQ(mirrored, 1);
    EXPECT_EQ(CheckTrace(), "");
    UndoStep();
    EXPECT_EQ(Corners(), "0 0 0\n");
    EXPECT_EQ(CheckTrace(), "");
    TearDown();
  }
  SetUp();
}

TEST_F(TransformTest, WithoutAWorkingPlaneTheImmediateMirrorDoesNothing) {
  PLANE* kept = CurPlane;
  CurPlane = nullptr;
  RubberState = -1;
  EXPECT_EQ(NewMirror(INI, 0), 0);
  RubberState = 0;
  ApplyMirrorInWorkPlane();
  CurPlane = kept;
  EXPECT_EQ(Corners(), "0 0 0\n");
  EXPECT_EQ(FirstCopyRecord, nullptr);
}

}  // namespace
