// The Units menu of the frame window (one popup per unit type with its units and a Precision
// submenu), the starting units and precisions of the unit types, the menu's commands and the
// options of section Units. The frame builds its menu bar and calls BuildUnitMenus with the
// popup that receives the unit types, and hands its commands to UnitMenuCommand.
#include "panels/panels.h"

#include "core/core.h"
#include "core/sys_check.h"

#include <string.h>

static int MenuBuilt = 0;
static int DefaultsSet = 0;
static int CombosUsed = 0;  // the unit combos of the Preferences dialog were filled

static const char* const kDecimalTexts[kDecimalChoices] = {"none", ".0", ".00", ".000"};
static const char* const kFractionTexts[kFractionChoices] = {"none", "1/2",  "1/4", "1/8",
                                                             "1/16", "1/32", "1/64"};

int UnitMenusBuilt() { return MenuBuilt; }

void ResetUnitMenus() {
  MenuBuilt = 0;
  DefaultsSet = 0;
  CombosUsed = 0;
}

// A text of the string file (its first text, or its label when asked), else the fallback; the
// result is copied into buffer.
static void StringOr(int number, bool label, const char* fallback, char* buffer, int size) {
  char* text = label ? GetStringLabel(number) : GetStringText(number);
  lstrcpynA(buffer, text && text[0] ? text : (fallback ? fallback : ""), size);
  Free(text);
}

static void UnitLabel(const UnitEntry* unit, char* buffer, int size) {
  StringOr(unit->key, true, unit->display, buffer, size);
}

static void ChoiceText(const UnitType* type, bool fractions, int i, char* buffer, int size) {
  int command = type->id + (fractions ? 5 : 1) + i;
  StringOr(command, false, fractions ? kFractionTexts[i] : kDecimalTexts[i], buffer, size);
}

static FormatEntry* FindEntry(int16_t unitType, int16_t key) {
  for (NumberFormat* f = Config.formats; f; f = f->next)
    if (f->unitType == unitType)
      for (FormatEntry* e = f->entries; e; e = e->next)
        if (e->unitKey == key) return e;
  return nullptr;
}

static UnitEntry* CurrentUnit(UnitType* type) {
  for (UnitEntry* u = type->units; u; u = u->next)
    if (u->key == type->currentKey) return u;
  return nullptr;
}

int GetUnitKindAndPrecision(UnitType* type, UnitEntry* unit, int* defaultPrecision) {
  if (!type) return -1;
  if (!unit) unit = CurrentUnit(type);
  if (!unit) return -1;
  FormatEntry* entry = FindEntry(type->id, unit->key);
  if (!entry || !entry->templ) return -1;
  int kind = 0, defaults = 0;
  for (const char* p = entry->templ; (p = strchr(p, '<')) != nullptr;) {
    ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p != '.' && *p != '/') continue;
    bool fraction = *p == '/';
    ++p;
    int digits = 0, v = 0;
    while (digits < 2 && *p >= '0' && *p <= '9') {
      v = v * 10 + (*p++ - '0');
      ++digits;
    }
    kind = fraction ? kUnitFractions : kUnitDecimals;
    if (fraction) {
      int power = 0;
      while (v >= 2) {
        v /= 2;
        ++power;
      }
      defaults = power;
    } else {
      defaults = v;
    }
  }
  if (defaultPrecision) *defaultPrecision = defaults;
  return kind + (unit->kindPrecision & 0xFF);
}

void SetFormatPrecision(int16_t unitType, int16_t unitKey, uint8_t precision) {
  for (NumberFormat* f = Config.formats; f; f = f->next)
    if (f->unitType == unitType)
      for (FormatEntry* e = f->entries; e; e = e->next)
        if (e->unitKey == unitKey) e->precision = precision;
}

void RedrawUnitItems(int16_t unitType) {
  for (PanelItem* item = Config.items; item; item = item->next)
    if (item->type == kItemValue && item->group == unitType) RedrawItem(item->id);
}

// ---- the menu ----------------------------------------------------------------------------------

static void CheckCurrentUnit(UnitType* type) {
  if (!type->popup) return;
  for (UnitEntry* u = type->units; u; u = u->next)
    CheckMenuItem(type->popup, (UINT)u->key,
                  MF_BYCOMMAND | (u->key == type->currentKey ? MF_CHECKED : MF_UNCHECKED));
}

