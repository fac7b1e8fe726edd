// The roof tools from the outline the polygon input hands back: roof fitting with one slope
// for all edges (a hipped roof at once, with the eaves offset by the overhang, or by the
// overhang derived from the roof height), per edge (vertical edges of wall kind become a wall
// element beside the roof), the gable and shed roofs with the gable panel's face kinds, a roof
// that cannot be made (warning 9240/9241, nothing made); and the panels' fields as a table:
// the slope as an angle or a ratio, refused values, the formats shown.
#include "tests/tools/tool_builders_fixture.h"

#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/gravity_service.h"

#include <math.h>
#include <string.h>

#include <algorithm>

using namespace model_test;
using namespace builders_test;
using namespace tool_builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(StringsWith({9240, 9241})));

const double kPi = 3.14159265358979323846;

class RoofTools : public ToolBuildersTest {
 protected:
  void SetUp() override {
    ToolBuildersTest::SetUp();
    CurMainTool = kMainRoof;
    CurSubTool = kSubRoofFit;
    for (int id : {kItemRoofPerEdge, kItemRoofOverhangOn, kItemRoofHeightOn,
                   kItemRoofDerivedOverhang, kItemGableTyped, kItemShedTyped})
      ReleasePanelItem(id);
    PressPanelItem(kItemRoofNoCut);
    PressPanelItem(kItemGableKindRoof);
    BuildDefaults.roofPitch = 45;
    BuildDefaults.roofVertOffset = 0;
    BuildDefaults.roofHoriOffset = 0;
    InitRoofTools();
  }
  void TearDown() override {
    for (int id : {kItemRoofPerEdge, kItemRoofOverhangOn, kItemRoofHeightOn,
                   kItemRoofDerivedOverhang, kItemGableTyped, kItemShedTyped})
      ReleasePanelItem(id);
    PressPanelItem(kItemGableKindRoof);
    ToolBuildersTest::TearDown();
  }
  // The tool as its start leaves it, the outline drawn and handed back.
  void Start(int code, const std::vector<Vec3>& outline) {
    CurConstr = code;
    ReadRoofItems();
    RoofTool.state = 0;
    RoofTool.base = RoofTool.work = RoofTool.faces = nullptr;
    RoofTool.running = true;
    RoofTool.inputRunning = true;
    RoofTool.eavesEdge = -1;
    RoofTool.commonOffset = 0;
    RoofTool.defaultKind = kFaceRoof;
    RoofTool.gableKind = (int16_t)(GetPanelItemState(kItemGableKindWall)   ? 768
                                   : GetPanelItemState(kItemGableKindNone) ? 256
                                                                           : 512);
    ReturnedPoly = Outline(outline, true);
  }
  // The item procedure of a roof panel's item, called as the panel calls it.
  static ItemProc Proc(int32_t id) {
    if (id >= kItemShedTyped) return Dyn_Shed;
    if (id >= kItemGableTyped) return Dyn_Gable;
    return Dyn_RoofFit;
  }
  void Press(int32_t id) {
    PressPanelItem(id);
    Proc(id)(id, kNotifyPressed, 0);
  }
  void Release(int32_t id) {
    ReleasePanelItem(id);
    Proc(id)(id, kNotifyReleased, 0);
  }
  void Type(int32_t id, const char* text) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%s", text);
    Proc(id)(id, kNotifySetText, reinterpret_cast<intptr_t>(buffer));
  }
  std::string Shows(int32_t id) {
    char buffer[kValueTextSize] = "";
    Proc(id)(id, kNotifyGetText, reinterpret_cast<intptr_t>(buffer));
    std::string s = buffer;
    s.erase(0, s.find_first_not_of(' '));
    return s;
  }
};

std::vector<Vec3> L() { return {{0, 0, 0}, {8, 0, 0}, {8, 3, 0}, {3, 3, 0}, {3, 7, 0}, {0, 7, 0}}; }
std::vector<Vec3> Rectangle() { return {{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}}; }

