// The bytes of the view state block of old model files (before version 5), which the display
// reads, for the tests of those files.
#pragma once

#include "shell/shell.h"
#include "tests/modelfile/file_bytes.h"

#include <string>

namespace model_file_test {

// The 193-byte view state block of files before version 5. Versions 2 to 4: the view record,
// the sun direction, the base-grid switch, the switch bits and 8 unused bytes.
inline std::string ViewStateBytes(const ViewRecord& view, Vec3 sun, int32_t baseGrid,
                                  uint8_t switches) {
  ViewRecordFile file;
  PackViewRecord(&file, &view);
  Bytes b;
  b.Raw(file).V3(sun).I32(baseGrid).U8(switches).Text(std::string(8, '\x55'));
  return b.b;
}
// Version 1: 5 unused bytes, eye, target, up, near plane, field of view, near and far
// distances, the sun direction, the base-grid switch and 32 unused bytes.
inline std::string OldViewStateBytes(const ViewRecord& view, Vec3 sun, int32_t baseGrid) {
  Bytes b;
  b.Text(std::string(5, '\x55')).V3(view.eye).V3(view.target).V3(view.up).V3(view.nearNormal);
  b.F64(view.nearConstant).F64(view.fieldOfView).F64(view.nearDistance).F64(view.farDistance);
  b.V3(sun).I32(baseGrid).Text(std::string(32, '\x55'));
  return b.b;
}

}  // namespace model_file_test
