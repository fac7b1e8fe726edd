// Wave sound for demos: the wave-input side writes each buffer the device fills as a sound block
// of the current language; the wave-output side reads the current language's sound blocks into
// its two buffers in turn and hands them to the device. One worker thread per direction answers
// the device's buffer messages and does what the GUI thread asks of the buffers (queue the next
// stretch, stop recording), so that no two threads fill or hand back a buffer at once. The
// counts of queued buffers are shared with the GUI thread and atomic; the demo file is reached
// only through its locked block primitives.
#include "demo/demo.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/options.h"
#include "core/sys_check.h"

// ---- the device calls -------------------------------------------------------------------------

namespace {
UINT SysInCount() { return waveInGetNumDevs(); }
UINT SysOutCount() { return waveOutGetNumDevs(); }
MMRESULT SysInOpen(HWAVEIN* d, const WAVEFORMATEX* f, DWORD thread) {
  return waveInOpen(d, WAVE_MAPPER, f, thread, 0, CALLBACK_THREAD);
}
MMRESULT SysInPrepare(HWAVEIN d, WAVEHDR* h) { return waveInPrepareHeader(d, h, sizeof *h); }
MMRESULT SysInUnprepare(HWAVEIN d, WAVEHDR* h) { return waveInUnprepareHeader(d, h, sizeof *h); }
MMRESULT SysInAdd(HWAVEIN d, WAVEHDR* h) { return waveInAddBuffer(d, h, sizeof *h); }
MMRESULT SysOutOpen(HWAVEOUT* d, const WAVEFORMATEX* f, DWORD thread) {
  return waveOutOpen(d, WAVE_MAPPER, f, thread, 0, CALLBACK_THREAD);
}
MMRESULT SysOutPrepare(HWAVEOUT d, WAVEHDR* h) { return waveOutPrepareHeader(d, h, sizeof *h); }
MMRESULT SysOutUnprepare(HWAVEOUT d, WAVEHDR* h) {
  return waveOutUnprepareHeader(d, h, sizeof *h);
}
MMRESULT SysOutWrite(HWAVEOUT d, WAVEHDR* h) { return waveOutWrite(d, h, sizeof *h); }
// the system's calls have their own calling convention on 32-bit Windows
MMRESULT SysInStart(HWAVEIN d) { return waveInStart(d); }
MMRESULT SysInStop(HWAVEIN d) { return waveInStop(d); }
MMRESULT SysInReset(HWAVEIN d) { return waveInReset(d); }
MMRESULT SysInClose(HWAVEIN d) { return waveInClose(d); }
MMRESULT SysOutPause(HWAVEOUT d) { return waveOutPause(d); }
MMRESULT SysOutRestart(HWAVEOUT d) { return waveOutRestart(d); }
MMRESULT SysOutReset(HWAVEOUT d) { return waveOutReset(d); }
MMRESULT SysOutClose(HWAVEOUT d) { return waveOutClose(d); }
}  // namespace

const WaveDeviceCalls kSystemWaveDevice = {
    SysInCount,  SysOutCount,   SysInOpen,       SysInPrepare, SysInUnprepare, SysInAdd,
    SysInStart,  SysInStop,     SysInReset,      SysInClose,   SysOutOpen,     SysOutPrepare,
    SysOutUnprepare, SysOutWrite, SysOutPause,   SysOutRestart, SysOutReset,   SysOutClose};
WaveDeviceCalls WaveDevice = kSystemWaveDevice;

WaveDirection WaveOut, WaveIn;
HWAVEOUT WaveOutDevice = nullptr;
HWAVEIN WaveInDevice = nullptr;
std::atomic<bool> WaveOutStarted{false};
std::atomic<bool> WaveRequeue{false};
std::atomic<bool> WaveInRunning{false};
std::atomic<uint32_t> WaveRecordedBytes{0};
std::atomic<bool> WavePlayEnded{false};
UINT WaveInDevices = 0, WaveOutDevices = 0;
bool DemoSoundPlayback = false;

static WAVEFORMATEX PlayFormat, RecordFormat;
static DWORD WaveStartTick;

static int WaveTime() { return (int)(GetTickCount() - WaveStartTick); }

void CountWaveDevices() {
  WaveInDevices = WaveDevice.inCount();
  WaveOutDevices = WaveDevice.outCount();
  TraceMasked(kDemoTrace, "Wave devices: %u in, %u out\n", WaveInDevices, WaveOutDevices);
}

// ---- formats and languages --------------------------------------------------------------------

void ReduceSoundFormat(int* channels, int* bits, int* rate) {
  *rate = *rate > 33075 ? 44100 : *rate > 16537 ? 22050 : 11025;
  *bits = *bits > 11 ? 16 : 8;
  *channels = *channels > 1 ? 2 : 1;
}

