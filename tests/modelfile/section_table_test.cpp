// The table of section handlers and the hooks the higher subsystems give the model files: in a
// test program, as in the program, every section has its handlers and every hook is filled;
// with one section's handlers missing no model file is written or read (the file would lose
// the section), and with them back the file is byte for byte the one written before; the same
// holds for the hooks of colour, objects, surfaces and terrain that the files' bytes need.
#include "tests/modelfile/model_file_env.h"

using namespace model_test;
using namespace model_file_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_file_test::Environment);

class SectionTable : public ModelFileTest {
 protected:
  std::string Save(bool* ok) {
    int32_t file = CreateModelFileHandle(scratch.File("m.kxm").c_str());
    EXPECT_NE(-1, file);
    *ok = SaveModel(file, kPartModel);
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ReadWholeFile(scratch.File("m.kxm"));
  }
  ScratchFolder scratch;
};

TEST_F(SectionTable, EverySectionHasItsHandlersAndEveryHookIsFilled) {
  EXPECT_EQ(nullptr, MissingModelFileHandler());
  for (int section = 0; section < kSectionCount; ++section) {
    const ModelFileSectionHandlers* h = ModelFileSectionOf(section);
    ASSERT_NE(nullptr, h) << section;
    EXPECT_NE(nullptr, h->name);
    EXPECT_TRUE(h->save && h->load && h->skip) << h->name;
  }
  EXPECT_NE(nullptr, ModelFilePolyData());
  const ModelFileHookTable& k = ModelFileHooks;
  EXPECT_TRUE(ModelHooks.beginBusy && ModelHooks.endBusy && ModelHooks.busyTick);
  EXPECT_TRUE(k.modelName && k.replaceExtension);
  EXPECT_TRUE(ModelHooks.depthAppend && ModelHooks.depthRemove && ModelHooks.depthClear &&
              ModelHooks.depthUnordered);
  EXPECT_TRUE(k.planeNameOf && k.addPlaneName);
  EXPECT_TRUE(GeometryHooks.updatePolyView && k.redrawAll && k.readOldViewState && k.layoutFolder &&
              k.animPairs && k.keepView && k.setCurrentPlane && k.pressPanelItem);
}

class MissingSection : public SectionTable, public ::testing::WithParamInterface<int> {};

TEST_P(MissingSection, NoFileIsWrittenOrReadAndTheSameBytesComeWithTheHandlersBack) {
  Elem(NewSlab(), &ModelHead, Square(1));
  bool ok = false;
  const std::string whole = Save(&ok);
  ASSERT_TRUE(ok);
  ASSERT_FALSE(whole.empty());

  const ModelFileSectionHandlers kept = *ModelFileSectionOf(GetParam());
  UnregisterModelFileSection(GetParam());
  EXPECT_STREQ(kept.name, MissingModelFileHandler());
  EXPECT_EQ(0, LoadModelBytes(scratch, whole));  // not read without the section
  EXPECT_EQ("", Save(&ok));
  EXPECT_FALSE(ok);

  RegisterModelFileSection(GetParam(), kept);
  EXPECT_EQ(nullptr, MissingModelFileHandler());
  EXPECT_EQ(whole, Save(&ok));
  EXPECT_TRUE(ok);
}

INSTANTIATE_TEST_SUITE_P(EverySection, MissingSection, ::testing::Range(0, (int)kSectionCount));

TEST_F(SectionTable, WithoutThePolygonDataHandlersNoFileIsWritten) {
  const ModelFilePolyDataHandlers kept = *ModelFilePolyData();
  RegisterModelFilePolyData(ModelFilePolyDataHandlers{});
  EXPECT_STREQ("exchange data of polygons", MissingModelFileHandler());
  bool ok = true;
  EXPECT_EQ("", Save(&ok));
  EXPECT_FALSE(ok);
  RegisterModelFilePolyData(kept);
  EXPECT_EQ(nullptr, MissingModelFileHandler());
}

// The entries of the subsystems of the model files' own layer that the files' bytes need: each
// one missing is named, no file is written or read, and with it back the bytes are the same.
struct SameLayerCase {
  const char* missing;
  void (*clear)(ModelFileHookTable* hooks);
};

const SameLayerCase kSameLayerCases[] = {
    {"colours and texture mappings", [](ModelFileHookTable* h) { h->saveColors = nullptr; }},
    {"colours and texture mappings",
     [](ModelFileHookTable* h) { h->readPolyTexMapping = nullptr; }},
    {"instance parameters and library state",
     [](ModelFileHookTable* h) { h->loadInstParams = nullptr; }},
    {"instance parameters and library state",
     [](ModelFileHookTable* h) { h->skipLibraryState = nullptr; }},
    {"surface data and curves", [](ModelFileHookTable* h) { h->saveSurfaceData = nullptr; }},
    {"surface data and curves", [](ModelFileHookTable* h) { h->loadPolyCurve = nullptr; }},
    {"terrain grids", [](ModelFileHookTable* h) { h->saveTerrainGrid = nullptr; }},
    {"terrain grids", [](ModelFileHookTable* h) { h->loadTerrainGrid = nullptr; }},
};

class MissingSameLayerHook : public SectionTable,
                             public ::testing::WithParamInterface<SameLayerCase> {};

TEST_P(MissingSameLayerHook, NoFileIsWrittenOrReadAndTheSameBytesComeWithTheHookBack) {
  Elem(NewSlab(), &ModelHead, Square(1));
  bool ok = false;
  const std::string whole = Save(&ok);
  ASSERT_TRUE(ok);

  const ModelFileHookTable kept = ModelFileHooks;
  GetParam().clear(&ModelFileHooks);
  EXPECT_STREQ(GetParam().missing, MissingModelFileHandler());
  EXPECT_EQ(0, LoadModelBytes(scratch, whole));
  EXPECT_EQ("", Save(&ok));
  EXPECT_FALSE(ok);

  ModelFileHooks = kept;
  EXPECT_EQ(nullptr, MissingModelFileHandler());
  EXPECT_EQ(whole, Save(&ok));
  EXPECT_TRUE(ok);
}

INSTANTIATE_TEST_SUITE_P(EveryGroup, MissingSameLayerHook, ::testing::ValuesIn(kSameLayerCases));

}  // namespace
