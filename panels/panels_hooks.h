// Calls of the panels into higher subsystems. Each entry is set by the subsystem named beside it
// (Set...PanelsHooks at start-up, and each file that holds a called function when it is
// linked); while an entry is null the panels do the plain thing said beside it.
#pragma once

struct PanelsHookTable {
  // ---- interaction --------------------------------------------------------------------------
  // The current main tool group (CurMainTool); null: 0, no group.
  int (*mainTool)();
};
extern PanelsHookTable PanelsHooks;

// The panels' calls through the hooks, with the plain answer while a hook is null.
inline int HookPanelsMainTool() { return PanelsHooks.mainTool ? PanelsHooks.mainTool() : 0; }
