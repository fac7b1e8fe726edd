// Demo files: a recorded file reads back block by block with every block kind, old files are
// read through their converted header and short heads, damaged headers and blocks are refused
// with their message, the block buffer sizes and the sound format follow the options, the file
// ends with the last event block and the empty head, and a wave thread writing sound while the
// GUI thread writes events leaves a file that reads back whole.
#include "tests/demo/demo_test_env.h"

#include <string.h>

#include <thread>

using namespace demo_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(ProgramTexts()));

// The text a box of that number shows for the file.
std::string MessageFor(int id, const std::string& path) {
  char* format = GetMessageText(id);
  char* text = FormatByPosition(format ? format : "", 's', path.c_str());
  std::string s = text ? text : "";
  Free(text);
  Free(format);
  return s;
}

std::vector<std::string> AllRecords(int* count) {
  std::vector<std::string> seen;
  DemoEventRecord r;
  *count = 0;
  while (NextDemoRecord(&r)) seen.push_back(std::string((const char*)&r, sizeof r)), ++*count;
  return seen;
}

std::string SoundBlock(int language, uint32_t* length) {
  std::vector<uint8_t> buffer(DemoIn.bufferSize);
  *length = 0;
  if (!ReadNextBlock(language, buffer.data(), length)) return "";
  return std::string((const char*)buffer.data(), *length);
}

}  // namespace

