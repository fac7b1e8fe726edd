// The exchange formats beside the kxd writer, the Struktor import, the DXF reading and writing
// (exchange/dxf/), the VRML writer and the Plotrik reader and writer (exchange/plotrik/): the
// entry points the menus and the model file front end call; and the plot output, which has
// nothing to draw.
#include "exchange/exchange.h"

#include "core/core.h"
#include "exchange/dxf/dxf_export.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/vrml_export.h"

void DxfDialog(int save) { DxfFileDialog(save); }

int SaveDxf(const char* name) { return SaveDxfDrawing(name); }

int WritePlotFile(int32_t) { return 1; }

void* GetPlotData(int) { return nullptr; }

int WriteVrml(const char* name) { return SaveVrml(name); }
