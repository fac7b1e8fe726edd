// The Texture tool driven click by click and move by move as the rubber engine drives it: the
// origin follows the cursor, a quarter turn gives 90 or -90 degrees, a drag along u to twice
// the tile width gives scale 2 and back onto the origin 0.001; the end is one undo step that
// undo takes back; all locks down end the tool at the first click; cancelling restores the
// panel's values; a polygon without texture is refused; typed values and the mirror toggles;
// the tile grid drawn into a display in memory (none of a direction with 150 tiles across);
// and the texture carried round the corners of a box of four selected walls.
#include "tools/tools.h"

#include "colour/colour.h"
#include "interaction/rubber.h"
#include "interaction/tool_state_service.h"
#include "panels/panels.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "display/view_transform.h"
#include "tests/display/display_test_env.h"
#include "tests/model/undo_fixture.h"
#include "tests/panels/panel_config_test.h"
#include "tests/support/test_support.h"
#include "surfaces/surfaces.h"
#include "textures/textures.h"

#include <math.h>
#include <stdio.h>

#include <string>

using namespace undo_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const double kGammaOne[3] = {1, 1, 1};
const int kBrickTexture = 1;      // the seed library's red brick: a 0.5 x 0.5 tile
const double kTile = 0.5;
const int kTexturedShade = 5, kPlainShade = 6;

const char kSource[] = R"(config id 45 start 0
# the status item that shows the selection
item 4029 toggle
item 5142 toggle
item 5143 toggle
item 5144 toggle
item 5145 toggle
item 5146 toggle
item 5147 value proc Dyn_Texture
item 5148 value proc Dyn_Texture
item 5149 value proc Dyn_Texture
item 5150 value proc Dyn_Texture
item 5151 value proc Dyn_Texture
item 5152 toggle proc Dyn_Texture
item 5153 toggle proc Dyn_Texture
set main
  panel texture id 7050
    row
      button 5142
      button 5143
      button 5144
      button 5145
      button 5146
    row
      button 5147
      button 5148
      button 5149
      button 5150
      button 5151
      button 5152
      button 5153
)";

class TextureTool : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    InitColorTables();
    ASSERT_EQ(kConfigLoaded, panel_test::Load(panel_test::Compile(kSource)));
    SetTextureTool();
    ASSERT_GT(InitTextureLibrary(nullptr, KX_PROGRAM_DIR "\\Texture", nullptr, 0, 0), 0);
    SetShadeColor(kTexturedShade, 380, 0, kBrickTexture, kColorUsed);
    SetShadeColor(kPlainShade, 380, 0, GetDefSurfaceIndex(), kColorUsed);
    ResetCurTexMapping();
    ClearGravity();
    RightButton = 0;
    SetCurSurfacePoly(nullptr);
    LastSelPoly = nullptr;
    CurConstr = kToolTexture;
    ConstrActive = 1;
  }
  void TearDown() override {
    for (int id = 5142; id <= 5153; ++id) ReleaseItem(id);
    ReleasePanelItem(kItemShowSelected);
    TexturePlacement(ESC, 0);
    CurConstr = 0;
    ConstrActive = 0;
    InitPanelSystem();
    ClearGravity();
    RightButton = 0;
    LastSelPoly = nullptr;
    FreeTextureTree();
    FreeColorTables();
    ResetCurTexMapping();
    ClearFixing();
    UndoFixture::TearDown();
  }
  // A face of a wall under ModelHead, on the plane of its points, painted with the shade.
  POLY* Face(std::initializer_list<Vec3> points, int shade = kTexturedShade) {
    POLY* p = MakePoly(points);
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    p->attr |= kPolyClosed;
    AppendDepthList(p);
    WALL* w = NewWall();
    AdoptPolys(w, p);
    LinkChild(&ModelHead, w);
    p->shade = (int16_t)shade;
    p->wire = 2;
    CloseUndoStep();
    return p;
  }
  // The tool's messages for a click and a move of the cursor at a model point.
  int Click(const Vec3& at, bool right = false) {
    CurrentPoint.point = at;
    RightButton = right ? 1 : 0;
    return TexturePlacement(DEF, right ? kClickRight : kClickLeft);
  }
  void Move(const Vec3& to) {
    CurrentPoint.point = to;
    TexturePlacement(MOV, 0);
  }
  int Pick(POLY* p, bool right = false) {
    LastSelPoly = p;
    RightButton = right ? 1 : 0;
    return TexturePlacement(INI, 0);
  }
  static TexMapping MappingOf(const POLY* p) {
    TexMapping m;
    GetPolyTexMapping(p, &m);
    return m;
  }
  static bool Same(const TexMapping& a, const TexMapping& b) {
    return SameTexMapping(&a, &b, 0) == 1;
  }
  static std::string FieldText(int id) {
    char text[kValueTextSize] = "";
    Dyn_Texture(id, kNotifyGetText, (intptr_t)text);
    return text;
  }
  static void Type(int id, const char* text) {
    char buffer[kValueTextSize];
    snprintf(buffer, sizeof buffer, "%s", text);
    Dyn_Texture(id, kNotifySetText, (intptr_t)buffer);
  }
  // A floor square 4 x 4 at height 0: u = (1, 0, 0), v = (0, 1, 0) from the origin (0, 0, 0).
  POLY* FloorSquare() { return Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}); }
};

