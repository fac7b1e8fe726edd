// Panel items by identifier: the press and release operations with their radio groups, enabling,
// looks, the configured states, redrawing through the buttons that show an item, the
// keyboard-focus list and the panel's value clipboard.
#include "panels/panels.h"

#include "core/core.h"
#include "panels/lower_hooks.h"

#include <string.h>

int32_t PressCode = 0, ReleaseCode = 1;
void (*DrawPanelButtonHook)(PanelButton* button) = nullptr;
FocusList Focus;

static char ValueClipboard[kValueTextSize];
static int ValueClipboardFilled = 0;

int32_t CallItem(PanelItem* item, int32_t notification, intptr_t argument) {
  if (!item || !item->slot || !item->slot->procedure) return 0;
  return item->slot->procedure(item->id, notification, argument);
}

// ---- redrawing -----------------------------------------------------------------------------------

static void DrawButton(PanelButton* b) {
  if (!DrawPanelButtonHook || !b->panel) return;
  if (!(b->panel->flags & kPanelVisible) || !b->panel->window) return;
  DrawPanelButtonHook(b);
}

static void RedrawItemRecord(PanelItem* item) {
  for (PanelButton* b = item->controls; b; b = b->nextControl) DrawButton(b);
}

void RedrawItem(int32_t id) {
  if (PanelItem* item = FindItem(id)) RedrawItemRecord(item);
}

// ---- states --------------------------------------------------------------------------------------

int GetItemState(int32_t id) {
  PanelItem* item = FindItem(id);
  if (!item) return 0;
  return item->type == kItemToggle ? item->state : (item->state & ~0x000F);
}

void SetItemStateBits(int32_t id, uint16_t value, uint16_t mask) {
  PanelItem* item = FindItem(id);
  if (!item) return;
  if (item->type != kItemToggle) mask &= ~0x000F;
  item->state = (uint16_t)((item->state & ~mask) | (value & mask));
  for (PanelButton* b = item->controls; b; b = b->nextControl)
    b->state = (uint16_t)((b->state & ~kButtonShownPressed) | (item->state & kItemPressed));
}

int IsItemDown(int32_t id) {
  PanelItem* item = FindItem(id);
  return item ? (item->state & kItemPressed) : 0;
}

static bool IsDisabled(const PanelItem* item) { return (item->state & kItemDisabled) != 0; }

// The other pressed members of the item's radio group are released, each called with the
// release code, before the item itself is pressed.
static void ReleaseGroupMembers(PanelItem* item) {
  for (PanelItem* other = Config.items; other; other = other->next) {
    if (other == item || other->type != kItemToggle || other->group != item->group) continue;
    bool wasPressed = (other->state & kItemPressed) != 0;
    other->state &= ~kItemPressed;
    for (PanelButton* b = other->controls; b; b = b->nextControl)
      if (b->state & kButtonShownPressed) {
        b->state &= ~kButtonShownPressed;
        DrawButton(b);
      }
    if (wasPressed) CallItem(other, ReleaseCode, 0);
  }
}

// Pressing a toggle: its state is set and its procedure called once, whether or not a button
// shows it now; every button of it shows pressed and becomes the last pressed button of its
// panel; the buttons that open a button's panel as their sub-panel hear of it (16).
static void PressItemRecord(PanelItem* item, bool alone) {
  if (item->type != kItemToggle || IsDisabled(item)) return;
  if (item->group != 0 && !alone) ReleaseGroupMembers(item);
  bool wasPressed = (item->state & kItemPressed) != 0;
  item->state |= kItemPressed;
  for (PanelButton* b = item->controls; b; b = b->nextControl) {
    if (wasPressed && (b->state & kButtonShownPressed)) continue;
    b->state |= kButtonShownPressed;
    DrawButton(b);
    if (b->panel) b->panel->shown = b;
  }
  if (!wasPressed) CallItem(item, PressCode, 0);
  for (PanelButton* b = item->controls; b; b = b->nextControl) {
    if (!b->panel) continue;
    for (PanelButton* opener = b->panel->openers; opener; opener = opener->nextOpener) {
      DrawButton(opener);
      if (opener->item && opener->item->slot && opener->item->slot->procedure)
        opener->item->slot->procedure(item->id, kNotifySubItemPressed, 0);
    }
  }
}

void PressItem(int32_t id) {
  PressCode = kNotifyPressed;
  ReleaseCode = kNotifyReleased;
  if (PanelItem* item = FindItem(id)) PressItemRecord(item, false);
}

void PressItemByKey(int32_t id) {
  PressCode = kNotifyKeyPressed;
  ReleaseCode = kNotifyKeyReleased;
  if (PanelItem* item = FindItem(id)) PressItemRecord(item, false);
  PressCode = kNotifyPressed;
  ReleaseCode = kNotifyReleased;
}

void PressItemAlone(int32_t id) {
  PressCode = kNotifyPressed;
  ReleaseCode = kNotifyReleased;
  if (PanelItem* item = FindItem(id)) PressItemRecord(item, true);
}

int PanelCommand(int32_t id) {
  PanelItem* item = FindItem(id);
  if (!item) return 0;
  bool lone = item->type == kItemToggle && item->group <= 0;
  if (lone && (item->state & kItemPressed))
    ReleaseItem(id);
  else
    PressItem(id);
  if (MainFrameWindow) DrawMenuBar(MainFrameWindow);
  return 1;
}

