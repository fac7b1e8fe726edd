// The shared message-filter hook as lower layers call it: a modal dialog registers a callback
// that sees the messages of its modal loop for as long as it is open.
#pragma once

#include "core/vector_math.h"

struct MsgFilterNode;

// Puts the callback at the front of the hook's list (installing the hook when needed); null
// when it cannot be had. RemoveMsgFilter unlinks and frees the node (null is ignored).
MsgFilterNode* AddMsgFilter(MsgFilterCallback callback);
void RemoveMsgFilter(MsgFilterNode* node);
