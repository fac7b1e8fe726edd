// Colour usage and compaction: which wire and shade entries the model's polygons, the current
// colours and the tools' shades use, consecutive numbers for the used ones, the polygons and
// the terrain renumbered through conversion tables and, on request, the unused entries squeezed
// out of both tables. Owns the usage fields' marking; the conversion tables belong to the
// colour files.
#include "colour/colour.h"
#include "colour/colour_hooks.h"

#include <string.h>

#include <unordered_set>
#include <vector>

#include "core/core.h"
#include "model/model.h"
#include "objects/lib_upkeep_service.h"
#include "objects/objects.h"
#include "terrain/terrain.h"
#include "terrain/terrain_service.h"
#include "textures/textures.h"

namespace {

// The shades the main tools start from: those remembered in the building defaults and the
// slots of the floor, library, paint and light groups. The defaults' seventh shade is only
// stored and copied; no tool starts from it, so it does not keep an entry alive.
const int kRememberedCount = 10;
struct RememberedShades {
  int16_t* shade[kRememberedCount];
  int16_t** begin() { return shade; }
  int16_t** end() { return shade + kRememberedCount; }
};
RememberedShades Remembered() {
  return RememberedShades{{&BuildDefaults.wallShade, &BuildDefaults.roofShade,
                           &BuildDefaults.slabShade, &BuildDefaults.parcelShade,
                           &BuildDefaults.objectShade, &BuildDefaults.buildingShade,
                           CurColorSlot(kMainFloor),
                           CurColorSlot(kMainLibrary), CurColorSlot(kMainSelect),
                           CurColorSlot(kMainScene)}};
}

int MarkPolyProc(Node* node) {
  MarkUsedColor(static_cast<POLY*>(node));
  return 1;
}

// The polygons mapped by this compaction: a polygon reached twice (an opened element within
// another, or within the current one) is renumbered only once.
std::unordered_set<POLY*>* Mapped = nullptr;

int MapPolyProc(Node* node) {
  POLY* p = static_cast<POLY*>(node);
  if (Mapped && !Mapped->insert(p).second) return 1;
  MapPolyColors(p);
  return 1;
}

// The roots of the opened library elements and of the one being edited.
std::vector<Node*> LibElemRoots() {
  std::vector<Node*> roots;
  for (OpenedLibElemNode* n = OpenedLibElems; n; n = n->next)
    if (n->element && n->element->root) roots.push_back(n->element->root);
  OpenedLibElem* cur = GetCurLibElem();
  if (cur && cur->root) roots.push_back(cur->root);
  return roots;
}

void MarkShade(int shade) {
  if (ShadeTable && shade >= 0 && shade < ShadeEntries) ShadeTable[shade].usage = 1;
}

void MarkWire(int wire) {
  if (WireTable && wire >= 0 && wire < WireCount) WireTable[wire].usage = 1;
}

// The new number of an entry after renumbering (its usage - 1), or the number unchanged.
int NewShadeNumber(int shade) {
  if (!ShadeTable || shade < 0 || shade >= ShadeEntries || ShadeTable[shade].usage <= 0)
    return shade;
  return ShadeTable[shade].usage - 1;
}

int NewWireNumber(int wire) {
  if (!WireTable || wire < 0 || wire >= WireCount || WireTable[wire].usage <= 0) return wire;
  return WireTable[wire].usage - 1;
}

// Moves the used entries of a table to the front; returns how many are used.
template <typename Entry>
int CompactTable(Entry* table, int count) {
  int write = 0;
  for (int i = 0; table && i < count; ++i) {
    if (table[i].usage == 0) {
      table[i].flags = 0;
      continue;
    }
    if (write != i) {
      table[write] = table[i];
      table[i].flags = 0;
      table[i].usage = 0;
    }
    ++write;
  }
  return write;
}

}  // namespace

void MarkUsedColor(POLY* polygon) {
  if (!polygon) return;
  MarkShade(polygon->shade);
  MarkWire(polygon->wire);
}

