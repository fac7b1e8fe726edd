// The demo recorder: recording the user's input into a demo file through the journal-record hook,
// playing it back through the journal-playback hook in step with menus and dialogs (with the
// karaoke and capture modes), the Demo menu built from the ini file's Demo section, the state
// queries of the main loop and the info line, and the hooks the shell sets for the recorder.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "demo/demo_file.h"

struct MsgFilterNode;

// ---- recording and playback (demo_recording.cpp, demo_playback.cpp) ---------------------------

// The recorder's state: a recording or a playback runs; the recording was started with the
// model; sound recording is switched on for recordings (the Demo menu's switch).
extern bool DemoRecording, DemoPlaying, DemoWithModel;
bool SoundRecordingEnabled();
void SetSoundRecordingEnabled(bool on);
// Sound starts with the recording (the Demo menu's switch, from the option SoundAtStart).
bool SoundAtStartEnabled();
void SetSoundAtStartEnabled(bool on);
// The double-click time while a demo plays: the recorded one plus 50 ms (a recorded 0 keeps
// the system's); the user's comes back when playing ends.
void SaveDemoDoubleClickTime(int recorded);
void RestoreDemoDoubleClickTime();

// The keys of the recorder: Pause switches sound recording on and off, Ctrl+Break ends a demo.
const int kDemoToggleKey = VK_PAUSE, kDemoStopKey = VK_CANCEL;
// The texts of recording and playing (caption 9741).
const int kMsgDemoRecordingStarts = 9745, kMsgDemoRecordingEnded = 9746,
          kMsgDemoPlaybackEnded = 9747, kMsgDemoNoRecordItem = 9753, kMsgDemoNoHooks = 9758,
          kMsgDemoCaptureReplace = 9759, kMsgDemoCaptureCreate = 9760;

// The hooks of a running demo: the journal hook (record or playback, system-wide), the demo's
// node in the shared message-filter list, and the call-window and get-message hooks of the GUI
// thread. Null when not installed.
extern HHOOK JournalRecordHandle, JournalPlaybackHandle, CallWndHookHandle, GetMsgHookHandle;
extern MsgFilterNode* DemoFilterRegistration;
// Installs the hooks of a recording (journal record, message filter, call-window) or a playback
// (journal playback, message filter, get-message, call-window); false when one cannot be had,
// and RemoveDemoHooks then removes those installed.
bool InstallDemoHooks(bool playing);
void RemoveDemoHooks();
// Karaoke: recording starts beside the playback, which owns the hooks.
void StartKaraokeRecording();

// Recording: into the file of the selected record item; 1 when it runs. StopRecording ends it
// and finishes the file; StopDemo ends a recording, then a playback (the system cancelled the
// journal).
int StartRecording(int withModel);
void StopRecording();
void StopDemo();
extern DWORD RecordStartTick;     // event times are stored relative to it
extern bool RecordJournalPaused;  // between HC_SYSMODALON and HC_SYSMODALOFF
extern bool RecordSoundEnabled;   // sound recording is on for this recording
// One journal event made a record and appended (Ctrl+Break ends the demo instead, the toggle key
// switches sound).
void RecordEvent(const EVENTMSG& event);
LRESULT CALLBACK JournalRecordHook(int code, WPARAM wParam, LPARAM lParam);
// The record traced as the demo traces show it: kind '>' recorded, '(' loaded, '<' played.
void TraceDemoRecord(char kind, const DemoEventRecord& record);

