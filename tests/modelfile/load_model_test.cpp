// Loading a model file: a saved model comes back the same (its whole text dump compared before
// and after), damaged headers are refused with their messages before the model is touched, a
// file damaged behind its header leaves the current model with its environment and undo steps,
// a merge puts the file's elements first, selected, as one undo step, and the header table's
// library words are read and patched without a load.
#include "tests/modelfile/model_file_env.h"
#include "tests/support/program_items.h"

#include "core/sys_check.h"

#include "display/display.h"
#include "interaction/interaction.h"
#include "objects/objects.h"
#include "shell/env_blocks.h"
#include "shell/shell.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

using namespace model_test;
using namespace model_file_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new LoadTestEnvironment);

class LoadModelTest : public ModelFileTest, public ModelFiles {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    ResetLayers();  // every layer shown, whichever test ran before
  }
  void TearDown() override {
    ModelNote[0] = 0;
    ResetLayers();
    LoadMode = kLoadModeModel;
    ModelFileTest::TearDown();
  }
};

TEST_F(LoadModelTest, ASavedModelLoadsBackTheSame) {
  BuildSmallModel();
  ResetLayers();
  strcpy(LayerTable[4].name, "Walls");
  std::string before = Dump();
  std::string bytes = SaveBytes();
  ResetLayers();
  NewModel();
  ModelNote[0] = 0;
  ASSERT_EQ(nullptr, ModelHead.child);
  AddSkipEntry("given up.lib", nullptr);  // an earlier load gave this library up
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes));
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].caption << ": " << boxes.boxes[0].text;
  EXPECT_EQ(0, ::IsSkipped("given up.lib", "Door")) << "looked for again";
  EXPECT_STREQ("small model", ModelNote);
  EXPECT_STREQ("Walls", LayerTable[4].name) << "the layer table is the file's";
  // the working plane is the file's, with its frame
  ASSERT_NE(nullptr, CurPlane);
  EXPECT_TRUE(Near(CurPlane->normal, WorkingFrame.zAxis));
  EXPECT_TRUE(Near(CurPlane->origin, WorkingFrame.origin));
  // the current context and the active list
  ASSERT_NE(nullptr, CurBuild);
  EXPECT_EQ(static_cast<Node*>(CurBuild), ModelHead.child);
  ASSERT_NE(nullptr, CurFloor);
  EXPECT_EQ(1, CurFloor->number);
  ASSERT_NE(nullptr, CurSlab);
  EXPECT_EQ(0.25, CurSlab->thickness);
  ASSERT_NE(nullptr, CurPlane);
  EXPECT_STREQ("Deck", PlaneNameOf(CurPlane));
  ASSERT_NE(nullptr, ActiveHead);
  EXPECT_EQ(nullptr, ActiveHead->next);
  Node* active = static_cast<Node*>(ActiveHead->item);
  ASSERT_EQ(kKindWall, NodeKind(active));
  EXPECT_EQ(0.3, static_cast<WALL*>(active)->thickness);
  EXPECT_EQ(before, Dump());
  // the load is complete: saved again, the same bytes
  EXPECT_EQ(bytes, SaveBytes());
}

// The pools hand back freed blocks last freed first, so a model loaded after others were freed
// can get its nodes at falling addresses; saved again, it still gives the same bytes.
TEST_F(LoadModelTest, AModelLoadedIntoReusedBlocksSavesBackTheSameBytes) {
  NewModel();
  int mode = AllocChecking;
  AllocChecking = 0;  // the program's own allocator mode: records reused from the pools
  BuildSmallModel();
  PlaneEq eaves = {0, 0, 1, -5};
  AddPlaneName(FindPlane(&eaves, nullptr), "Eaves");
  std::string bytes = SaveBytes();
  NewModel();
  ModelNote[0] = 0;
  for (int type : {kCountVrtx, kCountPoly, kCountPlane, kCountStrng, kCountObjct, kCountSlab}) {
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i) blocks.push_back(AllocRecord(type));
    std::sort(blocks.begin(), blocks.end());
    for (void* block : blocks) FreeCounted(type, block);
  }
  EXPECT_EQ(1, Load(bytes));
  EXPECT_EQ(bytes, SaveBytes());
  NewModel();
  AllocChecking = mode;
}

