// The demo environment: the demo's own ini file, object library and texture library swapped in
// before a demo records or plays and the user's given back afterwards; the frame fitted to a
// played demo's window, and the offset by which its mouse events are moved.
#pragma once

#include <windows.h>

// The texts of the environment's messages (caption 9741).
const int kMsgDemoNoObjectLib = 9754, kMsgDemoObjectLibOpen = 9755,
          kMsgDemoNoTextureLib = 9756, kMsgDemoTextureLibOpen = 9757;

// Saves what it replaces, swaps in the demo's ini file and libraries, clears the model (a
// recording with the model keeps it) and writes (recording) or reads (playing) the demo file's
// layout and model sections. 1 when the demo environment is in place; on 0 the caller closes
// the file and calls UndoDemo.
int PrepareDemo(int recording);
// Gives the user's ini file, libraries, layout and model back (the demo's model and library
// kept when KeepDemoResult is set); safe after a PrepareDemo that failed part way.
void UndoDemo();
// True only while PrepareDemo writes or reads the sections.
#include "demo/demo_prepared_service.h"

// The frame rectangle that gives a played demo's recorded client area (the layout reader calls
// it); the frame state becomes 0 when the size changes. An old file's unknown client rectangle
// is placed in the fitted frame.
void FitFrameToDemo(RECT* frame, RECT* client, int* frameState);
// The offset of played mouse events (the live client area against the recorded one) and the
// rectangle that capture mode writes: the frame clamped to the screen.
extern POINT DemoPlaybackOffset;
extern RECT DemoCaptureRect;
void ComputePlaybackOffset();
