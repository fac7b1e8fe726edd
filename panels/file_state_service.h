// The panels' blocks in model and layout files: the unit state words and the layout file
// header.
#pragma once

#include <stdint.h>

// The unit state words of model and layout files (signed 16-bit words): per unit type its id
// and current unit, then per unit its key, kind-and-precision word and precision, closed by 0;
// a final 0 ends the list. Until the Units menu is built only the closing 0 is written and the
// words read are dropped. Load and Skip return 0 for a damaged
// list (the sticky read error is set).
void SaveUnitState();
int LoadUnitState();
int SkipUnitState();

// The 78-byte header of a layout file; the u16 at offset 76 is the version word: the save
// version, with kLayoutHasLayers set when the layer table follows.
#pragma pack(push, 1)
struct LayoutFileHeader {
  char text[76];
  uint16_t version;
};
#pragma pack(pop)
static_assert(sizeof(LayoutFileHeader) == 78, "the layout file header is 78 bytes");
const uint16_t kLayoutHasLayers = 0x1000;
const uint16_t kLayoutVersionMask = 0x0FFF;
extern const char kLayoutHeaderText[];
// The folder of the layout files (Default.cfg, Current.cfg, Previous.cfg), ending with a
// backslash: the program's folder unless the panels were given another.
const char* GetLayoutFolder();
