// Stopping demo playback and recording at shutdown: the least form until the demo recorder is
// built (nothing records or plays yet). Each call leaves a trace line.
#include "core/core.h"
#include "demo/demo.h"

void StopPlayback() { TraceToFile("StopPlayback: no demo recorder yet\n"); }
void StopRecording() { TraceToFile("StopRecording: no demo recorder yet\n"); }
