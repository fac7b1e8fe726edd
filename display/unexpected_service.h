// The trace line of an unexpected state.
#pragma once

#include "model/model.h"

// ---- unexpected states (unexpected_trace.cpp) -----------------------------------------------

// Writes the trace line "Something happened" for an unexpected state; the caller goes on.
void TraceUnexpected(int id);