struct Extent {
  double minX, maxX, top;
};
Extent ExtentOf(const std::vector<POLY*>& polys) {
  Extent e = {1e9, -1e9, -1e9};
  for (POLY* p : polys)
    for (EDGE* c = p->edges; c; c = c->next) {
      e.minX = std::min(e.minX, c->point->pos.x);
      e.maxX = std::max(e.maxX, c->point->pos.x);
      e.top = std::max(e.top, c->point->pos.z);
    }
  return e;
}

TEST_F(RoofTools, UniformFittingBuildsTheRoofAtOnceWithOrWithoutOverhang) {
  struct Case {
    const char* name;
    double angle;
    bool overhang;
    double eaves;  // how far the eaves reach out
  };
  const Case cases[] = {
      {"45 degrees", 45, false, 0}, {"30 degrees", 30, false, 0}, {"overhang 0.5", 45, true, 0.5}};
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    if (c.overhang)
      Press(kItemRoofOverhangOn);
    else
      Release(kItemRoofOverhangOn);
    Type(kItemRoofAngle, std::to_string(c.angle).c_str());
    if (c.overhang) Type(kItemRoofOverhang, "0.5");
    Start(kToolRoofFit, L());
    BoxRecorder boxes;
    EXPECT_EQ(Rooffit(RET, 1), -1) << c.name;  // built at once
    EXPECT_EQ(Rooffit(END, 0), 1) << c.name;
    std::vector<Node*> roofs = NodesOfKind(&ModelHead, kKindRoof);
    ASSERT_EQ(roofs.size(), 1u) << c.name;
    std::vector<POLY*> faces = PolysOf(roofs[0]);
    EXPECT_EQ(faces.size(), 6u) << c.name;
    Extent e = ExtentOf(faces);
    EXPECT_NEAR(e.minX, -c.eaves, 1e-9) << c.name;
    EXPECT_NEAR(e.maxX, 8 + c.eaves, 1e-9) << c.name;
    EXPECT_NEAR(e.top, (1.5 + c.eaves) * tan(c.angle * kPi / 180), 1e-9) << c.name;
    EXPECT_TRUE(Shown(boxes).empty()) << c.name;
    EXPECT_EQ("", CheckTrace()) << c.name;
    EXPECT_DOUBLE_EQ(BuildDefaults.roofPitch, c.angle);  // the fitting's slope is the default now
  }
}

TEST_F(RoofTools, AnOverhangDerivedFromTheRoofHeight) {
  Press(kItemRoofOverhangOn);
  Press(kItemRoofHeightOn);
  Type(kItemRoofHeight, "-0.3");
  Type(kItemRoofAngle, "30");
  Press(kItemRoofDerivedOverhang);
  EXPECT_NEAR(RoofTool.overhang, 0.3 / tan(30 * kPi / 180), 1e-12);
  EXPECT_EQ(Shows(kItemRoofOverhang).substr(0, 4), "0.52");
}

TEST_F(RoofTools, PerEdgeSlopesAndKindsMakeAWallBesideTheRoof) {
  Press(kItemRoofPerEdge);
  Start(kToolRoofFit, Rectangle());
  EXPECT_EQ(Rooffit(RET, 1), 1);  // the preview is shown
  EXPECT_NE(RoofTool.faces, nullptr);
  EXPECT_FALSE(RoofTool.preview.empty());
  // edges 1 and 3 stand vertical as walls: the next-edge button walks to them
  for (int edge : {1, 3}) {
    for (int step = 0; step < 8 && RoofTool.edgeIndex != edge; ++step) Press(kItemRoofNextEdge);
    ASSERT_EQ(RoofTool.edgeIndex, edge);
    Type(kItemRoofAngle, "90");
    Press(kItemRoofKindWall);
  }
  EXPECT_DOUBLE_EQ(RoofTool.angles[1], 90);
  EXPECT_DOUBLE_EQ(RoofTool.angles[3], 90);
  RightButton = 1;
  EXPECT_EQ(Rooffit(DEF, 0), 0);
  RightButton = 0;
  EXPECT_EQ(Rooffit(END, 0), 1);
  std::vector<Node*> roofs = NodesOfKind(&ModelHead, kKindRoof);
  std::vector<Node*> walls = NodesOfKind(&ModelHead, kKindWall);
  ASSERT_EQ(roofs.size(), 1u);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(PolysOf(roofs[0]).size(), 2u);
  EXPECT_EQ(PolysOf(walls[0]).size(), 2u);
  EXPECT_NEAR(ExtentOf(PolysOf(walls[0])).top, 2, 1e-9);
  EXPECT_EQ("", CheckTrace());
}

