// The configured starting states of panel items, for the subsystems below the panels that put
// their own items back to them.
#pragma once

#include <stdint.h>

// The configured state of a toggle item (1 on, 0 off, -1 none).
int GetItemInitState(int32_t id);
