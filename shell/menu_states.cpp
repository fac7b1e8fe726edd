// The frame menu's working state and its customisation: the start-up check marks and greyed
// items, the menu ini file that replaces menu texts (sections option, fixed, changing and
// FileExtensions; StructureStrings goes to the model store), and the search, check and
// enable operations by text and identifier that every other part of the program uses.
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "demo/demo.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "panels/colour_bar.h"
#include "terrain/terrain.h"

const char* const kTopMenuNames[kTopMenuCount] = {
    "&File", "&Edit",    "&Select", "St&ructure", "&View",
    "&Display", "&Options", "&Window", "&Temporary", "&Help"};

static char SelectMenuName[kMenuTextSize + 1] = "&Select";
static char MenuIniPath[MAX_PATH] = "";
static int ConvertOem = 0;

static const char kSectionFixed[] = "fixed";
static const char kSectionChanging[] = "changing";
static const char kRightAlignMark = '\b';

static HMENU FrameMenu() { return MainFrameWindow ? GetMenu(MainFrameWindow) : nullptr; }

const char* GetMenuIniPath() { return MenuIniPath; }

void SetMenuIniPath(const char* path) {
  lstrcpynA(MenuIniPath, path ? path : "", sizeof MenuIniPath);
  ConvertOem = 0;
  if (!MenuIniPath[0]) return;
  char value[16] = "";
  GetPrivateProfileStringA("option", "ConvertDOStoWIN", "no", value, sizeof value, MenuIniPath);
  ConvertOem = lstrcmpiA(value, "yes") == 0;
}

// ---- texts from the menu ini file ------------------------------------------------------------

// The key of a menu text: the first tab written as backslash-t (the ini file cannot hold a tab).
static void EscapeTab(const char* text, char* key, size_t size) {
  size_t n = 0;
  bool escaped = false;
  for (const char* p = text; *p && n + 1 < size; ++p) {
    if (*p == '\t' && !escaped && n + 2 < size) {
      key[n++] = '\\';
      key[n++] = 't';
      escaped = true;
    } else {
      key[n++] = *p;
    }
  }
  key[n] = 0;
}

static void UnescapeTab(char* text) {
  char* p = strstr(text, "\\t");
  if (!p) return;
  *p = '\t';
  memmove(p + 1, p + 2, strlen(p + 2) + 1);
}

// The replacement of a menu text from a section, in out (kMenuTextSize + 1 bytes): the right-
// alignment mark stays in front, the tab comes back and OEM texts are converted. 0 when the
// ini file has no (or an empty) replacement.
static int LookUpMenuText(const char* section, const char* text, char* out) {
  if (!MenuIniPath[0] || !text || !text[0]) return 0;
  bool rightAligned = text[0] == kRightAlignMark;
  char key[kMenuTextSize + 8];
  EscapeTab(rightAligned ? text + 1 : text, key, sizeof key);
  char value[kMenuTextSize + 1] = "";
  GetPrivateProfileStringA(section, key, "", value, sizeof value, MenuIniPath);
  if (!value[0]) return 0;
  UnescapeTab(value);
  if (ConvertOem) OemToCharA(value, value);
  if (rightAligned) {
    out[0] = kRightAlignMark;
    lstrcpynA(out + 1, value, kMenuTextSize);
  } else {
    lstrcpynA(out, value, kMenuTextSize + 1);
  }
  return 1;
}

void GetFixedMenuText(const char* key, char* out) {
  if (!key || !out) return;
  char replacement[kMenuTextSize + 1];
  if (LookUpMenuText(kSectionFixed, key, replacement))
    lstrcpynA(out, replacement, kMenuTextSize);
  else
    lstrcpynA(out, key, kMenuTextSize);
}

BOOL ModifyMenuText(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text) {
  char replacement[kMenuTextSize + 1];
  const char* shown = LookUpMenuText(kSectionChanging, text, replacement) ? replacement : text;
  return ModifyMenuA(menu, position, flags, id, shown);
}

int GetFileExtensionName(const char* description, char* out, int size) {
  if (!MenuIniPath[0] || !description || strlen(description) < 3 || size <= 4) return 0;
  char code[4] = {description[0], description[1], description[2], 0};
  char value[MAX_PATH] = "";
  GetPrivateProfileStringA("FileExtensions", code, "", value, sizeof value, MenuIniPath);
  if (!value[0]) return 0;
  if (ConvertOem) OemToCharA(value, value);
  snprintf(out, (size_t)size, "%s %s", code, value);
  return 1;
}

