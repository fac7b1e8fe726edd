// Units and number formatting of panel value items: lengths in metres and angles in degrees
// inside the program, written and typed in the unit and precision the user chose for the
// item's unit type (templates of the configuration's number formats), and the Units menu with
// its Precision submenus.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/shared_state.h"
#include "panels/panel_config.h"

// (kUnitLength and kUnitAngle, the status-line value items whose units the options use, are
// in core/shared_state.h: core's options read values through them.)

// The fixed conversion table: code byte (bits 0-4 the unit code, bit 7 accepted when typed),
// suffix and factor (units in one internal unit).
struct UnitCode {
  uint8_t code;
  char suffix[5];
  double factor;
};
const int kUnitCodeCount = 21;
extern const UnitCode UnitCodeTable[kUnitCodeCount];
const uint8_t kCodePlain = 0x1F;
const uint8_t kCodeSquared = 0x20, kCodeCubed = 0x40;

// The item's template, unit code list (5 bytes, 0 ends it early) and precision; false when
// the item has no format (not a value item, no unit type, unit, format or entry).
bool ResolveItemFormat(int32_t id, const char** templ, const uint8_t** codes, int* precision);

// Writes the value (internal units) in the item's unit and precision: at most kValueTextSize
// bytes with the terminator. 1 on success; 0 when the item has no format. A value whose
// magnitude the template cannot show, or whose text would not fit, is written as a row of "#".
int FormatItemValue(int32_t id, char* buffer, double value);
// The longest sample text over the entries of the item's unit type's format; 0 when the item
// has no unit type or format.
int GetWidestValueText(int32_t id, char* buffer);
// 1 and the value in internal units when the whole text is a valid entry with at least one
// number whose value the item can show; 0 otherwise (value: what was summed so far).
int ParseItemValue(int32_t id, const char* text, double* value);
// Reads one value from the cursor and moves the cursor behind it; stops without failing at a
// character that cannot continue. The decimal separator is the given character (0: ".").
// 1 when at least one number was read.
int ParseItemValueAt(int32_t id, int separator, const char** cursor, double* value);
// 2 area, 3 volume, 0 plain number, 4 angle, 1 length; -1 when the item has no format.
int GetItemFormatKind(int32_t id);
double GetUnitFactor(int code);
const char* GetUnitSuffix(int code);

// ---- the Units and Precision menus ---------------------------------------------------------------

const int kPrecisionString = 6552;  // "Precision"
const int kDecimalChoices = 4, kFractionChoices = 7;
const uint16_t kUnitDecimals = 0x100, kUnitFractions = 0x200;

// Called once by the frame's menu set-up with the popup that receives the unit types, or with
// none: sets the starting units and precisions (and builds the menu when there is one). Later
// calls do nothing once a menu was built.
void BuildUnitMenus(HMENU menu);
// 1 when the command was a unit or precision command of some unit type (handled or in effect).
int UnitMenuCommand(int id);
// Kind (0x100 decimals, 0x200 fractions, 0 whole) plus the unit's precision index; -1 when the
// unit type has no such unit (null: the current one) or its format entry is missing. The
// template's default precision goes to defaultPrecision when given.
int GetUnitKindAndPrecision(UnitType* type, UnitEntry* unit, int* defaultPrecision);
void SetFormatPrecision(int16_t unitType, int16_t unitKey, uint8_t precision);
void RedrawUnitItems(int16_t unitType);
// Applies the options of section Units (current unit and precision by their labels).
void LoadUnitOptions();
// Whether the Units menu was built; whether it or the unit combos were used (the unit state
// words are stored and applied only then).
int UnitMenusBuilt();
int UnitStateInUse();

// The unit and precision combo boxes of the Preferences dialog: the labels of a unit type's
// units with the current one selected (the unit type id kept as the combo's user data); the
// precision choices of a unit (the unit of that index, the current one when negative), the
// template's default or the unit's chosen one selected; the selections applied (through the
// Units menu when it exists), 1 when the unit type and the selected unit exist, 0 before the
// combos were filled.
void FillUnitCombo(HWND dialog, int comboId, int16_t unitType);
void FillPrecisionCombo(HWND dialog, int comboId, int16_t unitType, int unitIndex,
                        int useDefault);
int ApplyUnitCombos(HWND dialog, int unitComboId, int precisionComboId, int16_t unitType);
// Forgets the menu and the defaults (the panel system's reset).
void ResetUnitMenus();
UnitType* FindUnitType(int16_t id);
