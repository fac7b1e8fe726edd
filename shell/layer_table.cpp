// The table of the 256 layers in model and layout files: per layer a state byte, seven
// per-kind visibility bytes and a name.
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

// Reads the table into table, or past it with a null table; 0 when short or damaged. A count
// other than 256 is a table this program does not know (older layouts counted above 256).
int ReadLayers(LayerRecord* table) {
  uint16_t count = 0;
  if (!ModelRead(sizeof count, &count)) return 0;
  if (count != kLayerCount) {
    ReportDamagedData();
    return 0;
  }
  for (int i = 0; i < kLayerCount; ++i) {
    LayerHeadFile head;
    if (!ModelRead(sizeof head, &head)) return 0;
    char name[256];
    if (head.nameLength && !ModelRead(head.nameLength, name)) return 0;
    name[head.nameLength] = 0;
    if (!table) continue;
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
  static LayerRecord read[kLayerCount];
  if (!ReadLayers(read)) return 0;
  memcpy(LayerTable, read, sizeof LayerTable);
  LayerTableReady = true;  // a table read from a file is not reset by the first look at it
  return 1;
}

int SkipLayers(int unused) {
  (void)unused;
  return ReadLayers(nullptr);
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