TEST_F(LoadModelTest, DamagedHeadersAreRefusedAndTheModelStaysAsItWas) {
  BuildSmallModel();
  const std::string good = SaveBytes();
  const size_t table = good.find('\0', kHeaderLineSize) + 1 + 4;  // header table offset
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  auto word = [](int32_t v) { return std::string((const char*)&v, 4); };
  struct Case {
    const char* what;
    std::string file;
    int caption, text;
  };
  const Case cases[] = {
      {"product field", patched(0, "Xormanexus"), 9148, 9113},
      {"no # before the version", patched(20, "!"), 9148, 9113},
      {"version 99", patched(21, "99"), 9080, 9081},
      {"version 00", patched(21, "00"), 9080, 9081},
      {"text dump tag", patched(23, "TXT"), 9082, 9080},
      {"other tag", patched(23, "XYZ"), 9083, 9080},
      {"note without end",
       good.substr(0, kHeaderLineSize) + std::string(300, 'n') + good.substr(kHeaderLineSize),
       9084, 9080},
      {"unknown part flags", patched(table - 4, word(0x100)), 9008, 9114},
      {"negative count", patched(table, word(-1)), 9008, 9114},
      {"count beyond the file", patched(table + 4, word(1000000)), 9008, 9114},
      {"terrain counted without the terrain part", patched(table + 4 * kCountTrrn, word(1)),
       9008, 9114},
      {"file ends in the header", good.substr(0, table + 40), 9008, 9114},
      {"empty file", std::string(), 9148, 9113},
  };
  const std::string before = Dump();
  for (const Case& c : cases) {
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(c.file)) << c.what;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.what;
    EXPECT_EQ(GetStringText(c.caption), boxes.boxes[0].caption) << c.what;
    // a format's placeholder is filled with the file name: compare what follows it
    std::string text = GetStringText(c.text);
    size_t fill = text.find("%1");
    if (fill != std::string::npos) text = text.substr(fill + 2);
    EXPECT_NE(std::string::npos, boxes.boxes[0].text.find(text))
        << c.what << ": " << boxes.boxes[0].text;
    EXPECT_STREQ("small model", ModelNote) << c.what;
    EXPECT_EQ(before, Dump()) << c.what;
  }
}

// A second model: one building with a slab whose face lies at z = 7.
static BUILD* BuildOtherModel() {
  BUILD* building = Elem(NewBuild(), &ModelHead);
  building->floorHeight = 2.75;
  FLOOR* floor = Elem(NewFloor(), building);
  Elem(NewSlab(), floor, Square(7));
  return building;
}

static int CountSiblings(Node* first) {
  int n = 0;
  for (Node* c = first; c; c = IsLastSibling(c) ? nullptr : c->link) ++n;
  return n;
}

TEST_F(LoadModelTest, AMergedFileComesFirstSelectedAndOneUndoStepTakesItOut) {
  BuildSmallModel();
  const std::string file = SaveBytes();
  NewModel();
  ModelNote[0] = 0;
  BUILD* own = BuildOtherModel();
  Undo.recording = 1;
  Undo.levels = 10;
  {
    LoadMode = kLoadModeMerge;
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(file));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].caption << ": " << boxes.boxes[0].text;
  }
  EXPECT_EQ(kLoadModeModel, LoadMode);
  // the merged building first, the model's own behind it, the last sibling
  ASSERT_NE(nullptr, ModelHead.child);
  Node* merged = ModelHead.child;
  ASSERT_EQ(kKindBuild, NodeKind(merged));
  EXPECT_EQ(3.25, static_cast<BUILD*>(merged)->floorHeight);
  EXPECT_EQ(2, CountSiblings(ModelHead.child));
  EXPECT_EQ(static_cast<Node*>(own), merged->link);
  EXPECT_TRUE(IsLastSibling(own));
  EXPECT_EQ(&ModelHead, own->link);
  EXPECT_EQ(&ModelHead, GetFather(merged));
  // the merged constructor is under CnstrHead
  ASSERT_NE(nullptr, CnstrHead.child);
  EXPECT_EQ(kKindCnstr, NodeKind(CnstrHead.child));
  // the merged elements are selected, the model's own are not
  EXPECT_TRUE(IsElemFullySelected(merged));
  EXPECT_TRUE(IsElemFullySelected(CnstrHead.child));
  EXPECT_FALSE(IsSubtreeSelected(own));
  // the model's current context stays; the merged model's does not come with it
  EXPECT_NE(static_cast<Node*>(CurBuild), merged);
  // one step takes the merged elements out again
  ASSERT_EQ(1, Undo.steps);
  UndoStep();
  EXPECT_EQ(static_cast<Node*>(own), ModelHead.child);
  EXPECT_EQ(1, CountSiblings(ModelHead.child));
  EXPECT_EQ(nullptr, CnstrHead.child);
  // and redo brings them back in front
  RedoStep();
  EXPECT_EQ(merged, ModelHead.child);
  EXPECT_EQ(2, CountSiblings(ModelHead.child));
  ClearUndoRedo();
  Undo.recording = 0;
}