TEST(DemoFile, ARecordedFileReadsBackWithEveryBlockKind) {
  DemoFolder folder;
  BoxRecorder boxes;
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "all.dem", 0));
  EXPECT_EQ(kDemoNoSoundBufferSize, DemoOut.bufferSize);
  const int kRecords = 600;  // more than one buffer: two event blocks
  const std::string a1 = Sound(1, 5000), b1 = Sound(2, 3000), a2 = Sound(3, 100);
  for (int n = 0; n < kRecords; ++n) {
    ASSERT_EQ(1, AppendDemoRecord(Record(n)));
    if (n == 10) {
      EXPECT_EQ(1, WriteDemoBlock(0x0409, 0, a1.data(), (uint32_t)a1.size()));
    }
    if (n == 20) {
      EXPECT_EQ(1, WriteDemoBlock(0x040C, 1, b1.data(), (uint32_t)b1.size()));
    }
    if (n == 550) {
      EXPECT_EQ(1, WriteDemoBlock(0x0409, 1, a2.data(), (uint32_t)a2.size()));
    }
  }
  ASSERT_EQ(1, FinishDemoFile());
  CloseOutFile();

  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "all.dem", 0));
  EXPECT_EQ(kDemoVersion, DemoIn.version);
  int count = 0;
  std::vector<std::string> seen = AllRecords(&count);
  ASSERT_EQ(kRecords, count);
  for (int n = 0; n < kRecords; ++n) {
    DemoEventRecord want = Record(n);
    ASSERT_EQ(std::string((const char*)&want, sizeof want), seen[(size_t)n]) << "record " << n;
  }
  EXPECT_FALSE(DBErr);  // the file ended where its last event block said
  // the sound of one language, its stretch ending at the block marked last
  uint32_t length;
  EXPECT_EQ(a1, SoundBlock(0x0409, &length));
  EXPECT_FALSE(DemoIn.lastSound);
  EXPECT_EQ(a2, SoundBlock(0x0409, &length));
  EXPECT_TRUE(DemoIn.lastSound);
  EXPECT_EQ("", SoundBlock(0x0409, &length));
  CloseInFile();
  // the other language from its own start
  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "all.dem", 0));
  EXPECT_EQ(b1, SoundBlock(0x040C, &length));
  EXPECT_TRUE(DemoIn.lastSound);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(DemoFile, EventAndSoundReadsInterleaveFreely) {
  DemoFolder folder;
  BoxRecorder boxes;
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "mix.dem", 0));
  std::vector<std::string> sounds;
  for (int b = 0; b < 6; ++b) {
    sounds.push_back(Sound(b, 1000 + 10 * b));
    ASSERT_EQ(1, WriteDemoBlock(0x0409, b == 5, sounds.back().data(), (uint32_t)sounds.back().size()));
    for (int n = 0; n < 3; ++n) AppendDemoRecord(Record(10 * b + n));
    ASSERT_EQ(1, WriteDemoBlock(0, 0, DemoOut.buffer, DemoOut.fill));
    EXPECT_EQ(0u, DemoOut.fill);  // a written event block empties the buffer
  }
  FinishDemoFile();
  CloseOutFile();
  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "mix.dem", 0));
  for (int b = 0; b < 6; ++b) {
    uint32_t length;
    EXPECT_EQ(sounds[(size_t)b], SoundBlock(0x0409, &length)) << "sound block " << b;
    for (int n = 0; n < 3; ++n) {
      DemoEventRecord r;
      ASSERT_TRUE(NextDemoRecord(&r));
      EXPECT_TRUE(SameRecord(Record(10 * b + n), r)) << "record " << 10 * b + n;
    }
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(DemoFile, AnOldFileIsReadThroughItsConvertedHeaderAndShortHeads) {
  DemoFolder folder;
  BoxRecorder boxes;
  DemoFileHeader current = NewHeader();
  std::string bytes((const char*)&current, 56);
  bytes[15] = 0;  // version 0
  bytes += std::string("\x00\x01\x00", 3);  // reserved, sound, no model
  bytes += std::string(8, '\x55');          // not interpreted
  ASSERT_EQ(kDemoOldHeaderSize, bytes.size());
  const std::string events1 = Records(0, 4), sound = Sound(7, 900), events2 = Records(4, 3);
  Put(&bytes, DemoOldBlockHead{kDemoOldEvents, (uint32_t)events1.size()});
  bytes += events1;
  Put(&bytes, DemoOldBlockHead{kDemoOldSound | kDemoLastBit, (uint32_t)sound.size()});
  bytes += sound;
  Put(&bytes, DemoOldBlockHead{kDemoOldEvents | kDemoLastBit, (uint32_t)events2.size()});
  bytes += events2;
  WriteAll(folder.File("old.dem"), bytes);

  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "old.dem", 0));
  EXPECT_EQ(0, DemoIn.version);
  EXPECT_EQ(1, DemoHeader.hasSound);
  EXPECT_EQ(0, DemoHeader.hasModel);
  EXPECT_EQ(0, memcmp(&DemoHeader.frameRect, &DemoHeader.windowRect, sizeof(DemoRect)));
  DemoRect none = {};
  EXPECT_EQ(0, memcmp(&none, &DemoHeader.clientRect, sizeof none));
  int count = 0;
  std::vector<std::string> seen = AllRecords(&count);
  EXPECT_EQ(7, count);
  EXPECT_EQ(events1 + events2, seen.size() == 7 ? [&] {
    std::string s;
    for (auto& r : seen) s += r;
    return s;
  }() : std::string());
  uint32_t length;
  EXPECT_EQ(sound, SoundBlock(FirstDemoLanguage(), &length));  // the first language's
  EXPECT_EQ(0x0409, FirstDemoLanguage());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(DemoFile, DamagedHeadersAreRefusedWithTheirMessage) {
  DemoFileHeader good = NewHeader();
  auto with = [&](void (*change)(DemoFileHeader*)) {
    DemoFileHeader h = good;
    change(&h);
    return std::string((const char*)&h, sizeof h) + Head(0xBF, 0, 0);
  };
  struct Case {
    const char* what;
    std::string bytes;
    int message;
  } cases[] = {
      {"empty file", "", kMsgDemoShort},
      {"ten bytes of the magic", std::string(kDemoMagic, 10), kMsgDemoShort},
      {"a header cut at 100 bytes", std::string((const char*)&good, 100), kMsgDemoShort},
      {"wrong magic", with([](DemoFileHeader* h) { h->magic[0] = 'k'; }), kMsgDemoBadMagic},
      {"a text file", std::string("This is not a demo file at all, only text.\r\n"),
       kMsgDemoBadMagic},
      {"version 2", with([](DemoFileHeader* h) { h->version = 2; }), kMsgDemoDamaged},
      {"buffer size 0", with([](DemoFileHeader* h) { h->bufferSize = 0; }), kMsgDemoDamaged},
      {"buffer size 1 GB", with([](DemoFileHeader* h) { h->bufferSize = 1 << 30; }),
       kMsgDemoDamaged},
      {"client area wider than the screen",
       with([](DemoFileHeader* h) { h->clientRect = {0, 0, 20000, 100}; }), kMsgDemoScreen},
      {"client area as tall as the screen", with([](DemoFileHeader* h) {
         h->clientRect = {0, 0, 100, GetSystemMetrics(SM_CYSCREEN)};
       }),
       kMsgDemoScreen},
      {"Num Lock the other way", with([](DemoFileHeader* h) { h->toggleKeys ^= 2; }),
       kMsgDemoNumLock},
  };
  for (const Case& c : cases) {
    DemoFolder folder;
    WriteAll(folder.File("bad.dem"), c.bytes);
    BoxRecorder boxes;
    EXPECT_EQ(0, OpenDemoFile(kDemoPlay, "bad.dem", 0)) << c.what;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.what;
    EXPECT_EQ("Demo", boxes.boxes[0].caption) << c.what;
    EXPECT_EQ(MessageFor(c.message, folder.File("bad.dem")), boxes.boxes[0].text) << c.what;
    EXPECT_EQ(nullptr, DemoIn.handle) << c.what;
    EXPECT_EQ(nullptr, DemoIn.buffer) << c.what;
    EXPECT_EQ(c.bytes, ReadAll(folder.File("bad.dem"))) << c.what;
  }
  DemoFolder folder;
  BoxRecorder boxes;
  EXPECT_EQ(0, OpenDemoFile(kDemoPlay, "missing.dem", 0));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(MessageFor(kMsgDemoOpen, folder.File("missing.dem")), boxes.boxes[0].text);
}

