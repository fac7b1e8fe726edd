// The layer items of the panels: the button that opens the Layer dialog, the field with the
// current layer's number (shown from 1) and the combo of layer names, ordered by each named
// layer's list position.
#include "shell/shell.h"

#include <stdio.h>
#include <string.h>

#include "panels/panels.h"

namespace {

const int kLayerComboLines = 6;

// The named layer among the layers in use at that list position, or -1.
int LayerAtListPos(int position) {
  for (int n = 0; n < LayerUsedCount && n < kLayerCount; ++n)
    if (LayerTable[n].name[0] && LayerTable[n].listPos == position) return n;
  return -1;
}

void MakeCurrentLayer(int layer) {
  CurLayer = (uint8_t)layer;
  LayerColumnLayer[LayerActiveColumn] = CurLayer;
}

// The text typed into the field: the number shown is one above the layer's, in 8 bits (0 is
// layer 255, 257 layer 0). A layer past the used count raises the count and has no name.
void LayerFieldEntered(const char* text) {
  int value = 0;
  if (sscanf(text, "%d", &value) != 1) return;
  MakeCurrentLayer((uint8_t)(value - 1));
  if (CurLayer >= LayerUsedCount) {
    LayerUsedCount = CurLayer + 1;
    LayerTable[CurLayer].name[0] = 0;
  }
  RedrawItem(kItemLayerCombo);
}

// The current layer takes a name typed into the combo; a layer without a name first takes the
// list position after the nearest named layer below it, and the named layers above it move on.
void LayerNameTyped(ComboRequest* rq) {
  if (!rq->text) {
    rq->index = -1;
    return;
  }
  LayerRecord& layer = LayerTable[CurLayer];
  if (layer.name[0]) {
    rq->otherIndex = CurLayer;
  } else {
    int below = -1;
    for (int n = CurLayer - 1; n >= 0 && below < 0; --n)
      if (LayerTable[n].name[0]) below = n;
    layer.listPos = below < 0 ? 0 : LayerTable[below].listPos + 1;
    for (int n = CurLayer + 1; n < LayerUsedCount && n < kLayerCount; ++n)
      if (LayerTable[n].name[0]) ++LayerTable[n].listPos;
    rq->otherIndex = -1;
  }
  lstrcpynA(layer.name, rq->text, sizeof layer.name);
  rq->index = (int16_t)layer.listPos;
  rq->status = 0;
}

int32_t LayerComboItem(int32_t notification, intptr_t argument) {
  ComboRequest* rq = reinterpret_cast<ComboRequest*>(argument);
  switch (notification) {
    case kNotifyComboGet: {
      if (!rq) return 0;
      if (rq->index < 0) rq->index = (int16_t)LayerTable[CurLayer].listPos;
      int layer = LayerAtListPos(rq->index);
      rq->text = layer < 0 ? nullptr : LayerTable[layer].name;
      rq->status = layer < 0 ? 1 : 0;
      return 0;
    }
    case kNotifyComboSelected: {
      int layer = LayerAtListPos((int)argument);
      MakeCurrentLayer(layer < 0 ? kLayerCount - 1 : layer);
      RedrawItem(kItemLayerField);
      return 0;
    }
    case kNotifyComboAdd:
      if (rq) LayerNameTyped(rq);
      return 0;
    case kNotifyComboExists:
      if (!rq) return 0;
      MakeCurrentLayer((uint8_t)rq->index);
      RedrawItem(kItemLayerField);
      return 0;
    case kNotifyComboDelete: {
      int layer = rq ? LayerAtListPos(rq->index) : -1;
      if (layer < 0) return 0;
      LayerTable[layer].name[0] = 0;
      --LayerUsedCount;
      return 0;
    }
    case kNotifyComboLines:
      if (argument) *reinterpret_cast<int32_t*>(argument) = kLayerComboLines;
      return kLayerComboLines;
  }
  return 0;
}

}  // namespace

int32_t Dyn_Layer(int32_t id, int32_t notification, intptr_t argument) {
  char* text = reinterpret_cast<char*>(argument);
  switch (id) {
    case kItemLayerButton:
      if (notification == kNotifyPressed) LayerSetup();
      return 0;
    case kItemLayerField:
      if (notification == kNotifyGetText && text)
        snprintf(text, kValueTextSize, "%3d", CurLayer + 1);
      else if (notification == kNotifyWidestText && text)
        snprintf(text, kValueTextSize, "%3d", 999);
      else if (notification == kNotifySetText && text)
        LayerFieldEntered(text);
      return 0;
    case kItemLayerCombo:
      return LayerComboItem(notification, argument);
  }
  return 0;
}
