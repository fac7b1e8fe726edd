// The upkeep of the terrain grid: projections, vertex normals, the automatic cell diagonals and
// the triangle planes of UpdateTerrainNormals; the visibility bits of RefreshTerrainEdges under
// the display flags; the terrain display brought into line with its status item; the screen
// rectangle and the redraw of the terrain's area.
#include "tests/model/model_test_env.h"

#include "shell/shell.h"

#include <math.h>

#include <functional>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// A grid of nu x nv points, step apart along x (columns) and y (rows), at the height the
// function gives; every point stale, nothing marked.
TRRN* MakeGrid(int nu, int nv, double step, std::function<double(int r, int c)> height) {
  TRRN* t = NewTerrain();
  t->Nu = (int16_t)nu;
  t->Nv = (int16_t)nv;
  t->cos = 1;
  t->points = (TerrainPoint*)Allocate((size_t)(nu * nv) * sizeof(TerrainPoint));
  memset(t->points, 0, (size_t)(nu * nv) * sizeof(TerrainPoint));
  for (int r = 0; r < nv; ++r)
    for (int c = 0; c < nu; ++c) t->points[r * nu + c].pos = Vec3{c * step, r * step, height(r, c)};
  return t;
}

void MarkAllStale(TRRN* t) {
  for (int i = 0; i < t->Nu * t->Nv; ++i) t->points[i].stamp = 0;
}

// A wall polygon chain hung on the terrain, the last wall linking back to it.
void HangWalls(TRRN* t, std::initializer_list<POLY*> walls) {
  POLY* last = nullptr;
  for (POLY* w : walls) {
    if (last)
      last->link = w;
    else
      t->walls = w;
    last = w;
  }
  last->link = t;
  last->kind |= kLastSibling;
}

std::vector<double> Plane(const double p[4]) { return {p[0], p[1], p[2], p[3]}; }

void ExpectPlane(std::vector<double> want, const double got[4], const char* what) {
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(want[k], got[k], 1e-12) << what << " [" << k << "]";
}

class TerrainUpkeep : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SetViewMatrix(&kIdentity);
    TerrainDisplay = kTerrainDensityLines;
    StartingUp = 1;
    ReleasePanelItem(kItemTerrainShown);
  }
  void TearDown() override {
    if (CurrentTerrain) FreeTerrain(CurrentTerrain);
    SetViewMatrix(&kIdentity);
    TerrainDisplay = 0;
    StartingUp = 1;
    ReleasePanelItem(kItemTerrainShown);
    RedrawRect = ClearRect = ScreenRect{0, 0, 0, 0};
    ModelTest::TearDown();
  }
  TRRN* Current(TRRN* t) {
    CurrentTerrain = t;
    return t;
  }
};

TEST_F(TerrainUpkeep, AFlatGridKeepsTheDiagonalFromPPlus1ToPPlusNuInEveryCell) {
  for (double z : {0.0, 5.0}) {
    TRRN* t = Current(MakeGrid(4, 3, 10, [z](int, int) { return z; }));
    UpdateTerrainNormals();
    for (int i = 0; i < 12; ++i) {
      const TerrainPoint& p = t->points[i];
      EXPECT_EQ(0, p.vattr & kGridDiagonalMain) << i;
      EXPECT_EQ(ViewGeneration, p.stamp) << i;
      EXPECT_EQ(1.0, p.normal.z) << i;
      EXPECT_EQ(p.pos.x, p.scr.x) << i;
      if (i % 4 == 3 || i >= 8) continue;  // no cell
      ExpectPlane({0, 0, 1, -z}, p.plane1, "plane1");
      ExpectPlane({0, 0, 1, -z}, p.plane2, "plane2");
      ExpectPlane({0, 0, 1, -z}, p.splane1, "splane1");
      ExpectPlane({0, 0, 1, -z}, p.splane2, "splane2");
    }
    FreeTerrain(t);
  }
}