TEST_F(TextureTool, AnswersTheRubberEngine) {
  POLY* p = FloorSquare();
  ASSERT_EQ(1, Pick(p));
  TraceName = nullptr;
  EXPECT_EQ(0, TexturePlacement(ASK, TRC));
  EXPECT_STREQ("Texture", TraceName);
  EXPECT_EQ(8425, TexturePlacement(ASK, HLP));
  EXPECT_EQ(0, TexturePlacement(ASK, SUB));
  EXPECT_EQ(0, TexturePlacement(ASK, kMsgOwnSnapTest)) << "no reference point at step 0";
  EXPECT_EQ(1, TexturePlacement(ASK, MOV));
  EXPECT_EQ(0, TexturePlacement(TRF, 0));
  EXPECT_EQ(0, TexturePlacement(KEY, 'A'));
  EXPECT_EQ(&TexturePlacement, GetToolProc(kToolTexture));
  EXPECT_EQ(0, TextureToolStep());
  EXPECT_EQ(kTile, TextureTileWidth()) << "the seed library's brick tile";
}

TEST_F(TextureTool, ClicksAndMovesPlaceTurnAndSizeTheTextureInOneUndoStep) {
  POLY* p = FloorSquare();
  ASSERT_EQ(1, Pick(p));
  EXPECT_EQ(1, Click({0, 0, 0}));  // picked: placing the origin
  EXPECT_EQ(1, TextureToolStep());
  Move({1, 0.5, 0});
  EXPECT_DOUBLE_EQ(1, CurTexMapping()->part[0]);
  EXPECT_DOUBLE_EQ(0.5, CurTexMapping()->part[1]);
  EXPECT_EQ("   1.000", FieldText(5147));
  EXPECT_EQ(1, Click({1, 0.5, 0}));  // the origin is set: turning
  EXPECT_EQ(2, TextureToolStep());
  EXPECT_EQ(8427, TexturePlacement(ASK, HLP));
  struct Turn {
    Vec3 cursor;
    double angle;
  } turns[] = {
      {{1, 3, 0}, 90},     // a quarter turn counter-clockwise about the normal (0, 0, 1)
      {{1, -2, 0}, -90},   // clockwise
      {{0, 0.5, 0}, 180},  // half
      {{2, 1.5, 0}, 45},
      {{1, 0.5, 0}, 0},    // on the origin: along u
  };
  for (const Turn& t : turns) {
    Move(t.cursor);
    EXPECT_NEAR(t.angle, CurTexMapping()->part[4], 1e-9) << t.angle;
  }
  Move({2, 0.5, 0});
  EXPECT_EQ(1, Click({2, 0.5, 0}));  // sizing along u
  EXPECT_EQ(3, TextureToolStep());
  Move({1 + 2 * kTile, 0.5, 0});
  EXPECT_DOUBLE_EQ(2, CurTexMapping()->part[2]);
  Move({1, 0.5, 0});
  EXPECT_DOUBLE_EQ(0.001, CurTexMapping()->part[2]) << "the smallest scale";
  Move({1 - 3 * kTile, 0.5, 0});
  EXPECT_DOUBLE_EQ(3, CurTexMapping()->part[2]) << "a size, whichever side";
  EXPECT_EQ(1, Click({1 - 3 * kTile, 0.5, 0}));  // sizing along v
  Move({1, 0.5 + 0.75 * kTile, 0});
  EXPECT_DOUBLE_EQ(0.75, CurTexMapping()->part[3]);
  int steps = Undo.steps;
  EXPECT_EQ(0, Click({1, 0.5 + 0.75 * kTile, 0})) << "the fourth click finishes";
  EXPECT_EQ(1, TexturePlacement(END, 0));
  EXPECT_EQ(-1, TextureToolStep());
  const TexMapping want = {{1, 0.5, 3, 0.75, 0}};
  EXPECT_TRUE(Same(want, MappingOf(p)));
  EXPECT_EQ(steps + 1, Undo.steps);
  UndoStep();
  TexMapping after;
  EXPECT_EQ(0, GetPolyTexMapping(p, &after)) << "undo gives back the polygon's default mapping";
  EXPECT_EQ(nullptr, p->surface ? p->surface->texMapping : nullptr);
  RedoStep();
  const TexMapping again = {{1, 0.5, 3, 0.75, 0}};
  EXPECT_TRUE(Same(again, MappingOf(p)));
}

