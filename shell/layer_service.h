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
// The column of each per-kind byte.
const int kColumnSlab = 0, kColumnWall = 1, kColumnRoof = 2, kColumnObject = 3,
          kColumnCnstr = 4, kColumnCvrtx = 5, kColumnTerrain = 6;
// A layer without a name has an empty name. listPos is the layer's place in the panel's list
// of layer names (meaningful for named layers only).
struct LayerRecord {
  uint8_t state;
  uint8_t kinds[kLayerKindCount];
  char name[256];
  int32_t listPos;
};
extern LayerRecord LayerTable[kLayerCount];
// Every layer shown with every kind, without a name, list position = layer number. The table
// is reset so at the first look at it unless LayerTableReady was set (by a reset, InitLayers or
// a table read from a file).
void ResetLayers();
extern bool LayerTableReady;
// The start-up table: every layer shown with every kind and named by the option
// Tools/DefaultLayerName and its number from 1 ("Layer1" .. "Layer256"); the current layer 0,
// each kind column on its own layer (column c on layer c), every column switch on, the
// dialog's first row 0.
void InitLayers();
// The current layer of each kind column, the column whose layer is the current layer, the
// column switches of the dialog's headers, the layer in the dialog's first row (0..240).
extern int32_t LayerColumnLayer[kLayerKindCount];
extern int32_t LayerActiveColumn;
extern int32_t LayerColumnSwitch[kLayerKindCount];
extern int32_t LayerFirstRow;
// The column of a node kind, -1 for a kind that layers do not hide.
int LayerColumnOfKind(int kind);
struct Node;
// Whether the element's layer (its attribute byte) shows elements of its kind: 0 for null; 1
// for a kind without a column (parcels, buildings, floors, groups and polygons are never
// hidden by a layer); else the layer's byte of that kind, and 0 while the layer is not shown.
int IsKindOnLayer(const Node* element);
// 1 when the terrain node is null or its layer hides terrain.
int TerrainHiddenByLayer(const Node* terrain);
// 1 when some node of the model or the constructors of that kind is on that layer.
int IsLayerKindUsed(int layer, int kind);
// Every selected or hidden element (not polygons) goes onto the current layer; then hiding by
// layer is applied to the whole model.
void MoveSelectionToLayer();
// The main tool group chosen (its panel item id) picks the kind column whose layer becomes
// the current layer; groups without a column keep the active column.
void SetLayerForTool(int mainToolId);
// The current layer from the active column's layer, item 5278 redrawn.
void TakeColumnLayer(int column);
// The panel items of the layers: the dialog button, the current layer field, the name combo.
const int32_t kItemLayerButton = 5277, kItemLayerField = 5278, kItemLayerCombo = 5279;
int32_t Dyn_Layer(int32_t id, int32_t notification, intptr_t argument);
// The modal Layer dialog (menu command 195): 1 after OK, 0 after Cancel.
int LayerSetup();

// ---- the layer table (layer_table.cpp) -------------------------------------------------------

// The table in the current model or layout file: u16 count (256 when written), then per layer
// its state, seven per-kind bytes, the name length (a longer name is cut to 255) and the name.
// LoadLayers clears every name and gives the first count layers the file's states, bytes and
// names; a count above 256 is read past and the table keeps its states and bytes. The used
// count, the current layer and the kind columns stay. SkipLayers(0) reads the count first, a
// count n > 0 skips n records. 0 when the file is short (the file layer reports it).
void SaveLayers();
int LoadLayers();
int SkipLayers(int count);
// One past the highest layer in use (every layer after start-up).
extern int32_t LayerUsedCount;
// A model merged into the current one: the file's table is skipped and the merged elements go
// onto a layer of their own, the next unused one (the used count grows) or, with every layer
// in use, the last; that layer is shown with every kind and becomes the current layer. Every
// slab, wall, roof, object, constructor, constructor point and terrain under the two merged
// trees is put on it. 0 when the file's table is damaged.
int AssignMergeLayer(Node* mergedTree, Node* mergedCnstrs);
