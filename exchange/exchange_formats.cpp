// The exchange formats beside the kxd writer, the Struktor import, the DXF reading and the
// Plotrik reader (exchange/plotrik/): DXF writing through the outside DXF library (dxf.dll,
// imported at load time), the sibling product's model files written and VRML 97. These
// writers are not part of this program yet: each call leaves a trace line and answers that
// nothing was written.
#include "exchange/exchange.h"

#include "core/core.h"
#include "exchange/dxf/dxf_import.h"

static int NotYet(const char* service, const char* name) {
  TraceToFile("%s('%s'): not part of this program yet\n", service, name ? name : "");
  return 0;
}

void DxfDialog(int save) { DxfFileDialog(save); }

// The library gets the frame window first, as every read and write does.
int SaveDxf(const char* name) {
  DxfIdeatorParams(MainFrameWindow, 0);
  return NotYet("SaveDxf", name);
}

int SavePlotrik(int32_t, int, const char* name) { return NotYet("SavePlotrik", name); }

int WriteVrml(const char* name) { return NotYet("WriteVrml", name); }
