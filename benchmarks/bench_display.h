// The drawing bitmap the picture benchmarks draw into: a 256-colour view of width x height
// pixels kept in a DIB with its drawing buffer and a depth buffer of its own (no auxiliary or
// specular buffers), the line routines chosen for it, clipped to the whole view.
#pragma once

#include "display/disp_device.h"

inline void ConfigureBenchDisplay(int width, int height) {
  DispCfg.initialised = 0;
  DispCfg.paletteSize = 256;
  DispCfg.useDib = 1;
  DispCfg.useBuffer = 1;
  DispCfg.useAuxBuffer = 0;
  DispCfg.useSpecBuffer = 0;
  DispCfg.useExtraZBuffer = 1;
  ChooseLineRoutines();
  DispCfg.initialised = 1;
  Disp.colourUse = 1;
  SetDispRect(0, 0, width, height);
  Disp.clp = Disp.view;
}
