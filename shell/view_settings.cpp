// The view settings the shell holds for the view window: the positioning flags of the menu,
// the status-line fixings, and the frame window's commands that the settings readers replay.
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

// ---- frame commands --------------------------------------------------------------------------

FrameCommandObserver FrameCommandHook = nullptr;

// The Structure menu's commands (and Group Selection of the Select menu).
static bool IsStructureMenuCommand(int command) {
  return command == kMenuStructureInfo ||
         (command >= kMenuNewBuilding && command <= kMenuTypeObject) ||
         (command >= kMenuNoCurrent && command <= kMenuPreviousCurrent);
}

static void ToggleSelSwitch(uint8_t* flag, int menu, int checkedWhenOn) {
  *flag = *flag ? 0 : 1;
  CheckMenuCmd(menu, checkedWhenOn ? *flag : !*flag);
}

void FrameMenuCommand(HWND window, int notify, int command, int lParam) {
  (void)window;
  (void)notify;
  (void)lParam;
  if (FrameCommandHook) FrameCommandHook(command);
  if (ModelCheckMenuCommand(command)) return;
  if (FileMenuCommand(command)) return;
  if (UnitMenuCommand(command)) return;
  switch (command) {
    case 241:  // wire frame
      DisplaySwitches[kDisplayShaded] = 0;
      DisplaySwitches[kDisplayHidden] = 0;
      break;
    case 242:  // shaded
      DisplaySwitches[kDisplayShaded] = 1;
      DisplaySwitches[kDisplayHidden] = 0;
      break;
    case 243:  // hidden lines
      DisplaySwitches[kDisplayShaded] = 0;
      DisplaySwitches[kDisplayHidden] = 1;
      break;
    case 244:
      DisplaySwitches[kDisplayContours] = !DisplaySwitches[kDisplayContours];
      break;
    case 245:
      SetSmoothShading(!SetSmoothShading(-1));
      break;
    case 359:
    case 360:
    case 361:
    case 362:
      SetPolyDrawStyle(command);
      break;
    case 363:
      SetOneClickFixing(1);
      break;
    case 364:
      SetOneClickFixing(0);
      break;
    case 365:
      SetAutoRefPoint(!SetAutoRefPoint(-1));
      break;
    case 366:
      SetSpareToggle(!SetSpareToggle(-1));
      break;
    case kMenuStandardSelect:
      ToggleSelSwitch(&SelStandard, kMenuStandardSelect, 0);
      break;
    case kMenuAllGroup:
      ToggleSelSwitch(&SelAllGroup, kMenuAllGroup, 1);
      break;
    case kMenuWithHoles:
      ToggleSelSwitch(&SelWithHoles, kMenuWithHoles, 1);
      break;
    case kMenuExit:
      if (MainFrameWindow) PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
      break;
    case kMenuAbout:
      ShowAboutWindow();
      break;
    default:
      if (IsStructureMenuCommand(command)) StructureCommand(command);
      break;
  }
  if (command >= 241 && command <= 245) DrawFullPicture();
}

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
