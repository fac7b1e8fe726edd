// The gate to the video services that animation files are written through: the program marks
// them usable between the making of its windows and the end of its message loop, and the
// animation recorder asks for their version before it writes a file.
#include "render/render.h"

static bool VideoServicesOn = false;

int InitVideoServices() {
  VideoServicesOn = true;
  return 1;
}

void ExitVideoServices() { VideoServicesOn = false; }

uint32_t VideoServicesVersion() { return VideoServicesOn ? 0x010A0000u : 0u; }

int VideoServicesActive() { return VideoServicesOn ? 1 : 0; }

int VideoServicesAvailable() { return 1; }

void ReleaseVideoServices() {}
