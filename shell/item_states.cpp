// The pressed states of panel and status-line items, kept by item id for the model store and
// the tools that ask for them; the panels draw the items from the same states.
#include "shell/shell.h"

struct ItemState {
  int32_t id;
  int32_t state;
};
static ItemState ItemStates[kPanelItemSlots];
static int ItemStateCount = 0;

// The slot of an item; a new one when make is set (null when every slot is in use).
static ItemState* FindItem(int id, bool make) {
  for (int i = 0; i < ItemStateCount; ++i)
    if (ItemStates[i].id == id) return &ItemStates[i];
  if (!make || ItemStateCount == kPanelItemSlots) return nullptr;
  ItemState* s = &ItemStates[ItemStateCount++];
  s->id = id;
  s->state = 0;
  return s;
}

int GetPanelItemState(int id) {
  ItemState* s = FindItem(id, false);
  return s ? s->state & 0x0F : 0;
}

void PressPanelItem(int id) {
  ItemState* s = FindItem(id, true);
  if (s) s->state |= 1;
}

void ReleasePanelItem(int id) {
  ItemState* s = FindItem(id, false);
  if (s) s->state &= ~0x0F;
}

void TogglePanelItem(int id) {
  if (GetPanelItemState(id))
    ReleasePanelItem(id);
  else
    PressPanelItem(id);
}

void SavePanelItemStates(PanelItemStates* out) {
  out->count = ItemStateCount;
  for (int i = 0; i < ItemStateCount; ++i) {
    out->ids[i] = ItemStates[i].id;
    out->states[i] = ItemStates[i].state;
  }
}

void RestorePanelItemStates(const PanelItemStates* in) {
  int count = in->count < 0 ? 0 : in->count > kPanelItemSlots ? kPanelItemSlots : in->count;
  for (int i = 0; i < count; ++i) {
    ItemStates[i].id = in->ids[i];
    ItemStates[i].state = in->states[i];
  }
  ItemStateCount = count;
}
