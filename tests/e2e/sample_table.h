// The sample library beside the program and the choice of its table in the Select Library
// Element dialog (Load Library Object), by its first letter and Enter, as a user makes it.
#pragma once

#include "tests/e2e/dialog_typing.h"
#include "tests/e2e/e2e_driver.h"

#include <string>

#include "objects/library_file.h"
#include "objects/objects.h"

namespace e2e {

inline std::string SampleLibrary() {
  std::string path = std::string(KX_PROGRAM_DIR) + "\\lib\\Sample.lib";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

inline void ChooseSampleTable() {
  lstrcpynA(LibSelection.library, SampleLibrary().c_str(), sizeof LibSelection.library);
  BringFrameForward();
  static char first[] = "t";
  HANDLE typing = CreateThread(nullptr, 0, TypeIntoTheDialog, first, 0, nullptr);
  const int kMenuLoadLibraryObject = 103;
  Command(kMenuLoadLibraryObject);
  if (typing) {
    WaitForSingleObject(typing, 10000);
    CloseHandle(typing);
  }
  SettleInput();
}

}  // namespace e2e