void MarkUsedColors(POLY* const* polygons, int count) {
  for (int i = 0; WireTable && i < WireCount; ++i) WireTable[i].usage = 0;
  for (int i = 0; ShadeTable && i < ShadeEntries; ++i) ShadeTable[i].usage = 0;
  if (polygons) {
    for (int i = 0; i < count; ++i) MarkUsedColor(polygons[i]);
    return;
  }
  RecurPolyAll(&ModelHead, MarkPolyProc, 0);
  RecurPolyAll(&CnstrHead, MarkPolyProc, 0);
  // the terrain's side walls and what stands on it, and its triangles' surfaces
  if (CurrentTerrain) {
    for (Node* p = CurrentTerrain->walls; p; p = NextSibling(p))
      if (NodeKind(p) == kKindPoly) MarkUsedColor(static_cast<POLY*>(p));
    if (CurrentTerrain->child) RecurPolyAll(CurrentTerrain->child, MarkPolyProc, 0);
    if (ShadeTable && ShadeEntries > 0) {
      std::vector<uint8_t> used((size_t)ShadeEntries, 0);
      MarkTerrainAttrs(ShadeEntries, used.data());
      for (int i = 0; i < ShadeEntries; ++i)
        if (used[(size_t)i]) MarkShade(i);
    }
  }
  // the library elements read into memory
  for (Node* root : LibElemRoots()) RecurPolyOne(root, MarkPolyProc);
}

int RenumberUsedColors(int markOnly) {
  int next = 1;
  for (int i = 0; ShadeTable && i < ShadeEntries; ++i)
    if (ShadeTable[i].usage) ShadeTable[i].usage = (int16_t)next++;
  next = 1;
  for (int i = 0; WireTable && i < WireCount; ++i)
    if (WireTable[i].usage) WireTable[i].usage = (int16_t)next++;
  FreeColorConv();
  int16_t* shadeConv = nullptr;
  uint8_t* wireConv = nullptr;
  if (!markOnly && ShadeTable && WireTable) {
    shadeConv = (int16_t*)Allocate((size_t)ShadeEntries * sizeof(int16_t));
    wireConv = (uint8_t*)Allocate((size_t)WireCount);
  }
  if (!shadeConv || !wireConv) {
    Free(shadeConv);
    Free(wireConv);
    for (int i = 0; ShadeTable && i < ShadeEntries; ++i)
      if (ShadeTable[i].flags & kColorUsed) ShadeTable[i].usage = (int16_t)(i + 1);
    for (int i = 0; WireTable && i < WireCount; ++i)
      if (WireTable[i].flags & kColorUsed) WireTable[i].usage = (int16_t)(i + 1);
    return 0;
  }
  for (int j = 0; j < ShadeEntries; ++j)
    shadeConv[j] = (int16_t)(ShadeTable[j].usage ? ShadeTable[j].usage - 1 : j);
  for (int j = 0; j < WireCount; ++j)
    wireConv[j] = (uint8_t)(WireTable[j].usage ? WireTable[j].usage - 1 : j);
  SetColorConv(shadeConv, ShadeEntries, wireConv, WireCount);
  return 1;
}

int PackColorTables(int markOnly, int noCompact) {
  if (!ShadeTable || !WireTable) return 0;
  int curShade = CurShadeNumber(), curWire = CurWireNumber();
  StoreCurWireInShade();
  *CurColorSlot(HookColourMainTool()) = (int16_t)curShade;
  MarkUsedColors(nullptr, 0);
  MarkWire(curWire);
  MarkWire(BuildDefaults.wire);
  for (int16_t* shade : Remembered()) {
    if (*shade >= 0 && *shade < ShadeEntries) MarkWire(ShadeTable[*shade].wireIndex);
    MarkShade(*shade);
  }
  MarkShade(curShade);
  for (int i = 0; i < ShadeEntries; ++i)
    if (ShadeTable[i].flags & (kColorDef | kColorLib)) ShadeTable[i].usage = 1;
  for (int i = 0; i < ShadeEntries; ++i)
    if (ShadeTable[i].usage) MarkWire(ShadeTable[i].wireIndex);
  for (int i = 0; i < WireCount; ++i)
    if (WireTable[i].flags & kColorDef) WireTable[i].usage = 1;

  if (!RenumberUsedColors(markOnly)) return 0;
  // Every polygon that holds colour numbers is renumbered: the model's, and those of the
  // opened library elements, whose colours were marked used above.
  std::unordered_set<POLY*> mapped;
  Mapped = &mapped;
  RecurPolyAll(&ModelHead, MapPolyProc, 0);
  RecurPolyAll(&CnstrHead, MapPolyProc, 0);
  if (CurrentTerrain) {
    for (Node* p = CurrentTerrain->walls; p; p = NextSibling(p))
      if (NodeKind(p) == kKindPoly) MapPolyProc(p);
    if (CurrentTerrain->child) RecurPolyAll(CurrentTerrain->child, MapPolyProc, 0);
  }
  for (Node* root : LibElemRoots()) RecurPolyOne(root, MapPolyProc);
  Mapped = nullptr;
  ApplyColorConvToTerrain();
  if (noCompact) return 1;

  SetCurWireNumber(NewWireNumber(curWire));
  BuildDefaults.wire = (uint8_t)NewWireNumber(BuildDefaults.wire);
  for (int16_t* shade : Remembered()) {
    if (*shade >= 0 && *shade < ShadeEntries)
      ShadeTable[*shade].wireIndex = (int16_t)NewWireNumber(ShadeTable[*shade].wireIndex);
  }
  if (curShade >= 0 && curShade < ShadeEntries)
    ShadeTable[curShade].wireIndex = (int16_t)NewWireNumber(ShadeTable[curShade].wireIndex);
  for (int16_t* shade : Remembered()) *shade = (int16_t)NewShadeNumber(*shade);
  SetCurShadeNumber(NewShadeNumber(curShade));

  DefinedShades = CompactTable(ShadeTable, ShadeEntries);
  DefinedWires = CompactTable(WireTable, WireCount);
  FreeColorConv();
  // Recorded steps hold the old colour numbers.
  ClearUndoRedo();
  if (ColourItems.redrawItem) {
    ColourItems.redrawItem(kItemCurrentShade);
    ColourItems.redrawItem(kItemCurrentWire);
  }
  if (ColourItems.refreshShadeCells) ColourItems.refreshShadeCells(1);
  return 1;
}

