// The display's entries in the hook tables of the lower subsystems.
#include "display/lower_hooks.h"

#include "display/display.h"
#include "display/palette_device_service.h"

#include "colour/colour_hooks.h"

void SetDisplayColourHooks() {
  ColourHooks.drawModel = DrawModel;
  ColourHooks.createIndexPen = CreateIndexPen;
  ColourHooks.getIndexPen = GetIndexPen;
  ColourHooks.createIndexPenIfNoSpec = CreateIndexPenIfNoSpec;
  ColourHooks.createRubberPen = CreateRubberPen;
  ColourHooks.dropIndexPen = DropIndexPen;
  ColourHooks.paletteDevice = [] {
    PaletteDeviceFacts f = GetPaletteDeviceFacts();
    return PaletteDevice{f.initialised, f.paletteSize, f.useSpecBuffer, f.paletteCaps};
  };
  ColourHooks.realizeDispPalette = RealizeDispPalette;
  ColourHooks.restoreDispDCPalette = RestoreDispDCPalette;
}