TEST_F(TextureTool, UndoRestoresAMappingThePolygonHadAndTheMirrorsKeepTheirSigns) {
  POLY* p = FloorSquare();
  const TexMapping own = {{0.25, 0.5, -2, 1, 30}};
  ASSERT_EQ(1, SetPolyTexMapping(p, &own, 0, 0));
  ASSERT_EQ(1, Pick(p));
  EXPECT_TRUE(IsItemDown(5152)) << "a negative scale u presses the mirror toggle";
  EXPECT_FALSE(IsItemDown(5153));
  EXPECT_DOUBLE_EQ(2, CurTexMapping()->part[2]) << "the toggle carries the sign meanwhile";
  EXPECT_EQ("   2.000", FieldText(5150));
  EXPECT_EQ("  30.00", FieldText(5149));
  Click({0, 0, 0});
  Move({1, 1, 0});
  Click({1, 1, 0});
  Click({1, 1, 0});  // the turn stays where the pointer was put: on the origin, angle 0
  Move({1, 1 + 4 * kTile, 0});
  // the picked angle of 30 degrees turns u: a move of 2 along v is 1 along it, two tiles
  EXPECT_NEAR(2, CurTexMapping()->part[2], 1e-12);
  Move({1, 1, 0});
  TexturePlacement(SUB, 0);  // back to turning
  EXPECT_EQ(2, TextureToolStep());
  EXPECT_NEAR(2, CurTexMapping()->part[2], 1e-12) << "the scale is the picked one again";
  Move({1, 2, 0});
  Click({1, 2, 0});
  Click({1, 2, 0});
  Click({1, 2, 0});
  TexturePlacement(END, 0);
  TexMapping m = MappingOf(p);
  EXPECT_LT(m.part[2], 0) << "still mirrored along u";
  EXPECT_DOUBLE_EQ(-1, m.part[0]) << "measured along the mirrored u";
  UndoStep();
  EXPECT_TRUE(Same(own, MappingOf(p)));
}

TEST_F(TextureTool, WithEveryLockDownTheFirstClickEndsTheTool) {
  POLY* p = FloorSquare();
  const TexMapping own = {{0.3, 0.2, 1.5, 2, 10}};
  ASSERT_EQ(1, SetPolyTexMapping(p, &own, 0, 0));
  for (int id = 5142; id <= 5146; ++id) PressItem(id);
  ASSERT_EQ(1, Pick(p));
  int steps = Undo.steps;
  EXPECT_EQ(0, Click({3, 3, 0}));
  TexturePlacement(END, 0);
  EXPECT_TRUE(Same(own, MappingOf(p)));
  EXPECT_EQ(steps + 1, Undo.steps) << "one undo step all the same";
  for (int id = 5142; id <= 5146; ++id) EXPECT_FALSE(IsItemDown(id)) << id;
}

TEST_F(TextureTool, CancellingRestoresThePickedValuesAndARightClickOnlyTakesThem) {
  POLY* p = FloorSquare();
  const TexMapping own = {{0.3, 0.2, 1.5, 2, 10}};
  ASSERT_EQ(1, SetPolyTexMapping(p, &own, 0, 0));
  ASSERT_EQ(1, Pick(p));
  Click({0, 0, 0});
  Move({2, 2, 0});
  EXPECT_DOUBLE_EQ(2, CurTexMapping()->part[0]);
  TexturePlacement(ESC, 0);
  EXPECT_EQ(1, SameTexMapping(&own, CurTexMapping(), 0));
  EXPECT_EQ("   0.300", FieldText(5147));
  EXPECT_TRUE(Same(own, MappingOf(p))) << "the polygon is untouched";
  // the right button: the mapping and colours go to the panel, nothing is applied
  ResetCurTexMapping();
  SetCurShadeNumber(0);
  int steps = Undo.steps;
  ASSERT_EQ(1, Pick(p, true));
  EXPECT_EQ(0, Click({0, 0, 0}, true));
  TexturePlacement(END, 0);
  EXPECT_EQ(1, SameTexMapping(&own, CurTexMapping(), 0));
  EXPECT_EQ(kTexturedShade, CurShadeNumber());
  EXPECT_EQ(steps, Undo.steps);
}

