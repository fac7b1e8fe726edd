// The main palette: the palette slots that the colour options fill at start-up, the palette
// object made from them, and the slot words that the settings blocks store.
#include "colour/colour.h"
#include "core/sys_check.h"

#include <string.h>

#include "core/core.h"

MainPaletteRecord* MainPalette = nullptr;

static void PutWord(PALETTEENTRY* e, uint32_t word) {
  e->peRed = (BYTE)(word & 0xFF);
  e->peGreen = (BYTE)((word >> 8) & 0xFF);
  e->peBlue = (BYTE)((word >> 16) & 0xFF);
  e->peFlags = 0;
}

uint32_t PaletteSlotWord(int slot) {
  if (!MainPalette || slot < 0 || slot >= kPaletteSlotCount) return 0;
  const PALETTEENTRY& e = MainPalette->entries[slot];
  return e.peRed + 256u * e.peGreen + 65536u * e.peBlue;
}

// The logical palette index of each slot (the first of a highlight group's three).
static const uint8_t kSlotIndexes[kPaletteSlotCount] = {32, 34, 33, 27, 28, 12, 15, 16,
                                                        19, 20, 23, 26, 36, 35, 10, 11,
                                                        25, 30, 24, 39, 40, 43, 29};

int PaletteSlotIndex(int slot) {
  if (slot < 0 || slot >= kPaletteSlotCount) return -1;
  if (slot == kSlotRubber) return RubberIndex;
  if (slot == kSlotRubber1) return Rubber1Index;
  return kSlotIndexes[slot];
}

void SetPaletteSlotWord(int slot, uint32_t word) {
  if (MainPalette && slot >= 0 && slot < kPaletteSlotCount) PutWord(&MainPalette->entries[slot], word);
  // The logical palette, once built, follows the slot.
  if (LogPalette && slot >= 0 && slot < kPaletteSlotCount) {
    int index = PaletteSlotIndex(slot);
    bool group = slot == kSlotHi1a || slot == kSlotHi2a || slot == kSlotHi3a;
    for (int i = 0; i < (group ? 3 : 1); ++i)
      SetPaletteColor(index + i, (int)(word & 0xFF), (int)((word >> 8) & 0xFF),
                      (int)((word >> 16) & 0xFF));
  }
}

void RemakePaletteObject() {
  if (!MainPalette) return;
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[kPaletteSlotCount];
  } logical;
  logical.version = 0x300;
  logical.count = kPaletteSlotCount;
  memcpy(logical.entries, MainPalette->entries, sizeof logical.entries);
  HPALETTE handle = KX_CHECK(CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical)));
  if (!handle) return;
  if (MainPalette->handle) KX_CHECK(DeleteObject(MainPalette->handle));
  MainPalette->handle = handle;
}

MainPaletteRecord* InitMainPalette() {
  if (!MainPalette) {
    MainPalette = (MainPaletteRecord*)Allocate(sizeof(MainPaletteRecord));
    if (!MainPalette) return nullptr;
    memset(MainPalette, 0, sizeof *MainPalette);
  }
  ColorValue* slots[kPaletteSlotCount] = {
      &BgColor.color,      &DrawColor.color,   &NetColor.color,      &GridColor.color,
      &DarkNetColor.color, &Hi1Color.first,    &Hi1Color.second,     &Hi2Color.first,
      &Hi2Color.second,    &Hi3Color.first,    &Hi3Color.second,     &OrigoColor.color,
      &CursorColor.color,  &InvDrawColor.color, &RubberColor.color,  &Rubber1Color.color,
      &ConstrColor.color,  &Constr1Color.color, &HandleColor.color,  &ColorsSkyColor.color,
      &SunColor.color,     &XNetColor.color,   &XGridColor.color};
  for (int i = 0; i < kPaletteSlotCount; ++i) PutWord(&MainPalette->entries[i], slots[i]->GetRGB());
  RemakePaletteObject();
  return MainPalette;
}

void FreeMainPalette() {
  if (!MainPalette) return;
  if (MainPalette->handle) KX_CHECK(DeleteObject(MainPalette->handle));
  Free(MainPalette);
  MainPalette = nullptr;
}
