// The view settings the shell holds for the view window: the positioning flags of the menu,
// and the realising of the main palette in the frame window.
#include "panels/panels.h"
#include "shell/shell.h"

#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "shell/lower_hooks.h"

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

// ---- the main palette ------------------------------------------------------------------------

void RealizeMainPalette(int force) {
  if (!MainFrameWindow || !MainPalette || !MainPalette->handle) return;
  HDC dc = KX_CHECK(GetDC(MainFrameWindow));
  if (!dc) return;
  HPALETTE old = KX_CHECK(SelectPalette(dc, MainPalette->handle, FALSE));
  UINT changed = KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
  if (old) KX_CHECK(SelectPalette(dc, old, FALSE));
  KX_CHECK(ReleaseDC(MainFrameWindow, dc));
  if (changed || force) KX_CHECK(InvalidateRect(MainFrameWindow, nullptr, FALSE));
}
// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetShellColourHooks(), true);