TEST(DemoFile, DamagedBlocksEndReadingWithOneMessage) {
  DemoFileHeader h = NewHeader(44 * 10);
  const std::string good = std::string((const char*)&h, sizeof h) +
                           Head(0x3F, 44 * 2, 0) + Records(0, 2);
  struct Case {
    const char* what;
    std::string tail;
    bool message;  // a damaged head (a valid one that ends the blocks is no damage)
  } cases[] = {
      {"a block longer than the buffer", Head(0x3F, 44 * 11, 0) + Records(2, 11), true},
      {"a block longer than the file", Head(0x3F, 44 * 3, 0) + Records(2, 2), true},
      {"a length of 4 GB", Head(0x3F, 0xFFFFFFFFu, 0) + Records(2, 2), true},
      {"a sound block longer than the file", Head(0x3F, 5000, 0x0409) + Sound(1, 100), true},
      {"a head cut short", Head(0x3F, 44, 0).substr(0, 4), false},
      {"a mark of 0", Head(0x00, 44, 0) + Records(2, 1), false},
  };
  for (const Case& c : cases) {
    DemoFolder folder;
    WriteAll(folder.File("cut.dem"), good + c.tail);
    BoxRecorder boxes;
    ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "cut.dem", 0)) << c.what;
    int count = 0;
    AllRecords(&count);
    EXPECT_EQ(2, count) << c.what;
    EXPECT_TRUE(DBErr) << c.what;  // no last event block: playing ends at the next event
    EXPECT_EQ(c.message ? 1u : 0u, boxes.boxes.size()) << c.what;
    if (c.message && !boxes.boxes.empty()) {
      EXPECT_EQ(MessageFor(kMsgDemoDamaged, folder.File("cut.dem")), boxes.boxes[0].text);
    }
    DemoEventRecord r;
    EXPECT_EQ(0, NextDemoRecord(&r)) << c.what;
    EXPECT_EQ(c.message ? 1u : 0u, boxes.boxes.size()) << c.what << ": told once";
  }
}

