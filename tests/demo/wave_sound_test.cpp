// Wave sound, the file side: a device of the test plays the wave device's part (it fills the
// queued input buffers with PCM and hands them back to the worker thread, and takes the output
// buffers as played), so that the recorder's own threads write the sound blocks and read them
// back for playing. Also the machine's real wave services: no device here, and the recorder
// goes on without sound.
#include "tests/demo/demo_test_env.h"

#include "core/options.h"

#include <math.h>
#include <string.h>

#include <deque>
#include <functional>
#include <mutex>

using namespace demo_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(ProgramTexts()));

// ---- the test's device ------------------------------------------------------------------------

std::mutex DeviceLock;
std::deque<WAVEHDR*> QueuedIn;
DWORD InThread = 0, OutThread = 0;
std::string Partial;  // what the input device has filled of its current buffer when stopped
std::string Played;   // every output buffer written, in order
int PlayedBuffers = 0;
HWAVEIN const kIn = (HWAVEIN)(uintptr_t)0x51;
HWAVEOUT const kOut = (HWAVEOUT)(uintptr_t)0x52;

MMRESULT InOpen(HWAVEIN* d, const WAVEFORMATEX*, DWORD thread) {
  *d = kIn;
  InThread = thread;
  return MMSYSERR_NOERROR;
}
MMRESULT Prepare(WAVEHDR* h) {
  h->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}
MMRESULT Unprepare(WAVEHDR* h) {
  h->dwFlags &= ~(DWORD)WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}
MMRESULT InPrepare(HWAVEIN, WAVEHDR* h) { return Prepare(h); }
MMRESULT InUnprepare(HWAVEIN, WAVEHDR* h) { return Unprepare(h); }
MMRESULT InAdd(HWAVEIN, WAVEHDR* h) {
  std::lock_guard<std::mutex> held(DeviceLock);
  QueuedIn.push_back(h);
  return MMSYSERR_NOERROR;
}
// Hands the oldest queued buffer back holding bytes; false when none is queued.
bool GiveBack(const std::string& bytes) {
  WAVEHDR* h;
  {
    std::lock_guard<std::mutex> held(DeviceLock);
    if (QueuedIn.empty()) return false;
    h = QueuedIn.front();
    QueuedIn.pop_front();
  }
  size_t n = bytes.size() < h->dwBufferLength ? bytes.size() : h->dwBufferLength;
  memcpy(h->lpData, bytes.data(), n);
  h->dwBytesRecorded = (DWORD)n;
  h->dwFlags |= WHDR_DONE;
  PostThreadMessageA(InThread, MM_WIM_DATA, (WPARAM)kIn, (LPARAM)h);
  return true;
}
MMRESULT InStart(HWAVEIN) { return MMSYSERR_NOERROR; }
MMRESULT InStop(HWAVEIN) {  // the buffer being filled comes back with what it holds
  GiveBack(Partial);
  Partial.clear();
  return MMSYSERR_NOERROR;
}
MMRESULT InReset(HWAVEIN) {
  while (GiveBack("")) {
  }
  return MMSYSERR_NOERROR;
}
MMRESULT InClose(HWAVEIN) { return MMSYSERR_NOERROR; }
MMRESULT OutOpen(HWAVEOUT* d, const WAVEFORMATEX*, DWORD thread) {
  *d = kOut;
  OutThread = thread;
  return MMSYSERR_NOERROR;
}
MMRESULT OutPrepare(HWAVEOUT, WAVEHDR* h) { return Prepare(h); }
MMRESULT OutUnprepare(HWAVEOUT, WAVEHDR* h) { return Unprepare(h); }
MMRESULT OutWrite(HWAVEOUT, WAVEHDR* h) {  // played at once
  {
    std::lock_guard<std::mutex> held(DeviceLock);
    Played.append(h->lpData, h->dwBufferLength);
    ++PlayedBuffers;
  }
  PostThreadMessageA(OutThread, MM_WOM_DONE, (WPARAM)kOut, (LPARAM)h);
  return MMSYSERR_NOERROR;
}
MMRESULT OutNothing(HWAVEOUT) { return MMSYSERR_NOERROR; }
UINT One() { return 1; }