TEST_F(RoofTools, GableAndShedRoofsByTheGablePanelsKinds) {
  struct Case {
    const char* name;
    int code;
    int kindItem;
    size_t roofFaces, wallFaces;
    double top;
  };
  const Case cases[] = {
      {"gable in the roof", kToolGableRoof, kItemGableKindRoof, 4, 0, 2},
      {"gable as walls", kToolGableRoof, kItemGableKindWall, 2, 2, 2},
      {"gable without gables", kToolGableRoof, kItemGableKindNone, 2, 0, 2},
      {"shed in the roof", kToolShedRoof, kItemGableKindRoof, 4, 0, 4},
      {"shed as walls", kToolShedRoof, kItemGableKindWall, 1, 3, 4},
      {"shed alone", kToolShedRoof, kItemGableKindNone, 1, 0, 4},
  };
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Press(c.kindItem);
    RoofTool.gableAngle = RoofTool.shedAngle = 45;
    Start(c.code, Rectangle());
    BoxRecorder boxes;
    RubberProc proc = c.code == kToolGableRoof ? GableRoof : ShedRoof;
    EXPECT_EQ(proc(RET, 1), 1) << c.name;
    EXPECT_EQ(RoofTool.state, 2) << c.name;  // dragging the slope
    EXPECT_EQ(proc(END, 0), 1) << c.name;
    std::vector<Node*> roofs = NodesOfKind(&ModelHead, kKindRoof);
    std::vector<Node*> walls = NodesOfKind(&ModelHead, kKindWall);
    ASSERT_EQ(roofs.size(), 1u) << c.name;
    EXPECT_EQ(PolysOf(roofs[0]).size(), c.roofFaces) << c.name;
    EXPECT_EQ(walls.size(), c.wallFaces ? 1u : 0u) << c.name;
    if (!walls.empty()) {
      EXPECT_EQ(PolysOf(walls[0]).size(), c.wallFaces) << c.name;
    }
    EXPECT_NEAR(ExtentOf(PolysOf(roofs[0])).top, c.top, 1e-9) << c.name;
    EXPECT_TRUE(Shown(boxes).empty()) << c.name;
    EXPECT_EQ("", CheckTrace()) << c.name;
  }
}

TEST_F(RoofTools, ARoofThatCannotBeMadeWarnsAndMakesNothing) {
  // a crossing outline: the gable tool's end and the fitting's end warn
  for (int code : {kToolGableRoof, kToolRoofFit}) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Start(code, {{0, 0, 0}, {6, 4, 0}, {6, 0, 0}, {0, 4, 0}});
    BoxRecorder boxes;
    RubberProc proc = code == kToolGableRoof ? GableRoof : Rooffit;
    int32_t answer = proc(RET, 1);
    if (answer != 0) {
      EXPECT_EQ(proc(END, 0), 0) << code;
    }
    EXPECT_EQ(Shown(boxes), std::vector<std::string>{"m9240|m9241"}) << code;
    EXPECT_TRUE(NodesOfKind(&ModelHead, kKindRoof).empty()) << code;
    EXPECT_EQ(RoofTool.base, nullptr) << code;
    EXPECT_EQ(RoofTool.faces, nullptr) << code;
  }
}