TEST_F(TextureTool, PolygonsThatCannotBeTexturedAreRefused) {
  POLY* plain = Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, kPlainShade);
  EXPECT_EQ(0, Pick(plain)) << "its shade names no texture";
  EXPECT_EQ(1, Pick(plain, true)) << "a right click still takes its values";
  TexturePlacement(ESC, 0);
  POLY* constructor = FloorSquare();
  constructor->attr |= kPolyCnstr;
  EXPECT_EQ(0, Pick(constructor));
  POLY* line = MakePoly({{0, 0, 0}, {1, 0, 0}});
  line->plane = BasePlane;
  line->shade = kTexturedShade;
  EXPECT_EQ(0, Pick(line));
  EXPECT_EQ(0, Pick(nullptr));
}

TEST_F(TextureTool, TypedValuesLockTheirPartsAndAdvanceTheTool) {
  POLY* p = FloorSquare();
  ASSERT_EQ(1, Pick(p));
  Click({0, 0, 0});
  Type(5147, "1.5");
  EXPECT_DOUBLE_EQ(1.5, CurTexMapping()->part[0]);
  EXPECT_TRUE(IsItemDown(5142));
  EXPECT_EQ(5148, GetFocusItem());
  Move({3, 2, 0});
  EXPECT_DOUBLE_EQ(1.5, CurTexMapping()->part[0]) << "a locked part does not follow";
  EXPECT_DOUBLE_EQ(2, CurTexMapping()->part[1]);
  Type(5149, "270");
  EXPECT_DOUBLE_EQ(180, CurTexMapping()->part[4]) << "clamped";
  Type(5150, "0");
  EXPECT_DOUBLE_EQ(0.001, CurTexMapping()->part[2]);
  PressItem(5153);
  Type(5151, "2");
  EXPECT_DOUBLE_EQ(-2, CurTexMapping()->part[3]) << "the mirror toggle gives the sign";
  EXPECT_EQ("   2.000", FieldText(5151));
  char widest[kValueTextSize];
  Dyn_Texture(5149, kNotifyWidestText, (intptr_t)widest);
  EXPECT_STREQ("-999.99", widest);
  Dyn_Texture(5147, kNotifyWidestText, (intptr_t)widest);
  EXPECT_STREQ("-999.999", widest);
}

