// Shared set-up of the model file tests: the model tests' string file with the texts of the
// model file messages added, a fixture with an empty model (special planes, plane hash) in
// the binary save mode, and small builders for elements and polygons on planes.
#pragma once

#include "modelfile/modelfile.h"
#include "tests/model/model_test_env.h"

#include <string>

namespace model_file_test {

inline std::string StringSource() {
  std::string s = model_test::StringSource();
  const int numbers[] = {9003, 9004, 9005, 9008, 9009, 9016, 9087, 9295, 9296, 9297, 9298,
                         9299, 9300, 9301, 9302, 9303, 9304, 9305, 9306, 9307, 9309};
  // only the numbers the model tests' source does not give already
  for (int n : numbers)
    if (s.find("\n" + std::to_string(n) + " ") == std::string::npos)
      s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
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

}  // namespace model_file_test
