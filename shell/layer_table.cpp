// The table of the 256 layers in model and layout files: a count, then per layer a state byte,
// seven per-kind visibility bytes and a name. A table read replaces the names of all layers and
// the states and bytes of as many layers as the file has; the used count, the current layer and
// the kind columns stay.
#include "shell/shell.h"

#include <string.h>

#include "model/model.h"
#include "modelfile/modelfile.h"

namespace {

#pragma pack(push, 1)
struct LayerHeadFile {
  uint8_t state;
  uint8_t kinds[7];
  uint8_t nameLength;
};
#pragma pack(pop)
static_assert(sizeof(LayerHeadFile) == 9, "a layer head is 9 bytes");

// Reads the records of a section whose count word was read: into table for a count up to 256
// (the first count layers take the file's state, bytes and name), past them otherwise. 0 when
// the file is short (the file layer reports it).
int ReadLayerRecords(int count, LayerRecord* table) {
  for (int i = 0; i < count; ++i) {
    LayerHeadFile head;
    if (!ModelRead(sizeof head, &head)) return 0;
    char name[256];
    if (head.nameLength && !ModelRead(head.nameLength, name)) return 0;
    name[head.nameLength] = 0;
    if (!table || i >= kLayerCount) continue;
    table[i].state = head.state;
    memcpy(table[i].kinds, head.kinds, sizeof head.kinds);
    memcpy(table[i].name, name, (size_t)head.nameLength + 1);
  }
  return 1;
}

uint8_t MergeLayer = 0;

// Puts an element of a kind that layers can hide on the merge layer.
int PutOnMergeLayer(Node* node) {
  for (int kind : kLayerKinds)
    if (NodeKind(node) == kind) node->attr = MergeLayer;
  return 0;
}

}  // namespace

int32_t LayerUsedCount = kLayerCount;

void SaveLayers() {
  if (!LayerTableReady) ResetLayers();  // a table never looked at shows every layer
  uint16_t count = kLayerCount;
  ModelWrite(sizeof count, &count);
  for (int i = 0; i < kLayerCount; ++i) {
    LayerHeadFile head;
    head.state = LayerTable[i].state;
    memcpy(head.kinds, LayerTable[i].kinds, sizeof head.kinds);
    head.nameLength = (uint8_t)strnlen(LayerTable[i].name, 255);
    ModelWrite(sizeof head, &head);
    if (head.nameLength) ModelWrite(head.nameLength, LayerTable[i].name);
  }
}

int LoadLayers() {
  if (!LayerTableReady) ResetLayers();
  uint16_t count = 0;
  if (!ModelRead(sizeof count, &count)) return 0;
  // Every name goes; layers past the file's count keep their states and bytes. A count above
  // 256 is a table of another program: read past, never into the table.
  static LayerRecord read[kLayerCount];
  memcpy(read, LayerTable, sizeof read);
  for (LayerRecord& layer : read) layer.name[0] = 0;
  if (!ReadLayerRecords(count, count <= kLayerCount ? read : nullptr)) return 0;
  memcpy(LayerTable, read, sizeof LayerTable);
  LayerTableReady = true;  // a table read from a file is not reset by the first look at it
  return 1;
}

int SkipLayers(int count) {
  if (count == 0) {
    uint16_t word = 0;
    if (!ModelRead(sizeof word, &word)) return 0;
    count = word;
  }
  return ReadLayerRecords(count, nullptr);
}

int AssignMergeLayer(Node* mergedTree, Node* mergedCnstrs) {
  if (!SkipLayers(0)) return 0;
  if (LayerUsedCount < kLayerCount)
    MergeLayer = (uint8_t)LayerUsedCount++;
  else
    MergeLayer = kLayerCount - 1;
  if (!LayerTableReady) ResetLayers();
  LayerRecord& layer = LayerTable[MergeLayer];
  layer.state = kLayerShown;
  memset(layer.kinds, 1, sizeof layer.kinds);
  CurLayer = MergeLayer;
  // the merge heads are not model heads: the walk starts at each of their children
  Node* heads[2] = {mergedTree, mergedCnstrs};
  for (Node* head : heads) {
    for (Node* n = head ? head->child : nullptr; n; n = NextSibling(n))
      DoAllElemPoly(n, PutOnMergeLayer, kIterTree);
  }
  return 1;
}

// The layer table's section of model and layout files; a merged file's elements go on a layer
// of their own instead.
static void SaveLayerSection(int) { SaveLayers(); }
static int LoadLayerSection(int, int) { return LoadLayers(); }
static int SkipLayerSection(int, int) { return SkipLayers(0); }
static int LoadMergedLayerSection(int, Node* mergedTree, Node* mergedCnstrs) {
  return AssignMergeLayer(mergedTree, mergedCnstrs);
}

void RegisterLayerSection() {
  RegisterModelFileSection(kSectionLayers, {"layers", SaveLayerSection, LoadLayerSection,
                                            SkipLayerSection, nullptr, nullptr,
                                            LoadMergedLayerSection});
}
static const bool LayerSectionSet = (RegisterLayerSection(), true);
