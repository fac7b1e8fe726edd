// The exchange formats beside the kxd writer and the Struktor import: DXF and DWG through the
// outside DXF library (dxf.dll, imported at load time), the sibling product's model files and
// VRML 97. The DXF reading and writing of the program and these formats are not part of this
// program yet: each call leaves a trace line and answers that nothing was written or read.
#include "exchange/exchange.h"

#include "core/core.h"
#include "exchange/dxf/library/dxf_library.h"

static int NotYet(const char* service, const char* name) {
  TraceToFile("%s('%s'): not part of this program yet\n", service, name ? name : "");
  return 0;
}

void DxfDialog(int save) {
  TraceToFile("DxfDialog(%d): the DXF library is not part of this program yet\n", save);
}

// Both hand the library the frame window first, as every read and write does.
int SaveDxf(const char* name) {
  DxfIdeatorParams(MainFrameWindow, 0);
  return NotYet("SaveDxf", name);
}

int LoadDxf(const char* name) {
  DxfIdeatorParams(MainFrameWindow, 0);
  return NotYet("LoadDxf", name);
}

int SavePlotrik(int32_t, int, const char* name) { return NotYet("SavePlotrik", name); }

int LoadPlotrik(int32_t, int, const char* name) { return NotYet("LoadPlotrik", name); }

int WriteVrml(const char* name) { return NotYet("WriteVrml", name); }