static void RefreshPrecisionMenu(UnitType* type) {
  if (!type->popup) return;
  UINT position = (UINT)type->precisionPosition;
  UnitEntry* unit = CurrentUnit(type);
  int kind = unit ? unit->kindPrecision >> 8 : 0;
  UINT state = GetMenuState(type->popup, position, MF_BYPOSITION);
  if (kind != 1 && kind != 2) {
    if (!(state & MF_GRAYED))
      EnableMenuItem(type->popup, position, MF_BYPOSITION | MF_GRAYED);
    return;
  }
  if (state & MF_GRAYED) EnableMenuItem(type->popup, position, MF_BYPOSITION | MF_ENABLED);
  HMENU sub = GetSubMenu(type->popup, (int)position);
  if (!sub) return;
  bool fractions = kind == 2;
  int choices = fractions ? kFractionChoices : kDecimalChoices;
  if (GetMenuItemCount(sub) != choices) {
    while (GetMenuItemCount(sub) > 0) KX_CHECK(DeleteMenu(sub, 0, MF_BYPOSITION));
    for (int i = 0; i < choices; ++i) {
      char text[64];
      ChoiceText(type, fractions, i, text, sizeof text);
      KX_CHECK(AppendMenuA(sub, MF_STRING, (UINT_PTR)(type->id + (fractions ? 5 : 1) + i), text));
    }
  }
  int chosen = unit->kindPrecision & 0xFF;
  for (int i = 0; i < choices; ++i)
    CheckMenuItem(sub, (UINT)(type->id + (fractions ? 5 : 1) + i),
                  MF_BYCOMMAND | (i == chosen ? MF_CHECKED : MF_UNCHECKED));
}

static void SetStartingUnits() {
  for (UnitType* type = Config.unitTypes; type; type = type->next) {
    type->currentKey = type->units ? type->units->key : 0;
    for (UnitEntry* u = type->units; u; u = u->next) {
      int defaults = 0;
      int kp = GetUnitKindAndPrecision(type, u, &defaults);
      u->kindPrecision = kp < 0 ? 0 : (uint16_t)((kp & 0xFF00) | (defaults & 0xFF));
      if (kp >= 0) SetFormatPrecision(type->id, u->key, (uint8_t)defaults);
    }
    CheckCurrentUnit(type);
    RefreshPrecisionMenu(type);
  }
}

void BuildUnitMenus(HMENU menu) {
  if (MenuBuilt) return;
  if (!menu) {
    if (!DefaultsSet) SetStartingUnits();
    DefaultsSet = 1;
    return;
  }
  while (GetMenuItemCount(menu) > 0) KX_CHECK(RemoveMenu(menu, 0, MF_BYPOSITION));
  for (UnitType* type = Config.unitTypes; type; type = type->next) {
    type->popup = nullptr;
    if (!type->units) continue;
    HMENU popup = KX_CHECK(CreatePopupMenu());
    if (!popup) continue;
    bool any = false;
    for (UnitEntry* u = type->units; u; u = u->next) {
      if (u->display && strcmp(u->display, "-") == 0) continue;
      char text[128];
      UnitLabel(u, text, sizeof text);
      KX_CHECK(AppendMenuA(popup, MF_STRING, (UINT_PTR)u->key, text));
      any = true;
    }
    if (any) KX_CHECK(AppendMenuA(popup, MF_SEPARATOR, 0, nullptr));
    type->precisionPosition = (int16_t)GetMenuItemCount(popup);
    HMENU precision = KX_CHECK(CreatePopupMenu());
    char text[128];
    StringOr(kPrecisionString, false, "Precision", text, sizeof text);
    KX_CHECK(AppendMenuA(popup, MF_POPUP, (UINT_PTR)precision, text));
    StringOr(type->id, false, type->display, text, sizeof text);
    KX_CHECK(AppendMenuA(menu, MF_POPUP, (UINT_PTR)popup, text));
    type->popup = popup;
  }
  MenuBuilt = 1;
  DefaultsSet = 1;
  SetStartingUnits();
}

static void MakeCurrent(UnitType* type, UnitEntry* unit) {
  type->currentKey = unit->key;
  CheckCurrentUnit(type);
  RefreshPrecisionMenu(type);
  RedrawUnitItems(type->id);
}

static void SetPrecision(UnitType* type, UnitEntry* unit, int choice) {
  unit->kindPrecision = (uint16_t)((unit->kindPrecision & 0xFF00) | (choice & 0xFF));
  SetFormatPrecision(type->id, unit->key, (uint8_t)choice);
  RefreshPrecisionMenu(type);
  RedrawUnitItems(type->id);
}

int UnitMenuCommand(int id) {
  if (!MenuBuilt) return 0;
  for (UnitType* type = Config.unitTypes; type; type = type->next) {
    for (UnitEntry* u = type->units; u; u = u->next)
      if (u->key == id) {
        if (type->currentKey != id) MakeCurrent(type, u);
        return 1;
      }
    int offset = id - type->id - 1;
    if (offset < 0 || offset > 10) continue;
    UnitEntry* unit = CurrentUnit(type);
    if (!unit) continue;
    int kind = unit->kindPrecision >> 8;
    int choice = -1;
    if (kind == 1 && offset < kDecimalChoices) choice = offset;
    if (kind == 2 && offset >= 4 && offset - 4 < kFractionChoices) choice = offset - 4;
    if (choice < 0) continue;
    if (choice != (unit->kindPrecision & 0xFF)) SetPrecision(type, unit, choice);
    return 1;
  }
  return 0;
}

// ---- options -----------------------------------------------------------------------------------

