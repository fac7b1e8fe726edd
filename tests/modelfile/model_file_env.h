// Shared set-up of the model file tests: the model tests' string file with the texts of the
// model file messages added, a fixture with an empty model (special planes, plane hash) in
// the binary save mode, and small builders for elements and polygons on planes.
#pragma once

#include "modelfile/modelfile.h"
#include "shell/shell.h"
#include "tests/model/model_test_env.h"

#include <string.h>

#include <string>

namespace model_file_test {

inline std::string StringSource() {
  std::string s = model_test::StringSource();
  const int numbers[] = {9003, 9004, 9005, 9008, 9009, 9016, 9087, 9295, 9296, 9297, 9298,
                         9299, 9300, 9301, 9302, 9303, 9304, 9305, 9306, 9307, 9309};
  // only the numbers the model tests' source does not give already
  for (int n : numbers)
    model_test::AddPlaceholderText(&s, n);
  return s;
}

class Environment : public StringFileEnvironment {
 public:
  Environment() : StringFileEnvironment(StringSource()) {}
};

class ModelFileTest : public model_test::ModelTest {
 protected:
  void SetUp() override {
    model_test::ModelTest::SetUp();
    ResetModelGlobals();
    SaveMode = kSaveModeBinary;
    ClearModelFileErrors();
    SaveTraceOn = 0;
    SaveTraceName[0] = 0;
    TakeTraceText();
  }
  void TearDown() override {
    FreeIndexTables();
    SaveMode = kSaveModeBinary;
    LoadVersion = kSaveVersion;
    model_test::ModelTest::TearDown();
  }
};

// A polygon through the points on the plane of the equation (found or made).
inline POLY* PolyOn(std::initializer_list<Vec3> points, PlaneEq eq) {
  POLY* p = model_test::MakePoly(points);
  InsertToPlane(p, FindPlane(&eq, nullptr), 0);
  return p;
}

// A polygon on the plane z = height: a square of side 1 (or a two-point line).
inline POLY* Square(double height) {
  return PolyOn({{0, 0, height}, {1, 0, height}, {1, 1, height}, {0, 1, height}},
                {0, 0, 1, -height});
}
inline POLY* Line(double height) {
  return PolyOn({{0, 0, height}, {1, 0, height}}, {0, 0, 1, -height});
}

// An element of the kind with the polygon chain, linked under the father.
template <class T>
inline T* Elem(T* element, Node* father, POLY* chain = nullptr) {
  if (chain) AdoptPolys(element, chain);
  if (father) LinkChild(father, element);
  return element;
}

inline int32_t Count(int type) { return (int32_t)IndexTables[type].count; }
// Whether the table holds the node (searched without the reports of IndexFromAddr).
inline bool InTable(int type, const void* node) {
  for (uint32_t i = 0; i < IndexTables[type].count; ++i)
    if (IndexTables[type].nodes[i] == node) return true;
  return false;
}

// The model file tests' texts with those of the load messages added.
inline std::string LoadStringSource() {
  std::string s = StringSource();
  for (int n = 9080; n <= 9117; ++n) model_test::AddPlaceholderText(&s, n);
  for (int n : {9126, 9128, 9148, 9420, 9421}) model_test::AddPlaceholderText(&s, n);
  return s;
}

class LoadTestEnvironment : public StringFileEnvironment {
 public:
  LoadTestEnvironment() : StringFileEnvironment(LoadStringSource()) {}
};

// LoadModel on the bytes written into the scratch file "in.kxm"; its result. The file is
// closed and no model file is current afterwards.
inline int LoadModelBytes(const ScratchFolder& scratch, const std::string& bytes) {
  WriteWholeFile(scratch.File("in.kxm"), bytes);
  int32_t file = OpenModelFileHandle(scratch.File("in.kxm").c_str());
  EXPECT_NE(-1, file);
  int ok = LoadModel(file);
  CloseModelFileHandle(file);
  SetModelFile(-1);
  return ok;
}

// Whole model files: the binary file (in a scratch folder) and the text dump of the model in
// force, and a load of given bytes through LoadModel.
struct ModelFiles {
  ScratchFolder scratch;
  std::string SaveBytes(int parts = kPartModel) {
    SaveMode = kSaveModeBinary;
    int32_t file = CreateModelFileHandle(scratch.File("m.kxm").c_str());
    EXPECT_NE(-1, file);
    EXPECT_TRUE(SaveModel(file, parts));
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ReadWholeFile(scratch.File("m.kxm"));
  }
  // the text dump is written into the model file in memory
  std::string Dump(int parts = kPartModel) {
    SaveMode = kSaveModeText;
    EXPECT_TRUE(SaveModel(MemoryModelFile(1), parts));
    SetModelFile(-1);
    SaveMode = kSaveModeBinary;
    const char* bytes = nullptr;
    uint32_t n = MemoryModelFileBytes(&bytes);
    return std::string(bytes ? bytes : "", n);
  }
  int Load(const std::string& bytes) { return LoadModelBytes(scratch, bytes); }
};

// Loads of whole files: every layer shown before each test, whichever test ran before, and
// an empty model in load mode afterwards.
class LoadedFileTest : public ModelFileTest, public ModelFiles {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    ResetLayers();
  }
  void TearDown() override {
    NewModel();
    ModelNote[0] = 0;
    ResetLayers();
    LoadMode = kLoadModeModel;
    ModelFileTest::TearDown();
  }
};

// A building with a floor, a slab, a wall whose face has a hole, a roof on a named plane, a
// constructor line and an active wall; the current building, floor, slab and plane set.
inline void BuildSmallModel() {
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

}  // namespace model_file_test
