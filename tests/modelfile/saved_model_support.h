// Helpers shared by the tests that save the model and load it back through files in a scratch
// folder: the bytes SaveModel writes, the result of LoadModel on given bytes, and polygons
// handed on as the nodes an element is written from.
#pragma once

#include "tests/modelfile/model_file_env.h"

#include <string>
#include <vector>

namespace saved_model_test {

// The parts of the model saved into the scratch file name in the save mode in force; the
// file's bytes. The file is closed and no model file is current afterwards.
inline std::string SavedModelBytes(const ScratchFolder& scratch, int parts,
                                   const char* name = "m.kxm") {
  int32_t file = CreateModelFileHandle(scratch.File(name).c_str());
  EXPECT_NE(-1, file);
  EXPECT_TRUE(SaveModel(file, parts));
  CloseModelFileHandle(file);
  SetModelFile(-1);
  return ReadWholeFile(scratch.File(name));
}

inline std::vector<Node*> Nodes(const std::vector<POLY*>& polys) {
  return std::vector<Node*>(polys.begin(), polys.end());
}

}  // namespace saved_model_test
