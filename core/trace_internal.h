// State shared by the trace printers and the trace window; not for other subsystems.
#pragma once

#include <windows.h>
#include <stdint.h>

struct TraceState {
  int initialised;
  char rootDir[1024];
  char fileName[1024 + 16];
  int fileNameSet;
  int fileCreated;
  uint8_t fileOn = 1;
  uint8_t windowOn = 1;
  uint32_t fileMask;
  uint32_t windowMask;
  // the trace window
  HINSTANCE instance;
  int classRegistered;
  char className[32];
  HWND window;
  HWND list;
  RECT windowRect;  // left, top, right, bottom
  HFONT font;
  int lineLimit = 200;
  int autoScroll = 1;
  int pump;
  int linesFit;
  int dragAnchor = -1;
  int dragEnd = -1;
};
extern TraceState Trace;

void RegisterTraceClass(HINSTANCE instance);
void UnregisterTraceClass();
void DestroyTraceWindow();
void AddTraceLine(const char* text);
int SaveTraceLines(const char* path);
