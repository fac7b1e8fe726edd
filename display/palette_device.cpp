// The display device's side of the logical palette: the device facts, the current device
// context's palette and the pen cache slots that the palette set-up and the rubber animation
// of the colour subsystem reach through display/palette_device_service.h.
#include "display/disp_device.h"

#include "core/sys_check.h"
#include "display/lower_hooks.h"

// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetDisplayColourHooks(), true);

PaletteDeviceFacts GetPaletteDeviceFacts() {
  return PaletteDeviceFacts{DispCfg.initialised, DispCfg.paletteSize, DispCfg.useSpecBuffer,
                            DispCfg.paletteCaps};
}

void RealizeDispPalette() {
  if (DispDC.dc && DispPalette) KX_CHECK_NOT(RealizePalette(DispDC.dc), GDI_ERROR);
}

void RestoreDispDCPalette() {
  if (DispDC.dc && DispDC.savedPalette) {
    KX_CHECK(SelectPalette(DispDC.dc, DispDC.savedPalette, FALSE));
    DispDC.savedPalette = nullptr;
  }
}

void DropIndexPen(int index) {
  HPEN pen = GetIndexPen(index);
  if (!pen || pen == DispDC.currentPen) return;
  KX_CHECK(DeleteObject(pen));
  PenCache[index] = nullptr;
}
