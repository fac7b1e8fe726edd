// KX_TEST_USES_DISPLAY (a damaged header may ask for Scroll Lock to be pressed)
// Robustness of the demo file reader: ten thousand damaged copies of a recorded file (cuts, bit
// flips, bytes and words set to extremes, slices repeated, dropped and swapped, copies spliced)
// opened and read block by block under the fault guard with a watchdog for hangs. Each copy is
// refused with one message and leaves nothing open, or is read: its events to the end or to a
// damaged block (told once), and its sound of both languages. No copy changes on disk.
// KX_ROBUST_READERS sets the number of copies (CI: 10,000).
#include "tests/demo/demo_test_env.h"

#include "tests/support/damaged_copies.h"

using namespace demo_test;
using namespace robust_test;

namespace {

const bool kPlainAllocator = (AllocChecking = 0, true);

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(ProgramTexts()));

// A recorded file: three event blocks (the last one marked), sound of two languages in two
// stretches between them, and the closing empty head.
std::string SeedFile() {
  DemoFileHeader h = NewHeader(44 * 8);
  std::string s((const char*)&h, sizeof h);
  s += Head(0x3F, 44 * 8, 0) + Records(0, 8);
  s += Head(0x3F, 200, 0x0409) + Sound(1, 200);
  s += Head(0xBF, 120, 0x040C) + Sound(2, 120);
  s += Head(0x3F, 44 * 5, 0) + Records(8, 5);
  s += Head(0xBF, 300, 0x0409) + Sound(3, 300);
  s += Head(0xBF, 44 * 2, 0) + Records(13, 2);
  s += Head(0xBF, 0, 0);
  return s;
}

struct Outcome {
  int opened = 0;
  int records = 0;
  int soundBlocks = 0;
  bool readError = false;
};

Outcome ReadCopy() {
  Outcome o;
  o.opened = OpenDemoFile(kDemoPlay, "robust.dem", 0);
  if (!o.opened) return o;
  const uint32_t blocksAt = DemoIn.soundReadPos;
  DemoEventRecord r;
  while (o.records < 100000 && NextDemoRecord(&r)) ++o.records;
  o.readError = DBErr;
  std::vector<uint8_t> buffer(DemoIn.bufferSize);
  for (int language : {0x0409, 0x040C}) {
    DBErr = false;
    DemoIn.soundReadPos = blocksAt;
    DemoIn.lastSound = false;
    uint32_t length = 0;
    for (int guard = 0; guard < 100000; ++guard) {
      if (DemoIn.lastSound) DemoIn.lastSound = false;
      if (!ReadNextBlock(language, buffer.data(), &length)) break;
      if (length > DemoIn.bufferSize) ADD_FAILURE() << "a block longer than the buffer";
      ++o.soundBlocks;
    }
  }
  CloseInFile();
  RestoreDemoDoubleClickTime();
  return o;
}

Outcome Guarded;
void ReadGuarded(void*) { Guarded = ReadCopy(); }

}  // namespace

TEST(DemoFileRobustness, DamagedCopiesAreReadOrRefusedWithAMessage) {
  DemoFolder folder;
  const std::string seed = SeedFile();
  // the seed itself reads whole
  WriteAll(folder.File("robust.dem"), seed);
  {
    BoxRecorder boxes;
    Outcome o = ReadCopy();
    ASSERT_EQ(1, o.opened);
    EXPECT_EQ(15, o.records);
    EXPECT_FALSE(o.readError);
    EXPECT_EQ(3, o.soundBlocks);
    EXPECT_TRUE(boxes.boxes.empty());
  }
  Figures f;
  f.reader = "demo files";
  int damagedTold = 0, endedEarly = 0;
  std::vector<std::string> copies = DamagedCopies(seed, CopiesPerReader(), 98, false);
  double start = Now();
  Watch watch;
  CurrentReader = "demo files";
  for (size_t i = 0; i < copies.size(); ++i) {
    CurrentCopy = (LONG)i;
    WriteAll(folder.File("robust.dem"), copies[i]);
    BoxRecorder boxes;
    ++f.tried;
    Guarded = Outcome();
    if (!RunGuarded(ReadGuarded, nullptr)) {
      ++f.crashed;
      f.Fail((int)i, "crashed");
      CloseInFile();
      continue;
    }
    if (DemoIn.handle || DemoIn.buffer) f.Fail((int)i, "left the file open");
    if (ReadAll(folder.File("robust.dem")) != copies[i]) {
      ++f.refusedChanged;
      f.Fail((int)i, "the file on disk changed");
    }
    if (!Guarded.opened) {
      ++f.refused;
      if (boxes.boxes.size() != 1) {
        ++f.refusedChanged;
        f.Fail((int)i, "refused without exactly one message", std::to_string(boxes.boxes.size()));
      }
      continue;
    }
    ++f.accepted;
    if (Guarded.readError) ++endedEarly;
    if (!boxes.boxes.empty()) ++damagedTold;
    if (boxes.boxes.size() > 1) f.Fail((int)i, "damage told more than once");
  }
  f.seconds = Now() - start;
  f.Print();
  printf("  accepted copies ending at a damaged or missing block: %d, told of damage: %d\n",
         endedEarly, damagedTold);
  f.Expect();
  EXPECT_GT(damagedTold, 0);
}
