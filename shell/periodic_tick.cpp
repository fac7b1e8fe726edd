// The periodic tick: run by the main loop at most once per animation period, by the view's
// palette timer inside modal loops and once at start-up. It keeps the Undo and Redo menu texts
// current, steps the highlight animation (the palette's three highlight groups, or the special
// buffer's moving highlight), releases the toggles of closed colour panels and counts down the
// delayed actions that other parts arm.
#include "core/core.h"
#include "colour/colour.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "panels/colour_bar.h"
#include "shell/shell.h"
#include "terrain/terrain.h"

int32_t PeriodicTickCount = 0;
TickDelayRecord TickDelays = {0, 0, 0, 0, 0};

const int kHilightFirst = 12, kHilightGroups = 3, kHilightGroupSize = 4;

// Each group's four entries move one place on: an entry takes the colour of the one after it
// and the fourth takes the first's; the view's palette is animated with the twelve entries.
static void TurnHilightGroups() {
  PALETTEENTRY* e = LogPalette->palPalEntry;
  for (int g = 0; g < kHilightGroups; ++g) {
    PALETTEENTRY* group = e + kHilightFirst + g * kHilightGroupSize;
    PALETTEENTRY first = group[0];
    for (int i = 0; i < kHilightGroupSize - 1; ++i) group[i] = group[i + 1];
    group[kHilightGroupSize - 1] = first;
    for (int i = 0; i < kHilightGroupSize; ++i) group[i].peFlags = PC_RESERVED;
  }
  HDC dc = ViewWindow ? KX_CHECK(GetDC(ViewWindow)) : nullptr;
  HPALETTE old = dc ? KX_CHECK(SelectPalette(dc, DispPalette, FALSE)) : nullptr;
  KX_CHECK(AnimatePalette(DispPalette, kHilightFirst, kHilightGroups * kHilightGroupSize,
                          e + kHilightFirst));
  if (dc) {
    if (old) KX_CHECK(SelectPalette(dc, old, FALSE));
    KX_CHECK(ReleaseDC(ViewWindow, dc));
  }
}

// One step of a delay: 1 when it reached 0 in this tick.
static int CountDown(int32_t* delay) {
  if (*delay >= 0) return 0;
  return ++*delay == 0;
}

void PeriodicTick() {
  ++PeriodicTickCount;
  UpdateUndoMenu();
  if (DispCfg.useBuffer && DispCfg.usePaletteAnim) {
    if (!LogPalette || !DispPalette) return;  // the palette is not built yet
    TurnHilightGroups();
  } else if (DispCfg.useSpecBuffer && DispCfg.specAnim) {
    HDC dc = ViewWindow ? GetDispDC(ViewWindow) : nullptr;
    StepMovieHilight();
    FlushHiliteRect();
    if (dc) ReleaseDispDC(ViewWindow, dc);
  }
  ReleaseColorBarToggles();  // a colour panel closed by the user lets its toggle go
  // the temporary displays: one refresh however many of them ended in this tick
  int ended = CountDown(&TickDelays.grid);
  ended |= CountDown(&TickDelays.origin);
  ended |= CountDown(&TickDelays.constructors);
  if (ended) {
    if (DispCfg.useAuxBuffer)
      ShowAccessories();
    else
      DrawFullPicture();
  }
  if (CountDown(&TickDelays.prompt)) ShowCurrentPrompt();
  if (CountDown(&TickDelays.terrain)) {
    RefreshTerrainEdges();
    RedrawTerrainArea(1);
  }
}