void TranslateMenu(HMENU menu, int top) {
  (void)top;
  int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    char text[kMenuTextSize] = "";
    if (GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION) <= 0) continue;
    UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
    HMENU popup = GetSubMenu(menu, i);
    char replacement[kMenuTextSize + 1];
    if (LookUpMenuText(kSectionFixed, text, replacement)) {
      BOOL done;
      if (popup) {
        done = ModifyMenuA(menu, (UINT)i, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)popup,
                           replacement);
      } else {
        UINT keep = state & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_MENUBREAK |
                             MF_MENUBARBREAK);
        done = ModifyMenuA(menu, (UINT)i, MF_BYPOSITION | MF_STRING | keep,
                           (UINT_PTR)GetMenuItemID(menu, i), replacement);
      }
      if (!done) AbortError("ModifyMenu error", "SubMenu");
    }
    if (popup) TranslateMenu(popup, 0);
  }
}

// ---- finding menus and commands ---------------------------------------------------------------

static void SetPosition(int* position, int value) {
  if (position) *position = value;
}

// A top-level menu by text; with report set, a text that cannot be read is reported.
static HMENU FindTopMenu(HMENU bar, const char* text, int* position, bool report) {
  SetPosition(position, -1);
  int count = bar && text ? GetMenuItemCount(bar) : 0;
  for (int i = 0; i < count; ++i) {
    char name[kMenuTextSize] = "";
    if (GetMenuStringA(bar, (UINT)i, name, sizeof name, MF_BYPOSITION) <= 0) {
      if (report) MessageByIdf(kMsgTrace | kMsgOk, kMsgMenuCaption, kMsgMenuMissing, 's', text);
      continue;
    }
    if (strcmp(name, text) == 0) {
      SetPosition(position, i);
      return GetSubMenu(bar, i);
    }
  }
  return nullptr;
}

HMENU FindMenuByText(const char* text, int* position) {
  return FindTopMenu(FrameMenu(), text, position, true);
}

HMENU FindTopSubMenu(const char* text, int* position) {
  return FindTopMenu(FrameMenu(), text, position, false);
}

HMENU FindSubMenuByText(HMENU menu, const char* text, int* position) {
  SetPosition(position, -1);
  int count = menu && text ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    HMENU popup = GetSubMenu(menu, i);
    if (!popup) continue;
    char name[kMenuTextSize] = "";
    GetMenuStringA(menu, (UINT)i, name, sizeof name, MF_BYPOSITION);
    if (strcmp(name, text) == 0) {
      SetPosition(position, i);
      return popup;
    }
  }
  for (int i = 0; i < count; ++i) {
    HMENU popup = GetSubMenu(menu, i);
    if (!popup) continue;
    HMENU found = FindSubMenuByText(popup, text, position);
    if (found) return found;
  }
  return nullptr;
}

HMENU FindMenuItemById(HMENU menu, int id, int* position) {
  SetPosition(position, -1);
  int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    if (!GetSubMenu(menu, i) && (int)GetMenuItemID(menu, i) == id) {
      SetPosition(position, i);
      return menu;
    }
  }
  for (int i = 0; i < count; ++i) {
    HMENU popup = GetSubMenu(menu, i);
    if (!popup) continue;
    HMENU found = FindMenuItemById(popup, id, position);
    if (found) return found;
  }
  return nullptr;
}

// ---- checks and greying -----------------------------------------------------------------------

int EnableMenuCmd(int id, int flags) {
  int position;
  HMENU menu = FindMenuItemById(FrameMenu(), id, &position);
  if (!menu) return -1;
  UINT how = flags == kMenuGreyed ? MF_GRAYED : flags == kMenuDisabled ? MF_DISABLED : MF_ENABLED;
  EnableMenuItem(menu, (UINT)position, MF_BYPOSITION | how);
  return 0;
}

int CheckMenuCmd(int id, int flags) {
  int position;
  HMENU menu = FindMenuItemById(FrameMenu(), id, &position);
  if (!menu) return -1;
  CheckMenuItem(menu, (UINT)position, MF_BYPOSITION | (flags ? MF_CHECKED : MF_UNCHECKED));
  return 0;
}

void CheckMenuRadio(int first, int last, int id) {
  for (int i = first; i <= last; ++i) CheckMenuCmd(i, i == id ? kMenuChecked : kMenuUnchecked);
}

static int SelectionMarked = 1;     // what the display last told
static int SelectMenuRequested = 1;  // the switch EnableSelectMenu was last given

void EnableSelectMenu(int enable) {
  SelectMenuRequested = enable;
  HMENU bar = FrameMenu();
  int position;
  FindTopMenu(bar, SelectMenuName, &position, false);
  // under the parcel tool the Select menu needs the selection marked in the picture
  if (!SelectionMarked && CurMainTool == kMainParcel) enable = 0;
  if (position >= 0) {
    if (EnableMenuItem(bar, (UINT)position, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED)) ==
        -1)
      Unexpected(kPlaceSelectMenu);
    if (MainFrameWindow) DrawMenuBar(MainFrameWindow);
  }
  EnableSelColorItems(enable);
  EnableCurrentMenu(KeyState.ctrl);
}