// A 3 x 3 grid whose middle point is raised: the normals at the cells' corners P and P+Nu+1
// of the cells (0, 0) and (1, 1) agree better than those at P+1 and P+Nu, so those cells take
// that diagonal; the other two keep theirs. A fixed cell keeps its diagonal. Lowered again, the
// cells keep the diagonal they switched to.
TEST_F(TerrainUpkeep, RaisingAPointSwitchesItsCellsAndLoweringItDoesNotSwitchBack) {
  for (bool fixFirst : {false, true}) {
    TRRN* t = Current(MakeGrid(3, 3, 10, [](int, int) { return 0.0; }));
    if (fixFirst) t->points[0].vattr = kGridDiagonalFixed;
    UpdateTerrainNormals();
    t->points[4].pos.z = 5;
    MarkAllStale(t);
    UpdateTerrainNormals();
    const uint8_t want[] = {(uint8_t)(fixFirst ? 0 : kGridDiagonalMain), 0, 0, 0,
                            kGridDiagonalMain};
    for (int cell : {0, 1, 3, 4})
      EXPECT_EQ(want[cell], t->points[cell].vattr & kGridDiagonalMain)
          << "cell at " << cell << (fixFirst ? ", first cell fixed" : "");
    // the first triangle of cell (0, 0) is P+1, P+Nu+1, P with the switched diagonal, which
    // holds the raised point; P+Nu, P, P+1 (flat) with the fixed one
    const double s = 1 / sqrt(5.0);
    ExpectPlane(fixFirst ? std::vector<double>{0, 0, 1, 0} : std::vector<double>{0, -s, 2 * s, 0},
                t->points[0].plane1, "raised");

    t->points[4].pos.z = 0;
    MarkAllStale(t);
    UpdateTerrainNormals();
    for (int cell : {0, 1, 3, 4})
      EXPECT_EQ(want[cell], t->points[cell].vattr & kGridDiagonalMain) << "lowered, " << cell;
    ExpectPlane({0, 0, 1, 0}, t->points[0].plane1, "lowered");
    FreeTerrain(t);
  }
}

// A grid of one row or one column has no cells; the missing neighbours are the point itself,
// so the normals of a line of points are null. Nothing is read beyond the array.
TEST_F(TerrainUpkeep, AGridOfOneRowOrOneColumnGetsItsProjectionsAndNoCellData) {
  Matrix4 shift = kIdentity;
  shift.m[3][0] = 100;
  SetViewMatrix(&shift);
  const struct {
    int nu, nv;
  } cases[] = {{4, 1}, {1, 4}, {1, 1}};
  for (auto c : cases) {
    TRRN* t = Current(MakeGrid(c.nu, c.nv, 10, [](int r, int col) { return 1.0 * (r + col); }));
    for (int i = 0; i < c.nu * c.nv; ++i) t->points[i].vattr = kGridHiddenU;
    UpdateTerrainNormals();
    for (int i = 0; i < c.nu * c.nv; ++i) {
      const TerrainPoint& p = t->points[i];
      EXPECT_EQ(ViewGeneration, p.stamp) << c.nu << "x" << c.nv << " " << i;
      EXPECT_EQ(p.pos.x + 100, p.scr.x) << i;
      EXPECT_EQ(p.pos.z, p.scr.z) << i;
      EXPECT_EQ(0.0, VecLength(&p.normal)) << i;
      EXPECT_EQ(kGridHiddenU, p.vattr) << i;
      EXPECT_EQ(std::vector<double>(4, 0.0), Plane(p.plane1)) << i;
      EXPECT_EQ(std::vector<double>(4, 0.0), Plane(p.splane2)) << i;
    }
    FreeTerrain(t);
  }
}