TEST_F(RoofTools, TheSlopeFieldsTakeAnglesAndRatiosAndRefuseTheRest) {
  struct Case {
    int32_t item;
    const char* typed;
    double angle;  // the slope after it
    const char* shown;
  };
  const Case cases[] = {
      {kItemRoofAngle, "30", 30, "30.0"},  {kItemRoofAngle, "0", 30, "30.0"},
      {kItemRoofAngle, "95", 30, "30.0"},  {kItemRoofAngle, "90", 30, "30.0"},
      {kItemRoofTangent, "1", 45, "45.0"}, {kItemRoofAngle, "33.3", 33.3, "33.3"},
  };
  for (const Case& c : cases) {
    Type(c.item, c.typed);
    EXPECT_NEAR(RoofTool.angle, c.angle, 1e-9) << c.typed;
    EXPECT_EQ(Shows(kItemRoofAngle).substr(0, strlen(c.shown)), c.shown) << c.typed;
  }
  EXPECT_EQ(Shows(kItemRoofTangent), "0.7");  // tan 33.3 degrees
  // the gable panel: a typed slope is taken and the typed item pressed; beyond vertical it is not
  Type(kItemGableAngle, "60");
  EXPECT_DOUBLE_EQ(RoofTool.gableAngle, 60);
  EXPECT_NEAR(RoofTool.gableTangent, tan(60 * kPi / 180), 1e-12);
  EXPECT_TRUE(GetPanelItemState(kItemGableTyped));
  Type(kItemGableAngle, "95");
  EXPECT_DOUBLE_EQ(RoofTool.gableAngle, 60);
  Type(kItemShedTangent, "0.5");
  EXPECT_NEAR(RoofTool.shedAngle, atan(0.5) * 180 / kPi, 1e-9);
}

// ---- the cut under a plane --------------------------------------------------------------------

double PlanArea(POLY* p) {
  double a = 0;
  for (EDGE* e = p->edges; e; e = e->next) {
    const Vec3& q = e->point->pos;
    const Vec3& r = (e->next ? e->next : p->edges)->point->pos;
    a += q.x * r.y - r.x * q.y;
  }
  return a / 2;
}

// The pyramid over a 4 x 4 square at 45 degrees (apex at 2) cut at 1: four trapezoids below,
// four triangles above, each marked with its side and keeping its face's edge kind, every
// vertex marked with its own side, and the 2 x 2 section after them; the faces stay as they were.
TEST_F(RoofTools, FitRoofOverOutlineMarksThePiecesAndAddsTheSection) {
  POLY* outline = Outline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  int k = 0;
  for (EDGE* e = outline->edges; e; e = e->next, ++k) {
    e->roof = 45;
    e->attr = k == 1 ? kFaceWall : kFaceRoof;
  }
  POLY* faces = MakeRoof(outline);
  ASSERT_NE(faces, nullptr);
  LINK* list = nullptr;
  for (POLY* f = faces; f; f = static_cast<POLY*>(f->link)) AppendLinkUnique(&list, f);
  PlaneEq plane = {0, 0, 1, -1};
  POLY* fitted = FitRoofOverOutline(list, &plane);
  std::string got;
  for (POLY* p = fitted; p; p = static_cast<POLY*>(p->link)) {
    char line[96];
    int16_t first = p->edges->attr;
    bool verticesMarked = true;
    for (EDGE* e = p->edges->next; e; e = e->next) {
      double z = e->point->pos.z;
      int16_t want = z > 1 + 1e-5 ? kEdgeSideAbove : z < 1 - 1e-5 ? kEdgeSideBelow : kEdgeSideOn;
      verticesMarked = verticesMarked && (e->attr & kEdgeSideOn) == want;
    }
    snprintf(line, sizeof line, "%04x %d %.2f %d\n", (unsigned)(uint16_t)first, p->count,
             PlanArea(p), verticesMarked ? 1 : 0);
    got += line;
  }
  // sorted: the order of the pieces among themselves is the cutter's
  std::vector<std::string> lines;
  for (size_t a = 0, b; a < got.size(); a = b + 1) {
    b = got.find('\n', a);
    lines.push_back(got.substr(a, b - a));
  }
  ASSERT_EQ(lines.size(), 9u) << got;
  EXPECT_EQ(lines.back(), "1800 4 4.00 1") << "the section comes last";
  lines.pop_back();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"0a00 4 3.00 1", "0a00 4 3.00 1", "0a00 4 3.00 1",
                                              "0b00 4 3.00 1", "1200 3 1.00 1", "1200 3 1.00 1",
                                              "1200 3 1.00 1", "1300 3 1.00 1"}));
  int uncut = 0;
  for (POLY* f = faces; f; f = static_cast<POLY*>(f->link)) uncut += f->count == 3 ? 1 : 0;
  EXPECT_EQ(uncut, 4);
  FreeLinkList(&list);
  DeletePoly(fitted);
  DeletePoly(faces);
  DeletePoly(outline);
  EXPECT_EQ("", CheckTrace());
}

