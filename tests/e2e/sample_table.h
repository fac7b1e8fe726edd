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

// The middle of the top face of an object (the highest of its own faces), a point over it.
inline Vec3 TopMiddle(OBJCT* o) {
  POLY* top = nullptr;
  for (Node* p = o->chain; p; p = NextSibling(p)) {
    POLY* poly = static_cast<POLY*>(p);
    if (!top || poly->boxMax.z > top->boxMax.z ||
        (poly->boxMax.z == top->boxMax.z && poly->boxMin.z > top->boxMin.z))
      top = poly;
  }
  if (!top) return Vec3{0, 0, 0};
  return Vec3{(top->boxMin.x + top->boxMax.x) / 2, (top->boxMin.y + top->boxMax.y) / 2,
              top->boxMax.z};
}

}  // namespace e2e
