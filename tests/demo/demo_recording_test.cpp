// KX_TEST_USES_DISPLAY
// Demo recording through its hook procedures, called with the events and window messages the
// system passes them: every event is stored with its time since the start; Ctrl+Break is not
// stored and ends the file with the last event block and the closing empty head; the counts of
// menu and dialog events go with the next mouse event; a click in a dialog is stored relative
// to the control under it; the toggle key without sound recording stores nothing, with it the
// first event is a sound-start event and the key switches sound off and on.
#include "tests/demo/demo_test_env.h"

#include <string.h>

using namespace demo_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(ProgramTexts()));

const DWORD kStart = 50000;

// A recording into a file of the scratch folder, its hooks not installed: the test hands the
// events to the hook procedures itself.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDemoTracking();
    ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "rec.dem", 0));
    DemoRecording = true;
    RecordSoundEnabled = false;
    RecordJournalPaused = false;
    RecordStartTick = kStart;
  }
  void TearDown() override {
    DemoRecording = false;
    ResetDemoTracking();
  }
  // The records collected so far.
  std::vector<DemoEventRecord> Collected() const {
    std::vector<DemoEventRecord> out(DemoOut.fill / sizeof(DemoEventRecord));
    if (!out.empty()) memcpy(out.data(), DemoOut.buffer, DemoOut.fill);
    return out;
  }
  DemoFolder folder;
};

EVENTMSG Event(UINT message, UINT paramL, UINT paramH, DWORD time) {
  EVENTMSG e = {};
  e.message = message;
  e.paramL = paramL;
  e.paramH = paramH;
  e.time = time;
  return e;
}

LRESULT Journal(EVENTMSG e) { return JournalRecordHook(HC_ACTION, 0, (LPARAM)&e); }

void CallWnd(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  CWPSTRUCT cwp = {lParam, wParam, message, window};
  DemoCallWndHook(HC_ACTION, 0, (LPARAM)&cwp);
}

TEST_F(Recording, EventsAreStoredWithTheirTimesSinceTheStart) {
  const struct {
    UINT message, paramL, paramH;
    DWORD after;
  } cases[] = {
      {WM_KEYDOWN, 0x1E41, 1, 0},       {WM_CHAR, 'a', 0x1E0001, 5},
      {WM_KEYUP, 0x1E41, 0x8001, 120},  {WM_MOUSEMOVE, 300, 200, 250},
      {WM_LBUTTONDOWN, 301, 202, 1000}, {WM_LBUTTONUP, 301, 202, 65000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(0, Journal(Event(c.message, c.paramL, c.paramH, kStart + c.after)));
  std::vector<DemoEventRecord> got = Collected();
  ASSERT_EQ(sizeof cases / sizeof cases[0], got.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(cases[i].message, got[i].message) << i;
    EXPECT_EQ(cases[i].paramL, got[i].paramL) << i;
    EXPECT_EQ(cases[i].paramH, got[i].paramH) << i;
    EXPECT_EQ(cases[i].after, got[i].time) << i;
    EXPECT_EQ(0u, got[i].position) << i << ": no menu or dialog is open";
  }
  // a system-modal box pauses the journal: nothing is recorded meanwhile
  JournalRecordHook(HC_SYSMODALON, 0, 0);
  Journal(Event(WM_KEYDOWN, 0x1E41, 1, kStart + 70000));
  JournalRecordHook(HC_SYSMODALOFF, 0, 0);
  EXPECT_EQ(got.size(), Collected().size());
}

// Ctrl+Break (the key itself, or any key message whose code's low byte is VK_CANCEL) ends the
// recording without being stored; the file holds the records before it as its last event block,
// then the empty closing head, and reads back.
TEST_F(Recording, CtrlBreakEndsTheFileAndIsNotStored) {
  for (UINT breakKey : {(UINT)VK_CANCEL, 0x4603u}) {
    if (!DemoRecording) {
      DeleteFileA(folder.File("rec.dem").c_str());
      ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "rec.dem", 0));
      DemoRecording = true;
    }
    BoxRecorder boxes;
    Journal(Event(WM_KEYDOWN, VK_CONTROL, 1, kStart + 10));
    Journal(Event(WM_MOUSEMOVE, 10, 20, kStart + 30));
    Journal(Event(WM_KEYDOWN, breakKey, 1, kStart + 40));
    EXPECT_FALSE(DemoRecording) << breakKey;
    EXPECT_EQ(nullptr, DemoOut.handle);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ("The recording has ended and the demo file is written.", boxes.boxes[0].text);

    std::string bytes = ReadAll(folder.File("rec.dem"));
    ASSERT_EQ(sizeof(DemoFileHeader) + 7 + 2 * 44 + 7, bytes.size()) << breakKey;
    EXPECT_EQ(Head(0xBF, 2 * 44, 0), bytes.substr(sizeof(DemoFileHeader), 7));
    EXPECT_EQ(Head(0xBF, 0, 0), bytes.substr(bytes.size() - 7));

    ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "rec.dem", 0));
    DemoEventRecord r;
    ASSERT_EQ(1, NextDemoRecord(&r));
    EXPECT_EQ((uint32_t)WM_KEYDOWN, r.message);
    ASSERT_EQ(1, NextDemoRecord(&r));
    EXPECT_EQ((uint32_t)WM_MOUSEMOVE, r.message);
    EXPECT_EQ(30u, r.time);
    EXPECT_EQ(0, NextDemoRecord(&r)) << "the break key is not in the file";
    CloseInFile();
  }
}

