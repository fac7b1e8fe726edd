// Message filters of the core services: modal dialogs hand their message-filter callbacks to
// the demo recorder's shared message-filter hook, which calls them for every message of a
// modal loop.
#include "demo/demo.h"
#include "demo/lower_hooks.h"

MsgFilterNode* AddMsgFilter(MsgFilterCallback callback) { return AddMsgFilterHook(callback); }

void RemoveMsgFilter(MsgFilterNode* node) { RemoveMsgFilterHook(node); }

// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetDemoTexturesHooks(), SetDemoColourHooks(),
                                    SetDemoRenderHooks(), true);