TEST_F(TextureTool, TheTextureIsCarriedRoundTheCornersOfFourSelectedWalls) {
  // a box 4 x 3, 2 high, its walls facing outwards, all selected
  POLY* south = Face({{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}});
  POLY* east = Face({{4, 0, 0}, {4, 3, 0}, {4, 3, 2}, {4, 0, 2}});
  POLY* north = Face({{4, 3, 0}, {0, 3, 0}, {0, 3, 2}, {4, 3, 2}});
  POLY* west = Face({{0, 3, 0}, {0, 0, 0}, {0, 0, 2}, {0, 3, 2}});
  for (POLY* p : {south, east, north, west}) p->state |= kStateSelected;
  PressPanelItem(kItemShowSelected);
  CollectSelPolys(nullptr, 0);
  int collected = 0;
  for (LINK* c = GetSelPolyHead(); c; c = c->next) ++collected;
  FreeSelPolyList();
  EXPECT_EQ(4, collected);
  SharedEdge shared;
  ASSERT_EQ(1, FindSharedEdge(south, east, &shared));
  EXPECT_TRUE(Near(Vec3{4, 0, 0}, shared.start));
  EXPECT_TRUE(Near(Vec3{4, 0, 2}, shared.end));
  EXPECT_TRUE(Near(Vec3{0, 0, 2}, shared.afterA));
  EXPECT_TRUE(Near(Vec3{4, 3, 0}, shared.afterB));
  EXPECT_EQ(0, FindSharedEdge(south, north, &shared));
  ASSERT_EQ(1, Pick(south));
  Click({0, 0, 0});
  Move({0.2, 0, 0.1});
  EXPECT_EQ(1, Click({0.2, 0, 0.1}));
  TexturePlacement(END, 0);
  // texture coordinates in tiles along the turned axes of a point on a polygon
  auto tiles = [](const POLY* p, const Vec3& point, int axis) {
    Vec3 o, u, v;
    TexAxes(p, &o, &u, &v);
    TexMapping m;
    GetPolyTexMapping(p, &m);
    if (m.part[2] < 0) u = Vec3{-u.x, -u.y, -u.z};
    if (m.part[3] < 0) v = Vec3{-v.x, -v.y, -v.z};
    Vec3 t = {o.x + m.part[0] * u.x + m.part[1] * v.x, o.y + m.part[0] * u.y + m.part[1] * v.y,
              o.z + m.part[0] * u.z + m.part[1] * v.z};
    LineRecord normal = {};
    normal.direction = Vec3{p->plane->eq.a, p->plane->eq.b, p->plane->eq.c};
    Vec3 turned;
    RotateVectorAboutAxis(&normal, m.part[4] * 3.14159265358979323846 / 180, axis ? &v : &u,
                          &turned);
    Vec3 d = {point.x - t.x, point.y - t.y, point.z - t.z};
    return (d.x * turned.x + d.y * turned.y + d.z * turned.z) / (fabs(m.part[2 + axis]) * kTile);
  };
  struct Corner {
    POLY *a, *b;
    Vec3 corner, towards, away;  // along a towards the corner, along b away from it
  } corners[] = {
      {south, east, {4, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {east, north, {4, 3, 0}, {0, 1, 0}, {-1, 0, 0}},
      {south, west, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}},  // west is reached from south
  };
  for (const Corner& c : corners) {
    for (double z : {0.0, 1.3, 2.0}) {
      Vec3 at = {c.corner.x, c.corner.y, z};
      EXPECT_NEAR(tiles(c.a, at, 0), tiles(c.b, at, 0), 1e-9) << "tiles meet along u";
      EXPECT_NEAR(tiles(c.a, at, 1), tiles(c.b, at, 1), 1e-9) << "and along v";
    }
    Vec3 before = {c.corner.x - c.towards.x, c.corner.y - c.towards.y, 0.7};
    Vec3 at = {c.corner.x, c.corner.y, 0.7};
    Vec3 after = {c.corner.x + c.away.x, c.corner.y + c.away.y, 0.7};
    double stepA = tiles(c.a, at, 0) - tiles(c.a, before, 0);
    double stepB = tiles(c.b, after, 0) - tiles(c.b, at, 0);
    EXPECT_NEAR(2, fabs(stepA), 1e-9) << "a unit is two tiles";
    EXPECT_NEAR(stepA, stepB, 1e-9) << "the texture runs on round the corner, not back";
  }
  // where the spreading from both sides meets, the tiles still meet: a whole number apart
  double seam = tiles(north, {0, 3, 1}, 0) - tiles(west, {0, 3, 1}, 0);
  EXPECT_NEAR(seam, nearbyint(seam), 1e-9);
  EXPECT_NEAR(tiles(north, {0, 3, 1}, 1), tiles(west, {0, 3, 1}, 1), 1e-9);
  for (POLY* p : {east, north, west}) {
    EXPECT_NEAR(0, MappingOf(p).part[4], 1e-9);
    EXPECT_NEAR(south->shade, p->shade, 0);
  }
  // the spreading is an undo step of its own, after the wall's
  UndoStep();
  EXPECT_EQ(nullptr, east->surface ? east->surface->texMapping : nullptr);
  EXPECT_NE(nullptr, south->surface ? south->surface->texMapping : nullptr);
}

// A free-form face is textured through the flat stand-in of the patch cell under the cursor:
// the tool works on the stand-in (in the tangent plane there) and the mapping placed on it
// goes to the face, as one undo step; the stand-in goes with the tool's end or cancel.
TEST_F(TextureTool, AFreeFormFaceIsTexturedThroughTheStandInOfTheCellUnderTheCursor) {
  display_test::ConfigureDisplay(display_test::kBufferOnly, 200, 200, false);
  Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  SetViewMatrix(&identity);
  // a flat patch of 2 x 2 cells of 40 pixels in the plane z = 0
  SurfacePatch* patch = NewSurfacePatch(2, 2);
  for (int32_t j = 0; j <= 2; ++j)
    for (int32_t i = 0; i <= 2; ++i) {
      Vec3 at = {20.0 + 40 * i, 20.0 + 40 * j, 0};
      SetGridNode(patch, i, j, &at);
      patch->uIsoCurves[j].nodes[i].outgoing = patch->uIsoCurves[j].nodes[i].incoming = Vec3{40, 0, 0};
      patch->vIsoCurves[i].nodes[j].outgoing = patch->vIsoCurves[i].nodes[j].incoming = Vec3{0, 40, 0};
    }
  BuildControlNets(patch);
  POLY* face = Face({{20, 20, 0}, {100, 20, 0}, {100, 100, 0}, {20, 100, 0}});
  ASSERT_TRUE(SetSurfacePatches(face, patch));
  patch->poly = face;
  TessVertex* vertices = nullptr;
  TessTriangle* triangles = TessellateSurfacePoly(patch, 0.5, &vertices);
  SetSurfaceMesh(face, triangles, vertices);
  UpdatePolyView(face);
  // the cursor over the cell (1, 0), a quarter into it
  CursorPoint = Vec2{70, 30};
  double depth = 1e10;
  ASSERT_TRUE(PickSurfaceTriangle(face, 70, 30, &depth));
  LastSelPoly = nullptr;
  RightButton = 0;
  auto members = [&] {
    int n = 0;
    for (LINK* l = face->plane->members; l; l = l->next) ++n;
    return n;
  };
  const int alone = members();
  ASSERT_EQ(1, TexturePlacement(INI, 0));
  EXPECT_EQ(alone + 1, members()) << "the stand-in lies in the face's plane z = 0";
  EXPECT_EQ(1, Click({60, 20, 0}));  // placing the origin on the stand-in's plane
  Move({61, 22, 0});
  EXPECT_DOUBLE_EQ(1, CurTexMapping()->part[0]) << "offsets along the stand-in's axes";
  EXPECT_EQ(1, Click({61, 22, 0}));
  int steps = Undo.steps;
  TexturePlacement(END, 0);
  EXPECT_EQ(-1, TextureToolStep());
  TexMapping placed;
  ASSERT_EQ(1, GetPolyTexMapping(face, &placed)) << "the face took the mapping";
  EXPECT_NEAR(1, placed.part[0], 1e-9);
  EXPECT_EQ(steps + 1, Undo.steps);
  EXPECT_EQ(alone, members()) << "the stand-in went with the tool";
  // a cancelled placement leaves the face's mapping as it was
  SetCurSurfacePoly(face);
  depth = 1e10;
  ASSERT_TRUE(PickSurfaceTriangle(face, 70, 30, &depth));
  ASSERT_EQ(1, TexturePlacement(INI, 0));
  EXPECT_EQ(1, Click({60, 20, 0}));
  Move({65, 25, 0});
  TexturePlacement(ESC, 0);
  EXPECT_EQ(alone, members());
  TexMapping kept;
  GetPolyTexMapping(face, &kept);
  EXPECT_TRUE(Same(placed, kept));
  SetCurSurfacePoly(nullptr);
}

TEST_F(TextureTool, TheTileGridIsDrawnOverThePolygonAndNotWhenTooDense) {
  display_test::ConfigureDisplay(display_test::kBufferOnly, 64, 48, false);
  const uint8_t kBg = 200, kInk = 5;
  DispDC.currentColour = kInk;
  ModeColor[kModeNormal] = kInk;
  // ten pixels to the unit: the floor square covers 0 .. 40, a tile is 5 pixels
  Matrix4 tenfold = {{{10, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  SetViewMatrix(&tenfold);
  POLY* p = FloorSquare();
  ASSERT_EQ(1, Pick(p));
  struct Case {
    double scaleU;
    int lines;            // drawn
    bool acrossU;         // a line of constant u at x = 10
  } cases[] = {
      {1, 9 + 9, true},
      {4.0 / (kTile * 150), 9, false},  // 150 tiles across: no lines of constant u
  };
  for (const Case& c : cases) {
    memset(Disp.drawPixels, kBg, (size_t)Disp.bufferSize);
    TexMapping m = *DefaultTexMapping();
    m.part[2] = c.scaleU;
    EXPECT_EQ(c.lines, DrawTextureGrid(&m)) << c.scaleU;
    EXPECT_EQ(c.acrossU, display_test::PixelAt(10, 22) == kInk) << c.scaleU;
    EXPECT_EQ(kBg, display_test::PixelAt(12, 22)) << "between the lines";
    EXPECT_EQ(kInk, display_test::PixelAt(22, 10)) << "a line of constant v at y = 10";
  }
  FreeDispBuffers();
}

}  // namespace