const WaveDeviceCalls kTestDevice = {One,       One,         InOpen,     InPrepare, InUnprepare,
                                     InAdd,     InStart,     InStop,     InReset,   InClose,
                                     OutOpen,   OutPrepare,  OutUnprepare, OutWrite, OutNothing,
                                     OutNothing, OutNothing, OutNothing};

class TestDevice {
 public:
  TestDevice() {
    WaveDevice = kTestDevice;
    QueuedIn.clear();
    Played.clear();
    Partial.clear();
    PlayedBuffers = 0;
  }
  ~TestDevice() { WaveDevice = kSystemWaveDevice; }
};

// A sound as a microphone gives it: a tone gliding in pitch, 8-bit unsigned or 16-bit signed,
// channels interleaved.
std::string Tone(size_t bytes, int bits, int channels) {
  std::string s(bytes, 0);
  size_t frame = (size_t)(bits / 8 * channels);
  for (size_t i = 0; i + frame <= bytes; i += frame) {
    double t = (double)(i / frame);
    double v = sin(t * (0.05 + t * 1e-6));
    for (int c = 0; c < channels; ++c) {
      if (bits == 8)
        s[i + (size_t)c] = (char)(uint8_t)(128 + 100 * v);
      else {
        int16_t w = (int16_t)(20000 * v);
        memcpy(&s[i + 2 * (size_t)c], &w, 2);
      }
    }
  }
  return s;
}

bool WaitFor(const std::function<bool()>& done, DWORD ms = 10000) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(5))
    if (done()) return true;
  return done();
}

// Records the stretches of sound into a new file through the test's device: each stretch is
// switched on, filled buffer by buffer (the last one partly) and switched off.
void RecordStretches(const std::vector<std::string>& stretches) {
  ASSERT_GT(StartWaveRecording(), 0);
  EXPECT_EQ(2, WaveIn.outstanding.load());
  for (const std::string& sound : stretches) {
    ResumeWaveRecording();
    size_t at = 0, block = DemoOut.bufferSize;
    for (; sound.size() - at > block; at += block) {
      ASSERT_TRUE(WaitFor([&] { return GiveBack(sound.substr(at, block)); }));
    }
    Partial = sound.substr(at);
    ASSERT_TRUE(WaitFor([] {
      std::lock_guard<std::mutex> held(DeviceLock);
      return !QueuedIn.empty();
    }));
    PauseWaveRecording();
  }
  StopWaveRecording();
  ASSERT_TRUE(WaitWaveWorker(WaveIn, 10000)) << "the input worker ends";
  EXPECT_FALSE(WaveIn.prepared);
}

std::vector<std::pair<std::string, bool>> SoundBlocks(int language) {
  std::vector<std::pair<std::string, bool>> blocks;
  std::vector<uint8_t> buffer(DemoIn.bufferSize);
  uint32_t length;
  for (;;) {
    if (DemoIn.lastSound) DemoIn.lastSound = false;  // the next stretch
    if (!ReadNextBlock(language, buffer.data(), &length)) break;
    blocks.push_back({std::string((const char*)buffer.data(), length), DemoIn.lastSound.load()});
  }
  return blocks;
}

}  // namespace