// Every element of a layered kind under the node (the node included) on the layer.
static int CountOffLayer(Node* node, int layer) {
  int off = 0;
  for (Node* n = node; n; n = IsLastSibling(n) ? nullptr : n->link) {
    int kind = NodeKind(n);
    if (kind == kKindSlab || kind == kKindWall || kind == kKindRoof || kind == kKindObjct ||
        kind == kKindCnstr || kind == kKindCvrtx || kind == kKindTrrn)
      off += n->attr != layer;
    if (kind != kKindPoly && n->child) off += CountOffLayer(n->child, layer);
  }
  return off;
}

static int CountOnLayer(Node* node, int layer) {
  int on = 0;
  for (Node* n = node; n; n = IsLastSibling(n) ? nullptr : n->link) {
    int kind = NodeKind(n);
    if (kind == kKindSlab || kind == kKindWall || kind == kKindCnstr) on += n->attr == layer;
    if (kind != kKindPoly && n->child) on += CountOnLayer(n->child, layer);
  }
  return on;
}

TEST_F(LoadModelTest, MergedElementsGoOntoALayerOfTheirOwn) {
  BuildSmallModel();
  const std::string file = SaveBytes();
  struct Case {
    int32_t used;   // layers in use before the merge
    int layer;      // the merged elements' layer
    int32_t after;  // layers in use after it
  } cases[] = {{3, 3, 4}, {kLayerCount, kLayerCount - 1, kLayerCount}};
  for (const Case& c : cases) {
    NewModel();
    ModelNote[0] = 0;
    ResetLayers();
    BuildOtherModel();
    LayerUsedCount = c.used;
    LayerTable[c.layer].state = 0;  // hidden, and its per-kind bytes off
    memset(LayerTable[c.layer].kinds, 0, sizeof LayerTable[c.layer].kinds);
    LoadMode = kLoadModeMerge;
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(file)) << c.used;
    Node* merged = ModelHead.child;
    ASSERT_EQ(2, CountSiblings(merged)) << c.used;
    EXPECT_EQ(0, CountOffLayer(merged->child, c.layer)) << c.used;
    EXPECT_EQ(0, CountOffLayer(CnstrHead.child, c.layer)) << c.used;
    EXPECT_GT(CountOnLayer(merged->child, c.layer), 1) << c.used;
    // the model's own slab keeps its layer
    EXPECT_EQ(0, CountOnLayer(merged->link->child, c.layer)) << c.used;
    EXPECT_EQ(c.after, LayerUsedCount) << c.used;
    EXPECT_EQ(c.layer, CurLayer) << c.used;
    EXPECT_EQ(kLayerShown, LayerTable[c.layer].state) << c.used;
    for (uint8_t k : LayerTable[c.layer].kinds) EXPECT_EQ(1, k) << c.used;
  }
  CurLayer = 0;
  ResetLayers();
}

TEST_F(LoadModelTest, AMergeIntoAnEmptyModelIsALoad) {
  BuildSmallModel();
  const std::string file = SaveBytes();
  NewModel();
  ModelNote[0] = 0;
  Undo.recording = 1;
  Undo.levels = 10;
  LoadMode = kLoadModeMerge;
  BoxRecorder boxes;
  EXPECT_EQ(1, Load(file));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(kLoadModeModel, LoadMode);
  // the file's model with its note, current context and active list, as a load makes it
  EXPECT_STREQ("small model", ModelNote);
  ASSERT_NE(nullptr, ModelHead.child);
  EXPECT_EQ(1, CountSiblings(ModelHead.child));
  EXPECT_EQ(static_cast<Node*>(CurBuild), ModelHead.child);
  ASSERT_NE(nullptr, CurSlab);
  EXPECT_EQ(0.25, CurSlab->thickness);
  ASSERT_NE(nullptr, ActiveHead);
  EXPECT_EQ(kKindWall, NodeKind(static_cast<Node*>(ActiveHead->item)));
  // nothing merged: nothing selected, no undo step
  EXPECT_FALSE(IsSubtreeSelected(ModelHead.child));
  EXPECT_EQ(0, Undo.steps);
  Undo.recording = 0;
}

