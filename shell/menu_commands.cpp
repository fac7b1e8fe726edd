// Check marks and greying of the frame window's menu commands that other subsystems set: the
// model store's option switches and the Structure menu's current-element commands; and the
// model check and repair that two menu commands run.
#include "core/sys_check.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "model/sub_tool_codes.h"
#include "panels/panels.h"
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"

#include <string.h>

static HMENU FrameMenu() { return MainFrameWindow ? GetMenu(MainFrameWindow) : nullptr; }

// The submenu of a menu whose text is the name; null when there is none.
static HMENU SubmenuNamed(HMENU menu, const char* name) {
  int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    char text[64] = "";
    GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    if (strcmp(text, name) == 0) return GetSubMenu(menu, i);
  }
  return nullptr;
}

void BuildFrameUnitsMenu() {
  HMENU units = SubmenuNamed(SubmenuNamed(FrameMenu(), "&Options"), "&Units");
  BuildUnitMenus(units);
  LoadUnitOptions();
  if (MainFrameWindow) KX_CHECK(DrawMenuBar(MainFrameWindow));
}

static const int kCurrentElementCommands[] = {
    kMenuSetCurrent,     kMenuNoCurrent,     kMenuMoveToCurrent, kMenuRemoveFromCurrent,
    kMenuEnlargeCurrent, kMenuReduceCurrent, kMenuNextCurrent,   kMenuPreviousCurrent};

void EnableCurrentMenu(int ctrl) {
  HMENU menu = FrameMenu();
  if (!menu) return;
  bool on = ctrl || CurSubTool == kSubPickBuilding || CurSubTool == kSubPickFloor ||
            CurSubTool == kSubPickSlab;
  for (int id : kCurrentElementCommands)
    EnableMenuItem(menu, (UINT)id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void RunModelCheckCommand() {
  ShowInfo("Checking the model");
  CheckAndRepairModel();
  ShowInfo("Checking of model has been finished");
}

int ModelCheckMenuCommand(int command) {
  if (command == kMenuCheckModel || (command == kMenuClearCnstrPoints && KeyState.shift)) {
    RunModelCheckCommand();
    return 1;
  }
  return 0;
}

// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);
