// A drawing read back through the DXF library's reader for the tests: its format level (0 when
// it was refused), its faces and its line count, the library's blocks given back at once; or
// everything a read returned, held until the reader object goes.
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

// What one read returned, held by the library until the destructor releases it.
struct Read {
  int32_t level = 0, lineCount = 0, faceCount = 0, surfaceCount = -1, colourCount = -1;
  DxfLineRecord* lines = nullptr;
  DxfFaceRecord* faces = nullptr;
  DxfSurfaceName* surfaces = nullptr;
  DxfColourEntry* colours = nullptr;
  DxfHeaderBlock header = {};
  explicit Read(const std::string& path) {
    DxfIdeatorParams(nullptr, 0);
    level = DxfReadIdeator(path.c_str(), 0, &header, &lineCount, &lines, &faceCount, &faces,
                           &surfaces, &colours);
    DxfReadTableCounts(&surfaceCount, &colourCount);
  }
  // Copies what the read returned (the library releases it with the next read).
  std::vector<DxfFaceRecord> Faces() const { return {faces, faces + faceCount}; }
  std::vector<DxfLineRecord> Lines() const { return {lines, lines + lineCount}; }
  int Number(int material) const { return colours[material].number; }
  ~Read() { DxfReadIdeatorEnd(); }
};

// The faces and lines of a read with the colour number of each, faces first (-1 for a face of a
// surface); level 0 and nothing else when the drawing was refused.
struct Records {
  int32_t level = 0;
  std::vector<DxfFaceRecord> faces;
  std::vector<DxfLineRecord> lines;
  std::vector<int> numbers;
};

inline Records ReadRecords(const std::string& path) {
  Read r(path);
  Records out;
  out.level = r.level;
  if (!r.level) return out;
  out.faces = r.Faces();
  out.lines = r.Lines();
  for (auto& f : out.faces)
    out.numbers.push_back(f.material < kDxfSurfaceMaterial ? r.Number(f.material) : -1);
  for (auto& l : out.lines) out.numbers.push_back(r.Number(l.material));
  return out;
}

}  // namespace dxf_test