void GetDemoRecordFormat(int32_t* channels, int32_t* bits, int32_t* rate) {
  int c = Channels.Get(), b = SamplingSize.Get(), r = SamplingRate.Get();
  ReduceSoundFormat(&c, &b, &r);
  *channels = c, *bits = b, *rate = r;
}

WAVEFORMATEX PcmFormat(int channels, int bits, int rate) {
  WAVEFORMATEX f = {};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = (WORD)channels;
  f.nSamplesPerSec = (DWORD)rate;
  f.wBitsPerSample = (WORD)bits;
  f.nBlockAlign = (WORD)(bits / 8 * channels);
  f.nAvgBytesPerSec = f.nBlockAlign * (DWORD)rate;
  f.cbSize = 0;
  return f;
}

void SetDemoPlayFormat(int channels, int bits, int rate, bool play) {
  PlayFormat = PcmFormat(channels, bits, rate);
  DemoSoundPlayback = play;
}

int ParseDemoLanguages(const char* text, int* ids) {
  int count = 0;
  const char* p = text ? text : "";
  while (*p && count < kDemoLanguageMax) {
    while (*p == ' ' || *p == '\t') ++p;
    char* end;
    long id = strtol(p, &end, 16);
    if (end == p) break;
    ids[count++] = (int)(id & 0xFFFF);
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != ',') break;
    ++p;
  }
  return count;
}

int FirstDemoLanguage() {
  int ids[kDemoLanguageMax];
  return ParseDemoLanguages(Languages.Get(), ids) > 0 ? ids[0] : 0x0409;
}

// ---- the worker threads -----------------------------------------------------------------------

namespace {
// What the GUI thread asks of a running worker. The buffers and the device of a direction are
// touched by its worker only, so that a refill never runs beside another refill or a reset.
const UINT kQueueOutput = WM_USER + 1;  // fill both output buffers for the next stretch
const UINT kResetInput = WM_USER + 2;   // hand back every input buffer: recording stops

// The states of an output header in dwUser.
const DWORD_PTR kOutFree = 0, kOutPrepared = 1, kOutWritten = 2;

void QueueBothOutBuffers() {
  for (WAVEHDR& h : WaveOut.headers)
    if (h.dwUser != kOutWritten) FillWaveOutBuffer(&h);  // one still playing refills on its return
}

struct WorkerStart {
  WaveDirection* direction;
  DWORD (*loop)();
  HANDLE ready;
};

DWORD WINAPI WorkerMain(void* arg) {
  WorkerStart* start = (WorkerStart*)arg;
  DWORD (*loop)() = start->loop;
  MSG msg;
  PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the queue exists from now on
  SetEvent(start->ready);
  return loop();
}

DWORD OutputLoop() {
  PlayWaveCallBack(MM_WOM_OPEN);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == MM_WOM_DONE && WaveOut.outstanding > 0) {
      --WaveOut.outstanding;
      WAVEHDR* h = (WAVEHDR*)msg.lParam;
      if (h->dwUser == kOutWritten) h->dwUser = kOutPrepared;
      FillWaveOutBuffer(h);
    } else if (msg.message == kQueueOutput)
      QueueBothOutBuffers();
    DispatchMessageA(&msg);
    if (msg.message == WM_USER) break;
  }
  WaveOut.threadId = 0;
  PlayWaveCallBack(MM_WOM_CLOSE);
  return 0;
}

DWORD InputLoop() {
  bool last = false;
  RecordWaveCallBack(MM_WIM_OPEN);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    bool done = false;
    if (msg.message == MM_WIM_OPEN)
      last = false;
    else if (msg.message == MM_WIM_DATA && WaveIn.outstanding > 0) {
      --WaveIn.outstanding;
      StoreWaveInBuffer((WAVEHDR*)msg.lParam, last);
      last = false;
      done = WaveIn.outstanding == 0;
    } else if (msg.message == WM_USER)
      last = true;
    else if (msg.message == kResetInput) {
      if (WaveInDevice) WaveDevice.inReset(WaveInDevice);
      done = WaveIn.outstanding == 0;  // else the buffers handed back end the loop
    }
    DispatchMessageA(&msg);
    if (done) break;
  }
  WaveIn.threadId = 0;
  RecordWaveCallBack(MM_WIM_CLOSE);
  return 0;
}

// Starts a worker and waits until its message queue exists; false when it cannot be made.
bool StartWorker(WaveDirection& d, DWORD (*loop)()) {
  if (d.thread) {
    WaitForSingleObject(d.thread, INFINITE);
    CloseHandle(d.thread);
    d.thread = nullptr;
  }
  WorkerStart start = {&d, loop, KX_CHECK(CreateEventA(nullptr, TRUE, FALSE, nullptr))};
  if (!start.ready) return false;
  d.thread = KX_CHECK(CreateThread(nullptr, 4000, WorkerMain, &start, 0, &d.threadId));
  if (d.thread) WaitForSingleObject(start.ready, INFINITE);
  CloseHandle(start.ready);
  return d.thread != nullptr;
}

