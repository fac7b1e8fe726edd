// The starting state of the tool panels that keep their parameters in panel items: the
// outline tools' panels (reset by the outline tools themselves) and the solid heights with the
// solid panels' set-up.
#include "tools/tools.h"

#include "panels/panels.h"
#include "shell/item_state_service.h"

void RefreshSolidPanels() {
  SolidState.height = SolidState.apexHeight = SolidPanel.cutHeight = 3.0;
  InitSolidPanels();
}

void RefreshToolPresets() {
  ResetOutlineToolPanels();  // offset, bevel, round and smoothing keep their values with their tools
  RefreshSolidPanels();
}
