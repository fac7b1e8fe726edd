// The roof tools from the outline the polygon input hands back: roof fitting with one slope
// for all edges (a hipped roof at once, with the eaves offset by the overhang, or by the
// overhang derived from the roof height), per edge (vertical edges of wall kind become a wall
// element beside the roof), the gable and shed roofs with the gable panel's face kinds, a roof
// that cannot be made (warning 9240/9241, nothing made); and the panels' fields as a table:
// the slope as an angle or a ratio, refused values, the formats shown.
#include "tests/tools/tool_builders_fixture.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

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

}  // namespace