// A new view costs projections and screen planes only: the world normal and planes stay as
// they were (the poisoned values show they were not recomputed). The screen plane is oriented
// so that its d is not positive, whatever the view's handedness. With nothing stale the call
// changes nothing.
TEST_F(TerrainUpkeep, AViewChangeRecomputesOnlyTheScreenData) {
  TRRN* t = Current(MakeGrid(4, 3, 10, [](int r, int c) { return r == 1 && c == 1 ? 5.0 : 0.0; }));
  POLY* wall = MakePoly({{0, 0, 0}, {20, 20, 0}, {20, 20, -3}});
  HangWalls(t, {wall});
  UpdateTerrainNormals();
  const uint8_t diagonal = t->points[0].vattr;
  EXPECT_EQ(ViewGeneration, wall->viewStamp);
  for (int i = 0; i < 12; ++i) {
    t->points[i].normal = Vec3{42, 42, 42};
    t->points[i].plane1[0] = t->points[i].plane2[3] = 42;
  }
  Matrix4 mirror = kIdentity;  // y mirrored, depth shifted by 100
  mirror.m[1][1] = -1;
  mirror.m[3][2] = 100;
  const int32_t before = ViewGeneration;
  SetViewMatrix(&mirror);
  ASSERT_NE(before, ViewGeneration);
  UpdateTerrainNormals();
  for (int i = 0; i < 12; ++i) {
    const TerrainPoint& p = t->points[i];
    EXPECT_EQ(ViewGeneration, p.stamp) << i;
    EXPECT_EQ(-p.pos.y, p.scr.y) << i;
    EXPECT_EQ(p.pos.z + 100, p.scr.z) << i;
    EXPECT_EQ(42.0, p.normal.x) << i;
    EXPECT_EQ(42.0, p.plane1[0]) << i;
    EXPECT_EQ(42.0, p.plane2[3]) << i;
  }
  EXPECT_EQ(diagonal, t->points[0].vattr);
  EXPECT_EQ(ViewGeneration, wall->viewStamp);
  EXPECT_EQ(-20.0, wall->screenMin.y);
  // cell (0, 2) is flat at screen depth 100: (0, 0, 1, -100) after the orientation
  ExpectPlane({0, 0, 1, -100}, t->points[2].splane1, "flat cell, first");
  ExpectPlane({0, 0, 1, -100}, t->points[2].splane2, "flat cell, second");
  EXPECT_GE(0.0, t->points[0].splane1[3]);
  EXPECT_GE(0.0, t->points[0].splane2[3]);
  EXPECT_NEAR(1.0, sqrt(t->points[0].splane1[0] * t->points[0].splane1[0] +
                        t->points[0].splane1[1] * t->points[0].splane1[1] +
                        t->points[0].splane1[2] * t->points[0].splane1[2]),
              1e-12);

  t->points[2].splane1[3] = 42;
  t->points[2].scr.x = 42;
  UpdateTerrainNormals();
  EXPECT_EQ(42.0, t->points[2].splane1[3]) << "nothing was stale";
  EXPECT_EQ(42.0, t->points[2].scr.x);
}

TEST_F(TerrainUpkeep, WithoutATerrainNothingHappens) {
  GravityHit.kind = kGravityPoint;
  UpdateTerrainNormals();
  RefreshTerrainEdges();
  HideTerrainWalls();
  ShowTerrainWalls();
  EXPECT_EQ(kGravityPoint, GravityHit.kind);
  EXPECT_EQ(0, HasTerrain());
  ScreenRect r = {1, 2, 3, 4};
  TerrainScreenRect(&r);
  EXPECT_EQ(0, r.right - r.left);
  int models = Repaints.models;
  RedrawTerrainArea(1);
  EXPECT_EQ(models, Repaints.models);
  ClearGravity();
}