// The roof fitting's cut (uniform slope of 45 degrees over a 6 x 4 rectangle, the ridge at 2):
// a cut with a flat top, a cut whose section becomes a constructor, heights above the outline,
// and planes that pass by the roof and leave it whole.
TEST_F(RoofTools, TheFittingCutsTheRoofAtTheCutHeight) {
  struct Case {
    const char* name;
    int cutItem;
    double cutHeight;
    bool relative;
    double base;  // the outline's height
    size_t roofPolys;
    double top;
    double flatArea;      // the flat top's area, 0: none
    size_t constructors;  // sections made constructors
  };
  const Case cases[] = {
      {"no cut", kItemRoofNoCut, 1, false, 0, 4, 2, 0, 0},
      {"flat top at 1", kItemRoofCutCover, 1, false, 0, 5, 1, 8, 0},
      {"cut at 1", kItemRoofCut, 1, false, 0, 4, 1, 0, 1},
      {"flat top at 1.5", kItemRoofCutCover, 1.5, false, 0, 5, 1.5, 3, 0},
      {"above the ridge", kItemRoofCutCover, 3, false, 0, 4, 2, 0, 0},
      {"at the eaves", kItemRoofCut, 0, false, 0, 4, 2, 0, 0},
      {"relative, raised outline", kItemRoofCutCover, 1, true, 2.5, 5, 3.5, 8, 0},
      {"not relative, raised outline", kItemRoofCutCover, 1, false, 2.5, 4, 4.5, 0, 0},
  };
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    PressPanelItem(c.cutItem);
    Press(c.cutItem);
    if (c.relative)
      Press(kItemRoofCutRelative);
    else
      Release(kItemRoofCutRelative);
    Type(kItemRoofCutHeight, std::to_string(c.cutHeight).c_str());
    std::vector<Vec3> outline = Rectangle();
    for (Vec3& v : outline) v.z = c.base;
    Record();
    Start(kToolRoofFit, outline);
    BoxRecorder boxes;
    EXPECT_EQ(Rooffit(RET, 1), -1) << c.name;
    EXPECT_EQ(Rooffit(END, 0), 1) << c.name;
    std::vector<Node*> roofs = NodesOfKind(&ModelHead, kKindRoof);
    ASSERT_EQ(roofs.size(), 1u) << c.name;
    std::vector<POLY*> faces = PolysOf(roofs[0]);
    EXPECT_EQ(faces.size(), c.roofPolys) << c.name;
    EXPECT_NEAR(ExtentOf(faces).top, c.top, 1e-9) << c.name;
    double flat = 0;
    for (POLY* p : faces) {
      bool level = true;
      for (EDGE* e = p->edges; e; e = e->next)
        level = level && fabs(e->point->pos.z - c.top) < 1e-9;
      if (level) flat += fabs(PlanArea(p));
    }
    EXPECT_NEAR(flat, c.flatArea, 1e-9) << c.name;
    std::vector<Node*> cnstrs = NodesOfKind(&CnstrHead, kKindCnstr);
    EXPECT_EQ(cnstrs.size(), c.constructors) << c.name;
    if (c.constructors == 1) {
      std::vector<POLY*> section = PolysOf(cnstrs[0]);
      ASSERT_EQ(section.size(), 1u) << c.name;
      EXPECT_NEAR(fabs(PlanArea(section[0])), 8, 1e-9) << c.name;
      EXPECT_NEAR(ExtentOf(section).top, 1, 1e-9) << c.name;
      EXPECT_TRUE(section[0]->state & kStateActive) << c.name;
      CloseUndoStep();
      UndoStep();
      EXPECT_TRUE(NodesOfKind(&CnstrHead, kKindCnstr).empty()) << c.name << ": undone";
      EXPECT_TRUE(NodesOfKind(&ModelHead, kKindRoof).empty()) << c.name << ": undone";
    }
    EXPECT_TRUE(Shown(boxes).empty()) << c.name;
    EXPECT_EQ("", CheckTrace()) << c.name;
  }
  Release(kItemRoofCutRelative);
  Press(kItemRoofNoCut);
}

