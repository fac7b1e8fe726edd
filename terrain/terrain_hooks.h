// Calls of the terrain into higher subsystems. Each entry is set by the subsystem named beside
// it (Set...TerrainHooks at start-up, and each file that holds a called function when it is
// linked); while an entry is null the terrain does the plain thing said beside it.
#pragma once

struct TerrainHookTable {
  // ---- interaction --------------------------------------------------------------------------
  // The current main tool group (CurMainTool); null: 0, no group.
  int (*mainTool)();
  // Whether a construction (a running tool's input) is active (ConstrActive); null: 0.
  int (*constructionActive)();
};
extern TerrainHookTable TerrainHooks;

// The terrain's calls through the hooks, with the plain answer while a hook is null.
inline int HookTerrainMainTool() { return TerrainHooks.mainTool ? TerrainHooks.mainTool() : 0; }
inline int HookTerrainConstructionActive() {
  return TerrainHooks.constructionActive ? TerrainHooks.constructionActive() : 0;
}
