// Model start: the options read into the model's switches, the building defaults and the menu
// check marks; InitModel with SAFE checking, the trace switches and the model file trace, the
// model option bits and the clamped raster limits; the reset of every model global; the four
// special planes; and a new model with exactly those planes.
#include "display/display.h"
#include "exchange/exchange.h"
#include "interaction/interaction.h"
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kMenuIds[] = {208, 209, 210, 218, 219, 220, 221, 222, 223, 224,
                        536, 554, 562, 564, 565, 566};

// A frame window with a menu of the commands whose marks the model store sets.
class ModelStart : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    HMENU menu = CreateMenu();
    HMENU popup = CreatePopupMenu();
    for (int id : kMenuIds) AppendMenuA(popup, MF_STRING, (UINT_PTR)id, "item");
    AppendMenuA(menu, MF_POPUP, (UINT_PTR)popup, "Model");
    frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, menu,
                          GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, frame);
    MainFrameWindow = frame;
    ModelOptionsRead = 0;
    CurSubTool = 0;
    FloorNumbering = 1;
  }
  void TearDown() override {
    MainFrameWindow = nullptr;
    DestroyWindow(frame);
    ModelTest::TearDown();
  }
  bool Checked(int id) { return GetMenuState(GetMenu(frame), id, MF_BYCOMMAND) & MF_CHECKED; }
  bool Grayed(int id) { return GetMenuState(GetMenu(frame), id, MF_BYCOMMAND) & MF_GRAYED; }
  HWND frame = nullptr;
};

TEST_F(ModelStart, RasterLimitsAreClamped) {
  struct Case {
    int arrow, arc, wantArrow, wantArc;
  } cases[] = {{2, 200, 8, 120}, {20, 60, 20, 60}, {50, 10, 40, 40}, {8, 40, 8, 40},
               {40, 120, 40, 120}, {41, 39, 40, 40}};
  for (const Case& c : cases) {
    ArrowRasterMax.Set(c.arrow);
    ArcRasterMax.Set(c.arc);
    InitModel();
    EXPECT_EQ(c.wantArrow, ArrowRasterLimit) << c.arrow;
    EXPECT_EQ(c.wantArc, ArcRasterLimit) << c.arc;
  }
}

