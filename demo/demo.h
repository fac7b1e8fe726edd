// The demo recorder and sound: what other subsystems call. The shared message-filter hook
// lets several modal-loop watchers (dialogs of the core services and the texture manager,
// and the demo recorder itself) share the one WH_MSGFILTER hook of the GUI thread; recording,
// playback and the Demo menu are in demo_recorder.h.
#pragma once

#include <windows.h>

#include "core/core.h"
// Demo files and their block primitives; menu and dialog tracking; wave sound.
#include "demo/demo_file.h"
#include "demo/demo_tracking.h"
#include "demo/wave_sound.h"
#include "demo/demo_environment.h"

// One registered callback; the list runs from the newest node to the oldest.
struct MsgFilterNode {
  MsgFilterNode* next;
  MsgFilterCallback callback;
};

extern HHOOK MsgFilterHookHandle;     // null when the hook is not installed
extern MsgFilterNode* MsgFilterList;  // newest first
extern MsgFilterNode* DemoFilterNode;  // the demo recorder's node, called first; null when none

// Installs the hook for the calling thread when it is not installed, then puts a node for the
// callback at the front of the list. Null when the hook or the node cannot be made.
MsgFilterNode* AddMsgFilterHook(MsgFilterCallback callback);
// As AddMsgFilterHook, and the node becomes the demo node that sees every message first.
MsgFilterNode* AddDemoMsgFilterHook(MsgFilterCallback callback);
// Unlinks and frees the node (null or unknown nodes are ignored); the last one out removes
// the hook.
void RemoveMsgFilterHook(MsgFilterNode* node);
LRESULT CALLBACK MsgFilterHookProc(int code, WPARAM wParam, LPARAM lParam);

// The message filters of modal dialogs (AddMsgFilter, RemoveMsgFilter): the same as
// AddMsgFilterHook and RemoveMsgFilterHook.
#include "demo/msg_filter_service.h"

// The name of a standard window message as the Windows headers spell it, or null.
const char* GetMessageName(UINT message);
const int kMessageNameCount = 186;

// Recording, playback, the Demo menu and what the recorder asks of the shell.
#include "demo/demo_recorder.h"