TEST(DemoFile, TheBlockBufferHoldsOneSecondOfSoundInWholeRecords) {
  struct Case {
    bool sound;
    int rate, bits, channels;
    uint32_t size;
  } cases[] = {
      {true, 22050, 8, 1, 22088},   {true, 44100, 16, 2, 176528}, {true, 11025, 8, 1, 11044},
      {true, 11025, 16, 2, 44176},  {true, 44100, 8, 1, 44132},   {true, 22050, 16, 1, 44176},
      {false, 22050, 8, 1, 22528},  {false, 44100, 16, 2, 22528},
  };
  for (const Case& c : cases) {
    uint32_t size = DemoBufferSize(c.sound, c.rate, c.bits, c.channels);
    EXPECT_EQ(c.size, size) << c.rate << " Hz " << c.bits << " bits " << c.channels;
    EXPECT_EQ(0u, size % kDemoRecordSize);
  }
}

TEST(DemoFile, TheRecordingFormatIsReducedToTheAllowedValues) {
  struct Case {
    int rate, bits, channels, wantRate, wantBits, wantChannels;
  } cases[] = {
      {22050, 8, 1, 22050, 8, 1},   {8000, 8, 1, 11025, 8, 1},    {16537, 8, 1, 11025, 8, 1},
      {16538, 8, 1, 22050, 8, 1},   {33075, 8, 1, 22050, 8, 1},   {33076, 8, 1, 44100, 8, 1},
      {96000, 12, 2, 44100, 16, 2}, {44100, 11, 0, 44100, 8, 1},  {44100, 24, 6, 44100, 16, 2},
  };
  for (const Case& c : cases) {
    int rate = c.rate, bits = c.bits, channels = c.channels;
    ReduceSoundFormat(&channels, &bits, &rate);
    EXPECT_EQ(c.wantRate, rate) << c.rate;
    EXPECT_EQ(c.wantBits, bits) << c.bits;
    EXPECT_EQ(c.wantChannels, channels) << c.channels;
  }
}

TEST(DemoFile, TheLanguageListIsReadAsTheOptionGivesIt) {
  struct Case {
    const char* text;
    std::vector<int> ids;
  } cases[] = {
      {"0409,040C", {0x0409, 0x040C}},
      {"040E", {0x040E}},
      {"0409 , 040C,0407", {0x0409, 0x040C, 0x0407}},
      {"1,2,3,4,5,6,7,8,9,10", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"", {}},
      {"xyz", {}},
  };
  for (const Case& c : cases) {
    int ids[kDemoLanguageMax];
    int n = ParseDemoLanguages(c.text, ids);
    EXPECT_EQ(c.ids, std::vector<int>(ids, ids + n)) << c.text;
  }
}

TEST(DemoFile, AFinishedFileEndsWithItsLastEventBlockAndAnEmptyHead) {
  struct Case {
    int records;
  } cases[] = {{0}, {3}, {512}, {513}};
  for (const Case& c : cases) {
    DemoFolder folder;
    BoxRecorder boxes;
    ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "end.dem", 0));
    for (int n = 0; n < c.records; ++n) AppendDemoRecord(Record(n));
    FinishDemoFile();
    CloseOutFile();
    std::string bytes = ReadAll(folder.File("end.dem"));
    int inLast = c.records > 512 ? c.records - 512 : c.records;
    uint32_t lastLength = (uint32_t)(44 * inLast);
    ASSERT_GE(bytes.size(), 14 + lastLength) << c.records;
    EXPECT_EQ(Head(0xBF, 0, 0), bytes.substr(bytes.size() - 7)) << c.records;
    EXPECT_EQ(Head(0xBF, lastLength, 0), bytes.substr(bytes.size() - 14 - lastLength, 7))
        << c.records;
    size_t blocks = c.records > 512 ? 2 : 1;
    EXPECT_EQ(116 + 7 * (blocks + 1) + 44 * (size_t)c.records, bytes.size()) << c.records;
  }
}

