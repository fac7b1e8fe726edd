// What the Plotrik tests share: the text fixtures of tests/exchange/data/plotrik, and a model
// test that reads a text as a Plotrik file (written into a scratch folder that is also the
// Plotrik library folder), its library questions answered No unless the test answers them.
#pragma once

#include "core/options.h"
#include "exchange/plotrik/plotrik.h"
#include "model/model.h"
#include "tests/model/model_test_env.h"

#include <fstream>
#include <sstream>
#include <string>

namespace plotrik_test {

inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KX_TEST_DATA_DIR) + "/exchange/data/plotrik/" + name,
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PlotrikFileTest : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    PKPreferMsgWarning.Set(false);
    PKSolveSelfIntersection.Set(false);
    PKDivideAlongArc.Set(false);
    PlotrikPath.Set(scratch.path.c_str());
  }
  // Reads the text as a Plotrik file: the reader's answer.
  int Read(const std::string& text, int insert = 0) {
    std::string name = scratch.File("model.pkm");
    WriteWholeFile(name, text);
    int32_t file = (int32_t)_lopen(name.c_str(), OF_READ);
    EXPECT_NE(HFILE_ERROR, file);
    int result = LoadPlotrik(file, insert, name.c_str());
    _lclose((HFILE)file);
    return result;
  }
  ScratchFolder scratch;
  // the library questions of named pieces answered No (a test answers them itself with a
  // recorder of its own, kept for the whole test)
  GoOnBoxes goOn;
};

}  // namespace plotrik_test
