// The unit state words that model and layout files carry, and the text of the layout file
// header. The units come from the panel configuration; the words are stored and applied once
// the Units menu was built.
#include "panels/panels.h"

#include <stdint.h>

#include "modelfile/modelfile.h"

const char kLayoutHeaderText[] = "Kormanex layout";

static const int kMostUnitTypes = 256;  // more in one list means the words are damaged
static const int kMostUnits = 256;

// The words are written only once the Units menu was built or the unit combos were used;
// otherwise the closing 0 alone.
void SaveUnitState() {
  if (UnitStateInUse()) {
    for (UnitType* type = Config.unitTypes; type; type = type->next) {
      if (type->id == 0) continue;
      int16_t head[2] = {type->id, type->currentKey};
      ModelWrite(sizeof head, head);
      for (UnitEntry* u = type->units; u; u = u->next) {
        if (u->key == 0) continue;
        uint8_t precision = 0;
        for (NumberFormat* f = Config.formats; f; f = f->next)
          if (f->unitType == type->id)
            for (FormatEntry* e = f->entries; e; e = e->next)
              if (e->unitKey == u->key) precision = e->precision;
        int16_t words[3] = {u->key, (int16_t)u->kindPrecision, precision};
        ModelWrite(sizeof words, words);
      }
      int16_t end = 0;
      ModelWrite(sizeof end, &end);
    }
  }
  int16_t end = 0;
  ModelWrite(sizeof end, &end);
}

// Reads the words; with apply set, those of known unit types and units take effect.
static int ReadUnitWords(bool apply) {
  for (int types = 0;; ++types) {
    int16_t typeId = 0;
    if (!ModelRead(sizeof typeId, &typeId)) return 0;
    if (typeId == 0) return 1;
    if (types == kMostUnitTypes) break;
    int16_t current = 0;
    if (!ModelRead(sizeof current, &current)) return 0;
    UnitType* type = apply ? FindUnitType(typeId) : nullptr;
    int units = 0;
    for (;; ++units) {
      int16_t key = 0;
      if (!ModelRead(sizeof key, &key)) return 0;
      if (key == 0) break;
      if (units == kMostUnits) {
        ReportDamagedData();
        return 0;
      }
      int16_t words[2];
      if (!ModelRead(sizeof words, words)) return 0;
      if (!type) continue;
      for (UnitEntry* u = type->units; u; u = u->next)
        if (u->key == key) {
          u->kindPrecision = (uint16_t)words[0];
          SetFormatPrecision(type->id, key, (uint8_t)(words[1] & 0xFF));
        }
    }
    if (!type) continue;
    for (UnitEntry* u = type->units; u; u = u->next)
      if (u->key == current) {
        if (UnitMenusBuilt()) UnitMenuCommand(current);
        else type->currentKey = current;
      }
  }
  ReportDamagedData();
  return 0;
}

int LoadUnitState() { return ReadUnitWords(UnitStateInUse() != 0); }
int SkipUnitState() { return ReadUnitWords(false); }

// The units' section of model and layout files.
static void SaveUnitSection(int) { SaveUnitState(); }
static int LoadUnitSection(int, int) { return LoadUnitState(); }
static int SkipUnitSection(int, int) { return SkipUnitState(); }

void RegisterUnitSection() {
  RegisterModelFileSection(kSectionUnitState, {"units", SaveUnitSection, LoadUnitSection,
                                               SkipUnitSection, nullptr, nullptr, nullptr});
}
static const bool UnitSectionSet = (RegisterUnitSection(), true);
