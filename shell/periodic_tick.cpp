// The periodic tick: run by the main loop at most once per animation period and by the view's
// palette timer inside modal loops. It keeps the Undo and Redo menu texts current and turns
// the three highlight groups of the palette by one entry each.
#include "core/core.h"
#include "colour/colour.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "model/model.h"
#include "shell/shell.h"

int32_t PeriodicTickCount = 0;

const int kHilightFirst = 12, kHilightGroups = 3, kHilightGroupSize = 4;

// Each group's four entries move one place on: an entry takes the colour of the one after it
// and the fourth takes the first's; the view's palette is animated with the twelve entries.
static void TurnHilightGroups() {
  if (!LogPalette || !DispPalette || !ViewWindow) return;
  PALETTEENTRY* e = LogPalette->palPalEntry;
  for (int g = 0; g < kHilightGroups; ++g) {
    PALETTEENTRY* group = e + kHilightFirst + g * kHilightGroupSize;
    PALETTEENTRY first = group[0];
    for (int i = 0; i < kHilightGroupSize - 1; ++i) group[i] = group[i + 1];
    group[kHilightGroupSize - 1] = first;
    for (int i = 0; i < kHilightGroupSize; ++i) group[i].peFlags = PC_RESERVED;
  }
  HDC dc = GetDC(ViewWindow);
  if (!dc) return;
  HPALETTE old = SelectPalette(dc, DispPalette, FALSE);
  AnimatePalette(DispPalette, kHilightFirst, kHilightGroups * kHilightGroupSize, e + kHilightFirst);
  if (old) SelectPalette(dc, old, FALSE);
  ReleaseDC(ViewWindow, dc);
}

void PeriodicTick() {
  ++PeriodicTickCount;
  UpdateUndoMenu();
  if (DispCfg.useBuffer && DispCfg.usePaletteAnim) TurnHilightGroups();
}
