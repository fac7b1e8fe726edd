// Wave sound for demos: a wave-input device fills two buffers in turn and each filled buffer
// becomes a sound block of the current language; a wave-output device plays the sound blocks of
// the current language from two buffers in turn. Each direction has a worker thread with a
// message loop to which its device reports finished buffers. The device calls go through a
// table that tests may fill with a device of their own.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <stdint.h>

#include <atomic>

// The wave device calls the recorder makes (winmm's by default). The open calls take the worker
// thread's id as their callback (CALLBACK_THREAD).
struct WaveDeviceCalls {
  UINT (*inCount)();
  UINT (*outCount)();
  MMRESULT (*inOpen)(HWAVEIN* device, const WAVEFORMATEX* format, DWORD threadId);
  MMRESULT (*inPrepare)(HWAVEIN device, WAVEHDR* header);
  MMRESULT (*inUnprepare)(HWAVEIN device, WAVEHDR* header);
  MMRESULT (*inAdd)(HWAVEIN device, WAVEHDR* header);
  MMRESULT (*inStart)(HWAVEIN device);
  MMRESULT (*inStop)(HWAVEIN device);
  MMRESULT (*inReset)(HWAVEIN device);
  MMRESULT (*inClose)(HWAVEIN device);
  MMRESULT (*outOpen)(HWAVEOUT* device, const WAVEFORMATEX* format, DWORD threadId);
  MMRESULT (*outPrepare)(HWAVEOUT device, WAVEHDR* header);
  MMRESULT (*outUnprepare)(HWAVEOUT device, WAVEHDR* header);
  MMRESULT (*outWrite)(HWAVEOUT device, WAVEHDR* header);
  MMRESULT (*outPause)(HWAVEOUT device);
  MMRESULT (*outRestart)(HWAVEOUT device);
  MMRESULT (*outReset)(HWAVEOUT device);
  MMRESULT (*outClose)(HWAVEOUT device);
};
extern WaveDeviceCalls WaveDevice;
extern const WaveDeviceCalls kSystemWaveDevice;

// One direction's state: the device, two headers over one allocation of twice the block size
// (a header's user field is 1 while it is prepared), the buffers queued at the device, and the
// worker thread.
struct WaveDirection {
  uint8_t* data;
  uint32_t blockSize;
  WAVEHDR headers[2];
  bool prepared;
  std::atomic<int> outstanding;  // changed by the GUI thread and the worker
  HANDLE thread;
  DWORD threadId;
  WAVEFORMATEX format;
};
extern WaveDirection WaveOut, WaveIn;
extern HWAVEOUT WaveOutDevice;
extern HWAVEIN WaveInDevice;
extern std::atomic<bool> WaveOutStarted;  // the buffers were queued for the current stretch
extern std::atomic<bool> WaveRequeue;     // returned input buffers are queued again
extern std::atomic<bool> WaveInRunning;   // the input device is started
extern std::atomic<uint32_t> WaveRecordedBytes;
extern std::atomic<bool> WavePlayEnded;   // playing has ended: no buffer is refilled

// The devices found at start-up (the wave mapper's counts).
extern UINT WaveInDevices, WaveOutDevices;
void CountWaveDevices();

// The sound format of recordings from the options, reduced to the allowed values: rate 11025,
// 22050 or 44100, 8 or 16 bits, 1 or 2 channels.
void ReduceSoundFormat(int* channels, int* bits, int* rate);
void GetDemoRecordFormat(int32_t* channels, int32_t* bits, int32_t* rate);
// The format a played file's sound is played in, and whether sound is played at all.
void SetDemoPlayFormat(int channels, int bits, int rate, bool play);
extern bool DemoSoundPlayback;
WAVEFORMATEX PcmFormat(int channels, int bits, int rate);

// The languages of the option Languages: up to 8 hexadecimal identifiers, the first current.
const int kDemoLanguageMax = 8;
int ParseDemoLanguages(const char* text, int* ids);  // the count
int FirstDemoLanguage();

// Output.
int InitWavePayback();
int StartWavePlaying();
void QueueWaveOutput();  // at a sound-start event: both buffers of the next stretch
void FillWaveOutBuffer(WAVEHDR* header);
void PlayWaveCallBack(UINT message);
void CloseWavePlayback();
void StopWavePlaying();
void PauseWavePlaying();
void RestartWavePlaying();
// Ends playing as StopPlayback does: the worker is told, or the device closed at once.
void EndWavePlaying();

// Input.
int InitWaveRecord();
int StartWaveRecording();
void StoreWaveInBuffer(WAVEHDR* header, bool last);
void RecordWaveCallBack(UINT message);
void StopWaveRecording();
void CloseWaveRecord();
void PauseWaveRecording();   // the toggle key switches sound off: the stretch ends
void ResumeWaveRecording();  // and on
// Waits until the worker thread of a direction has ended (at most ms); true when it has.
bool WaitWaveWorker(WaveDirection& direction, DWORD ms);