void LoadUnitOptions() {
  for (UnitType* type = Config.unitTypes; type; type = type->next) {
    char label[128];
    StringOr(type->id, true, type->display, label, sizeof label);
    {
      StrOption option("Units", label, nullptr);
      const char* value = option.IsFound() ? option.Get() : nullptr;
      if (value)
        for (UnitEntry* u = type->units; u; u = u->next) {
          char name[128];
          UnitLabel(u, name, sizeof name);
          if (lstrcmpiA(name, value) != 0) continue;
          if (MenuBuilt) UnitMenuCommand(u->key);
          else type->currentKey = u->key;
          break;
        }
    }
    char word[64];
    StringOr(kPrecisionString, false, "Precision", word, sizeof word);
    char key[200];
    wsprintfA(key, "%s %s", label, word);
    StrOption option("Units", key, nullptr);
    const char* value = option.IsFound() ? option.Get() : nullptr;
    UnitEntry* unit = CurrentUnit(type);
    if (!value || !unit) continue;
    int kind = unit->kindPrecision >> 8;
    if (kind != 1 && kind != 2) continue;
    int choices = kind == 2 ? kFractionChoices : kDecimalChoices;
    for (int i = 0; i < choices; ++i) {
      char text[64];
      ChoiceText(type, kind == 2, i, text, sizeof text);
      if (lstrcmpiA(text, value) != 0) continue;
      SetPrecision(type, unit, i);
      break;
    }
  }
}

// ---- the unit combos of the Preferences dialog ---------------------------------------------------

int UnitStateInUse() { return MenuBuilt || CombosUsed; }

static UnitEntry* UnitAt(UnitType* type, int index) {
  UnitEntry* u = type->units;
  for (int i = 0; u && i < index; ++i) u = u->next;
  return u;
}

void FillUnitCombo(HWND dialog, int comboId, int16_t unitType) {
  UnitType* type = FindUnitType(unitType);
  HWND combo = GetDlgItem(dialog, comboId);
  if (!type || !combo) return;
  CombosUsed = 1;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int current = -1, index = 0;
  for (UnitEntry* u = type->units; u; u = u->next, ++index) {
    char label[128];
    UnitLabel(u, label, sizeof label);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)label);
    if (u->key == type->currentKey) current = index;
  }
  SetWindowLongPtrA(combo, GWLP_USERDATA, (LONG_PTR)unitType);
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)current, 0);
}

void FillPrecisionCombo(HWND dialog, int comboId, int16_t unitType, int unitIndex,
                        int useDefault) {
  UnitType* type = FindUnitType(unitType);
  HWND combo = GetDlgItem(dialog, comboId);
  if (!type || !combo) return;
  UnitEntry* unit = unitIndex < 0 ? CurrentUnit(type) : UnitAt(type, unitIndex);
  if (!unit) return;
  int defaults = 0;
  int kp = GetUnitKindAndPrecision(type, unit, &defaults);
  int kind = kp < 0 ? 0 : kp >> 8;
  int choices = kind == 1 ? kDecimalChoices : kind == 2 ? kFractionChoices : 0;
  if ((int)SendMessageA(combo, CB_GETCOUNT, 0, 0) != choices) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < choices; ++i) {
      char text[64];
      ChoiceText(type, kind == 2, i, text, sizeof text);
      SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
    }
  }
  if (!choices) return;
  int chosen = useDefault ? defaults : (unit->kindPrecision & 0xFF);
  if (chosen < 0 || chosen >= choices) chosen = 0;
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)chosen, 0);
}

int ApplyUnitCombos(HWND dialog, int unitComboId, int precisionComboId, int16_t unitType) {
  if (!CombosUsed) return 0;
  UnitType* type = FindUnitType(unitType);
  if (!type) return 0;
  int index = (int)SendDlgItemMessageA(dialog, unitComboId, CB_GETCURSEL, 0, 0);
  UnitEntry* unit = index < 0 ? nullptr : UnitAt(type, index);
  if (!unit) return 0;
  int choice = (int)SendDlgItemMessageA(dialog, precisionComboId, CB_GETCURSEL, 0, 0);
  bool changed = false;
  if (MenuBuilt) {
    UnitMenuCommand(unit->key);
  } else if (type->currentKey != unit->key) {
    type->currentKey = unit->key;
    changed = true;
  }
  int kind = unit->kindPrecision >> 8;
  int choices = kind == 1 ? kDecimalChoices : kind == 2 ? kFractionChoices : 0;
  if (choice >= 0 && choice < choices) {
    if (MenuBuilt) {
      UnitMenuCommand(type->id + 1 + choice + (kind == 2 ? 4 : 0));
    } else if (choice != (unit->kindPrecision & 0xFF)) {
      unit->kindPrecision = (uint16_t)((unit->kindPrecision & 0xFF00) | choice);
      SetFormatPrecision(type->id, unit->key, (uint8_t)choice);
      changed = true;
    }
  }
  if (changed) RedrawUnitItems(type->id);
  return 1;
}