// A merged file whose stored plane (its working plane) is a plane of the model within the
// tolerances, its normal 1e-4 off, leaves that plane's equation as it was: the model's own
// polygons lie on it.
TEST_F(LoadModelTest, AMergedFileLeavesTheEquationsOfTheModelsPlanes) {
  BUILD* building = Elem(NewBuild(), &ModelHead);
  FLOOR* floor = Elem(NewFloor(), building);
  Elem(NewSlab(), floor, Square(0));
  const double b = 1e-4 / sqrt(1 + 1e-8), c = 1 / sqrt(1 + 1e-8);
  PlaneEq tilted = {b, 0, c, -7 * c};
  PLANE* working = FindPlane(&tilted, nullptr);
  ASSERT_NE(nullptr, working);
  SetCurPlane(working);
  const std::string file = SaveBytes();
  NewModel();
  ModelNote[0] = 0;
  BuildOtherModel();
  POLY* own = static_cast<SLAB*>(ModelHead.child->child->child)->chain;
  ASSERT_NE(nullptr, own->plane);
  const PlaneEq before = own->plane->eq;
  LoadMode = kLoadModeMerge;
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(file));
  EXPECT_EQ(before.a, own->plane->eq.a);
  EXPECT_EQ(before.b, own->plane->eq.b);
  EXPECT_EQ(before.c, own->plane->eq.c);
  EXPECT_EQ(before.d, own->plane->eq.d);
  SetPtrProbing(1);  // the model check runs only with probing on
  CheckModel();
  SetPtrProbing(0);
  EXPECT_EQ(0, MemErrorCount);
}

TEST_F(LoadModelTest, ARefusedMergeLeavesTheModelAsItWas) {
  BuildSmallModel();
  const std::string good = SaveBytes();
  NewModel();
  ModelNote[0] = 0;
  BuildOtherModel();
  const std::string before = Dump();
  std::string cut = good.substr(0, good.find("#POLY") + 20);
  LoadMode = kLoadModeMerge;
  BoxRecorder boxes;
  EXPECT_EQ(0, Load(cut));
  EXPECT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(before, Dump());
}

TEST_F(LoadModelTest, AFileWithTerrainMergedIntoAModelWithTerrainAsksFirst) {
  BuildSmallModel();
  CurrentTerrain = NewTerrain();
  CurrentTerrain->kind = kKindTrrn;
  const std::string file = [&] {
    SaveMode = kSaveModeBinary;
    int32_t f = CreateModelFileHandle(scratch.File("t.kxm").c_str());
    EXPECT_TRUE(SaveModel(f, kPartModel | kPartTerrain));
    CloseModelFileHandle(f);
    SetModelFile(-1);
    return ReadWholeFile(scratch.File("t.kxm"));
  }();
  const std::string before = Dump();
  TRRN* terrain = CurrentTerrain;
  LoadMode = kLoadModeMerge;
  BoxRecorder boxes({IDNO});
  Load(file);
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(GetStringText(9420), boxes.boxes[0].caption);
  EXPECT_NE(std::string::npos, boxes.boxes[0].text.find(GetStringText(9421)));
  EXPECT_EQ(terrain, CurrentTerrain) << "the model's terrain stays";
  EXPECT_NE(before, Dump());
  EXPECT_EQ(2, LiveCounters[kCountBuild]) << "the file's building is merged";
  EXPECT_EQ(1, LiveCounters[kCountTrrn]) << "the file's terrain is not kept";
}