TEST_F(ModelStart, TheModelOptionBitsFollowTheirOptionsAndKeepBit08) {
  struct Case {
    const char* what;
    bool mem, refPlane, floorHeight, load, correction;
    int floorLength;
    uint8_t before, bits;
  } cases[] = {
      {"none", false, false, false, false, false, 1, 0, 0},
      {"MemChecking", true, false, false, false, false, 1, 0, 0x01},
      {"FloorLength 2", false, false, false, false, false, 2, 0, 0x02},
      {"CheckRefPlane", false, true, false, false, false, 1, 0, 0x04},
      {"UpdateFloorHeight", false, false, true, false, false, 1, 0, 0x10},
      {"LoadChecking", false, false, false, true, false, 1, 0, 0x20},
      {"AutoCorrection", false, false, false, false, true, 1, 0, 0x40},
      {"all", true, true, true, true, true, 2, 0, 0x77},
      {"bit 08 stays", false, false, false, false, false, 3, 0x08 | 0x01, 0x08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemChecking.Set(c.mem);
    CheckRefPlane.Set(c.refPlane);
    UpdateFloorHeight.Set(c.floorHeight);
    LoadChecking.Set(c.load);
    AutoCorrection.Set(c.correction);
    FloorLength.Set(c.floorLength);
    ModelOptions = c.before;
    InitModel();
    EXPECT_EQ(c.bits, ModelOptions);
    EXPECT_EQ((c.before & 0x08) != 0, Checked(kMenuCheckModel));
  }
}

TEST_F(ModelStart, InitModelReadsSafeCheckingAndTheTraceSwitches) {
  struct Case {
    bool safe, disable;
    int safeChecking, stk;
  } cases[] = {{true, false, 1, 1}, {false, true, 0, 0}};
  for (const Case& c : cases) {
    Safe.Set(c.safe);
    DisableSTKTrace.Set(c.disable);
    InitModel();
    EXPECT_EQ(c.safeChecking, SafeChecking);
    EXPECT_EQ(c.stk, StkTraceOn);
  }
  SafeChecking = 0;
}

TEST_F(ModelStart, TheModelFileTraceStartsWithoutAnOldObjectsTrace) {
  OpenSaveTrace.Set(false);
  WriteWholeFile("Objects.trc", "old");
  InitModel();
  EXPECT_EQ(0, ModelFileTrace);
  EXPECT_EQ("old", ReadWholeFile("Objects.trc")) << "off: the old file stays";

  OpenSaveTrace.Set(true);
  InitModel();
  EXPECT_EQ(1, ModelFileTrace);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("Objects.trc"));
  InitModel();  // no file: nothing to delete
  EXPECT_EQ(1, ModelFileTrace);

  // A file that cannot be deleted: the system's error text, and the trace stays off.
  WriteWholeFile("Objects.trc", "held");
  HANDLE held = CreateFileA("Objects.trc", GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  BoxRecorder boxes;
  InitModel();
  EXPECT_EQ(0, ModelFileTrace);
  EXPECT_EQ(1u, boxes.boxes.size());
  CloseHandle(held);
  DeleteFileA("Objects.trc");
  OpenSaveTrace.Set(false);
}

TEST_F(ModelStart, InitModelStartsFromTheResetValuesAndSavesTheCreationContext) {
  WallHeight.Set(2.75);
  BuildDefaults.floorHeight = 9;
  BuildDefaultsReset.wallThickness = 9;
  PARCL parcel = {};
  CurParcel = &parcel;
  InitModel();
  EXPECT_EQ(0, memcmp(&kBuildDefaultsReset, &BuildDefaults, sizeof BuildDefaults));
  EXPECT_EQ(0, memcmp(&kBuildDefaultsReset, &BuildDefaultsReset, sizeof BuildDefaults));
  EXPECT_EQ(&parcel, CreationContext.parcel);

  ModelOptionsRead = 1;  // read before: read again
  InitModel();
  EXPECT_EQ(2.75, BuildDefaults.floorHeight);
  EXPECT_EQ(2.75, BuildDefaultsReset.floorHeight);
  CurParcel = nullptr;
}

TEST_F(ModelStart, ReadModelOptionsFillsTheSwitchesTheMenuMarksAndTheBuildDefaults) {
  BakSaving.Set(3);
  ForceAskSave.Set(true);
  Standard.Set(false);
  AllGroup.Set(true);
  SelectGroupAsSolo.Set(true);
  WithHoles.Set(false);
  MessageType.Set("TEXT");
  VuserTrace.Set(0x20000001);
  ColorSensitive.Set(true);
  SafeChecking = 1;
  FloorNumbering = 0;
  SlabThickness.Set(0.25);
  WallThickness.Set(0.35);
  RoofThickness.Set(0.15);
  WallHeight.Set(2.5);
  FitPitch.Set(30);
  FitHoriOff.Set(0.6);
  FitVertOff.Set(0.1);
  FitHoriCut.Set(0.9);
  // the element colours: the options' own defaults but for two set here
  WallColor.Set(8);
  TerrainColor.Set(5);
  struct Case {
    int maxLastFile, maxFiles;
  } cases[] = {{2, 4}, {6, 6}, {12, 9}};
  for (const Case& c : cases) {
    MaxLastFile.Set(c.maxLastFile);
    ReadModelOptions();
    EXPECT_EQ(c.maxFiles, RecentFiles.maxFiles);
  }
  EXPECT_EQ(1, ModelOptionsRead);
  EXPECT_EQ(3, RecentFiles.backups);
  EXPECT_EQ(1, AskBeforeSaving);
  EXPECT_EQ(1, MessagesToText);
  EXPECT_EQ(0x20000001u, ModelTraceMask);
  // the selection code reads the switches, not the options
  EXPECT_EQ(0, SelStandard);
  EXPECT_EQ(1, SelAllGroup);
  EXPECT_EQ(1, SelGroupAsSolo);
  EXPECT_EQ(0, SelWithHoles);
  EXPECT_EQ(1, SelColorSensitive);
  EXPECT_TRUE(Checked(kMenuStandardSelect)) << "checked when Standard is off";
  EXPECT_TRUE(Checked(kMenuAllGroup));
  EXPECT_FALSE(Checked(kMenuWithHoles));
  EXPECT_TRUE(Checked(kMenuColorSensitive));
  EXPECT_TRUE(Checked(kMenuSafeChecking));
  EXPECT_TRUE(Checked(kMenuGroundFloor));
  EXPECT_FALSE(Checked(kMenuFirstFloor));
  BuildDefaultsRecord want = kBuildDefaultsReset;
  want.slabThickness = 0.25;
  want.wallThickness = 0.35;
  want.roofThickness = 0.15;
  want.floorHeight = 2.5;
  want.roofPitch = 30;
  want.roofHoriOffset = 0.6;
  want.roofVertOffset = 0.1;
  want.roofFitCut = 0.9;
  // the element colours come from the shading options (parcel 2, building 6, slab 4, roof 1,
  // object 3 by default), where the reset record has colours of its own
  want.parcelShade = 2;
  want.buildingShade = 6;
  want.slabShade = 4;
  want.wallShade = 8;
  want.roofShade = 1;
  want.objectShade = 3;
  want.seventhShade = 7;  // not taken from an option
  EXPECT_EQ(0, memcmp(&want, &BuildDefaultsReset, sizeof want));
  EXPECT_EQ(0, memcmp(&want, &BuildDefaults, sizeof want));

  MessageType.Set("sound");
  Standard.Set(true);
  SelectGroupAsSolo.Set(false);
  ColorSensitive.Set(false);
  SafeChecking = 0;
  ReadModelOptions();
  EXPECT_EQ(1, SelStandard);
  EXPECT_EQ(0, SelGroupAsSolo);
  EXPECT_EQ(0, SelColorSensitive);
  EXPECT_FALSE(Checked(kMenuColorSensitive));
  EXPECT_EQ(0, MessagesToText);
  EXPECT_FALSE(Checked(kMenuStandardSelect));
  EXPECT_FALSE(Checked(kMenuSafeChecking));
  ModelTraceMask = 0;
  WallColor.Set(0);
  TerrainColor.Set(2);
}

TEST_F(ModelStart, ResetModelGlobalsClearsEveryGlobalAndMakesTheHashesAndSpecialPlanes) {
  static char dummy[64];
  Node* fake = (Node*)dummy;
  CurParcel = (PARCL*)fake;
  CurBuild = (BUILD*)fake;
  CurFloor = (FLOOR*)fake;
  CurSlab = (SLAB*)fake;
  CurPoly = fake;
  ActiveHead = ActiveCell = SaveActiveHead = HideHead = (LINK*)fake;
  TextHead = ObjectList = AnimHead = (LINK*)fake;
  GroupLists[0] = GroupLists[1] = (GROUP*)fake;
  CurrentTerrain = SecondTerrain = (TRRN*)fake;
  LightList = (LightRecord*)fake;
  VrtxHead = (VRTX*)fake;
  PlaneHead = CurPlane = BasePlane = YZPlane = ZXPlane = HyperPlane = (PLANE*)fake;
  ModelHead.child = CnstrHead.child = fake;
  ModelHead.state = 3;
  SelPolyHead = SelNodeHead = (LINK*)fake;
  LastSelPoly = SelPoly = (POLY*)fake;
  LastSelPlane = (PLANE*)fake;
  SelNode = fake;
  SelEdge = (EDGE*)fake;
  SelPoint = (VRTX*)fake;
  VrtxCleanup = 0;
  LiveCounters[kCountEdge] = 12;
  FloorNumbering = 0;
  for (int i = 0; i < 3; ++i) {
    ExchangeBlock* block = (ExchangeBlock*)Allocate(64);
    block->next = ExchangeBlocks;
    ExchangeBlocks = block;
  }
  ExchangeBlockCount = 3;
  CurSubTool = 4392;

  ResetModelGlobals();
  EXPECT_EQ(blocksAtStart + 4, LiveBlocks()) << "the exchange blocks went, four planes came";
  EXPECT_EQ(nullptr, ExchangeBlocks);
  EXPECT_EQ(0, ExchangeBlockCount);
  EXPECT_EQ(EmptyModelCounters(), Counters());
  Node empty = {};
  EXPECT_EQ(0, memcmp(&empty, &ModelHead, sizeof empty));
  EXPECT_EQ(0, memcmp(&empty, &CnstrHead, sizeof empty));
  for (void* p : std::initializer_list<void*>{
           CurParcel, CurBuild, CurFloor, CurSlab, CurPoly, ActiveHead, ActiveCell,
           SaveActiveHead, HideHead, TextHead, ObjectList, AnimHead, GroupLists[0],
           GroupLists[1], CurrentTerrain, SecondTerrain, LightList, VrtxHead, SelPolyHead,
           SelNodeHead, LastSelPoly, LastSelPlane, SelNode, SelPoly, SelEdge, SelPoint})
    EXPECT_EQ(nullptr, p);
  EXPECT_EQ(1, VrtxCleanup);
  CurContext none = {};
  EXPECT_EQ(0, memcmp(&none, &CreationContext, sizeof none));
  EXPECT_EQ(0, memcmp(&none, &HoldingContext, sizeof none));
  EXPECT_EQ(1, FloorNumbering);
  EXPECT_EQ(kPlaneHashBuckets, PlaneHash.bucketCount);
  EXPECT_EQ(-10.0, PlaneHash.low);
  EXPECT_EQ(10.0, PlaneHash.high);
  EXPECT_EQ(kPtrHashWide, DepthHash.count);
  EXPECT_EQ((void*)&DepthListHead, DepthHash.head);
  EXPECT_EQ((std::vector<PLANE*>{HyperPlane, ZXPlane, YZPlane, BasePlane}), Planes());
  EXPECT_EQ(BasePlane, CurPlane);
  for (int id : {208, 209, 210, 218, 219, 220, 221, 222}) EXPECT_TRUE(Grayed(id)) << id;
}

TEST_F(ModelStart, TheSpecialPlanesHaveTheirFlagsAndFrames) {
  ASSERT_EQ(1, InitPlaneHash(&PlaneHash, kPlaneHashBuckets, kPlaneHashLow, kPlaneHashHigh));
  CreateSpecialPlanes();
  struct Case {
    const char* what;
    PLANE* plane;
    uint8_t flags;
    PlaneEq eq;
    Vec3 uAxis, normal;
  } cases[] = {
      {"base", BasePlane, kPlaneBase, {0, 0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {"yz", YZPlane, kPlaneAxis, {1, 0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
      {"zx", ZXPlane, kPlaneAxis, {0, 1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
      {"hyper", HyperPlane, kPlaneHyper, {0, 0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(nullptr, c.plane);
    EXPECT_EQ(c.flags, c.plane->flags);
    EXPECT_EQ(0, memcmp(&c.eq, &c.plane->eq, sizeof c.eq));
    EXPECT_TRUE(Near(Vec3{0, 0, 0}, c.plane->origin));
    EXPECT_TRUE(Near(c.uAxis, c.plane->uAxis));
    EXPECT_TRUE(Near(c.normal, c.plane->normal));
    EXPECT_EQ(0, c.plane->refs);
  }
  EXPECT_EQ(BasePlane, CurPlane);
  EXPECT_TRUE(Near(Vec3{1, 0, 0}, WorkingFrame.xAxis));
  EXPECT_TRUE(Near(Vec3{0, 0, 1}, WorkingFrame.zAxis));

  // Made again: the same four; a working plane of its own stays with its frame.
  PlaneEq tilted = {0, 0.6, 0.8, -1};
  CurPlane = FindPlane(&tilted, nullptr);
  WorkingFrame.origin = Vec3{7, 7, 7};
  PLANE* base = BasePlane;
  PLANE* hyper = HyperPlane;
  CreateSpecialPlanes();
  EXPECT_EQ(base, BasePlane);
  EXPECT_EQ(hyper, HyperPlane);
  EXPECT_NE(base, CurPlane);
  EXPECT_TRUE(Near(Vec3{7, 7, 7}, WorkingFrame.origin));
  EXPECT_EQ(5, LiveCounters[kCountPlane]);
  EXPECT_EQ(kPlaneBase, BasePlane->flags);
}

TEST_F(ModelStart, ANewModelHasExactlyTheFourSpecialPlanes) {
  ResetModelGlobals();
  int blocks = LiveBlocks();
  WALL* wall = NewWall();
  LinkChild(&ModelHead, wall);
  for (int i = 0; i < 5; ++i) {
    POLY* p = MakePoly({{0, 0, (double)i}, {1, 0, (double)i}, {1, 1, (double)i}});
    AdoptPolys(wall, p);
    FitPolyPlane(p, 0);
  }
  CurPlane = wall->chain->plane;
  NewModel();
  EXPECT_EQ((std::vector<PLANE*>{HyperPlane, ZXPlane, YZPlane, BasePlane}), Planes());
  EXPECT_EQ(BasePlane, CurPlane);
  EXPECT_EQ(EmptyModelCounters(), Counters());
  EXPECT_EQ(nullptr, ModelHead.child);
  EXPECT_EQ(blocks, LiveBlocks());
}

}  // namespace
