// Eight stopwatches that time work in milliseconds with the multimedia timer.
#include "core/core.h"

#include <mmsystem.h>

namespace {
enum { kFree = 0, kStopped = 1, kRunning = 2 };
struct Stopwatch {
  int state;
  uint32_t start;
  int32_t total;
};
Stopwatch Watches[kStopwatchCount];
bool Valid(int i) { return i >= 0 && i < kStopwatchCount; }
}  // namespace

uint32_t GetTime() { return timeGetTime(); }

int NewStopwatch() {
  for (int i = 0; i < kStopwatchCount; ++i) {
    if (Watches[i].state == kFree) {
      Watches[i].state = kStopped;
      Watches[i].total = 0;
      return i;
    }
  }
  return -1;
}

void StartStopwatch(int i) {
  if (!Valid(i)) return;
  Watches[i].total = 0;
  Watches[i].state = kRunning;
  Watches[i].start = GetTime();
}

void StopStopwatch(int i) {
  if (!Valid(i) || Watches[i].state != kRunning) return;
  Watches[i].total += (int32_t)(GetTime() - Watches[i].start);
  Watches[i].state = kStopped;
}

void ResumeStopwatch(int i) {
  if (!Valid(i) || Watches[i].state != kStopped) return;
  Watches[i].state = kRunning;
  Watches[i].start = GetTime();
}

double StopwatchSeconds(int i) {
  if (!Valid(i) || Watches[i].state == kFree) return 0;
  if (Watches[i].state == kRunning) {
    uint32_t now = GetTime();
    Watches[i].total += (int32_t)(now - Watches[i].start);
    Watches[i].start = now;
  }
  return Watches[i].total * 0.001;
}

void FreeStopwatch(int i) {
  if (Valid(i)) Watches[i].state = kFree;
}