// Playback: Demo plays a file of the DemoPath folder (the Help menu's play items), StartPlayback
// the selected record item's file (karaoke and capture mode set before). 1 when it plays.
int Demo(const char* file);
int StartPlayback();
void StopPlayback();
// Plays the selected record item while new sound of the current language is recorded into
// Demo\_tmp_.dem, which replaces the item's file when playing ends (the old one kept as .bak).
int StartKaraoke();
// The first record of a file opened for playing (a leading key-up, the release of the key that
// started the recording, skipped) made due at once; then each next record.
void LoadFirstPlaybackEvent();
void NextPlaybackEvent();
LRESULT CALLBACK JournalPlaybackHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DemoGetMsgHook(int code, WPARAM wParam, LPARAM lParam);
extern DWORD PlayStartTick;
extern int32_t PlayCaptureTime;  // ms spent on capture lines, added to every due time
extern bool PlayJournalPaused;
extern int PlayWaitCount;  // 50 ms waits of the current record for synchronisation
// The karaoke file replaces the original: a checked copy of the original to .bak first, then one
// checked move; a failure leaves the original as it was. 1 when replaced.
int ReplaceWithKaraokeFile(const char* original, const char* karaoke);
struct ScreenRect;
// One capture line (capture mode only): the flushed view rectangle, or the capture rectangle.
void Capture(const ScreenRect* rect, int flag);

// bit 0 playing, bit 1 recording (3 in karaoke mode).
int GetDemoState();

// ---- the Demo menu (demo_menu.cpp) --------------------------------------------------------------

// The demo menu's commands: the play items from 450 (449 + n), the switches Sound Recording At
// Start, 487 and Sound Recording Enabled, the commands Karaoke, Playback, Continue Recording,
// Start Recording With Model, Start Recording and Generate Demo, the record items from 495 and
// the language items down from 534.
const int kMenuDemoPlayBase = 449, kMenuSoundAtStart = 486, kMenuDemoSwitch487 = 487,
          kMenuKaraoke = 488, kMenuPlayback = 489, kMenuSoundRecording = 490,
          kMenuContinueRecording = 491, kMenuRecordWithModel = 492, kMenuStartRecording = 493,
          kMenuGenerateDemo = 494, kMenuDemoRecordFirst = 495, kMenuLanguageFirst = 527,
          kMenuDemoLast = 534;
const int kDemoRecordMax = kMenuLanguageFirst - kMenuDemoRecordFirst;

// A play or record entry of the ini file: the file name before the first opening parenthesis,
// the label after it up to the first closing one (to the end without one).
void SplitDemoEntry(const char* value, char* name, size_t nameSize, char* label, size_t labelSize);
// Reads the Demo options and builds the Help menu's play items and the Demo menu (only when the
// ini file lists record entries).
void BuildDemoMenu();
// The Demo menu's commands 488 to 494; ignored while a demo records or plays.
void DemoCommand(int id);
// The switches 486 and 490 (value: the new check state) and the language items.
void SetDemoMenuOption(int id, int value);
// A record item was chosen (the dispatcher moved the check mark to it), or a recording of it
// has just ended (afterRecording 1).
void SelectRecordItem(int id, int afterRecording);
// The selected record item's id (0 none) and its file name; the file opened in Demo\ below the
// working folder (message 9753 when none is selected).
int GetSelectedRecordItem();
bool GetSelectedRecordFile(char* name, size_t size);
int OpenSelectedRecordFile(int mode);
// The languages of the menu and the name the system gives each.
int GetDemoLanguages(int* ids);
void GetLanguageName(int id, char* out, size_t size);
// The Demo menu (null when the ini file lists no record entries).
HMENU GetDemoMenu();

// The colour state of the info window's tool-code field: idle, playing back, recording,
// recording with sound.
const int kDemoIdle = 0, kDemoPlaying = 1, kDemoRecording = 2, kDemoRecordingSound = 3;
int GetDemoInfoState();

// What the recorder asks of the shell above it, set by the shell at start-up; a null hook does
// the plain thing said beside it: the demo state field of the info line drawn again (nothing),
// the command-line words still to be handled (0), the home view made current (nothing).
struct DemoShellHooks {
  void (*updateInfoDemo)();
  int (*startArgCount)();
  void (*homeView)();
};
extern DemoShellHooks DemoShell;
void RefreshDemoInfoLine();