TEST(DemoFile, AFullEventBufferIsWrittenWhenTheNextRecordArrives) {
  DemoFolder folder;
  BoxRecorder boxes;
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "full.dem", 0));
  for (int n = 0; n < 512; ++n) AppendDemoRecord(Record(n));
  EXPECT_EQ(22528u, DemoOut.fill);
  EXPECT_EQ(116u, GetFileSize(DemoOut.handle, nullptr));  // exactly full: not yet written
  AppendDemoRecord(Record(512));
  EXPECT_EQ(44u, DemoOut.fill);
  EXPECT_EQ(116u + 7 + 22528, GetFileSize(DemoOut.handle, nullptr));
  std::string bytes = ReadAll(folder.File("full.dem"));
  EXPECT_EQ(Head(0x3F, 22528, 0), bytes.substr(116, 7));  // not marked last
}

TEST(DemoFile, AnExistingFileIsReplacedOnlyAfterYes) {
  struct Case {
    int answer;
    int opened;
  } cases[] = {{IDNO, 0}, {IDYES, 1}};
  for (const Case& c : cases) {
    DemoFolder folder;
    WriteAll(folder.File("old.dem"), "the user's file");
    BoxRecorder boxes({c.answer});
    EXPECT_EQ(c.opened, OpenDemoFile(kDemoRecord, "old.dem", 0));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(MessageFor(kMsgDemoReplace, folder.File("old.dem")), boxes.boxes[0].text);
    EXPECT_EQ((UINT)(MB_YESNO), boxes.boxes[0].style & MB_TYPEMASK);
    CloseOutFile();
    std::string now = ReadAll(folder.File("old.dem"));
    if (c.opened)
      EXPECT_EQ(116u, now.size());
    else
      EXPECT_EQ("the user's file", now);
  }
}

TEST(DemoFile, ACaptureLogIsNamedAfterTheDemo) {
  struct Case {
    const char* demo;
    const char* log;
  } cases[] = {
      {"C:\\Kx\\Demo\\walls.dem", "C:\\Kx\\Demo\\walls.mpg"},
      {"C:\\Kx\\Demo\\walls", "C:\\Kx\\Demo\\walls.mpg"},
      {"C:\\Kx.v2\\Demo\\walls", "C:\\Kx.v2\\Demo\\walls.mpg"},
      {"C:\\Kx\\Demo\\a.b.dem", "C:\\Kx\\Demo\\a.b.mpg"},
      {"tour.dem", "tour.mpg"},
  };
  for (const Case& c : cases) {
    char log[MAX_PATH];
    MakeCapturePath(c.demo, log, sizeof log);
    EXPECT_STREQ(c.log, log) << c.demo;
  }
  // a file opened for capturing plays without its sound
  DemoFolder folder;
  BoxRecorder boxes;
  DemoFileHeader h = NewHeader();
  h.hasSound = 1;
  WriteAll(folder.File("cap.dem"), std::string((const char*)&h, sizeof h) + Head(0xBF, 0, 0));
  for (bool capture : {false, true}) {
    DemoCapture = capture;
    ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "cap.dem", 0));
    EXPECT_EQ(!capture, DemoSoundPlayback);
    if (capture) {
      EXPECT_EQ(folder.File("cap.mpg"), DemoCapturePath);
    }
    CloseInFile();
  }
  DemoCapture = false;
}

TEST(DemoFile, AJournalEventBecomesARecordFieldByField) {
  EVENTMSG e = {};
  e.message = WM_RBUTTONUP;
  e.paramL = 0x12345678;
  e.paramH = 0x9ABCDEF0;
  e.time = 777;
  e.hwnd = (HWND)(uintptr_t)0xABCD1234u;
  DemoEventRecord r = DemoRecordFromEvent(e);
  std::string bytes((const char*)&r, sizeof r);
  std::string want;
  for (uint32_t w : {(uint32_t)WM_RBUTTONUP, 0x12345678u, 0x9ABCDEF0u, 777u, 0xABCD1234u})
    Put(&want, w);
  want += std::string(24, '\0');
  EXPECT_EQ(want, bytes);
  EVENTMSG back = DemoEventFromRecord(r);
  EXPECT_EQ(e.message, back.message);
  EXPECT_EQ(e.paramL, back.paramL);
  EXPECT_EQ(e.paramH, back.paramH);
  EXPECT_EQ(e.time, back.time);
  EXPECT_EQ(e.hwnd, back.hwnd);
}

