// The layer table: 256 layers, each shown or not and, per element kind, showing that kind or
// not. New nodes are made in the current layer; hiding by layer asks the table per element.
#include "shell/shell.h"

#include <string.h>

#include "model/model.h"

LayerRecord LayerTable[kLayerCount];

bool LayerTableReady = false;

void ResetLayers() {
  for (LayerRecord& layer : LayerTable) {
    layer.state = kLayerShown;
    memset(layer.kinds, 1, sizeof layer.kinds);
    layer.name[0] = 0;
  }
  LayerUsedCount = kLayerCount;
  LayerTableReady = true;
}

int IsKindOnLayer(const Node* element) {
  if (!LayerTableReady) ResetLayers();
  const LayerRecord& layer = LayerTable[element->attr];
  if (!(layer.state & kLayerShown)) return 0;
  int kind = NodeKind(element);
  for (int i = 0; i < kLayerKindCount; ++i)
    if (kLayerKinds[i] == kind) return layer.kinds[i] ? 1 : 0;
  return 1;
}