TEST_F(Recording, ThePauseKeyWithoutSoundRecordingStoresNothing) {
  Journal(Event(WM_KEYDOWN, VK_PAUSE, 0x45, kStart + 5));
  Journal(Event(WM_KEYUP, VK_PAUSE, 0xC045, kStart + 9));
  EXPECT_TRUE(Collected().empty());
  EXPECT_TRUE(DemoRecording);
}

// A menu opened: the click that opened it gets the menu bar's rectangle and becomes the start of
// the menu; the window events counted since the last mouse event go with the next one, and then
// start again from 0; a click in a dialog is stored relative to the control under it, a click
// on the dialog's empty area relative to the dialog.
TEST_F(Recording, MenuAndDialogEventsAreCountedAtTheNextMouseEvent) {
  HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  HMENU menu = CreateMenu();
  Journal(Event(WM_LBUTTONDOWN, 120, 110, kStart + 10));
  CallWnd(frame, WM_INITMENU, (WPARAM)menu);
  std::vector<DemoEventRecord> got = Collected();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(kDemoMenuBarStart | kDemoMenuRelative, got[0].position);
  EXPECT_EQ(0u, got[0].syncCounts) << "counted before the click: none";
  CallWnd(frame, WM_EXITMENULOOP);
  Journal(Event(WM_MOUSEMOVE, 130, 120, kStart + 20));

  HWND dialog = CreateWindowExA(0, "#32770", "dialog", WS_POPUP | WS_VISIBLE, 400, 300, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, dialog,
                                (HMENU)(INT_PTR)1, nullptr, nullptr);
  CallWnd(dialog, WM_INITDIALOG);
  Journal(Event(WM_LBUTTONDOWN, 430, 325, kStart + 30));  // on the button
  Journal(Event(WM_LBUTTONDOWN, 550, 380, kStart + 40));  // beside it
  got = Collected();
  ASSERT_EQ(4u, got.size());
  EXPECT_EQ(kSyncAddInitMenu + kSyncAddExitMenuLoop, got[1].syncCounts);
  EXPECT_EQ(0u, got[1].position) << "the menu has closed";
  EXPECT_EQ(kSyncAddInitDialog, got[2].syncCounts);
  EXPECT_EQ(kDemoDialogRelative | 1u, got[2].position);
  EXPECT_EQ(410, got[2].rect.left);
  EXPECT_EQ(340, got[2].rect.bottom);
  EXPECT_EQ(0u, got[3].syncCounts) << "the counts start again after each mouse event";
  EXPECT_EQ(kDemoDialogRelative, got[3].position);
  EXPECT_EQ(400, got[3].rect.left);
  EXPECT_EQ(400, got[3].rect.bottom);
  DestroyWindow(button);
  DestroyWindow(dialog);
  DestroyWindow(frame);
  DestroyMenu(menu);
}