// Ends a worker that the device never reached (its open failed).
void EndWorker(WaveDirection& d) {
  if (!d.thread) return;
  KX_CHECK(PostThreadMessageA(d.threadId, WM_QUIT, 0, 0));
  WaitWaveWorker(d, INFINITE);
}

bool WorkerRuns(const WaveDirection& d) {
  return d.thread && WaitForSingleObject(d.thread, 0) == WAIT_TIMEOUT;
}

// Two headers over one allocation of twice the block size.
bool InitDirection(WaveDirection& d, uint32_t blockSize) {
  if (d.prepared) return true;
  d.data = (uint8_t*)Allocate(2 * (size_t)blockSize);
  if (!d.data) return false;
  d.blockSize = blockSize;
  for (int i = 0; i < 2; ++i) {
    memset(&d.headers[i], 0, sizeof d.headers[i]);
    d.headers[i].lpData = (LPSTR)(d.data + i * (size_t)blockSize);
    d.headers[i].dwBufferLength = blockSize;
  }
  d.outstanding = 0;
  d.prepared = true;
  return true;
}

void FreeDirection(WaveDirection& d) {
  Free(d.data);
  d.data = nullptr;
  d.prepared = false;
}
}  // namespace

bool WaitWaveWorker(WaveDirection& d, DWORD ms) {
  if (!d.thread) return true;
  if (WaitForSingleObject(d.thread, ms) != WAIT_OBJECT_0) return false;
  CloseHandle(d.thread);
  d.thread = nullptr;
  return true;
}

// ---- output -----------------------------------------------------------------------------------

int InitWavePayback() {
  WavePlayEnded = false;
  return InitDirection(WaveOut, DemoIn.bufferSize) ? 1 : 0;
}

int StartWavePlaying() {
  TraceMasked(kDemoTrace, "   StartWavePlaying : chn=%d, bits=%d, smpls=%d\n",
              PlayFormat.nChannels, PlayFormat.wBitsPerSample, (int)PlayFormat.nSamplesPerSec);
  WaveStartTick = GetTickCount();
  if (!InitWavePayback()) return 0;
  if (WorkerRuns(WaveOut)) return -1;
  WaveOutStarted = false;
  if (!StartWorker(WaveOut, OutputLoop)) {
    CloseWavePlayback();
    return 0;
  }
  if (WaveDevice.outOpen(&WaveOutDevice, &PlayFormat, WaveOut.threadId) != MMSYSERR_NOERROR) {
    TraceMasked(kDemoTrace, "StartWavePlaying: no wave output\n");
    WaveOutDevice = nullptr;
    EndWorker(WaveOut);
    CloseWavePlayback();
    return 0;
  }
  return 1;
}

void QueueWaveOutput() {
  DemoIn.lastSound = false;
  WaveOutStarted = true;
  if (WorkerRuns(WaveOut))
    KX_CHECK(PostThreadMessageA(WaveOut.threadId, kQueueOutput, 0, 0));
  else
    QueueBothOutBuffers();
}

void FillWaveOutBuffer(WAVEHDR* h) {
  if (h->dwUser != kOutFree) {
    WaveDevice.outUnprepare(WaveOutDevice, h);
    h->dwUser = kOutFree;
  }
  if (WavePlayEnded || DemoIn.lastSound) return;
  uint32_t length = 0;
  if (!ReadNextBlock(DemoLanguage, (uint8_t*)h->lpData, &length)) return;
  h->dwBufferLength = length;
  h->dwFlags = 0;
  if (WaveDevice.outPrepare(WaveOutDevice, h) != MMSYSERR_NOERROR) return;
  h->dwUser = kOutWritten;
  TraceMasked(kDemoTrace, "<<<>>> waveOutWrite at %d\n", WaveTime());
  ++WaveOut.outstanding;  // before the write: the device may hand it back at once
  if (WaveDevice.outWrite(WaveOutDevice, h) != MMSYSERR_NOERROR) {
    --WaveOut.outstanding;
    h->dwUser = kOutPrepared;
  }
}

void PlayWaveCallBack(UINT message) {
  if (message != MM_WOM_CLOSE) return;
  if (WaveOutDevice) {
    WaveDevice.outReset(WaveOutDevice);
    for (WAVEHDR& h : WaveOut.headers)
      if (h.dwUser != kOutFree) WaveDevice.outUnprepare(WaveOutDevice, &h), h.dwUser = kOutFree;
    WaveDevice.outClose(WaveOutDevice);
    WaveOutDevice = nullptr;
  }
  CloseWavePlayback();
}

