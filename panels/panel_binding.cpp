// The names through which the program reaches the panels: the table of panels, each with the
// address of the program variable bound to it, and the table of item-procedure slots. Program
// code binds its variables and item procedures here by name; the panel layer calls the
// procedures through the slots.
#include "panels/panels.h"

#include "core/core.h"

#include <string.h>

static const int kMaxPanels = 256;
static const int kMaxItemProcSlots = 256;

static PanelWindow Panels[kMaxPanels];
static int PanelCount = 0;
static ItemProcSlot Slots[kMaxItemProcSlots];
static int SlotCount = 0;

// A name fits when it and its terminating zero fit the name field; null counts as empty.
static bool CopyName(char* field, const char* name) {
  if (!name) name = "";
  size_t n = strlen(name);
  if (n >= (size_t)kPanelNameSize) return false;
  memcpy(field, name, n + 1);
  return true;
}

static bool SameName(const char* field, const char* name) {
  return strcmp(field, name ? name : "") == 0;
}

void InitPanelSystem() {
  // a bound variable must not keep naming a panel that is gone
  for (int i = 0; i < PanelCount; ++i)
    if (Panels[i].boundVariable) *Panels[i].boundVariable = nullptr;
  memset(Panels, 0, sizeof Panels);
  memset(Slots, 0, sizeof Slots);
  PanelCount = 0;
  SlotCount = 0;
}

PanelWindow* DefinePanel(const char* name) {
  if (PanelCount == kMaxPanels) return nullptr;
  PanelWindow* panel = &Panels[PanelCount];
  memset(panel, 0, sizeof *panel);
  if (!CopyName(panel->name, name)) return nullptr;
  if (PanelCount > 0) Panels[PanelCount - 1].next = panel;
  ++PanelCount;
  return panel;
}

ItemProcSlot* DefineItemProcSlot(const char* name) {
  if (SlotCount == kMaxItemProcSlots) return nullptr;
  ItemProcSlot* slot = &Slots[SlotCount];
  memset(slot, 0, sizeof *slot);
  if (!CopyName(slot->name, name)) return nullptr;
  ++SlotCount;
  return slot;
}

PanelWindow* FindPanel(const char* name) {
  for (int i = 0; i < PanelCount; ++i)
    if (SameName(Panels[i].name, name)) return &Panels[i];
  return nullptr;
}

ItemProcSlot* FindItemProcSlot(const char* name) {
  for (int i = 0; i < SlotCount; ++i)
    if (SameName(Slots[i].name, name)) return &Slots[i];
  return nullptr;
}

int CountPanels() { return PanelCount; }
int CountItemProcSlots() { return SlotCount; }

// Every panel of the name keeps the variable's address and the variable names the last of
// them (all defined panels belong to the one set that is shown). False when none has it.
static bool BindPanel(const char* name, PanelWindow** variable) {
  if (variable) *variable = nullptr;
  bool found = false;
  for (int i = 0; i < PanelCount; ++i) {
    if (!SameName(Panels[i].name, name)) continue;
    found = true;
    Panels[i].boundVariable = variable;
    if (variable) *variable = &Panels[i];
  }
  return found;
}

void AssignPanel(const char* name, PanelWindow** variable) {
  if (!BindPanel(name, variable)) WarningMessagef("AssignPanel failed for %s", name ? name : "");
}

void TryAssignPanel(const char* name, PanelWindow** variable) { BindPanel(name, variable); }

static bool BindItemProc(const char* name, ItemProc procedure) {
  ItemProcSlot* slot = FindItemProcSlot(name);
  if (!slot) return false;
  slot->procedure = procedure;
  return true;
}

void AssignItemProc(const char* name, ItemProc procedure) {
  if (!BindItemProc(name, procedure))
    WarningMessagef("AssignItemProc failed for %s", name ? name : "");
}

void TryAssignItemProc(const char* name, ItemProc procedure) { BindItemProc(name, procedure); }

int32_t CallItemProc(ItemProcSlot* slot, int32_t id, int32_t notification, intptr_t argument) {
  if (!slot || !slot->procedure) return 0;
  return slot->procedure(id, notification, argument);
}