// The visibility bits from the marks: cut by the boundary, only what lies inside the parcels
// stays (and nothing is hidden when the terrain has no parcel); with density lines hidden,
// density lines and points are hidden even inside parcels. The diagonal bits are kept, every
// other bit is derived anew.
// The visibility bits for each display and mark, by the full refresh and by the one that leaves
// the density lines and points visible (the net tool's new lines shown for a while).
TEST_F(TerrainUpkeep, RefreshTerrainEdgesDerivesTheVisibilityBits) {
  const uint8_t allInside = kGridInParcelU | kGridInParcelV | kGridInParcelFirst |
                            kGridInParcelSecond | kGridInParcelPoint;
  const uint8_t density = kGridDensityU | kGridDensityV | kGridDensityPoint;
  const uint8_t allHidden =
      kGridHiddenU | kGridHiddenV | kGridHiddenFirst | kGridHiddenSecond | kGridExcluded;
  const struct Case {
    const char* what;
    uint8_t display;
    bool parcel;
    uint8_t attr;
    uint8_t want;           // besides the diagonal bits
    uint8_t wantNoDensity;  // the same without the density step
  } cases[] = {
      {"cut, no parcel", kTerrainCutByBoundary | kTerrainDensityLines, false, 0, 0, 0},
      {"cut, outside", kTerrainCutByBoundary | kTerrainDensityLines, true, 0, allHidden, allHidden},
      {"cut, inside", kTerrainCutByBoundary | kTerrainDensityLines, true, allInside, 0, 0},
      {"cut, partly inside", kTerrainCutByBoundary | kTerrainDensityLines, true,
       kGridInParcelU | kGridInParcelFirst, kGridHiddenV | kGridHiddenSecond | kGridExcluded,
       kGridHiddenV | kGridHiddenSecond | kGridExcluded},
      {"whole, outside", kTerrainDensityLines, true, 0, 0, 0},
      {"density shown", kTerrainDensityLines, false, density, 0, 0},
      {"density hidden", 0, false, density, kGridHiddenU | kGridHiddenV | kGridExcluded, 0},
      {"density hidden, u only", 0, true, kGridDensityU, kGridHiddenU, 0},
      {"density hidden inside a parcel", kTerrainCutByBoundary, true, allInside | density,
       kGridHiddenU | kGridHiddenV | kGridExcluded, 0},
      {"density hidden outside a parcel", kTerrainCutByBoundary, true, density, allHidden,
       allHidden},
  };
  for (const Case& c : cases) {
    TRRN* t = Current(MakeGrid(2, 2, 1, [](int, int) { return 0.0; }));
    if (c.parcel) LinkChild(t, NewParcel());
    for (int i = 0; i < 4; ++i) {
      t->points[i].attr = c.attr;
      t->points[i].vattr = (uint8_t)(i == 0 ? 0xFF : 0xF3);
    }
    TerrainDisplay = c.display;
    GravityHit.kind = kGravityEdge;
    RefreshTerrainEdges();
    EXPECT_EQ(c.want | kTerrainDiagonalBits, t->points[0].vattr) << c.what;
    EXPECT_EQ(c.want, t->points[3].vattr) << c.what;
    EXPECT_EQ(kGravityNone, GravityHit.kind) << c.what;
    GravityHit.kind = kGravityEdge;
    RefreshTerrainEdgesNoDensity();
    EXPECT_EQ(c.wantNoDensity | kTerrainDiagonalBits, t->points[0].vattr) << c.what;
    EXPECT_EQ(c.wantNoDensity, t->points[3].vattr) << c.what;
    EXPECT_EQ(kGravityNone, GravityHit.kind) << c.what;
    FreeTerrain(t);
  }
}

class TerrainDisplaySync : public TerrainUpkeep {
 protected:
  void SetUp() override {
    TerrainUpkeep::SetUp();
    HMENU menu = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, (UINT_PTR)kMenuDisplayTerrain, "Display Terrain");
    AppendMenuA(menu, MF_POPUP, (UINT_PTR)popup, "View");
    frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, menu,
                          GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, frame);
    MainFrameWindow = frame;
  }
  void TearDown() override {
    MainFrameWindow = nullptr;
    DestroyWindow(frame);
    TerrainUpkeep::TearDown();
  }
  bool Checked() {
    return (GetMenuState(GetMenu(frame), kMenuDisplayTerrain, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  HWND frame = nullptr;
};

// Pressed, the terrain is shown: the menu entry is checked, bit 1 cleared, and the walls are
// drawn only on the whole, shaded terrain. Released, it is hidden with its walls.
TEST_F(TerrainDisplaySync, TheDisplayFollowsTheStatusItem) {
  const struct Case {
    bool pressed;
    uint8_t display, wantDisplay;
    bool wallsOff;
  } cases[] = {
      {true, kTerrainHidden, 0, false},
      {true, kTerrainHidden | kTerrainDensityLines, kTerrainDensityLines, false},
      {true, kTerrainGridNet, kTerrainGridNet, true},
      {true, kTerrainCutByBoundary, kTerrainCutByBoundary, true},
      {false, 0, kTerrainHidden, true},
      {false, kTerrainGridNet, kTerrainGridNet | kTerrainHidden, true},
  };
  for (const Case& c : cases) {
    TRRN* t = Current(MakeGrid(2, 2, 1, [](int, int) { return 0.0; }));
    POLY* first = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 0, -1}});
    POLY* second = MakePoly({{0, 1, 0}, {1, 1, 0}, {1, 1, -1}});
    first->state = c.wallsOff ? 0 : kTerrainWallOff;  // the opposite of what it becomes
    second->state = kStateSelected | (c.wallsOff ? 0 : kTerrainWallOff);
    HangWalls(t, {first, second});
    if (c.pressed)
      PressPanelItem(kItemTerrainShown);
    else
      ReleasePanelItem(kItemTerrainShown);
    CheckMenuCmd(kMenuDisplayTerrain, !c.pressed);
    TerrainDisplay = c.display;
    SyncTerrainDisplay();
    const char* what = c.pressed ? "pressed" : "released";
    EXPECT_EQ(c.pressed, Checked()) << what << " " << (int)c.display;
    EXPECT_EQ(c.wantDisplay, TerrainDisplay) << what << " " << (int)c.display;
    EXPECT_EQ(c.wallsOff ? kTerrainWallOff : 0, first->state) << what << " " << (int)c.display;
    EXPECT_EQ(kStateSelected | (c.wallsOff ? kTerrainWallOff : 0), second->state) << what;
    FreeTerrain(t);
  }
}

