// The exchange formats beside the kxd writer, the Struktor import and the DXF reading: DXF
// writing through the outside DXF library (dxf.dll, imported at load time), the sibling
// product's model files and VRML 97. These writers and readers are not part of this program
// yet: each call leaves a trace line and answers that nothing was written or read.
#include "exchange/exchange.h"

#include "core/core.h"
#include "exchange/dxf/dxf_export.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/vrml_export.h"

static int NotYet(const char* service, const char* name) {
  TraceToFile("%s('%s'): not part of this program yet\n", service, name ? name : "");
  return 0;
}

void DxfDialog(int save) { DxfFileDialog(save); }

int SaveDxf(const char* name) { return SaveDxfDrawing(name); }

int SavePlotrik(int32_t, int, const char* name) { return NotYet("SavePlotrik", name); }

int LoadPlotrik(int32_t, int, const char* name) { return NotYet("LoadPlotrik", name); }

int WriteVrml(const char* name) { return SaveVrml(name); }