TEST_F(LoadModelTest, ADamagedSectionLeavesTheModelWithItsEnvironmentAndUndoSteps) {
  BuildSmallModel();
  BuildDefaults.floorHeight = 4.5;
  const std::string good = SaveBytes();
  auto patched = [&](const std::string& tag, size_t offset, const std::string& bytes) {
    std::string s = good;
    size_t at = s.find(tag);
    EXPECT_NE(std::string::npos, at) << tag;
    s.replace(at + offset, bytes.size(), bytes);
    return s;
  };
  auto word = [](int32_t v) { return std::string((const char*)&v, 4); };
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"section tag", patched("#FLOOR", 1, "X")},
      {"polygon of a slab out of range", patched("#SLAB", 5 + 11 + 1, word(5000))},
      {"vertex of an edge out of range",
       patched("#POLY", 5 + (int)sizeof(PolyFileRecord) + 5, word(-7))},
      {"file cut in the polygons", good.substr(0, good.find("#POLY") + 20)},
      {"slab that is its own next sibling",
       patched("#SLAB", 6, std::string(1, (char)kKindSlab) + word(0))},
      {"floor whose child is its building",
       patched("#FLOOR", 12, std::string(1, (char)kKindBuild) + word(0))},
      {"cut in the layer table", good.substr(0, good.size() - 100)},
  };
  // the model in force: another one, with its own defaults and an undo step
  for (const Case& c : cases) {
    NewModel();
    ModelNote[0] = 0;
    strcpy(ModelNote, "kept");
    BUILD* own = BuildOtherModel();
    CurBuild = own;
    BuildDefaults.floorHeight = 2.0;
    ResetLayers();
    strcpy(LayerTable[9].name, "Mine");
    Undo.recording = 1;
    Undo.levels = 10;
    PushThickness(own->child->child, 0.5);
    CloseUndoStep();
    const std::string before = Dump();
    const int blocks = LiveBlocks();
    const std::vector<int32_t> counters = Counters();
    CurView.changed = 0;  // drawn: the view needs no rebuild
    GoOnBoxes boxes;  // Cancel on the stop box of a short read
    EXPECT_EQ(0, Load(c.file)) << c.what;
    EXPECT_EQ(0, CurView.changed) << c.what << ": the view is the one drawn";
    EXPECT_EQ(counters, Counters()) << c.what;
    EXPECT_GT(boxes.count, 0) << c.what;
    EXPECT_EQ(before, Dump()) << c.what;
    EXPECT_STREQ("kept", ModelNote) << c.what;
    EXPECT_EQ(static_cast<Node*>(own), ModelHead.child) << c.what;
    EXPECT_EQ(own, CurBuild) << c.what;
    EXPECT_EQ(2.0, BuildDefaults.floorHeight) << c.what << ": the file's defaults are not kept";
    EXPECT_STREQ("Mine", LayerTable[9].name) << c.what;
    EXPECT_EQ(blocks, LiveBlocks()) << c.what << ": nothing of the file stays allocated";
    EXPECT_EQ(1, Undo.steps) << c.what;
    ClearUndoRedo();
    Undo.recording = 0;
  }
  // the sound file still loads, with its defaults
  BoxRecorder boxes;
  EXPECT_EQ(1, Load(good));
  EXPECT_EQ(4.5, BuildDefaults.floorHeight);
}

// The model file in memory loads like one on disk: the environment kept meanwhile goes to a
// file of its own, not over the one being read. A damaged one is refused with its message.
TEST_F(LoadModelTest, TheModelFileInMemoryLoadsOrIsRefusedWithAMessage) {
  BuildSmallModel();
  const std::string bytes = SaveBytes();
  ASSERT_EQ(1, Load(bytes));  // from disk: what the model file in memory must give
  std::vector<int32_t> counters = Counters();
  auto intoMemory = [](const std::string& b) {
    SetModelFile(MemoryModelFile(1));
    ModelWrite((uint32_t)b.size(), b.data());
    SetModelFile(-1);
  };
  NewModel();
  ModelNote[0] = 0;
  BuildOtherModel();
  {
    intoMemory(bytes);
    BoxRecorder boxes(std::vector<int>(8, IDCANCEL));  // a stop box would go on, not end
    EXPECT_EQ(1, LoadModel(MemoryModelFile(0)));
    SetModelFile(-1);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].caption << ": " << boxes.boxes[0].text;
    EXPECT_STREQ("small model", ModelNote);
    std::vector<int32_t> loaded = Counters();
    loaded[kCountMem] = counters[kCountMem];
    EXPECT_EQ(counters, loaded);
    ASSERT_NE(nullptr, CurPlane);
    EXPECT_STREQ("Deck", PlaneNameOf(CurPlane));
    ASSERT_NE(nullptr, CurSlab);
    EXPECT_EQ(0.25, CurSlab->thickness);
  }
  NewModel();
  ModelNote[0] = 0;
  BuildOtherModel();
  const std::string other = Dump();
  {
    intoMemory(bytes.substr(0, bytes.find("#POLY") + 20));
    BoxRecorder boxes(std::vector<int>(8, IDCANCEL));
    EXPECT_EQ(0, LoadModel(MemoryModelFile(0)));
    SetModelFile(-1);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(GetStringText(9008), boxes.boxes[0].caption);
    EXPECT_EQ(other, Dump());
  }
}

