// Loading a model file: a saved model comes back the same (its whole text dump compared before
// and after), damaged headers are refused with their messages before the model is touched, and
// a file damaged behind its header leaves an empty model rather than part of the file.
#include "tests/modelfile/model_file_env.h"

#include "shell/shell.h"

#include <string.h>

using namespace model_test;
using namespace model_file_test;

namespace {

// The model file tests' texts with those of the load messages added.
std::string LoadStringSource() {
  std::string s = model_file_test::StringSource();
  for (int n = 9080; n <= 9117; ++n)
    if (s.find("\n" + std::to_string(n) + " ") == std::string::npos)
      s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  if (s.find("\n9148 ") == std::string::npos) s += "9148 \"m9148\"\n";
  return s;
}

class LoadEnvironment : public StringFileEnvironment {
 public:
  LoadEnvironment() : StringFileEnvironment(LoadStringSource()) {}
};

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new LoadEnvironment);

class LoadModelTest : public ModelFileTest {
 protected:
  void TearDown() override {
    ModelNote[0] = 0;
    ResetLayers();
    LoadMode = kLoadModeModel;
    ModelFileTest::TearDown();
  }
  // The binary file of the current model.
  std::string SaveBytes() {
    SaveMode = kSaveModeBinary;
    int32_t file = CreateModelFileHandle(scratch.File("m.kxm").c_str());
    EXPECT_NE(-1, file);
    EXPECT_TRUE(SaveModel(file, kPartModel));
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ReadWholeFile(scratch.File("m.kxm"));
  }
  // The whole text dump of the current model.
  std::string Dump() {
    SaveMode = kSaveModeText;
    int32_t file = CreateModelFileHandle(scratch.File("m.trc").c_str());
    EXPECT_TRUE(SaveModel(file, kPartModel));
    CloseModelFileHandle(file);
    SetModelFile(-1);
    SaveMode = kSaveModeBinary;
    return ReadWholeFile(scratch.File("m.trc"));
  }
  int Load(const std::string& bytes) {
    WriteWholeFile(scratch.File("in.kxm"), bytes);
    int32_t file = OpenModelFileHandle(scratch.File("in.kxm").c_str());
    EXPECT_NE(-1, file);
    int ok = LoadModel(file);
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ok;
  }
  // A building with a floor, a slab, a wall whose face has a hole, a constructor line, a
  // polygon on a named plane and coloured polygons on their own layer.
  void BuildSmallModel() {
    strcpy(ModelNote, "small model");
    BUILD* building = Elem(NewBuild(), &ModelHead);
    building->floorHeight = 3.25;
    FLOOR* floor = Elem(NewFloor(), building);
    floor->number = 1;
    floor->baseLevel = 0.5;
    POLY* slabFace = Square(0);
    slabFace->shade = 7;
    SLAB* slab = Elem(NewSlab(), floor, slabFace);
    slab->thickness = 0.25;
    floor->curSlab = slab;
    building->current = floor;
    POLY* face = PolyOn({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, {0, 1, 0, 0});
    POLY* hole = PolyOn({{1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}}, {0, 1, 0, 0});
    hole->attr |= kPolyHole;
    AdoptPolys(face, hole);
    face->shade = 12;
    WALL* wall = Elem(NewWall(), slab, face);
    wall->thickness = 0.3;
    wall->attr = 4;
    PlaneEq deck = {0, 0, 1, -2.5};
    PLANE* named = FindPlane(&deck, nullptr);
    AddPlaneName(named, "Deck");
    Elem(NewRoof(), slab, Square(2.5));
    Elem(NewCnstr(), &CnstrHead, Line(4));
    CurBuild = building;
    CurFloor = floor;
    CurSlab = slab;
    CurPlane = named;
    wall->state |= 0x08;
    ActiveHead = NewLink();
    ActiveHead->item = wall;
  }
  ScratchFolder scratch;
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
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes));
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].caption << ": " << boxes.boxes[0].text;
  EXPECT_STREQ("small model", ModelNote);
  EXPECT_STREQ("Walls", LayerTable[4].name) << "the layer table is the file's";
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

TEST_F(LoadModelTest, AMergeIsRefusedIntoAModelWithElementsAndIsALoadIntoAnEmptyOne) {
  BuildSmallModel();
  const std::string file = SaveBytes();
  const std::string before = Dump();
  {
    LoadMode = kLoadModeMerge;
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(file));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(GetStringText(9080), boxes.boxes[0].caption);
    EXPECT_EQ(before, Dump()) << "the model is not replaced";
  }
  NewModel();
  ModelNote[0] = 0;
  LoadMode = kLoadModeMerge;
  BoxRecorder boxes;
  EXPECT_EQ(1, Load(file));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(kLoadModeModel, LoadMode);
  EXPECT_EQ(before, Dump());
}

TEST_F(LoadModelTest, ADamagedSectionLeavesAnEmptyModel) {
  BuildSmallModel();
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
  };
  for (const Case& c : cases) {
    BuildSmallModel();
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(c.file)) << c.what;
    EXPECT_FALSE(boxes.boxes.empty()) << c.what;
    EXPECT_EQ(nullptr, ModelHead.child) << c.what;
    EXPECT_EQ(nullptr, CnstrHead.child) << c.what;
    EXPECT_EQ(0, ModelNote[0]) << c.what;
    EXPECT_NE(nullptr, BasePlane) << c.what;
    // an empty model saves like a new one
    int32_t file = CreateModelFileHandle(scratch.File("e.kxm").c_str());
    EXPECT_TRUE(SaveModel(file, kPartModel)) << c.what;
    CloseModelFileHandle(file);
    SetModelFile(-1);
  }
}

}  // namespace
