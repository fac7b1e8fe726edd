// The end of a scenario that gathers its report in one text: the model check's box count (with
// the boxes' texts below it) and the boxes shown are added, the report is given, and the
// program closes without asking to save.
#pragma once

#include "tests/e2e/e2e_driver.h"

#include <string>

namespace e2e {

inline void ReportWithChecksAndClose(std::string out) {
  std::string checkTexts;
  out += "model check boxes " + std::to_string(ModelCheckBoxes(&checkTexts)) + "\n" + checkTexts;
  out += "boxes " + TakeBoxNotes();
  ChildReport(out);
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// The same for a scenario that reports line by line: the model check's box count, the boxes
// shown, then the program closes without asking to save.
inline void ReportChecksAndClose() {
  ChildReport("model check boxes " + std::to_string(ModelCheckBoxes()));
  ChildReport("boxes " + TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

}  // namespace e2e
