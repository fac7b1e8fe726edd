// Shared set-up of the tests of the vertex and plane section readers: their texts with file
// tracing, and a fixture that makes given bytes the current model file of a load of a version
// with its header counts, over the model file tests' lower fixture (the readers' own tests) or
// the fixture of whole programs (the tests that look at the tools' named planes too).
#pragma once

#include "tests/modelfile/file_bytes.h"
#include "tests/modelfile/lower_file_env.h"

#include <string.h>

#include <string>

namespace read_sections_test {

using model_file_test::Bytes;

inline std::string Source() {
  std::string s = model_file_test::StringSource();
  for (int n : {9114, 9115, 9310}) s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  return s;
}

class Env : public StringFileEnvironment {
 public:
  Env() : StringFileEnvironment(Source()) {}
  void SetUp() override {
    StringFileEnvironment::SetUp();
    SetFileTrace(1);
  }
};

template <class FileFixture, void (*Reset)()>
class ReadSectionsOn : public FileFixture {
 protected:
  // The special planes and named planes of a cleared model: none, with a plane hash.
  static void ClearedModel() {
    Reset();
    ASSERT_EQ(1, InitPlaneHash(&PlaneHash, kPlaneHashBuckets, kPlaneHashLow, kPlaneHashHigh));
  }
  void TearDown() override {
    CloseFile();
    LoadMode = kLoadModeModel;
    memset(LoadCounts, 0, sizeof LoadCounts);
    FileFixture::TearDown();
  }
  // Makes the bytes the current model file of a load of the version with the counts, and
  // prepares the nodes.
  void Load(const Bytes& bytes, int version, int32_t points, int32_t planes,
            int32_t polygons = 0) {
    CloseFile();
    WriteWholeFile(scratch.File("m.kxm"), bytes.b);
    SetModelFile(OpenModelFileHandle(scratch.File("m.kxm").c_str()));
    ClearModelFileErrors();
    LoadVersion = version;
    memset(LoadCounts, 0, sizeof LoadCounts);
    LoadCounts[kCountVrtx] = points;
    LoadCounts[kCountPlane] = planes;
    LoadCounts[kCountPoly] = polygons;
    // Counts damaged on purpose are refused before anything is allocated; the readers then
    // find no nodes and refuse as well.
    if (points <= 1000 && planes <= 1000) {
      ASSERT_EQ(1, PreparePointers());
    }
  }
  void CloseFile() {
    if (GetModelFile() != HFILE_ERROR) CloseModelFileHandle(GetModelFile());
    SetModelFile(HFILE_ERROR);
  }
  VRTX* Point(int i) { return (VRTX*)IndexTables[kCountVrtx].nodes[i]; }
  PLANE* PlaneAt(int i) { return (PLANE*)IndexTables[kCountPlane].nodes[i]; }
  ScratchFolder scratch;
};

// The message a damaged section gives: caption 9008 with the text.
inline void ExpectDamaged(const BoxRecorder& boxes, const char* text) {
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9008", boxes.boxes[0].caption);
  EXPECT_EQ(text, boxes.boxes[0].text);
}

}  // namespace read_sections_test