// The sun of a refused file does not stay: the sun vector comes back as it was, also one that
// a replay of the kept view block would not give back (a null vector, which the block reader
// skips, and a unit vector, which it scales to the sun distance).
TEST_F(LoadModelTest, ARefusedFileLeavesTheSunAsItWas) {
  BuildSmallModel();
  const SunVectorRecord before = SunVector;
  SunVector.vector = Vec3{30, 40, 50};
  const std::string good = SaveBytes();
  const std::string cut = good.substr(0, good.find("#POLY") + 20);
  const Vec3 kKept[] = {{0, 0, 0}, {0, 0.6, 0.8}, {3, 4, 12}};
  for (const Vec3& sun : kKept) {
    NewModel();
    ModelNote[0] = 0;
    BuildOtherModel();
    SunVector.vector = sun;
    SunVector.direction = Vec3{0, 0, 1};
    GoOnBoxes boxes;
    EXPECT_EQ(0, Load(cut));
    EXPECT_GT(boxes.count, 0);
    EXPECT_EQ(sun.x, SunVector.vector.x) << sun.x << "," << sun.y << "," << sun.z;
    EXPECT_EQ(sun.y, SunVector.vector.y) << sun.x << "," << sun.y << "," << sun.z;
    EXPECT_EQ(sun.z, SunVector.vector.z) << sun.x << "," << sun.y << "," << sun.z;
    EXPECT_EQ(1.0, SunVector.direction.z) << sun.x << "," << sun.y << "," << sun.z;
  }
  SunVector = before;
}

// The mode block and the building defaults of a refused file: the drawing method and sub tool
// it pressed are released again, the pick item it pressed too, the fixings it cleared come
// back, and a file of an early environment version leaves the shades it read no more than
// the other defaults. The block names its drawing method and sub tool by the program's items
// (two drawing methods, two sub tools of the wall group).
TEST_F(LoadModelTest, ARefusedFileLeavesNoneOfItsModeBlockOrDefaultsInForce) {
  LoadProgramSwitches();
  const int kMine = 4169, kFiles = 4170, kMySub = 4467, kFilesSub = 4468;
  const int kPick[3] = {4153, 4154, 4155};
  auto setMode = [&](int method, int main, int sub, int sides, int pick, int16_t shade, double height) {
    for (int id : {kMine, kFiles, kMySub, kFilesSub, kPick[0], kPick[1], kPick[2], 4007})
      ReleasePanelItem(id);
    CurDrawMethod = method;
    PressPanelItem(method);
    CurMainTool = main;
    CurSubTool = sub;
    PressPanelItem(sub);
    PolySideCount = sides;
    if (pick >= 0) PressPanelItem(kPick[pick]);
    BuildDefaults.wallShade = shade;
    BuildDefaults.roofShade = (int16_t)(shade + 1);
    BuildDefaults.floorHeight = height;
  };
  BuildSmallModel();
  setMode(kFiles, kMainWall, kFilesSub, 8, 2, 40, 4.5);
  const std::string good = SaveBytes();
  const size_t envWord = good.find('\0', kHeaderLineSize) + 1 + 4 + 4 * kHeaderWords;
  std::string early = good;  // environment version 3: the shades are taken from the block
  int32_t three = 3;
  early.replace(envWord, 4, std::string((const char*)&three, 4));
  const std::string cut = good.substr(0, good.find("#POLY") + 20);
  for (const std::string* file : {&cut, (const std::string*)&early}) {
    const char* what = file == &cut ? "file cut in the polygons" : "environment version 3";
    NewModel();
    ModelNote[0] = 0;
    BuildOtherModel();
    setMode(kMine, kMainRoof, kMySub, 6, -1, 20, 2.0);
    PressPanelItem(4007);  // a coordinate fixing
    CoordInput.planeKind = 3;
    const int before[] = {GetPanelItemState(kMine), GetPanelItemState(kMySub)};
    GoOnBoxes boxes;
    EXPECT_EQ(0, Load(*file)) << what;
    EXPECT_GT(boxes.count, 0) << what;
    EXPECT_EQ(kMine, CurDrawMethod) << what;
    EXPECT_EQ(kMySub, CurSubTool) << what;
    EXPECT_EQ(kMainRoof, CurMainTool) << what;
    EXPECT_EQ(6, PolySideCount) << what;
    EXPECT_EQ(before[0], GetPanelItemState(kMine)) << what;
    EXPECT_EQ(before[1], GetPanelItemState(kMySub)) << what;
    EXPECT_EQ(0, GetPanelItemState(kFiles)) << what << ": the file's drawing method";
    EXPECT_EQ(0, GetPanelItemState(kFilesSub)) << what << ": the file's sub tool";
    for (int id : kPick) EXPECT_EQ(0, GetPanelItemState(id)) << what << ": pick item " << id;
    EXPECT_NE(0, GetPanelItemState(4007)) << what << ": the fixing stays";
    EXPECT_EQ(3, CoordInput.planeKind) << what;
    EXPECT_EQ(20, BuildDefaults.wallShade) << what;
    EXPECT_EQ(21, BuildDefaults.roofShade) << what;
    EXPECT_EQ(2.0, BuildDefaults.floorHeight) << what;
  }
  // the sound file is taken with its mode and defaults (the shades in use stay)
  GoOnBoxes boxes;
  EXPECT_EQ(1, Load(good));
  EXPECT_EQ(0, boxes.count) << boxes.last;
  EXPECT_EQ(kFiles, CurDrawMethod);
  EXPECT_EQ(kFilesSub, CurSubTool);
  EXPECT_EQ(kMainWall, CurMainTool) << "the main tool of the file's sub tool";
  EXPECT_EQ(8, PolySideCount);
  EXPECT_NE(0, GetPanelItemState(kPick[2]));
  EXPECT_EQ(0, GetPanelItemState(4007)) << "the fixings are cleared";
  EXPECT_EQ(4.5, BuildDefaults.floorHeight);
  EXPECT_EQ(20, BuildDefaults.wallShade);
  for (int id : {kMine, kFiles, kMySub, kFilesSub, kPick[0], kPick[1], kPick[2], 4007})
    ReleasePanelItem(id);
  CoordInput.planeKind = 0;
}

