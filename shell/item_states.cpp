// The pressed states of panel and status-line items, kept by item id for the model store and
// the tools that ask for them; the panels draw the items from the same states.
#include "shell/shell.h"

const int kItemStateSlots = 64;

struct ItemState {
  int32_t id;
  int32_t state;
};
static ItemState ItemStates[kItemStateSlots];
static int ItemStateCount = 0;

// The slot of an item; a new one when make is set (null when every slot is in use).
static ItemState* FindItem(int id, bool make) {
  for (int i = 0; i < ItemStateCount; ++i)
    if (ItemStates[i].id == id) return &ItemStates[i];
  if (!make || ItemStateCount == kItemStateSlots) return nullptr;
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