// The Display menu's terrain commands switch the grid net, the cut and the terrain itself, and
// the walls follow: drawn only on the whole, shaded terrain that is shown.
TEST_F(TerrainDisplaySync, TheMenuCommandsSwitchTheDisplayAndTheWallsFollow) {
  const struct Case {
    uint8_t display;
    int command;
    uint8_t wantDisplay;
    bool wallsOff;
  } cases[] = {
      {0, 324, kTerrainGridNet, true},
      {kTerrainGridNet, 325, 0, false},
      {kTerrainCutByBoundary | kTerrainGridNet, 325, kTerrainCutByBoundary, true},
      {0, 322, kTerrainCutByBoundary, true},
      {kTerrainCutByBoundary, 323, 0, false},
      {kTerrainDensityLines, 326, kTerrainDensityLines, false},
      {0, kMenuDisplayTerrain, kTerrainHidden, true},
      {kTerrainHidden, kMenuDisplayTerrain, 0, false},
      {kTerrainHidden | kTerrainGridNet, kMenuDisplayTerrain, kTerrainGridNet, true},
  };
  for (const Case& c : cases) {
    TRRN* t = Current(MakeGrid(2, 2, 1, [](int, int) { return 0.0; }));
    POLY* wall = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 0, -1}});
    wall->state = c.wallsOff ? 0 : kTerrainWallOff;  // the opposite of what it becomes
    HangWalls(t, {wall});
    TerrainDisplay = c.display;
    FrameMenuCommand(frame, 0, c.command, 0);
    EXPECT_EQ(c.wantDisplay, TerrainDisplay) << c.command << " from " << (int)c.display;
    EXPECT_EQ(c.wallsOff ? kTerrainWallOff : 0, wall->state & kTerrainWallOff)
        << c.command << " from " << (int)c.display;
    FreeTerrain(t);
  }
}

// While the program starts nothing is redrawn; once it runs the terrain's area is cleared and
// drawn again.
TEST_F(TerrainDisplaySync, TheTerrainAreaIsRedrawnOnceTheProgramRuns) {
  Current(MakeGrid(3, 2, 10, [](int, int) { return 0.0; }));
  PressPanelItem(kItemTerrainShown);
  RedrawRect = ClearRect = ScreenRect{0, 0, 0, 0};
  int models = Repaints.models;
  SyncTerrainDisplay();
  EXPECT_EQ(models, Repaints.models);
  EXPECT_EQ(0, RedrawRect.right - RedrawRect.left);
  StartingUp = 0;
  SyncTerrainDisplay();
  EXPECT_EQ(models + 1, Repaints.models);
  const ScreenRect want = {0, 0, 22, 12};
  EXPECT_EQ(want.left, ClearRect.left);
  EXPECT_EQ(want.right, ClearRect.right);
  EXPECT_EQ(want.bottom, ClearRect.bottom);
  EXPECT_EQ(want.right, RedrawRect.right);
  EXPECT_EQ(want.top, RedrawRect.top);
}

