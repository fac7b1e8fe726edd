// The exchange formats beside the kxd writer, the Struktor import, the DXF reading and writing
// (exchange/dxf/), the VRML writer and the Plotrik reader (exchange/plotrik/): the entry points
// the menus and the model file front end call. Writing the sibling product's model files is
// not part of this program yet: that call leaves a trace line and answers that nothing was
// written.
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

int WriteVrml(const char* name) { return SaveVrml(name); }