void CloseWavePlayback() {
  FreeDirection(WaveOut);
  WaveOutStarted = false;
}

void StopWavePlaying() {
  if (WaveOutDevice) WaveDevice.outReset(WaveOutDevice);
}
void PauseWavePlaying() {
  if (WaveOutDevice) WaveDevice.outPause(WaveOutDevice);
}
void RestartWavePlaying() {
  if (WaveOutDevice) WaveDevice.outRestart(WaveOutDevice);
}

void EndWavePlaying() {
  WavePlayEnded = true;
  if (WorkerRuns(WaveOut))
    KX_CHECK(PostThreadMessageA(WaveOut.threadId, WM_USER, 0, 0));
  else if (WaveOut.prepared)
    PlayWaveCallBack(MM_WOM_CLOSE);
}

// ---- input ------------------------------------------------------------------------------------

int InitWaveRecord() {
  WaveRecordedBytes = 0;
  return InitDirection(WaveIn, DemoOut.bufferSize) ? 1 : 0;
}

int StartWaveRecording() {
  WaveStartTick = GetTickCount();
  int32_t c, b, r;
  if (DemoKaraoke)
    c = DemoHeader.channels, b = DemoHeader.bitsPerSample, r = DemoHeader.samplesPerSec;
  else
    GetDemoRecordFormat(&c, &b, &r);
  RecordFormat = PcmFormat(c, b, r);
  if (!InitWaveRecord()) return 0;
  if (!StartWorker(WaveIn, InputLoop)) {
    CloseWaveRecord();
    return 0;
  }
  if (WaveDevice.inOpen(&WaveInDevice, &RecordFormat, WaveIn.threadId) == MMSYSERR_NOERROR) {
    WaveRequeue = true;
    StoreWaveInBuffer(&WaveIn.headers[0], false);
    StoreWaveInBuffer(&WaveIn.headers[1], false);
  } else {
    TraceMasked(kDemoTrace, "StartWaveRecording: no wave input\n");
    WaveInDevice = nullptr;
  }
  int queued = WaveIn.outstanding;
  if (queued == 0) {
    if (WaveInDevice) WaveDevice.inClose(WaveInDevice);
    WaveInDevice = nullptr;
    EndWorker(WaveIn);
    CloseWaveRecord();
  }
  WaveInRunning = false;
  return queued;
}

void StoreWaveInBuffer(WAVEHDR* h, bool last) {
  bool written = true;
  if (h->dwUser) {
    WaveDevice.inUnprepare(WaveInDevice, h);
    if (h->dwBytesRecorded) {
      written = WriteDemoBlock(DemoLanguage, last ? 1 : 0, h->lpData, h->dwBytesRecorded) != 0;
      if (written) WaveRecordedBytes += h->dwBytesRecorded;
    }
  }
  h->dwBufferLength = WaveIn.blockSize;
  h->dwBytesRecorded = 0;
  h->dwFlags = 0;
  h->dwUser = 1;
  if (!written || !WaveRequeue) return;
  if (WaveDevice.inPrepare(WaveInDevice, h) != MMSYSERR_NOERROR) return;
  ++WaveIn.outstanding;  // before the add: the device may hand it back at once
  if (WaveDevice.inAdd(WaveInDevice, h) != MMSYSERR_NOERROR) --WaveIn.outstanding;
}

void RecordWaveCallBack(UINT message) {
  if (message != MM_WIM_CLOSE) return;
  if (WaveInDevice) WaveDevice.inClose(WaveInDevice);
  WaveInDevice = nullptr;
  CloseWaveRecord();
}

void CloseWaveRecord() { FreeDirection(WaveIn); }

void StopWaveRecording() {
  TraceMasked(kDemoTrace, ">> StopWaveRecording at %d\n", WaveTime());
  WaveRequeue = false;
  if (WorkerRuns(WaveIn))
    KX_CHECK(PostThreadMessageA(WaveIn.threadId, kResetInput, 0, 0));
  else if (WaveInDevice)
    WaveDevice.inReset(WaveInDevice);
}

void PauseWaveRecording() {
  TraceMasked(kDemoTrace, "<<<>>> waveInStop at %d\n", WaveTime());
  if (WorkerRuns(WaveIn)) KX_CHECK(PostThreadMessageA(WaveIn.threadId, WM_USER, 0, 0));
  if (WaveInDevice) WaveDevice.inStop(WaveInDevice);
  WaveInRunning = false;
}

void ResumeWaveRecording() {
  TraceMasked(kDemoTrace, "<<<>>> waveInStart at %d\n", WaveTime());
  if (WaveInDevice) WaveDevice.inStart(WaveInDevice);
  WaveInRunning = true;
}