// The rectangle takes every point (excluded ones too) and every wall vertex; the redraw
// rectangle always grows by it, the clear rectangle only with the flag.
TEST_F(TerrainUpkeep, TheScreenRectangleHoldsThePointsAndTheWalls) {
  Matrix4 shift = kIdentity;
  shift.m[3][0] = 10;
  shift.m[3][1] = 50;
  SetViewMatrix(&shift);
  TRRN* t = Current(MakeGrid(3, 2, 10, [](int, int) { return 0.0; }));
  t->points[5].vattr = kGridExcluded;
  t->points[5].pos.x = 30.5;
  HangWalls(t, {MakePoly({{-5, 0, 0}, {0, 0, 0}, {0, 0, -1}}),
                MakePoly({{0, 10, 0}, {0, 14, 0}, {0, 14, -1}})});
  ScreenRect r;
  TerrainScreenRect(&r);
  EXPECT_EQ(5, r.left);
  EXPECT_EQ(50, r.top);
  EXPECT_EQ(42, r.right);
  EXPECT_EQ(66, r.bottom);
  EXPECT_EQ(ViewGeneration, t->points[5].stamp);
  EXPECT_EQ(1, HasTerrain());

  for (int flag : {0, 1}) {
    RedrawRect = ClearRect = ScreenRect{0, 0, 0, 0};
    int models = Repaints.models;
    RedrawTerrainArea(flag);
    EXPECT_EQ(models + 1, Repaints.models);
    EXPECT_EQ(r.left, RedrawRect.left);
    EXPECT_EQ(r.top, RedrawRect.top);
    EXPECT_EQ(r.right, RedrawRect.right);
    EXPECT_EQ(r.bottom, RedrawRect.bottom);
    EXPECT_EQ(flag ? r.right : 0, ClearRect.right) << flag;
    EXPECT_EQ(flag ? r.left : 0, ClearRect.left) << flag;
  }
}

// A wall chain damaged in a file (a circle) does not hold the walls' walk.
TEST_F(TerrainUpkeep, ACircularWallChainIsWalkedOnce) {
  TRRN* t = Current(MakeGrid(2, 2, 1, [](int, int) { return 0.0; }));
  POLY* first = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 0, -1}});
  POLY* second = MakePoly({{0, 1, 0}, {1, 1, 0}, {1, 1, -1}});
  t->walls = first;
  first->link = second;
  second->link = first;
  HideTerrainWalls();
  EXPECT_EQ(kTerrainWallOff, first->state & kTerrainWallOff);
  EXPECT_EQ(kTerrainWallOff, second->state & kTerrainWallOff);
  UpdateTerrainNormals();
  EXPECT_EQ(ViewGeneration, second->viewStamp);
  second->link = t;
  second->kind |= kLastSibling;
}

}  // namespace

namespace {

// The screen box of the points not excluded and, unless the display is cut by the boundary,
// of the walls; a terrain held in its local frame is boxed in world coordinates and stays
// local.
TEST_F(TerrainUpkeep, TheScreenBoxHoldsThePointsNotExcludedAndTheWallsUnlessCut) {
  Matrix4 shift = kIdentity;
  shift.m[3][0] = 10;
  shift.m[3][1] = 50;
  SetViewMatrix(&shift);
  for (bool local : {false, true})
    for (bool cut : {false, true}) {
      TRRN* t = Current(MakeGrid(3, 2, 10, [](int r, int c) { return r + c * 0.5; }));
      t->Ox = 7, t->Oy = -3;
      t->cos = 0.6, t->sin = 0.8;
      t->points[5].vattr = kGridExcluded;
      t->points[5].pos.x = 300;
      HangWalls(t, {MakePoly({{-5, 0, 0}, {0, 0, 0}, {0, 0, -1}})});
      TerrainDisplay = cut ? kTerrainCutByBoundary : 0;
      // the box a direct loop gives over the world points
      Vec3 wantMin, wantMax;
      EmptyScreenBox(&wantMin, &wantMax);
      for (int i = 0; i < 6; ++i)
        if (i != 5) {
          Vec3 s;
          ProjectPoint(&s, &t->points[i].pos);
          ExtendScreenBox(&wantMin, &wantMax, &s);
        }
      if (!cut)
        for (Vec3 w : {Vec3{-5, 0, 0}, Vec3{0, 0, -1}}) {
          Vec3 s;
          ProjectPoint(&s, &w);
          ExtendScreenBox(&wantMin, &wantMax, &s);
        }
      if (local) CurrentTerrainToLocal();
      Vec3 min, max;
      EmptyScreenBox(&min, &max);
      EXPECT_EQ(1, TerrainScreenBox(&min, &max));
      EXPECT_EQ(local, (t->tflag & kTerrainLocal) != 0);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR((&wantMin.x)[k], (&min.x)[k], 1e-9) << local << cut << k;
        EXPECT_NEAR((&wantMax.x)[k], (&max.x)[k], 1e-9) << local << cut << k;
      }
      FreeTerrain(t);
      CurrentTerrain = nullptr;
    }
  Vec3 min, max;
  EmptyScreenBox(&min, &max);
  EXPECT_EQ(0, TerrainScreenBox(&min, &max));
}

