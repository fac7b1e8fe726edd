// Instance parameters: the block read back from a file with its flags made plain and its
// colour runs, damaged colour counts refused, copies owning their own runs, colours applied
// and recorded as runs in walk order, and the placement values recomputed from the matrix.
#include "tests/modelfile/lib_elem_env.h"

#include <string.h>

#include "colour/colour.h"

using namespace model_test;
using namespace model_file_test;
using namespace lib_elem_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new lib_elem_test::Environment);

class InstParamsTest : public LibElemTest {
 protected:
  // The bytes of SaveInstParams for an object whose block has the given version and flags and
  // colour runs.
  std::string SavedBlock(uint8_t version, uint8_t flags, std::vector<InstColor> runs) {
    OBJCT* o = NewObject();
    o->params = (InstParams*)Allocate(sizeof(InstParams));
    memset(o->params, 0, sizeof(InstParams));
    o->params->version = version;
    o->params->flags = flags;
    o->params->key = 42;
    o->params->rotz = 30;
    o->params->scale = Vec3{1, 2, 3};
    if (!runs.empty()) {
      o->params->colours = (InstColor*)Allocate(runs.size() * sizeof(InstColor));
      memcpy(o->params->colours, runs.data(), runs.size() * sizeof(InstColor));
      o->params->colourCount = (int32_t)runs.size();
    }
    std::string path = scratch.File("p.bin");
    int32_t file = CreateModelFileHandle(path.c_str());
    SetModelFile(file);
    SaveInstParams(o);
    CloseModelFileHandle(file);
    SetModelFile(-1);
    FreeObject(o);
    return ReadWholeFile(path);
  }
  // LoadInstParams over the bytes into a new object (freed by the fixture's model).
  int LoadBlock(const std::string& bytes, OBJCT* o, int version = kSaveVersion) {
    std::string path = scratch.File("q.bin");
    WriteWholeFile(path, bytes);
    int32_t file = OpenModelFileHandle(path.c_str());
    SetModelFile(file);
    int ok = LoadInstParams(o, version);
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ok;
  }
};

TEST_F(InstParamsTest, ABlockReadsBackWithPlainFlagsAndItsRuns) {
  struct Case {
    uint8_t version, flags, expected;
  };
  const Case cases[] = {{0, 0x1A, 0x01}, {1, 0x00, 0x01}, {2, 0x1A, 0x0B}, {2, 0x10, 0x01}};
  for (const Case& c : cases) {
    std::string bytes = SavedBlock(c.version, c.flags, {{0, 7, 2, 3}, {5, 8, 1, 0}});
    ASSERT_EQ(292u + 2 * 6, bytes.size());
    OBJCT* o = NewObject();
    ASSERT_EQ(1, LoadBlock(bytes, o));
    ASSERT_NE(nullptr, o->params);
    EXPECT_EQ(c.expected, o->params->flags) << (int)c.version << " " << (int)c.flags;
    EXPECT_EQ(42, o->params->key);
    EXPECT_EQ(30.0, o->params->rotz);
    EXPECT_EQ(2.0, o->params->scale.y);
    EXPECT_EQ(nullptr, o->params->changes);
    ASSERT_EQ(2, o->params->colourCount);
    EXPECT_EQ(5, o->params->colours[1].polyind);
    EXPECT_EQ(3, o->params->colours[0].repetition);
    FreeObject(o);
  }
  // before version 9 nothing is read and the block is zero
  OBJCT* old = NewObject();
  EXPECT_EQ(1, LoadBlock("", old, 8));
  ASSERT_NE(nullptr, old->params);
  EXPECT_EQ(0, old->params->key);
  FreeObject(old);
  EXPECT_EQ(0, LoadInstParams(nullptr, kSaveVersion));
}

