// The layers of the shell: the current layer, the table of 256 layers with their per-kind
// bytes, and the table in model and layout files.
#pragma once

#include <windows.h>
#include <stdint.h>

// The layer in which new model nodes are made.
extern uint8_t CurLayer;

// ---- layers (layers.cpp) ---------------------------------------------------------------------

// One of the 256 layers: its state (kLayerShown while the layer is shown), one byte per element
// kind that the layer can hide (non-zero: the kind is shown) and its name.
const int kLayerCount = 256;
const uint8_t kLayerShown = 0x01;
const int kLayerKindCount = 7;
// The kinds of the per-kind bytes, in their order.
const int kLayerKinds[kLayerKindCount] = {4 /* SLAB */, 5 /* WALL */, 6 /* ROOF */,
                                          8 /* OBJCT */, 13 /* CNSTR */, 14 /* CVRTX */,
                                          15 /* TRRN */};
struct LayerRecord {
  uint8_t state;
  uint8_t kinds[kLayerKindCount];
  char name[256];
};
extern LayerRecord LayerTable[kLayerCount];
// Every layer shown with every kind, without a name. The table is reset so at the first look
// at it unless LayerTableReady was set (by a reset or by a table read from a file).
void ResetLayers();
extern bool LayerTableReady;
struct Node;
// Whether the element's layer (its attribute byte) shows elements of its kind: a layer that is
// not shown shows nothing; a kind without a per-kind byte is shown while its layer is.
int IsKindOnLayer(const Node* element);

// ---- the layer table (layer_table.cpp) -------------------------------------------------------

// The table in the current model or layout file: u16 count 256, then per layer its state, seven
// per-kind bytes, the name length and the name. 0 from LoadLayers and SkipLayers when the table
// read is damaged (the sticky read error is set).
void SaveLayers();
int LoadLayers();
int SkipLayers(int unused);
// One past the highest layer in use (every layer after start-up).
extern int32_t LayerUsedCount;
// A model merged into the current one: the file's table is skipped and the merged elements go
// onto a layer of their own, the next unused one (the used count grows) or, with every layer
// in use, the last; that layer is shown with every kind and becomes the current layer. Every
// slab, wall, roof, object, constructor, constructor point and terrain under the two merged
// trees is put on it. 0 when the file's table is damaged.
int AssignMergeLayer(Node* mergedTree, Node* mergedCnstrs);
