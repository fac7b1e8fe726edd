// A drawing read back through the DXF library's reader for the tests: its format level (0 when
// it was refused), its faces and its line count, the library's blocks given back at once.
#pragma once

#include "exchange/dxf/library/dxf_library.h"

#include <string>
#include <vector>

namespace dxf_test {

struct DrawingRead {
  int32_t level = 0;
  std::vector<DxfFaceRecord> faces;
  int32_t lineCount = 0;
};

inline DrawingRead ReadDrawingBack(const std::string& path) {
  DrawingRead r;
  DxfHeaderBlock header;
  int32_t faceCount = 0;
  DxfLineRecord* lines = nullptr;
  DxfFaceRecord* faces = nullptr;
  DxfSurfaceName* names = nullptr;
  DxfColourEntry* colours = nullptr;
  DxfIdeatorParams(nullptr, 0);
  r.level = DxfReadIdeator(path.c_str(), 0, &header, &r.lineCount, &lines, &faceCount, &faces,
                           &names, &colours);
  if (r.level) r.faces.assign(faces, faces + faceCount);
  DxfReadIdeatorEnd();
  return r;
}

}  // namespace dxf_test