void SetSelectionMarked(int marked) {
  marked = marked ? 1 : 0;
  if (marked == SelectionMarked) return;
  SelectionMarked = marked;
  EnableSelectMenu(SelectMenuRequested);
}

int GetTopMenuState() {
  HMENU bar = FrameMenu();
  int position;
  FindTopMenu(bar, SelectMenuName, &position, false);
  return position < 0 ? -1 : (int)GetMenuState(bar, (UINT)position, MF_BYPOSITION);
}

// ---- start-up ---------------------------------------------------------------------------------

// Hidden-line display needs a depth buffer of either kind.
int HiddenLinesAvailable() { return DispCfg.useAuxForZBuffer || DispCfg.useExtraZBuffer; }

void InitMenuStates() {
  for (const char* name : kTopMenuNames) {
    int position;
    FindMenuByText(name, &position);
    if (position < 0) MessageByIdf(kMsgTrace | kMsgOk, kMsgMenuCaption, kMsgMenuMissing, 's', name);
  }
  BuildDemoMenu();
  EnableMenuCmd(kMenuHiddenLines, HiddenLinesAvailable() ? kMenuEnabled : kMenuGreyed);
  static const int kModes[] = {kMenuWireFrame, kMenuShaded, kMenuContours, kMenuSmooth};
  for (int id : kModes) EnableMenuCmd(id, kMenuEnabled);
  CheckMenuCmd(kMenuShaded, kMenuChecked);
  CheckMenuCmd(kMenuContours, kMenuChecked);
  CheckMenuCmd(kMenuPerspective, kMenuChecked);
  CheckMenuCmd(kMenuDisplay317, kMenuUnchecked);
  CheckMenuCmd(kMenuDisplayTerrain, kMenuChecked);
  if (PolygonExtension.Get()) SetPolyDrawStyle(kPolyStyleParallelogram);
  CheckMenuRadio(kPolyStyleFirst, kPolyStyleLast, SetPolyDrawStyle(-1));
  CheckMenuRadio(kMenuOneClickFixing, kMenuFixingUntilCleared,
                 SetOneClickFixing(-1) ? kMenuOneClickFixing : kMenuFixingUntilCleared);
  CheckMenuCmd(kMenuAutoRefPoint, SetAutoRefPoint(-1));
  CheckMenuCmd(kMenuSpareToggle, SetSpareToggle(-1));
  int checking = (ModelOptions & kOptModelChecking) != 0;
  CheckMenuCmd(kMenuModelChecking, checking);
  SetPtrProbing(checking);
  int position;
  HMENU options = FindTopSubMenu("&Options", &position);
  if (FindSubMenuByText(options, "&Units", &position)) BuildFrameUnitsMenu();
}

// Deletes the item at a position; message 9341 when that fails.
static void DeleteMenuItem(HMENU menu, int position) {
  if (!menu || position < 0 || !DeleteMenu(menu, (UINT)position, MF_BYPOSITION))
    MessageById(kMsgTrace | kMsgOk, kMsgMenuCaption, kMsgMenuNotDeleted);
}

int ApplyMenuIni() {
  HMENU bar = FrameMenu();
  int position = -1;
  const char* temporary = Temporary.Get();
  if (temporary && lstrcmpiA(temporary, "off") != 0) {
    CheckMenuCmd(kMenuSafeChecking, SafeChecking);
  } else {
    FindTopSubMenu("&Temporary", &position);
    if (position >= 0) DeleteMenuItem(bar, position);
  }
  if (!StructureInfo.Get()) {
    int infoPosition;
    HMENU holder = FindMenuItemById(bar, kMenuStructureInfo, &infoPosition);
    if (holder) DeleteMenuItem(holder, infoPosition);
  }
  if (AppTitle[0] != '-') {
    char about[kMenuTextSize + 64];
    snprintf(about, sizeof about, "A&bout %s...", AppTitle);
    int aboutPosition;
    HMENU holder = FindMenuItemById(bar, kMenuAbout, &aboutPosition);
    if (holder)
      ModifyMenuText(holder, (UINT)aboutPosition, MF_BYPOSITION | MF_STRING, kMenuAbout, about);
  }
  SetMenuIniPath(MenuDict.GetPath());
  GetFixedMenuText("&Select", SelectMenuName);
  TranslateMenu(bar, 1);
  if (MainFrameWindow && bar) KX_CHECK(DrawMenuBar(MainFrameWindow));
  InitFileFilters(MenuIniPath);
  LoadStructureStrings(MenuIniPath);
  return position;
}

// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);