TEST(WaveSound, SoundBlocksHoldOneBufferOfEachFormat) {
  struct Case {
    int rate, bits, channels;
    uint32_t block;
  } cases[] = {
      {22050, 8, 1, 22088}, {11025, 8, 1, 11044}, {44100, 16, 2, 176528}, {22050, 16, 1, 44176},
  };
  for (const Case& c : cases) {
    DemoFolder folder;
    TestDevice device;
    BoxRecorder boxes;
    SamplingRate.Set(c.rate);
    SamplingSize.Set(c.bits);
    Channels.Set(c.channels);
    SetSoundRecordingEnabled(true);
    ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "sound.dem", 0));
    EXPECT_EQ(c.block, DemoOut.bufferSize);
    EXPECT_EQ(1, DemoHeader.hasSound);
    const std::string sound = Tone(c.block * 2 + c.block / 3, c.bits, c.channels);
    RecordStretches({sound});
    EXPECT_EQ(sound.size(), WaveRecordedBytes.load());
    FinishDemoFile();
    CloseOutFile();
    ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "sound.dem", 0));
    EXPECT_EQ(c.rate, DemoHeader.samplesPerSec);
    EXPECT_EQ(c.bits, DemoHeader.bitsPerSample);
    EXPECT_EQ(c.channels, DemoHeader.channels);
    auto blocks = SoundBlocks(0x0409);
    ASSERT_EQ(3u, blocks.size()) << c.rate;
    EXPECT_EQ(c.block, blocks[0].first.size());
    EXPECT_EQ(c.block, blocks[1].first.size());
    EXPECT_EQ(c.block / 3, blocks[2].first.size());
    EXPECT_EQ(sound, blocks[0].first + blocks[1].first + blocks[2].first);
    EXPECT_FALSE(blocks[0].second);
    EXPECT_TRUE(blocks[2].second) << "the stretch ends with a block marked last";
    SetSoundRecordingEnabled(false);
    SamplingRate.Set(22050);
    SamplingSize.Set(8);
    Channels.Set(1);
    EXPECT_TRUE(boxes.boxes.empty());
  }
}

TEST(WaveSound, EachStretchOfSoundIsPlayedFromItsOwnStart) {
  DemoFolder folder;
  TestDevice device;
  BoxRecorder boxes;
  SetSoundRecordingEnabled(true);
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "two.dem", 0));
  const uint32_t block = DemoOut.bufferSize;  // 22088: 22050 Hz, 8 bits, mono
  const std::string first = Tone(block + 5000, 8, 1), second = Tone(3 * block + 17, 8, 1);
  RecordStretches({first, second});
  FinishDemoFile();
  CloseOutFile();
  SetSoundRecordingEnabled(false);

  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "two.dem", 0));
  EXPECT_TRUE(DemoSoundPlayback);
  ASSERT_EQ(1, StartWavePlaying());
  EXPECT_EQ(-1, StartWavePlaying()) << "a worker already runs";
  for (const std::string& stretch : {first, second}) {
    {
      std::lock_guard<std::mutex> held(DeviceLock);
      Played.clear();
    }
    QueueWaveOutput();  // a sound-start event
    ASSERT_TRUE(WaitFor([&] {
      std::lock_guard<std::mutex> held(DeviceLock);
      return Played.size() >= stretch.size() && WaveOut.outstanding == 0;
    }));
    std::lock_guard<std::mutex> held(DeviceLock);
    EXPECT_EQ(stretch, Played);
    EXPECT_TRUE(DemoIn.lastSound);
  }
  EndWavePlaying();
  ASSERT_TRUE(WaitWaveWorker(WaveOut, 10000));
  EXPECT_FALSE(WaveOut.prepared);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(WaveSound, ADemoInALanguageWithoutSoundPlaysSilently) {
  DemoFolder folder;
  TestDevice device;
  BoxRecorder boxes;
  SetSoundRecordingEnabled(true);
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "en.dem", 0));
  RecordStretches({Tone(4000, 8, 1)});
  FinishDemoFile();
  CloseOutFile();
  SetSoundRecordingEnabled(false);
  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "en.dem", 0));
  DemoLanguage = 0x040C;
  ASSERT_EQ(1, StartWavePlaying());
  QueueWaveOutput();
  Sleep(100);
  EXPECT_EQ(0, PlayedBuffers);
  EndWavePlaying();
  EXPECT_TRUE(WaitWaveWorker(WaveOut, 10000));
  DemoLanguage = 0x0409;
}