TEST_F(InstParamsTest, DamagedColourCountsAreRefused) {
  std::string good = SavedBlock(2, 0, {{0, 7, 2, 3}});
  const int32_t counts[] = {-1, 2, kInstColorMax + 1};
  for (int32_t count : counts) {
    std::string bytes = good;
    memcpy(&bytes[20], &count, 4);
    OBJCT* o = NewObject();
    BoxRecorder boxes;
    EXPECT_EQ(0, LoadBlock(bytes, o)) << count;
    EXPECT_EQ(nullptr, o->params);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9114", boxes.boxes[0].text);
    FreeObject(o);
  }
  OBJCT* o = NewObject();
  BoxRecorder boxes;
  EXPECT_EQ(0, LoadBlock(good.substr(0, 100), o));  // a block cut short
  EXPECT_EQ(nullptr, o->params);
  FreeObject(o);
}

TEST_F(InstParamsTest, RunsAreRenumberedOnceThroughTheFilesColourTables) {
  // a colour block whose tables reach two shades beyond the running table and four wires, and
  // list no entry: every number inside them converts to 0
  int32_t running = ShadeCount();
  int16_t block[5] = {0, 0, 4, 0, (int16_t)(running + 2)};
  std::string path = scratch.File("c.bin");
  WriteWholeFile(path, std::string((const char*)block, sizeof block));
  int32_t file = OpenModelFileHandle(path.c_str());
  SetModelFile(file);
  ASSERT_EQ(1, LoadColors(kSaveVersion, 0));
  CloseModelFileHandle(file);
  SetModelFile(-1);
  InstParams p;
  memset(&p, 0, sizeof p);
  InstColor runs[3] = {{0, (uint16_t)(running + 1), 3, 0},   // beyond the running table: 0
                       {1, (uint16_t)(running + 5), 9, 0},   // beyond the file's: kept
                       {2, 0, 1, 0}};
  p.colours = runs;
  p.colourCount = 3;
  ConvInstColorIndices(&p);
  EXPECT_EQ(0, runs[0].shade);
  EXPECT_EQ(0, runs[0].wire);
  EXPECT_EQ(running + 5, runs[1].shade);
  EXPECT_EQ(9, runs[1].wire);
  EXPECT_EQ(kInstColorsConverted, p.flags & kInstColorsConverted);
  runs[0].shade = (uint16_t)(running + 1);
  ConvInstColorIndices(&p);  // converted already: unchanged
  EXPECT_EQ(running + 1, runs[0].shade);
  FreeColorConv();
}

TEST_F(InstParamsTest, CopiesOwnTheirRunsAndNoChangeList) {
  OBJCT* o = NewObject();
  ASSERT_EQ(1, LoadBlock(SavedBlock(2, 0, {{0, 7, 2, 3}}), o));
  InstParams* copy = CopyInstParams(o, 1);
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(o->params->colours, copy->colours);
  EXPECT_EQ(1, copy->colourCount);
  EXPECT_EQ(7, copy->colours[0].shade);
  EXPECT_EQ(42, copy->key);
  OBJCT* other = NewObject();
  other->params = copy;
  FreeObject(o);
  EXPECT_EQ(7, other->params->colours[0].shade);
  FreeObject(other);
  OBJCT* bare = NewObject();
  EXPECT_EQ(nullptr, CopyInstParams(bare, 2));
  FreeObject(bare);
}

TEST_F(InstParamsTest, ColoursAreRecordedAndAppliedInWalkOrder) {
  OBJCT* o = NewObject();
  POLY* a = Square(0);
  POLY* b = Square(1);
  POLY* c = Square(2);
  POLY* hole = Square(2);
  hole->attr |= kPolyHole;
  AdoptPolys(c, hole);
  a->shade = 4;
  b->shade = 4;
  c->shade = 4;
  hole->shade = 6;
  for (POLY* p : {a, b, c, hole}) p->drawFlags |= kDrawColourChanged;
  AdoptPolys(o, static_cast<POLY*>(Chain({a, b, c})));
  ASSERT_EQ(2, SaveInstColorChanges(o));
  EXPECT_EQ(0, o->params->colours[0].polyind);
  EXPECT_EQ(2, o->params->colours[0].repetition);
  EXPECT_EQ(3, o->params->colours[1].polyind);
  EXPECT_EQ(6, o->params->colours[1].shade);
  // recorded runs are kept; applying them colours the polygons again
  a->shade = b->shade = c->shade = hole->shade = 1;
  EXPECT_EQ(2, SaveInstColorChanges(o));
  ApplyInstParams(o);
  EXPECT_EQ(4, a->shade);
  EXPECT_EQ(4, c->shade);
  EXPECT_EQ(6, hole->shade);
  FreeObject(o);
}

