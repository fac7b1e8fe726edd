// The combo items' lists as program code changes them: an entry selected, deleted or inserted
// in every combo control that shows the item (the panels keep no list of their own for the
// items below 10000; the item's procedure answers for the entries).
#include "panels/panels.h"

#include "core/sys_check.h"

static PanelItem* EnabledCombo(int32_t id) {
  PanelItem* item = FindItem(id);
  if (!item || item->type != kItemCombo || (item->state & kItemDisabled)) return nullptr;
  return item;
}

int SetComboSelection(int32_t id, int index, const char* text) {
  PanelItem* item = EnabledCombo(id);
  if (!item) return 0;
  for (PanelButton* b = item->controls; b; b = b->nextControl) {
    if (b->controls[0]) SendMessageA(b->controls[0], CB_SETCURSEL, (WPARAM)index, 0);
    if (b->controls[1]) KX_CHECK(SetWindowTextA(b->controls[1], text ? text : ""));
  }
  return 1;
}

int DeleteComboString(int32_t id, int index, int newIndex) {
  PanelItem* item = EnabledCombo(id);
  if (!item || index < 0) return 0;
  for (PanelButton* b = item->controls; b; b = b->nextControl) {
    if (!b->controls[0]) continue;
    SendMessageA(b->controls[0], CB_DELETESTRING, (WPARAM)index, 0);
    SendMessageA(b->controls[0], CB_SETCURSEL, (WPARAM)newIndex, 0);
  }
  return 1;
}

int InsertComboString(int32_t id, int index, const char* text) {
  PanelItem* item = EnabledCombo(id);
  if (!item || !text) return 0;
  for (PanelButton* b = item->controls; b; b = b->nextControl)
    if (b->controls[0]) SendMessageA(b->controls[0], CB_INSERTSTRING, (WPARAM)index, (LPARAM)text);
  return 1;
}
