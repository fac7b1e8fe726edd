// The frame menu as the rest of the program reaches it: menus found by text, commands found,
// checked, enabled and greyed by identifier, menu texts replaced from the menu ini file
// (sections option, fixed, changing, FileExtensions and StructureStrings), and the start-up
// states of the menu.
#pragma once

#include <windows.h>

// The ten top-level menus by their resource names, in menu order.
const int kTopMenuCount = 10;
extern const char* const kTopMenuNames[kTopMenuCount];

// Flags of EnableMenuCmd and CheckMenuCmd (CheckMenuCmd also takes any other non-zero value
// as checked).
const int kMenuEnabled = 0, kMenuGreyed = 1, kMenuDisabled = 2;
const int kMenuChecked = 8, kMenuUnchecked = 0;

// Message numbers of the menu set-up: a missing top-level menu (caption 9730) and a menu that
// could not be deleted; the place number of a failed greying of the Select menu.
const int kMsgMenuCaption = 9730, kMsgMenuMissing = 9731, kMsgMenuNotDeleted = 9341;
const int kPlaceSelectMenu = 9342;

// The longest menu text read (79 characters) and replacement taken (80 characters).
const int kMenuTextSize = 80;

// Start-up: the initial check marks and greyed items, then the texts from the menu ini file.
void InitMenuStates();
int ApplyMenuIni();

// The menu ini file in use (empty until ApplyMenuIni has run) and its OEM switch.
const char* GetMenuIniPath();
// Uses a menu ini file from now on (ApplyMenuIni takes the option strings/MenuDict); reads its
// option ConvertDOStoWIN.
void SetMenuIniPath(const char* path);

// Replaces the texts of a menu's items, and of its submenus in turn, from section fixed.
void TranslateMenu(HMENU menu, int top);
// ModifyMenu with the text replaced from section changing when the ini file has it.
BOOL ModifyMenuText(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text);
// Copies the fixed replacement of key, or the key itself, into out (80 bytes); nothing when
// either is null.
void GetFixedMenuText(const char* key, char* out);
// The text of section FileExtensions for a file-type description: its first three characters
// are the key; a non-empty value gives "<code> <value>" in out (size bytes) and 1, else 0.
int GetFileExtensionName(const char* description, char* out, int size);

// Menus and commands by text and identifier. FindMenuByText shows message 9731 when a
// top-level text cannot be read; the others say nothing. Null (position -1) when not found.
HMENU FindMenuByText(const char* text, int* position);
HMENU FindTopSubMenu(const char* text, int* position);
HMENU FindSubMenuByText(HMENU menu, const char* text, int* position);
HMENU FindMenuItemById(HMENU menu, int id, int* position);

// -1 when the command is not in the frame menu, else 0.
int EnableMenuCmd(int id, int flags);
// Enables or greys the Select menu (greyed whatever enable says while the picture does not
// mark the selection and the main tool is 4388); the colour bar's take and apply items follow
// the menu.
void EnableSelectMenu(int enable);
// The display's word, at every drawing of the highlights, whether the picture marks the
// selection (its marking and selection highlighting both on; 1 until told). A change brings
// the Select menu up to date with the switch it was last given.
void SetSelectionMarked(int marked);
// The state of the Select menu's top-level item; -1 when there is none.
int GetTopMenuState();
// 1 when hidden-line display is possible (a depth buffer of either kind).
int HiddenLinesAvailable();
// The radio group first..last of the menu: id checked, the others cleared.
void CheckMenuRadio(int first, int last, int id);