// A write error ends the recording at the next event; the record is dropped.
TEST_F(Recording, AWriteErrorEndsTheRecording) {
  BoxRecorder boxes;
  DemoOut.writeError = true;
  Journal(Event(WM_KEYDOWN, 0x1E41, 1, kStart + 5));
  EXPECT_FALSE(DemoRecording);
  EXPECT_EQ(nullptr, DemoOut.handle);
}

// ---- with a sound device ------------------------------------------------------------------------

// A wave-input device of the test: buffers added are kept, and all come back empty when it is
// reset.
std::vector<WAVEHDR*> QueuedIn;
DWORD InThread = 0;
MMRESULT InOpen(HWAVEIN* d, const WAVEFORMATEX*, DWORD thread) {
  *d = (HWAVEIN)(uintptr_t)0x61;
  InThread = thread;
  return MMSYSERR_NOERROR;
}
MMRESULT InHeader(HWAVEIN, WAVEHDR*) { return MMSYSERR_NOERROR; }
MMRESULT InAdd(HWAVEIN, WAVEHDR* h) {
  QueuedIn.push_back(h);
  return MMSYSERR_NOERROR;
}
MMRESULT InNothing(HWAVEIN) { return MMSYSERR_NOERROR; }
MMRESULT InReset(HWAVEIN d) {
  for (WAVEHDR* h : QueuedIn) PostThreadMessageA(InThread, MM_WIM_DATA, (WPARAM)d, (LPARAM)h);
  QueuedIn.clear();
  return MMSYSERR_NOERROR;
}
UINT One() { return 1; }

// Sound recording switched on, with SoundAtStart: the recording begins with a sound-start event
// carrying the format; Pause then switches sound off without a record, and on again with a new
// sound-start event.
TEST_F(Recording, SoundAtStartBeginsWithASoundStartEvent) {
  WaveDeviceCalls device = kSystemWaveDevice;
  device.inCount = One;
  device.inOpen = InOpen;
  device.inPrepare = device.inUnprepare = InHeader;
  device.inAdd = InAdd;
  device.inStart = device.inStop = device.inClose = InNothing;
  device.inReset = InReset;
  WaveDevice = device;
  UINT keptDevices = WaveInDevices;
  WaveInDevices = 1;
  SetSoundAtStartEnabled(true);
  RecordSoundEnabled = true;
  ASSERT_EQ(2, StartWaveRecording());
  RecordStartTick = kStart;
  EVENTMSG press = Event(WM_KEYDOWN, VK_PAUSE, VK_PAUSE, kStart);
  RecordEvent(press);  // as StartRecording does with SoundAtStart
  EXPECT_TRUE(WaveInRunning);
  Journal(Event(WM_KEYUP, VK_PAUSE, 0xC045, kStart + 20));
  Journal(Event(WM_KEYDOWN, VK_PAUSE, 0x45, kStart + 300));
  EXPECT_FALSE(WaveInRunning) << "Pause switched sound off";
  Journal(Event(WM_KEYDOWN, VK_PAUSE, 0x45, kStart + 700));
  EXPECT_TRUE(WaveInRunning);
  std::vector<DemoEventRecord> got = Collected();
  ASSERT_EQ(2u, got.size());
  int32_t channels, bits, rate;
  GetDemoRecordFormat(&channels, &bits, &rate);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(kDemoSoundStart, got[i].message);
    EXPECT_EQ((uint32_t)channels, got[i].paramL);
    EXPECT_EQ((uint32_t)bits, got[i].paramH);
    EXPECT_EQ((uint32_t)rate, got[i].window);
  }
  EXPECT_EQ(0u, got[0].time);
  EXPECT_EQ(700u, got[1].time);
  BoxRecorder boxes;
  StopRecording();
  EXPECT_FALSE(WaveIn.prepared) << "the wave input has ended with the recording";
  WaveDevice = kSystemWaveDevice;
  WaveInDevices = keptDevices;
  RecordSoundEnabled = false;
}

}  // namespace