TEST(WaveSound, WithoutASoundDeviceTheDemoGoesOnWithoutSound) {
  DemoFolder folder;
  BoxRecorder boxes;
  CountWaveDevices();
  EXPECT_EQ(waveInGetNumDevs(), WaveInDevices);
  EXPECT_EQ(waveOutGetNumDevs(), WaveOutDevices);
  if (WaveInDevices || WaveOutDevices) GTEST_SKIP() << "this machine has a sound device";
  SetSoundRecordingEnabled(true);
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "quiet.dem", 0));
  EXPECT_EQ(0, StartWaveRecording());
  EXPECT_EQ(nullptr, WaveIn.thread);
  EXPECT_FALSE(WaveIn.prepared);
  DemoEventRecord r = Record(1);
  EXPECT_EQ(1, AppendDemoRecord(r));  // the events go on
  FinishDemoFile();
  CloseOutFile();
  SetSoundRecordingEnabled(false);
  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "quiet.dem", 0));
  EXPECT_EQ(0, StartWavePlaying());
  EXPECT_EQ(nullptr, WaveOut.thread);
  DemoEventRecord back;
  ASSERT_EQ(1, NextDemoRecord(&back));
  EXPECT_TRUE(SameRecord(r, back));
  EXPECT_TRUE(boxes.boxes.empty());
}

namespace {

// The PCM data and format of a RIFF wave file; empty when it is not one.
std::string WavePcm(const std::string& file, int* rate, int* bits, int* channels) {
  std::string pcm;
  if (file.size() < 12 || file.compare(0, 4, "RIFF") || file.compare(8, 4, "WAVE")) return pcm;
  for (size_t at = 12; at + 8 <= file.size();) {
    uint32_t size;
    memcpy(&size, &file[at + 4], 4);
    if (at + 8 + size > file.size()) break;
    if (!file.compare(at, 4, "fmt ") && size >= 16) {
      uint16_t c, b;
      uint32_t r;
      memcpy(&c, &file[at + 10], 2);
      memcpy(&r, &file[at + 12], 4);
      memcpy(&b, &file[at + 22], 2);
      *channels = c, *rate = (int)r, *bits = b;
    } else if (!file.compare(at, 4, "data"))
      pcm = file.substr(at + 8, size);
    at += 8 + size + (size & 1);
  }
  return pcm;
}

}  // namespace

TEST(WaveSound, ASpokenSentenceIsRecordedIntoTheFileAndPlayedBackWhole) {
  int rate = 0, bits = 0, channels = 0;
  const std::string pcm =
      WavePcm(ReadAll(KX_ARTEFACT_DIR "/spoken.wav"), &rate, &bits, &channels);
  ASSERT_GT(pcm.size(), 20000u) << "the spoken sample (espeak-ng) is made before this test";
  ASSERT_EQ(22050, rate);
  DemoFolder folder;
  TestDevice device;
  BoxRecorder boxes;
  SamplingRate.Set(rate);
  SamplingSize.Set(bits);
  Channels.Set(channels);
  SetSoundRecordingEnabled(true);
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "spoken.dem", 0));
  EXPECT_EQ(DemoBufferSize(true, rate, bits, channels), DemoOut.bufferSize);
  for (int n = 0; n < 3; ++n) AppendDemoRecord(Record(n));
  RecordStretches({pcm});
  for (int n = 3; n < 6; ++n) AppendDemoRecord(Record(n));
  FinishDemoFile();
  CloseOutFile();
  SetSoundRecordingEnabled(false);
  SamplingRate.Set(22050);
  SamplingSize.Set(8);
  Channels.Set(1);

  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "spoken.dem", 0));
  ASSERT_EQ(1, StartWavePlaying());
  QueueWaveOutput();
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> held(DeviceLock);
    return Played.size() >= pcm.size() && WaveOut.outstanding == 0;
  }));
  {
    std::lock_guard<std::mutex> held(DeviceLock);
    EXPECT_EQ(pcm.size(), Played.size());
    EXPECT_TRUE(pcm == Played) << "the sound played is the sound recorded";
  }
  // the events around the sound read back as they were written
  for (int n = 0; n < 6; ++n) {
    DemoEventRecord r;
    ASSERT_TRUE(NextDemoRecord(&r));
    EXPECT_TRUE(SameRecord(Record(n), r)) << n;
  }
  EndWavePlaying();
  EXPECT_TRUE(WaitWaveWorker(WaveOut, 10000));
  EXPECT_TRUE(boxes.boxes.empty());
}
