// Object library and instances: what other subsystems call. So far the instance parameters
// that an object made from a library element carries, and their freeing with the object, and
// the library element being edited.
#pragma once

#include <stdint.h>

#include "model/model.h"

// One run of an instance's colour table: the first polygon in walk order, its shade and wire
// entries, and how many following polygons take the same colours.
struct InstColor {
  uint16_t polyind;
  uint16_t shade;
  uint8_t wire;
  uint8_t repetition;
};
static_assert(sizeof(InstColor) == 6, "InstColor is a 6-byte run");

struct LibColorChange;  // one recorded colour change of a library element

// Instance parameters: how an instance was placed, the key of its private-library copy and
// its colour overrides; owned by the object, owning its change list and colour table.
struct InstParams {
  uint8_t version;  // 0 never filled, 1 read from a library, 2 filled by a placement tool
  uint8_t mirror;   // 0x01 x, 0x02 y, 0x04 z
  uint8_t flags;
  uint8_t entryflags;
  int32_t key;
  int32_t changeCount;
  int32_t changeCapacity;
  LibColorChange* changes;
  int32_t colourCount;
  InstColor* colours;
  ORIGO origin;     // the placement frame
  ORIGO liborigin;  // the element's own origin frame
  double rotz;      // degrees
  double roty;      // degrees
  double twistangle;  // radians
  Vec3 twistaxis;
  Vec3 min;
  Vec3 max;
  Vec3 scale;
};

// Frees the change list, the colour table and the block, and clears the object's pointer.
void FreeInstParams(OBJCT* object);
// Writes the object's block into the current model file (292 zero bytes when it has none),
// then its colour runs; 1, or 0 for a null object.
int SaveInstParams(OBJCT* object);

// The library element being edited (lib_elems.cpp), or null.
extern OpenedLibElem* CurLibElem;
OpenedLibElem* GetCurLibElem();

// Cuts the library link of every OBJCT among the node's ancestors (lib_links.cpp).
void CutAncestorLibLinks(Node* node);

// The object-library selection kept in layout files: the library and element names, each
// written as a u16 length and its characters, and a u16 word. LoadLibSelection keeps what it
// read until ApplyLibSelection makes it the selection. Load and Skip return 0 for a damaged
// record (a name longer than kLibNameMax).
const int kLibNameMax = 259;
struct LibSelectionRecord {
  char library[kLibNameMax + 1];
  char element[kLibNameMax + 1];
  uint16_t word;
};
extern LibSelectionRecord LibSelection;
void SaveLibSelection();
int LoadLibSelection();
int SkipLibSelection();
void ApplyLibSelection();
