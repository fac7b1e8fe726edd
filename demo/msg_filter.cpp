// Message filters of the core services: modal dialogs hand their message-filter callbacks to
// the demo recorder's shared message-filter hook, which calls them for every message of a
// modal loop.
#include "demo/demo.h"

MsgFilterNode* AddMsgFilter(MsgFilterCallback callback) { return AddMsgFilterHook(callback); }

void RemoveMsgFilter(MsgFilterNode* node) { RemoveMsgFilterHook(node); }