TEST(DemoFile, KaraokeCopiesTheOtherLanguagesSoundWhileLookingForEvents) {
  DemoFolder folder;
  BoxRecorder boxes;
  DemoFileHeader h = NewHeader(44 * 100);
  const std::string french = Sound(4, 300), english = Sound(5, 200);
  std::string bytes = std::string((const char*)&h, sizeof h) + Head(0x3F, 88, 0) + Records(0, 2) +
                      Head(0xBF, (uint32_t)french.size(), 0x040C) + french +
                      Head(0xBF, (uint32_t)english.size(), 0x0409) + english +
                      Head(0xBF, 44, 0) + Records(2, 1) + Head(0xBF, 0, 0);
  WriteAll(folder.File("played.dem"), bytes);
  DemoKaraoke = true;
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "_tmp_.dem", 0));
  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "played.dem", 0));
  DemoLanguage = 0x0409;
  int count = 0;
  AllRecords(&count);
  EXPECT_EQ(3, count);
  CloseOutFile();
  DemoKaraoke = false;
  std::string copy = ReadAll(folder.File("_tmp_.dem"));
  ASSERT_EQ(116u + 7 + french.size(), copy.size());
  EXPECT_EQ(1, copy[89]);  // the new file holds sound
  EXPECT_EQ(Head(0xBF, (uint32_t)french.size(), 0x040C) + french, copy.substr(116));
  EXPECT_TRUE(boxes.boxes.empty());
}

namespace {
// The GUI thread writes events while a wave thread writes sound blocks; then the two read
// their blocks back at the same time.
void WriteAndReadOnTwoThreads() {
  DemoFolder folder;
  BoxRecorder boxes;
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "threads.dem", 0));
  const int kRecords = 20000, kSounds = 400;
  std::thread wave([&] {
    for (int b = 0; b < kSounds; ++b) {
      std::string s = Sound(b, 500 + (size_t)b * 37 % 4000);
      WriteDemoBlock(0x0409, b == kSounds - 1, s.data(), (uint32_t)s.size());
    }
  });
  for (int n = 0; n < kRecords; ++n) AppendDemoRecord(Record(n));
  wave.join();
  FinishDemoFile();
  EXPECT_FALSE(DemoOut.writeError);
  CloseOutFile();

  ASSERT_EQ(1, OpenDemoFile(kDemoPlay, "threads.dem", 0));
  std::thread reader([&] {
    uint32_t length;
    for (int b = 0; b < kSounds; ++b) {
      std::vector<uint8_t> buffer(DemoIn.bufferSize);
      ASSERT_EQ(1, ReadNextBlock(0x0409, buffer.data(), &length)) << "sound block " << b;
      ASSERT_EQ(Sound(b, 500 + (size_t)b * 37 % 4000),
                std::string((const char*)buffer.data(), length));
    }
  });
  DemoEventRecord r;
  int n = 0;
  while (NextDemoRecord(&r)) {
    ASSERT_TRUE(SameRecord(Record(n), r)) << "record " << n;
    ++n;
  }
  reader.join();
  EXPECT_EQ(kRecords, n);
  EXPECT_FALSE(DBErr);
  EXPECT_TRUE(boxes.boxes.empty());
}
}  // namespace

TEST(DemoFile, AWaveThreadWritingSoundBesideTheEventsLeavesAWholeFile) {
  // several rounds: an interleaving shows in some runs only
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteAndReadOnTwoThreads();
  }
}
