// Values of panel items in the user's units. The unit types come from the panel
// configuration; until one is loaded no unit kind is known, and callers fall back to their
// plain number forms.
#include "panels/panels.h"

struct UnitType;
static UnitType* UnitTypes = nullptr;  // chain of unit types of the loaded configuration

static UnitType* FindUnitType(int unitKind) {
  (void)unitKind;
  return UnitTypes;  // no configuration is loaded: no unit type exists
}

int FormatItemValue(int unitKind, char* buffer, double value) {
  (void)buffer;
  (void)value;
  return FindUnitType(unitKind) != nullptr;
}

int ParseItemValue(int unitKind, const char* text, double* value) {
  (void)text;
  *value = 0;
  return FindUnitType(unitKind) != nullptr;
}

int ParseItemValueAt(int unitKind, int flags, const char** cursor, double* value) {
  (void)flags;
  (void)cursor;
  *value = 0;
  return FindUnitType(unitKind) != nullptr;
}