TEST_F(InstParamsTest, PlacementValuesFollowTheMatrix) {
  OBJCT* o = NewObject();
  o->params = (InstParams*)Allocate(sizeof(InstParams));
  memset(o->params, 0, sizeof(InstParams));
  const ORIGO frame = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  o->params->origin = frame;
  o->params->liborigin = frame;
  o->params->twistangle = 1;
  UpdateInstParams(o);
  EXPECT_NEAR(0, o->params->rotz, 1e-9);
  EXPECT_NEAR(0, o->params->roty, 1e-9);
  EXPECT_NEAR(1, o->params->scale.x, 1e-12);
  EXPECT_NEAR(1, o->params->scale.y, 1e-12);
  EXPECT_NEAR(1, o->params->scale.z, 1e-12);
  EXPECT_EQ(0, o->params->twistangle);
  // a quarter turn about z, scaled by 2 and moved: rotz 90, scale 2, origin the move
  Matrix4 m = {{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {3, 4, 5, 1}}};
  o->params->origin = frame;
  o->matrix = m;
  UpdateInstParams(o);
  EXPECT_NEAR(90, o->params->rotz, 1e-9);
  EXPECT_NEAR(0, o->params->roty, 1e-9);
  EXPECT_NEAR(2, o->params->scale.x, 1e-12);
  EXPECT_NEAR(2, o->params->scale.z, 1e-12);
  EXPECT_EQ("(3.0000,4.0000,5.0000)", Pos(o->params->origin.origin));
  // an all-zero block stays as it is
  memset(o->params, 0, sizeof(InstParams));
  UpdateInstParams(o);
  EXPECT_EQ(0, o->params->scale.x);
  FreeObject(o);
}

}  // namespace

namespace {

// A placement changed through the undoable transform keeps the instance values in step, when
// recorded, undone and redone, and when recording is off.
TEST_F(InstParamsTest, TransformedInstancesKeepTheirPlacementValues) {
  const ORIGO frame = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const Matrix4 turn = {{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {3, 4, 5, 1}}};
  for (int recording : {1, 0}) {
    SCOPED_TRACE(recording ? "recorded" : "not recorded");
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetPtrProbing(0);
    Undo = UndoStateRecord{recording, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    OBJCT* o = NewObject();
    o->params = (InstParams*)Allocate(sizeof(InstParams));
    memset(o->params, 0, sizeof(InstParams));
    o->params->origin = frame;
    o->params->liborigin = frame;
    o->params->scale = Vec3{1, 1, 1};
    LinkChild(&ModelHead, o);
    PushObjectTransform(o, &turn);
    CloseUndoStep();
    EXPECT_NEAR(90, o->params->rotz, 1e-9);
    EXPECT_NEAR(2, o->params->scale.x, 1e-12);
    EXPECT_EQ("(3.0000,4.0000,5.0000)", Pos(o->params->origin.origin));
    if (!recording) continue;
    UndoStep();
    EXPECT_NEAR(0, o->params->rotz, 1e-9);
    EXPECT_NEAR(1, o->params->scale.x, 1e-12);
    EXPECT_EQ("(0.0000,0.0000,0.0000)", Pos(o->params->origin.origin));
    RedoStep();
    EXPECT_NEAR(90, o->params->rotz, 1e-9);
    EXPECT_NEAR(2, o->params->scale.z, 1e-12);
  }
  Undo.recording = 0;
}

}  // namespace
