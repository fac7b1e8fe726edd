// The colours that library elements bring into the running tables: the library colours of an
// element made ordinary colours or freed when the element is placed, changed or dropped, the
// polygons of an element read in the old form renumbered through the conversion tables, and
// the polygons renumbered for the old form restored.
#include "colour/colour.h"

#include "core/core.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "objects/objects.h"

namespace {

const uint32_t kLibColorTrace = 128;
const int kLastOldColorVersion = 3;

// What ClearLibColors does to each library entry of the element's polygons.
uint8_t KeepMask = 0;
// With drop: an entry that a polygon of the model still shows stays, as an ordinary colour.
bool ModelKeepsUsed = false;

void ClearEntryFlags(uint8_t* flags, int16_t usage) {
  if (!(*flags & kColorLib)) return;
  uint8_t mask = KeepMask;
  if (ModelKeepsUsed && usage) mask = (uint8_t)~kColorLib;
  *flags &= mask;
}

int ClearPolyProc(Node* node) {
  POLY* p = static_cast<POLY*>(node);
  if (ShadeTable && p->shade >= 0 && p->shade < ShadeEntries)
    ClearEntryFlags(&ShadeTable[p->shade].flags, ShadeTable[p->shade].usage);
  if (WireTable && p->wire < WireCount)
    ClearEntryFlags(&WireTable[p->wire].flags, WireTable[p->wire].usage);
  return 1;
}

int MarkPolyProc(Node* node) {
  MarkUsedColor(static_cast<POLY*>(node));
  return 1;
}

int MapPolyProc(Node* node) {
  MapPolyColors(static_cast<POLY*>(node));
  return 1;
}

// The usage fields say which entries the model's polygons show (and nothing else).
void MarkModelColours() {
  for (int i = 0; WireTable && i < WireCount; ++i) WireTable[i].usage = 0;
  for (int i = 0; ShadeTable && i < ShadeEntries; ++i) ShadeTable[i].usage = 0;
  RecurPolyAll(&ModelHead, MarkPolyProc, 0);
  RecurPolyAll(&CnstrHead, MarkPolyProc, 0);
}

bool ShadeInUse(int shade) {
  return ShadeTable && shade >= 0 && shade < ShadeEntries && (ShadeTable[shade].flags & kColorUsed);
}
bool WireInUse(int wire) {
  return WireTable && wire >= 0 && wire < WireCount && (WireTable[wire].flags & kColorUsed);
}

void ShowCells(bool pressWire) {
  if (ColourItems.refreshShadeCells) ColourItems.refreshShadeCells(0);
  if (ColourItems.redrawWireCells) ColourItems.redrawWireCells();
  if (pressWire && ColourItems.pressItem)
    ColourItems.pressItem(kItemWireCellFirst + CurWireNumber());
}

const char* ElementName(const OpenedLibElem* element, bool library) {
  for (OpenedLibElemNode* n = OpenedLibElems; n; n = n->next) {
    if (n->element != element) continue;
    const char* name = GetTextStr(library ? n->libName : n->elemName);
    return name ? name : "?";
  }
  return "?";
}

}  // namespace

void ClearLibColors(OpenedLibElem* element, int drop) {
  if (!element) {
    TraceMasked(kLibColorTrace, "ClearLibColors(NULL)\n");
    for (int i = 0; WireTable && i < WireCount; ++i) WireTable[i].flags &= (uint8_t)~kColorLib;
    for (int i = 0; ShadeTable && i < ShadeEntries; ++i)
      ShadeTable[i].flags &= (uint8_t)~kColorLib;
    PackColorTables(0, 0);
    return;
  }
  TraceMasked(kLibColorTrace, "ClearLibColors(%s of %s\n", ElementName(element, false),
              ElementName(element, true));
  if (drop) MarkModelColours();
  KeepMask = drop ? 0 : (uint8_t)~kColorLib;
  ModelKeepsUsed = drop != 0;
  if (element->root) RecurPolyOne(element->root, ClearPolyProc);
  ModelKeepsUsed = false;
  if (!ShadeInUse(CurShadeNumber())) {
    SetCurShadeNumber(0);
    if (ColourItems.redrawItem) ColourItems.redrawItem(kItemCurrentShade);
  }
  if (!WireInUse(CurWireNumber())) {
    SetCurWire(0);
    if (ColourItems.pressItem) ColourItems.pressItem(kItemWireCellFirst);
  }
  if (drop) {
    int highest = -1;
    for (int i = 0; ShadeTable && i < ShadeEntries; ++i)
      if (ShadeTable[i].flags & kColorUsed) highest = i;
    DefinedShades = highest + 1;
    ShowCells(true);
  }
}

void StoreLibColors(OpenedLibElem* element, int version) {
  if (version > kLastOldColorVersion) return;
  TraceMasked(kLibColorTrace, "StoreLibColors\n");
  if (element && element->root) RecurPolyOne(element->root, MapPolyProc);
  FreeColorConv();
  ShowCells(true);
}

void RestoreLibColors(POLY* const* polygons, int count) {
  if (GetSaveVersion() > kLastOldColorVersion) return;
  TraceMasked(kLibColorTrace, "RestoreLibColors\n");
  for (int i = 0; polygons && i < count; ++i) RemapPolyColors(polygons[i]);
  FreeColorConv();
}