// Reprojection takes the world position of a grid held locally (the positions stay local),
// the backup's points and the walls, for the view as it is now.
TEST_F(TerrainUpkeep, ReprojectionProjectsTheWorldPositionsOfALocalGridAndItsBackup) {
  TRRN* t = Current(MakeGrid(3, 3, 2, [](int r, int c) { return r * c * 0.5; }));
  t->Ox = 4, t->Oy = 1;
  t->cos = 0.8, t->sin = -0.6;
  TRRN* b = MakeGrid(2, 2, 5, [](int, int) { return 1.0; });
  t->backup = b;
  POLY* wall = MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 0, -2}});
  HangWalls(t, {wall});
  std::vector<Vec3> world;
  for (int i = 0; i < 9; ++i) world.push_back(t->points[i].pos);
  CurrentTerrainToLocal();
  std::vector<Vec3> local;
  for (int i = 0; i < 9; ++i) local.push_back(t->points[i].pos);
  Matrix4 view = kIdentity;
  view.m[0][0] = 2;
  view.m[1][1] = -1;
  view.m[3][2] = 30;
  SetViewMatrix(&view);
  ReprojectTerrain();
  for (int i = 0; i < 9; ++i) {
    Vec3 want;
    ProjectPoint(&want, &world[(size_t)i]);
    EXPECT_NEAR(want.x, t->points[i].scr.x, 1e-9) << i;
    EXPECT_NEAR(want.y, t->points[i].scr.y, 1e-9) << i;
    EXPECT_NEAR(want.z, t->points[i].scr.z, 1e-9) << i;
    EXPECT_EQ(local[(size_t)i].x, t->points[i].pos.x) << i;
  }
  for (int i = 0; i < 4; ++i) {
    Vec3 want;
    ProjectPoint(&want, &b->points[i].pos);
    EXPECT_EQ(want.x, b->points[i].scr.x) << i;
    EXPECT_EQ(want.y, b->points[i].scr.y) << i;
  }
  EXPECT_EQ(ViewGeneration, wall->viewStamp);
  EXPECT_TRUE(t->tflag & kTerrainLocal);
}

// A search repeated per mouse move takes the screen data as they are while the upkeep is
// current: a change of view, a forgotten view, another terrain or a grid held locally ends
// that.
TEST_F(TerrainUpkeep, TheUpkeepIsCurrentUntilTheViewOrTheTerrainChanges) {
  EXPECT_EQ(0, TerrainUpkeepCurrent());
  TRRN* t = Current(MakeGrid(3, 3, 2, [](int, int) { return 0.0; }));
  EXPECT_EQ(0, TerrainUpkeepCurrent());
  UpdateTerrainNormals();
  EXPECT_EQ(1, TerrainUpkeepCurrent());
  Matrix4 view = kIdentity;
  view.m[3][0] = 5;
  SetViewMatrix(&view);
  EXPECT_EQ(0, TerrainUpkeepCurrent());
  UpdateTerrainNormals();
  EXPECT_EQ(1, TerrainUpkeepCurrent());
  MarkAllStale(t);
  EXPECT_EQ(0, TerrainUpkeepCurrent());
  UpdateTerrainNormals();
  CurrentTerrainToLocal();
  EXPECT_EQ(0, TerrainUpkeepCurrent());
  CurrentTerrainToWorld();
  EXPECT_EQ(1, TerrainUpkeepCurrent());
  TRRN* other = MakeGrid(2, 2, 1, [](int, int) { return 0.0; });
  CurrentTerrain = other;
  EXPECT_EQ(0, TerrainUpkeepCurrent());
  CurrentTerrain = t;
  FreeTerrain(other);
}

}  // namespace
