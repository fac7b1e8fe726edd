// The demo recorder's least form until it is built: nothing records or plays yet. The frame
// menu gets no demo menu, the demo commands and switches change nothing, and the info window's
// tool-code field is told that the recorder is idle. Each call leaves a trace line (the state
// query, asked at every drawing of the field, only its first time).
#include "core/core.h"
#include "demo/demo.h"

#include "core/options.h"

bool DemoRecording = false, DemoPlaying = false, DemoWithModel = false;

static int SoundSwitch = -1;  // -1: not read from the options yet
bool SoundRecordingEnabled() {
  if (SoundSwitch < 0) SoundSwitch = SoundRecording.Get() ? 1 : 0;
  return SoundSwitch == 1;
}
void SetSoundRecordingEnabled(bool on) { SoundSwitch = on ? 1 : 0; }

static UINT SavedDoubleClickTime = 0;  // 0: not changed
void SaveDemoDoubleClickTime(int recorded) {
  if (recorded <= 0) return;
  if (!SavedDoubleClickTime) SavedDoubleClickTime = GetDoubleClickTime();
  SetDoubleClickTime((UINT)recorded + 50);
}
void RestoreDemoDoubleClickTime() {
  if (!SavedDoubleClickTime) return;
  SetDoubleClickTime(SavedDoubleClickTime);
  SavedDoubleClickTime = 0;
}

void StopPlayback() { TraceToFile("StopPlayback: no demo recorder yet\n"); }
void StopRecording() { TraceToFile("StopRecording: no demo recorder yet\n"); }

// The wave devices are counted at start-up; without them demos record and play without sound.
void BuildDemoMenu() {
  CountWaveDevices();
  TraceToFile("BuildDemoMenu: %u wave input and %u wave output devices%s; no demo menu yet\n",
              WaveInDevices, WaveOutDevices,
              WaveInDevices || WaveOutDevices ? "" : ", demos have no sound");
}

void Demo(const char* file) {
  TraceToFile("Demo('%s'): no demo recorder yet\n", file ? file : "");
}

void DemoCommand(int id) { TraceToFile("DemoCommand(%d): no demo recorder yet\n", id); }

void SelectDemoRecord(int id, int flag) {
  TraceToFile("SelectDemoRecord(%d, %d): no demo recorder yet\n", id, flag);
}

void SetDemoSwitch(int id, int value) {
  TraceToFile("SetDemoSwitch(%d, %d): no demo recorder yet\n", id, value);
}

int DemoIndicatorState() {
  static bool told = false;
  if (!told) TraceToFile("DemoIndicatorState: no demo recorder yet, idle\n");
  told = true;
  return kDemoIdle;
}
