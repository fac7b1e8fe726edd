// Calls of the render subsystem into higher subsystems. Each entry is set by the subsystem
// named beside it (Set...RenderHooks at start-up, and each file that holds a called function
// when it is linked); while an entry is null the render code does the plain thing said beside
// it.
#pragma once

#include "core/vector_math.h"

struct MsgFilterNode;

struct RenderHookTable {
  // ---- demo ---------------------------------------------------------------------------------
  // Whether the demo's prepared environment is in use (IsDemoPrepared); null: 0.
  int (*demoPrepared)();
  // The shared message filter of modal loops (AddMsgFilter, RemoveMsgFilter); null: no filter
  // is installed and the node is null.
  MsgFilterNode* (*addMsgFilter)(MsgFilterCallback callback);
  void (*removeMsgFilter)(MsgFilterNode* node);
};
extern RenderHookTable RenderHooks;

// The render subsystem's calls through the hooks, with the plain answer while a hook is null.
inline int HookRenderDemoPrepared() {
  return RenderHooks.demoPrepared ? RenderHooks.demoPrepared() : 0;
}
inline MsgFilterNode* HookRenderAddMsgFilter(MsgFilterCallback callback) {
  return RenderHooks.addMsgFilter ? RenderHooks.addMsgFilter(callback) : nullptr;
}
inline void HookRenderRemoveMsgFilter(MsgFilterNode* node) {
  if (RenderHooks.removeMsgFilter) RenderHooks.removeMsgFilter(node);
}
