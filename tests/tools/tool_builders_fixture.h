// Set-up shared by the tests of the building tools (floors, Brick): the builders' test model
// with the tools' texts and undo recording switched on for one test.
#pragma once

#include "tests/model/builders_test_env.h"

#include <initializer_list>
#include <string>

namespace tool_builders_test {

// The undo hooks the program starts with (the model tests switch recording off).
inline const UndoRecordingHooks kRecordingHooks = UndoHooks;

// The builders' texts, with placeholders for the numbers a tool shows besides.
inline std::string StringsWith(std::initializer_list<int> numbers) {
  std::string s = builders_test::StringSource();
  for (int n : numbers) model_test::AddPlaceholderText(&s, n);
  return s;
}

class ToolBuildersTest : public builders_test::BuildersTest {
 protected:
  // Undo records from now on, up to 16 steps.
  void Record() {
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    UndoHooks = kRecordingHooks;
  }
};

}  // namespace tool_builders_test