// ---- the outline on the screen, clicks on it, Escape -------------------------------------------

// Once the outline is drawn the tool's own snap test finds its edges; a click on an edge (snapped
// to it, or with the cursor point on it) makes it the current edge, a click elsewhere does not.
TEST_F(RoofTools, ClicksOnTheOutlinesEdgesPickTheCurrentEdge) {
  Press(kItemRoofPerEdge);
  EXPECT_EQ(Rooffit(ASK, kMsgOwnSnapTest), 0) << "no outline yet";
  Start(kToolRoofFit, Rectangle());
  EXPECT_EQ(Rooffit(RET, 1), 1);
  EXPECT_EQ(Rooffit(ASK, kMsgOwnSnapTest), ASKED_FEATURE_HANDLED);
  struct Click {
    const char* name;
    int snapEdge;  // the snap's edge of the base, -1: no snap
    Vec3 cursor;
    int current;  // the current edge after the click
  };
  const Click clicks[] = {
      {"snapped to edge 2", 2, {9, 9, 0}, 2},
      {"on edge 1", -1, {6, 2.5, 0}, 1},
      {"on edge 3", -1, {0, 1, 0}, 3},
      {"inside", -1, {3, 2, 0}, 3},
      {"on a corner", -1, {6, 0, 0}, 0},
      {"on edge 2", -1, {3, 4, 0}, 2},
      {"beyond edge 2's line", -1, {7, 4, 0}, 2},
  };
  std::vector<EDGE*> cells;
  for (EDGE* e = RoofTool.base->edges; e; e = e->next) cells.push_back(e);
  for (const Click& c : clicks) {
    GravityHit = GravityRecord{kGravityNone, nullptr, nullptr, nullptr};
    if (c.snapEdge >= 0)
      GravityHit = GravityRecord{kGravityEdge, RoofTool.base, cells[(size_t)c.snapEdge]->point,
                                 nullptr};
    CurrentPoint.point = c.cursor;
    EXPECT_EQ(Rooffit(DEF, kClickLeft), 1) << c.name;
    EXPECT_EQ(RoofTool.edgeIndex, c.current) << c.name;
  }
  GravityHit = GravityRecord{kGravityNone, nullptr, nullptr, nullptr};
  Rooffit(ESC, 0);
}

// Escape in uniform mode makes the slope and overhang in force the building defaults; per edge
// the defaults stay.
TEST_F(RoofTools, EscapeInUniformModeKeepsTheSlopeAndOverhangAsDefaults) {
  struct Case {
    const char* name;
    bool perEdge;
    bool outlineDrawn;
    double pitch, overhang;  // the defaults after Escape
  };
  const Case cases[] = {
      {"uniform, while drawing", false, false, 30, 0.7},
      {"per edge, editing", true, true, 45, 0},
      // typed before the outline is drawn, the slope is the default at once
      {"per edge, while drawing", true, false, 30, 0},
  };
  for (const Case& c : cases) {
    BuildDefaults.roofPitch = 45;
    BuildDefaults.roofHoriOffset = 0;
    InitRoofTools();
    Press(kItemRoofOverhangOn);
    if (c.perEdge)
      Press(kItemRoofPerEdge);
    else
      Release(kItemRoofPerEdge);
    Start(kToolRoofFit, Rectangle());
    if (c.outlineDrawn) {
      EXPECT_EQ(Rooffit(RET, 1), 1) << c.name;
    }
    Type(kItemRoofAngle, "30");
    Type(kItemRoofOverhang, "0.7");
    EXPECT_EQ(Rooffit(ESC, 0), 0) << c.name;
    EXPECT_DOUBLE_EQ(BuildDefaults.roofPitch, c.pitch) << c.name;
    EXPECT_DOUBLE_EQ(BuildDefaults.roofHoriOffset, c.overhang) << c.name;
    EXPECT_EQ(RoofTool.base, nullptr) << c.name;
    EXPECT_EQ(RoofTool.faces, nullptr) << c.name;
    if (ReturnedPoly) {
      DeletePoly(ReturnedPoly);
      ReturnedPoly = nullptr;
    }
  }
  Release(kItemRoofOverhangOn);
  Release(kItemRoofPerEdge);
}

}  // namespace
