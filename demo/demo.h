// The demo recorder and sound: what other subsystems call. The shared message-filter hook
// lets several modal-loop watchers (dialogs of the core services and the texture manager,
// and the demo recorder itself) share the one WH_MSGFILTER hook of the GUI thread.
#pragma once

#include <windows.h>

#include "core/core.h"
// Demo files and their block primitives; menu and dialog tracking; wave sound.
#include "demo/demo_file.h"
#include "demo/demo_tracking.h"
#include "demo/wave_sound.h"
#include "demo/demo_environment.h"

// One registered callback; the list runs from the newest node to the oldest.
struct MsgFilterNode {
  MsgFilterNode* next;
  MsgFilterCallback callback;
};

extern HHOOK MsgFilterHookHandle;     // null when the hook is not installed
extern MsgFilterNode* MsgFilterList;  // newest first
extern MsgFilterNode* DemoFilterNode;  // the demo recorder's node, called first; null when none

// Installs the hook for the calling thread when it is not installed, then puts a node for the
// callback at the front of the list. Null when the hook or the node cannot be made.
MsgFilterNode* AddMsgFilterHook(MsgFilterCallback callback);
// As AddMsgFilterHook, and the node becomes the demo node that sees every message first.
MsgFilterNode* AddDemoMsgFilterHook(MsgFilterCallback callback);
// Unlinks and frees the node (null or unknown nodes are ignored); the last one out removes
// the hook.
void RemoveMsgFilterHook(MsgFilterNode* node);
LRESULT CALLBACK MsgFilterHookProc(int code, WPARAM wParam, LPARAM lParam);

// The message filters of modal dialogs (AddMsgFilter, RemoveMsgFilter): the same as
// AddMsgFilterHook and RemoveMsgFilterHook.
#include "demo/msg_filter_service.h"

// The name of a standard window message as the Windows headers spell it, or null.
const char* GetMessageName(UINT message);
const int kMessageNameCount = 186;

// Playback and recording end (shutdown and the loop's shortcuts).
void StopPlayback();
void StopRecording();

// The recorder's state: a recording or a playback runs; the recording was started with the
// model; sound recording is switched on for recordings.
extern bool DemoRecording, DemoPlaying, DemoWithModel;
bool SoundRecordingEnabled();
void SetSoundRecordingEnabled(bool on);
// The double-click time while a demo plays: the recorded one plus 50 ms (a recorded 0 keeps
// the system's); the user's comes back when playing ends.
void SaveDemoDoubleClickTime(int recorded);
void RestoreDemoDoubleClickTime();

// The demo menu's commands: the play items from 450 (449 + n), the switches Sound Recording At
// Start, 487 and Sound Recording Enabled, the commands Karaoke, Playback, Continue Recording,
// Start Recording With Model, Start Recording and Generate Demo, the record items from 495 and
// the language items up to 534.
const int kMenuDemoPlayBase = 449, kMenuSoundAtStart = 486, kMenuDemoSwitch487 = 487,
          kMenuKaraoke = 488, kMenuPlayback = 489, kMenuSoundRecording = 490,
          kMenuContinueRecording = 491, kMenuRecordWithModel = 492, kMenuStartRecording = 493,
          kMenuGenerateDemo = 494, kMenuDemoRecordFirst = 495, kMenuDemoLast = 534;

// The demo menu appended to the frame menu at start-up, a demo file played back, the demo
// menu's commands (488 to 494), the record item chosen for the next recording (495 and on) and
// the demo switches (486, 487, 490, and the language items 527 to 534). The recorder is not
// built yet: no menu is added and nothing records or plays; each call leaves a trace line.
void BuildDemoMenu();
void Demo(const char* file);
void DemoCommand(int id);
void SelectDemoRecord(int id, int flag);
void SetDemoSwitch(int id, int value);
// The colour state of the info window's tool-code field: idle, playing back, recording,
// recording with sound. Always idle until the recorder is built.
const int kDemoIdle = 0, kDemoPlaying = 1, kDemoRecording = 2, kDemoRecordingSound = 3;
int DemoIndicatorState();
