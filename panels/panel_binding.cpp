// The names through which the program reaches the panels: the table of panels, each with the
// address of the program variable bound to it, and the table of item-procedure slots. Program
// code binds its variables and item procedures here by name; the panel layer calls the
// procedures through the slots.
#include "panels/panels.h"

#include "core/core.h"

#include <string.h>

static const int kMaxPanels = 256;
static const int kMaxItemProcSlots = 256;

// The program's own panels and slots, defined by name while no configuration names them.
static PanelWindow Panels[kMaxPanels];
static char PanelNames[kMaxPanels][kPanelNameSize];
static int PanelCount = 0;
static ItemProcSlot Slots[kMaxItemProcSlots];
static char SlotNames[kMaxItemProcSlots][kPanelNameSize];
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
  return strcmp(field ? field : "", name ? name : "") == 0;
}

void InitPanelSystem() {
  // a bound variable must not keep naming a panel that is gone
  for (int i = 0; i < PanelCount; ++i)
    if (Panels[i].boundVariable) *Panels[i].boundVariable = nullptr;
  ResetPanelWindows();
  ReleaseConfig();
  ResetPanelItems();
  ResetUnitMenus();
  memset(Panels, 0, sizeof Panels);
  memset(Slots, 0, sizeof Slots);
  PanelCount = 0;
  SlotCount = 0;
}

PanelWindow* DefinePanel(const char* name) {
  if (PanelCount == kMaxPanels) return nullptr;
  PanelWindow* panel = &Panels[PanelCount];
  memset(panel, 0, sizeof *panel);
  if (!CopyName(PanelNames[PanelCount], name)) return nullptr;
  panel->name = PanelNames[PanelCount];
  if (PanelCount > 0) Panels[PanelCount - 1].next = panel;
  ++PanelCount;
  return panel;
}

ItemProcSlot* DefineItemProcSlot(const char* name) {
  if (SlotCount == kMaxItemProcSlots) return nullptr;
  ItemProcSlot* slot = &Slots[SlotCount];
  memset(slot, 0, sizeof *slot);
  if (!CopyName(SlotNames[SlotCount], name)) return nullptr;
  slot->name = SlotNames[SlotCount];
  ++SlotCount;
  return slot;
}

// Calls fn for every panel and frame of every set of the configuration, then for the
// program's own panels (with no set); a true answer ends the walk.
template <class Fn>
static void ForEachPanel(Fn fn) {
  for (PanelSet* s = Config.sets; s; s = s->next) {
    for (int i = 0; i < s->panelCount; ++i)
      if (fn(&s->panels[i], s)) return;
    for (int i = 0; i < s->frameCount; ++i)
      if (fn(&s->frames[i], s)) return;
  }
  for (int i = 0; i < PanelCount; ++i)
    if (fn(&Panels[i], (PanelSet*)nullptr)) return;
}

PanelWindow* FindPanel(const char* name) {
  PanelWindow* found = nullptr;
  ForEachPanel([&](PanelWindow* p, PanelSet*) {
    if (SameName(p->name, name)) found = p;
    return found != nullptr;
  });
  return found;
}

ItemProcSlot* FindItemProcSlot(const char* name) {
  for (int i = 0; i < Config.slotCount; ++i)
    if (Config.slots[i].name && SameName(Config.slots[i].name, name)) return &Config.slots[i];
  for (int i = 0; i < SlotCount; ++i)
    if (SameName(Slots[i].name, name)) return &Slots[i];
  return nullptr;
}

int CountPanels() {
  int n = 0;
  ForEachPanel([&](PanelWindow*, PanelSet*) {
    ++n;
    return false;
  });
  return n;
}
int CountItemProcSlots() { return Config.slotCount + SlotCount; }

// Every panel of the name keeps the variable's address and the variable names the last of
// them in the displayed set (or of the program's own). False when none has it.
static bool BindPanel(const char* name, PanelWindow** variable) {
  if (variable) *variable = nullptr;
  bool found = false;
  ForEachPanel([&](PanelWindow* p, PanelSet* set) {
    if (!SameName(p->name, name)) return false;
    found = true;
    p->boundVariable = variable;
    if (variable && (!set || set == Config.displayedSet)) *variable = p;
    return false;
  });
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
