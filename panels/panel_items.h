// Panel items by identifier: pressing, releasing, enabling, querying and redrawing them, radio
// groups, the keyboard-focus list of value fields, the panel-level value clipboard, and the
// editor and combo items of the 10000 range whose values live in the panel layer.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "panels/item_init_service.h"
#include "panels/panel_config.h"

const int32_t kFirstConfigItem = 10000;  // items from here on belong to the configuration alone
const int kValueTextSize = 80;           // the value text of notifications 3, 4 and 32
const int kFocusListSize = 16;

// State of items by identifier; an identifier that names no item is ignored (0 results).
int GetItemState(int32_t id);
void SetItemStateBits(int32_t id, uint16_t value, uint16_t mask);
void PressItem(int32_t id);
void PressItemAlone(int32_t id);
// PressItem with the key press and release codes 5 and 6 (a shortcut key pressed the item).
void PressItemByKey(int32_t id);
void ReleaseItem(int32_t id);
// A menu command that names a panel item: a pressed toggle outside a radio group is released,
// any other item pressed (a radio member releasing the pressed one of its group); the frame's
// menu bar is drawn again. 1 when an item has that identifier, else 0.
int PanelCommand(int32_t id);
void EnableItem(int32_t id);
void DisableItem(int32_t id);
void RedrawItem(int32_t id);
// Fills every combo control of a combo item again from its procedure: the entries, the
// current one selected and shown in the edit field. For lists that change outside the combo.
void RefillComboItem(int32_t id);
int IsItemDown(int32_t id);
int SetItemLook(int32_t id, int32_t look);
// The configured member of a radio group (0 when none); the configured state of a toggle item
// is in item_init_service.h.
int32_t GetGroupDefaultItem(int16_t group);
// Presses the configured member of every radio group that has no member pressed.
void ResetRadioGroups();

// Press and release codes sent by the press operations (0 and 1; the keyboard handling of the
// panel windows sets 5 and 6 for the length of one key press).
extern int32_t PressCode, ReleaseCode;

// Draws one button of a visible panel with a window; set by the panel windows. Without it a
// redraw draws nothing.
extern void (*DrawPanelButtonHook)(PanelButton* button);

// Calls the item's procedure through its slot (0 when none is bound).
int32_t CallItem(PanelItem* item, int32_t notification, intptr_t argument);

// The lists of combo items in every control that shows them (combo_strings.cpp); each only
// for an enabled combo item, 1 when done. SetComboSelection selects the entry at index (-1:
// none) and sets the edit text; DeleteComboString deletes the entry at index (not negative) and
// selects newIndex; InsertComboString inserts the text at index (-1: at the end).
int SetComboSelection(int32_t id, int index, const char* text);
int DeleteComboString(int32_t id, int index, int newIndex);
int InsertComboString(int32_t id, int index, const char* text);

// ---- the keyboard-focus list -------------------------------------------------------------------

struct FocusList {
  int32_t count;
  int32_t current;
  int32_t ids[kFocusListSize];
  int32_t markShown;
};
extern FocusList Focus;

const int kFocusFullCaption = 9360, kFocusFullText = 9362;

void SetFocusItem(int32_t id);
void RemoveFocusItem(int32_t id);
int32_t GetFocusItem();
void ShowFocusMark(int flag);
void ClearFocusList();
// Copy and paste of the current field's value through the panel's own value clipboard; a
// beep when there is nothing to copy or paste.
void CopyFocusValue();
void PasteFocusValue();

// Forgets the states of this file (focus list, clipboard, editor and combo records); run when
// the panel system is reset.
void ResetPanelItems();

// ---- editor and combo items of the 10000 range -------------------------------------------------

struct ComboRequest {
  int16_t index;
  int16_t otherIndex;
  int16_t status;
  const char* text;
  uint32_t data;
};

const int kEditorChar = 1, kEditorShort = 2, kEditorInt = 3, kEditorLong = 4, kEditorFloat = 5,
          kEditorDouble = 6, kEditorText = 7;
const int kEditorFormatMax = 32;  // a format text of kxbitmap.ini: at most 31 characters
const int kEditorWidthMax = 40;   // field width and precision of its conversion: at most 40

// The value kind of a printf format of the section editor: 1-7 for a format with exactly one
// conversion (c, d i o u x X with h, none or l, e f g with none or l, s), no "*", no "%n", a
// field width and precision of at most kEditorWidthMax, and at most kEditorFormatMax - 1
// characters; 0 for any other format.
int EditorFormatKind(const char* format);

// Gives every value and combo item of the 10000 range its editor or combo procedure and record,
// from the sections editor and combo of the bitmap ini file (path; null: none).
void SetupRangeItems(const char* bitmapIni);
// The procedures themselves (items of the 10000 range call them through slots of their own).
int32_t EditorItemProc(int32_t id, int32_t notification, intptr_t argument);
int32_t ComboItemProc(int32_t id, int32_t notification, intptr_t argument);
// Frees the editor and combo records (the panel system's reset).
void ResetRangeItems();