void RemapPolyColors(POLY* polygon) {
  if (!polygon) return;
  const int16_t* shadeConv = nullptr;
  const uint8_t* wireConv = nullptr;
  int shadeLen = GetShadeConv(&shadeConv), wireLen = GetWireConv(&wireConv);
  if (shadeConv && polygon->shade >= 0 && polygon->shade < shadeLen)
    polygon->shade = shadeConv[polygon->shade];
  if (wireConv && polygon->wire < wireLen) polygon->wire = wireConv[polygon->wire];
}

// ---- the surface table of exchange files --------------------------------------------------------

static int MarkShadeProc(Node* node) {
  MarkShade(static_cast<POLY*>(node)->shade);
  return 1;
}

int BuildSurfaceTable(Node* subtree, int16_t** outConv, SurfaceTableRecord** outRecords,
                      int steps) {
  if (outConv) *outConv = nullptr;
  if (outRecords) *outRecords = nullptr;
  if (!ShadeTable) return 0;
  if (steps & kSurfaceTableClear)
    for (int i = 0; i < ShadeEntries; ++i) ShadeTable[i].usage = 0;
  if (steps & kSurfaceTableMark) {
    if (subtree) {
      RecurPolyOne(subtree, MarkShadeProc);
    } else {
      RecurPolyAll(&ModelHead, MarkShadeProc, 0);
      if (CurrentTerrain) {
        for (Node* p = CurrentTerrain->walls; p; p = NextSibling(p))
          if (NodeKind(p) == kKindPoly) MarkShadeProc(p);
        if (CurrentTerrain->child) RecurPolyAll(CurrentTerrain->child, MarkShadeProc, 0);
        std::vector<uint8_t> used((size_t)ShadeEntries, 0);
        MarkTerrainAttrs(ShadeEntries, used.data());
        for (int i = 0; i < ShadeEntries; ++i)
          if (used[(size_t)i]) MarkShade(i);
      }
    }
  }
  int count = 0;
  for (int i = 0; i < ShadeEntries; ++i)
    if (ShadeTable[i].usage) ++count;
  if (!(steps & kSurfaceTableBuild) || !outConv || !outRecords) return count;
  int16_t* conv = (int16_t*)Allocate((size_t)ShadeEntries * sizeof(int16_t));
  SurfaceTableRecord* records =
      (SurfaceTableRecord*)Allocate((size_t)(count ? count : 1) * sizeof(SurfaceTableRecord));
  if (!conv || !records) {
    Free(conv);
    Free(records);
    return 0;
  }
  memset(conv, 0, (size_t)ShadeEntries * sizeof(int16_t));
  memset(records, 0, (size_t)(count ? count : 1) * sizeof(SurfaceTableRecord));
  int n = 0;
  for (int i = 0; i < ShadeEntries; ++i) {
    if (!ShadeTable[i].usage) continue;
    conv[i] = (int16_t)n;
    records[n].code = (int16_t)FlipCodeLightness(ShadeTable[i].code);
    const char* name = GetSurfaceName(ShadeTable[i].texture);
    strncpy(records[n].name, name ? name : "", sizeof records[n].name);  // not ended at 16
    ++n;
  }
  *outConv = conv;
  *outRecords = records;
  return n;
}
