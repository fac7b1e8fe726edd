// The unit state words that model and layout files carry, and the text of the layout file
// header. The units come from the panel configuration; without one no unit type is known.
#include "panels/panels.h"

#include <stdint.h>

#include "modelfile/modelfile.h"

const char kLayoutHeaderText[] = "Kormanex layout";

static const int kMostUnitTypes = 256;  // more in one list means the words are damaged
static const int kMostUnits = 256;

void SaveUnitState() {
  int16_t end = 0;
  ModelWrite(sizeof end, &end);
}

// Reads the words; no unit type of the file is known here, so all of them are dropped.
static int ReadUnitWords() {
  for (int types = 0;; ++types) {
    int16_t typeId = 0;
    if (!ModelRead(sizeof typeId, &typeId)) return 0;
    if (typeId == 0) return 1;
    if (types == kMostUnitTypes) break;
    int16_t current = 0;
    if (!ModelRead(sizeof current, &current)) return 0;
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
    }
  }
  ReportDamagedData();
  return 0;
}

int LoadUnitState() { return ReadUnitWords(); }
int SkipUnitState() { return ReadUnitWords(); }
