// The view settings the shell holds for the view window: the positioning flags of the menu,
// the status-line fixings, and the realising of the main palette in the frame window.
#include "panels/panels.h"
#include "shell/shell.h"

#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "model/model.h"

// (SetPerspective and TogglePerspective are the view navigation's.)

// ---- positioning flags -----------------------------------------------------------------------

static int OneClickFixing = 0;
static int AutoRefPoint = 0;
static int SpareToggle = 0;

static int SetFlag(int* flag, int value) {
  int previous = *flag;
  if (value >= 0) *flag = value ? 1 : 0;
  return previous;
}

int SetOneClickFixing(int value) { return SetFlag(&OneClickFixing, value); }
int SetAutoRefPoint(int value) { return SetFlag(&AutoRefPoint, value); }
int SetSpareToggle(int value) { return SetFlag(&SpareToggle, value); }

// ---- status-line fixings ---------------------------------------------------------------------

int32_t StatusFixing = 0;

void SaveStatusState(StatusState* state) {
  memset(state->items, 0, sizeof state->items);
  for (int id = kStatusItemFirst; id <= kStatusItemLast; ++id)
    state->items[id - kStatusItemBase] = (int16_t)GetPanelItemState(id);
  state->fixing = StatusFixing;
}

void SetStateItem(StatusState* state, int id, int value) {
  if (id >= kStatusItemFirst && id <= kStatusItemLast)
    state->items[id - kStatusItemBase] = (int16_t)(value ? 1 : 0);
}

void SetStateFixing(StatusState* state, int value) { state->fixing = value; }

// Only the items whose state differs are pressed or released.
void RestoreStatusState(const StatusState* state) {
  for (int id = kStatusItemFirst; id <= kStatusItemLast; ++id) {
    bool pressed = state->items[id - kStatusItemBase] != 0;
    if (pressed == (GetPanelItemState(id) != 0)) continue;
    if (pressed)
      PressPanelItem(id);
    else
      ReleasePanelItem(id);
  }
  StatusFixing = state->fixing;
}

// ---- the main palette ------------------------------------------------------------------------

void RealizeMainPalette(int force) {
  if (!MainFrameWindow || !MainPalette || !MainPalette->handle) return;
  HDC dc = GetDC(MainFrameWindow);
  if (!dc) return;
  HPALETTE old = SelectPalette(dc, MainPalette->handle, FALSE);
  UINT changed = RealizePalette(dc);
  if (old) SelectPalette(dc, old, FALSE);
  ReleaseDC(MainFrameWindow, dc);
  if (changed || force) InvalidateRect(MainFrameWindow, nullptr, FALSE);
}