TEST_F(LoadModelTest, TheLibraryWordsOfTheHeaderAreReadAndPatchedInPlace) {
  BuildSmallModel();
  const std::string good = SaveBytes();
  const std::string path = scratch.File("lib.kxm");
  // a model file behind 10 bytes of something else
  WriteWholeFile(path, std::string(10, 'x') + good);
  HFILE h = _lopen(path.c_str(), OF_READWRITE);
  ASSERT_NE(HFILE_ERROR, h);
  _llseek(h, 3, FILE_BEGIN);
  int32_t offset = -5, length = -5;
  EXPECT_EQ(0, ReadModelHeader((int32_t)h, 10, &offset, &length));
  EXPECT_EQ(0, offset);
  EXPECT_EQ(0, length);
  EXPECT_EQ(3, _llseek(h, 0, FILE_CURRENT)) << "the position is kept";
  EXPECT_EQ(1, PatchModelHeader((int32_t)h, 10, 123456, 789));
  EXPECT_EQ(3, _llseek(h, 0, FILE_CURRENT));
  EXPECT_EQ(123456, ReadModelHeader((int32_t)h, 10, &offset, nullptr));
  EXPECT_EQ(123456, ReadModelHeader((int32_t)h, 10, nullptr, &length));
  EXPECT_EQ(789, length);
  EXPECT_EQ(0, ReadModelHeader((int32_t)h, 0, &offset, &length)) << "not a header at 0";
  EXPECT_EQ(0, PatchModelHeader((int32_t)h, 5000, 1, 2)) << "beyond the file";
  _lclose(h);
  // the patched words sit at 31 and 63 of the header table; nothing else changed
  std::string patched = ReadWholeFile(path).substr(10);
  ASSERT_EQ(good.size(), patched.size());
  const size_t table = good.find('\0', kHeaderLineSize) + 1 + 4;
  int32_t w31 = 0, w63 = 0;
  memcpy(&w31, patched.data() + table + 31 * 4, 4);
  memcpy(&w63, patched.data() + table + 63 * 4, 4);
  EXPECT_EQ(123456, w31);
  EXPECT_EQ(789, w63);
  patched.replace(table + 31 * 4, 4, good.substr(table + 31 * 4, 4));
  patched.replace(table + 63 * 4, 4, good.substr(table + 63 * 4, 4));
  EXPECT_EQ(good, patched);
  // a text dump or another tag is no model header
  std::string dump = good;
  dump.replace(23, 3, "TXT");
  WriteWholeFile(path, dump);
  h = _lopen(path.c_str(), OF_READ);
  EXPECT_EQ(0, ReadModelHeader((int32_t)h, 0, &offset, &length));
  _lclose(h);
}

// A header cut short is simply no header: no system call is traced as failed. A handle that is
// no file at all is a failed call, and is traced.
TEST_F(LoadModelTest, AHeaderCutShortIsNoFailedCallButABadHandleIs) {
  BuildSmallModel();
  const std::string good = SaveBytes();
  const std::string path = scratch.File("cut.kxm");
  const size_t table = good.find('\0', kHeaderLineSize) + 1 + 4;
  for (size_t length : {(size_t)0, (size_t)5, (size_t)kHeaderLineSize, table - 2}) {
    WriteWholeFile(path, good.substr(0, length));
    HFILE h = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_NE(HFILE_ERROR, h);
    long before = SysFailureCount();
    int32_t offset = -5, length32 = -5;
    EXPECT_EQ(0, ReadModelHeader((int32_t)h, 0, &offset, &length32)) << length;
    EXPECT_EQ(0, PatchModelHeader((int32_t)h, 0, 1, 2)) << length;
    EXPECT_EQ(before, SysFailureCount()) << "cut at " << length << ": " << LastSysFailure();
    _lclose(h);
    EXPECT_EQ(good.substr(0, length), ReadWholeFile(path)) << "the cut file is left as it was";
  }
  long before = SysFailureCount();
  EXPECT_EQ(0, ReadModelHeader(0x7FFF0, 0, nullptr, nullptr));
  EXPECT_EQ(before + 1, SysFailureCount());
  EXPECT_NE(std::string(LastSysFailure()).find("_llseek"), std::string::npos) << LastSysFailure();
}

