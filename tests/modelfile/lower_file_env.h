// Shared set-up of the model file tests that need nothing above the model files (they run in
// the lower layers' link test too): the model tests' string file with the texts of the model
// file messages added, a fixture with an empty model (special planes, plane hash) in the
// binary save mode, small builders for elements and polygons on planes, and whole files
// saved and loaded through scratch files.
#pragma once

#include "modelfile/modelfile.h"
#include "tests/model/store_test_env.h"

#include <string.h>

#include <map>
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

// The names of planes while no higher subsystem keeps them (the lower layers' link test): the
// model files name planes only through their two plane-name hooks, so a test without the
// tools' list of named planes keeps the names here for its run; where the hooks are filled
// (a test program of the whole library) it leaves them alone.
class PlaneNameKeeper {
 public:
  PlaneNameKeeper() : own(!ModelFileHooks.planeNameOf && !ModelFileHooks.addPlaneName) {
    if (!own) return;
    Names().clear();
    ModelFileHooks.planeNameOf = [](const PLANE* plane) -> const char* {
      auto it = Names().find(plane);
      return it == Names().end() ? nullptr : it->second.c_str();
    };
    ModelFileHooks.addPlaneName = [](PLANE* plane, const char* name) {
      Names()[plane] = name;
      return 1;
    };
  }
  ~PlaneNameKeeper() {
    if (!own) return;
    ModelFileHooks.planeNameOf = nullptr;
    ModelFileHooks.addPlaneName = nullptr;
    Names().clear();
  }
  PlaneNameKeeper(const PlaneNameKeeper&) = delete;
  PlaneNameKeeper& operator=(const PlaneNameKeeper&) = delete;

 private:
  static std::map<const PLANE*, std::string>& Names() {
    static std::map<const PLANE*, std::string> names;
    return names;
  }
  bool own;
};

// The model file tests' set-up over a model test fixture: the model store's own
// (store_test::ModelTest, the lower layers' hooks empty: LowerFileTest) or that of the
// subsystems above it (model_test::ModelTest, the program's hooks filled: ModelFileTest in
// model_file_env.h).
template <class ModelFixture>
class FileTestOn : public ModelFixture {
 protected:
  PlaneNameKeeper planeNames;
  void SetUp() override {
    ModelFixture::SetUp();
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
    ModelFixture::TearDown();
  }
};

class LowerFileTest : public FileTestOn<store_test::ModelTest> {};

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

}  // namespace model_file_test
