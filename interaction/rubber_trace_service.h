// The rubber trace: lines of the running tools into the trace window and rubber.trc.
#pragma once

#include "model/model.h"

// ---------------------------------------------------------------------------------------------
// The rubber trace (rubber_trace.cpp)
// ---------------------------------------------------------------------------------------------

const int kRubberTraceLineSize = 512;  // longer lines are cut
// Switches the rubber trace on or off (off at start); returns the previous setting.
int SetRubberTrace(int on);
// One printf-style line into the trace window (category 1) and rubber.trc in the program's
// folder while the rubber trace is on; nothing otherwise.
void RubberTrace(const char* format, ...);