TEST_F(LoadModelTest, A104ByteBlockIsReadAsStoredOrWidenedFromItsOld102Bytes) {
  std::string stored(104, 0), old(102, 0);
  for (int i = 0; i < 104; ++i) stored[i] = (char)(i + 1);
  for (int i = 0; i < 99; ++i) old[i] = (char)(i + 1);
  old[99] = 5;
  old[100] = 6;
  old[101] = 7;
  struct Case {
    int version;
    std::string bytes;
    std::string block;
  };
  std::string widened = old.substr(0, 99) + std::string("\x05\0\x06\0\x07", 5);
  const Case cases[] = {{8, stored, stored}, {14, stored, stored}, {7, old, widened},
                        {1, old, widened}};
  for (const Case& c : cases) {
    ModelFileScratch file;
    file.BeginRead(c.bytes + "tail");
    int32_t saved = EnvVersion;
    SetEnvVersion(c.version);
    char block[104];
    memset(block, 0x55, sizeof block);
    EXPECT_EQ(1, ReadBlock104(block)) << c.version;
    SetEnvVersion(saved);
    EXPECT_EQ(c.block, std::string(block, 104)) << c.version;
    EXPECT_EQ(4, file.Left()) << c.version << ": the block's bytes only";
  }
}

}  // namespace

namespace {

// Loaded polygons that no plane fits, or that carry what only another kind of polygon keeps,
// end on a plane that lists them, and the model passes the structure check; a plane record
// whose normal is not of unit length refuses the file.
TEST_F(LoadModelTest, EveryLoadedPolygonHasAPlaneThatListsItAndTheModelPassesTheCheck) {
  struct Case {
    const char* what;
    void (*build)();
    bool hyper;  // the polygon ends on the HyperPlane
  };
  const Case cases[] = {
      {"a constructor whose outline is not planar",
       [] { MakeCnstrOfPoly(MakePoly({{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}})); }, true},
      {"a face marked as an animation path in the tree",
       [] {
         POLY* face = Square(1);
         face->drawFlags |= kDrawAnimPath;
         Elem(NewSlab(), Elem(NewFloor(), Elem(NewBuild(), &ModelHead)), face);
       },
       false},
  };
  for (const Case& c : cases) {
    NewModel();
    c.build();
    std::string bytes = SaveBytes();
    NewModel();
    GoOnBoxes boxes;
    ASSERT_EQ(1, Load(bytes)) << c.what << ": " << boxes.last;
    POLY* p = nullptr;
    for (Node* n = CnstrHead.child ? CnstrHead.child : ModelHead.child; n && !p;) {
      POLY** chain = PolyChainOf(n);
      if (chain && *chain) p = *chain;
      n = n->child;
    }
    ASSERT_NE(nullptr, p) << c.what;
    ASSERT_NE(nullptr, p->plane) << c.what;
    EXPECT_NE(nullptr, FindLink(p->plane->members, p)) << c.what;
    EXPECT_EQ(c.hyper, p->plane == HyperPlane) << c.what;
    EXPECT_FALSE(p->drawFlags & kDrawAnimPath) << c.what;
    SetPtrProbing(1);
    CheckModel();
    SetPtrProbing(0);
    EXPECT_EQ(0, MemErrorCount) << c.what;
  }
  // a plane record whose normal has length 2
  NewModel();
  BuildSmallModel();
  std::string bytes = SaveBytes();
  size_t plane = bytes.find("#PLANE") + 6;
  for (int k = 0; k < 4; ++k) {
    double v;
    memcpy(&v, &bytes[plane + 1 + 8 * k], 8);
    v *= 2;
    memcpy(&bytes[plane + 1 + 8 * k], &v, 8);
  }
  NewModel();
  GoOnBoxes boxes;
  EXPECT_EQ(0, Load(bytes));
  EXPECT_GT(boxes.count, 0);
}

}  // namespace