void ReleaseItem(int32_t id) {
  PressCode = kNotifyPressed;
  ReleaseCode = kNotifyReleased;
  PanelItem* item = FindItem(id);
  if (!item || item->type != kItemToggle || IsDisabled(item) || item->group > 0) return;
  if (!(item->state & kItemPressed)) return;
  item->state &= ~kItemPressed;
  for (PanelButton* b = item->controls; b; b = b->nextControl)
    if (b->state & kButtonShownPressed) {
      b->state &= ~kButtonShownPressed;
      DrawButton(b);
    }
  CallItem(item, ReleaseCode, 0);
}

// The next enabled field of the focus list after the current one (wrapping), 0 when none.
static int32_t NextEnabledField() {
  int at = -1;
  for (int i = 0; i < Focus.count; ++i)
    if (Focus.ids[i] == Focus.current) at = i;
  for (int k = 1; k <= Focus.count; ++k) {
    int32_t id = Focus.ids[(at + k + Focus.count) % Focus.count];
    PanelItem* item = FindItem(id);
    if (id != Focus.current && item && !IsDisabled(item)) return id;
  }
  return 0;
}

void EnableItem(int32_t id) {
  PanelItem* item = FindItem(id);
  if (!item || !IsDisabled(item)) return;
  item->state &= ~kItemDisabled;
  RedrawItemRecord(item);
}

void DisableItem(int32_t id) {
  PanelItem* item = FindItem(id);
  if (!item || IsDisabled(item)) return;
  item->state |= kItemDisabled;
  RedrawItemRecord(item);
  if (Focus.markShown && Focus.current == id) {
    int32_t next = NextEnabledField();
    if (next) SetFocusItem(next);
  }
}

int SetItemLook(int32_t id, int32_t look) {
  PanelItem* item = FindItem(id);
  if (!item || look <= 0 || (item->type != kItemMomentary && item->type != kItemToggle))
    return 0;
  int32_t former = item->look;
  item->look = look;
  RedrawItemRecord(item);
  return former;
}

// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetPanelsSurfacesHooks(), true);

int GetItemInitState(int32_t id) {
  PanelItem* item = FindItem(id);
  if (!item || item->type != kItemToggle) return -1;
  if (item->configured & 1) return 1;
  if (item->configured & 2) return 0;
  return -1;
}

int32_t GetGroupDefaultItem(int16_t group) {
  if (group == 0) return 0;
  for (PanelItem* item = Config.items; item; item = item->next)
    if (item->type == kItemToggle && item->group == group && (item->configured & 1))
      return item->id;
  return 0;
}

void ResetRadioGroups() {
  for (PanelItem* item = Config.items; item; item = item->next) {
    if (item->type != kItemToggle || item->group == 0 || !(item->configured & 1)) continue;
    bool anyDown = false;
    for (PanelItem* m = Config.items; m && !anyDown; m = m->next)
      anyDown = m->type == kItemToggle && m->group == item->group && (m->state & kItemPressed);
    if (!anyDown) PressItem(item->id);
  }
}

// ---- the keyboard-focus list -----------------------------------------------------------------------

void SetFocusItem(int32_t id) {
  if (id == Focus.current) return;
  int32_t old = Focus.current;
  int at = -1;
  for (int i = 0; i < Focus.count; ++i)
    if (Focus.ids[i] == id) at = i;
  if (at < 0) {
    if (Focus.count == kFocusListSize) {
      Warning(kFocusFullCaption, kFocusFullText);
      return;
    }
    Focus.ids[Focus.count++] = id;
  }
  Focus.current = id;
  if (Focus.markShown) {
    if (old) RedrawItem(old);
    RedrawItem(id);
  }
}

void RemoveFocusItem(int32_t id) {
  int at = -1;
  for (int i = 0; i < Focus.count; ++i)
    if (Focus.ids[i] == id) at = i;
  if (at < 0) return;
  memmove(&Focus.ids[at], &Focus.ids[at + 1], (size_t)(Focus.count - at - 1) * sizeof(int32_t));
  --Focus.count;
  Focus.ids[Focus.count] = 0;
  if (Focus.current != id) return;
  if (Focus.count == 0) {
    Focus.current = 0;
  } else {
    Focus.current = Focus.ids[at < Focus.count ? at : 0];
  }
  if (Focus.markShown) {
    RedrawItem(id);
    if (Focus.current) RedrawItem(Focus.current);
  }
}

int32_t GetFocusItem() { return Focus.count ? Focus.current : 0; }

void ShowFocusMark(int flag) {
  int32_t shown = flag ? 1 : 0;
  if (shown == Focus.markShown) return;
  Focus.markShown = shown;
  if (Focus.current) RedrawItem(Focus.current);
}

void ClearFocusList() {
  ShowFocusMark(0);
  memset(&Focus, 0, sizeof Focus);
}

void CopyFocusValue() {
  PanelItem* item = Focus.markShown && Focus.current ? FindItem(Focus.current) : nullptr;
  if (!item) {
    ReportBeep(MB_OK);
    return;
  }
  memset(ValueClipboard, 0, sizeof ValueClipboard);
  CallItem(item, kNotifyGetText, (intptr_t)ValueClipboard);
  ValueClipboard[kValueTextSize - 1] = 0;
  ValueClipboardFilled = 1;
}

void PasteFocusValue() {
  PanelItem* item = Focus.markShown && Focus.current ? FindItem(Focus.current) : nullptr;
  if (!item || !ValueClipboardFilled) {
    ReportBeep(MB_OK);
    return;
  }
  CallItem(item, kNotifySetText, (intptr_t)ValueClipboard);
  RedrawItemRecord(item);
}

void ResetPanelItems() {
  memset(&Focus, 0, sizeof Focus);
  ValueClipboardFilled = 0;
  PressCode = kNotifyPressed;
  ReleaseCode = kNotifyReleased;
  ResetRangeItems();
}
