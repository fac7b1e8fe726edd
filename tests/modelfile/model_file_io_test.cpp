// The checked transfers of the current model file: round trips, the short-read and short-write
// boxes with what the caller gets after Cancel, relative seeks, the sticky errors and the save
// version.
#include "modelfile/modelfile.h"

#include "tests/support/test_support.h"

#include <cstring>

namespace {

::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n9003 \"m9003\"\n9004 \"m9004\"\n"
                              "9008 \"m9008\"\n9009 \"m9009\"\n"));

class ModelFileIo : public ::testing::Test {
 protected:
  void SetUp() override { ClearModelFileErrors(); }
  void TearDown() override {
    CloseModelFileHandle(GetModelFile());
    SetModelFile(-1);
    ClearModelFileErrors();
  }
  // Makes a file with the given bytes the current model file, opened for reading.
  void OpenWith(const std::string& bytes) {
    WriteWholeFile(scratch.File("m.kxm"), bytes);
    SetModelFile(OpenModelFileHandle(scratch.File("m.kxm").c_str()));
    ASSERT_NE(-1, GetModelFile());
  }
  ScratchFolder scratch;
};

TEST_F(ModelFileIo, WrittenBytesReadBackAndSeekRereads) {
  SetModelFile(CreateModelFileHandle(scratch.File("m.kxm").c_str()));
  ASSERT_NE(-1, GetModelFile());
  const char head[] = "KXM1";
  const int32_t words[2] = {14, -7};
  EXPECT_EQ(4, ModelWrite(4, head));
  EXPECT_EQ(8, ModelWrite(8, words));
  CloseModelFileHandle(GetModelFile());
  EXPECT_FALSE(ModelWriteFailed());
  EXPECT_EQ(std::string("KXM1\x0e\0\0\0\xf9\xff\xff\xff", 12), ReadWholeFile(scratch.File("m.kxm")));

  SetModelFile(OpenModelFileHandle(scratch.File("m.kxm").c_str()));
  char got[4] = {};
  int32_t word = 0;
  EXPECT_EQ(1, ModelRead(4, got));
  EXPECT_EQ(0, memcmp(got, "KXM1", 4));
  EXPECT_EQ(1, ModelRead(4, &word));
  EXPECT_EQ(14, word);
  EXPECT_EQ(4, ModelSeek(-4));
  EXPECT_EQ(1, ModelRead(4, &word));
  EXPECT_EQ(14, word);
  EXPECT_EQ(12, ModelSeek(4));
  EXPECT_FALSE(ModelReadFailed());
}

// A save's writes are gathered and go to the system a block at a time: nothing reaches the
// file until a block is full or the file is used otherwise, and the bytes are those written.
TEST_F(ModelFileIo, GatheredWritesReachTheFileWhole) {
  std::string path = scratch.File("m.kxm");
  SetModelFile(CreateModelFileHandle(path.c_str()));
  ASSERT_NE(-1, GetModelFile());
  BufferModelWrites(true);
  std::string expected;
  for (int32_t i = 0; i < 1000; ++i) {
    EXPECT_EQ(4, ModelWrite(4, &i));
    expected.append((const char*)&i, 4);
  }
  EXPECT_EQ("", ReadWholeFile(path)) << "written one by one";
  // the position seen is that of the bytes written so far, and writing goes on behind it
  EXPECT_EQ(4000, ModelFilePosition());
  EXPECT_EQ(expected, ReadWholeFile(path));
  std::string big(200000, 'x');
  for (size_t i = 0; i < big.size(); ++i) big[i] = (char)(i * 7);
  EXPECT_EQ((int)big.size(), ModelWrite((uint32_t)big.size(), big.data()));
  expected += big;
  for (int32_t i = 0; i < 30000; ++i) {
    ModelWrite(2, &i);
    expected.append((const char*)&i, 2);
  }
  BufferModelWrites(false);
  EXPECT_EQ(expected, ReadWholeFile(path));
  int32_t word = 5;
  EXPECT_EQ(4, ModelWrite(4, &word));  // not gathered any more
  EXPECT_EQ(expected + std::string((const char*)&word, 4), ReadWholeFile(path));
  EXPECT_FALSE(ModelWriteFailed());
}

// A short write of gathered bytes is asked about once, when they go out, and is sticky.
TEST_F(ModelFileIo, GatheredWritesToAReadOnlyFileAskWhenTheyGoOut) {
  OpenWith("old");
  BufferModelWrites(true);
  BoxRecorder boxes({IDCANCEL});
  EXPECT_EQ(4, ModelWrite(4, "abcd"));
  EXPECT_TRUE(boxes.boxes.empty());
  BufferModelWrites(false);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9009", boxes.boxes[0].caption);
  EXPECT_EQ("m9004", boxes.boxes[0].text);
  EXPECT_TRUE(ModelWriteFailed());
  CloseModelFileHandle(GetModelFile());
  SetModelFile(-1);
  EXPECT_EQ("old", ReadWholeFile(scratch.File("m.kxm")));
}

TEST_F(ModelFileIo, ShortReadAsksAndCancelKeepsTheRestOfTheBuffer) {
  OpenWith(std::string("\x01\x02", 2));
  unsigned char buffer[4] = {0xAA, 0xBB, 0xCC, 0xDD};
  BoxRecorder boxes({IDCANCEL});
  EXPECT_EQ(0, ModelRead(4, buffer));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9008", boxes.boxes[0].caption);
  EXPECT_EQ("m9003", boxes.boxes[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), boxes.boxes[0].style & MB_TYPEMASK);
  EXPECT_EQ(0x01, buffer[0]);
  EXPECT_EQ(0x02, buffer[1]);
  EXPECT_EQ(0xCC, buffer[2]);
  EXPECT_EQ(0xDD, buffer[3]);
  EXPECT_TRUE(ModelReadFailed());
  EXPECT_FALSE(ModelWriteFailed());
}

TEST_F(ModelFileIo, EveryFailingTransferAsksAgainAndTheErrorStaysUntilCleared) {
  OpenWith("");
  int32_t word = 0;
  BoxRecorder boxes({IDCANCEL, IDCANCEL});
  EXPECT_EQ(0, ModelRead(4, &word));
  EXPECT_EQ(0, ModelRead(4, &word));
  EXPECT_EQ(2u, boxes.boxes.size());
  EXPECT_TRUE(ModelReadFailed());
  ClearModelFileErrors();
  EXPECT_FALSE(ModelReadFailed());
}

TEST_F(ModelFileIo, ShortWriteAsksAndCancelReturnsTwoWithAStickyError) {
  OpenWith("old");  // opened for reading only: every write fails
  BoxRecorder boxes({IDCANCEL});
  EXPECT_EQ(2, ModelWrite(4, "abcd"));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9009", boxes.boxes[0].caption);
  EXPECT_EQ("m9004", boxes.boxes[0].text);
  EXPECT_TRUE(ModelWriteFailed());
  CloseModelFileHandle(GetModelFile());
  SetModelFile(-1);
  EXPECT_EQ("old", ReadWholeFile(scratch.File("m.kxm")));
}

TEST_F(ModelFileIo, TransfersWithoutAFileFailLikeShortOnes) {
  SetModelFile(-1);
  int32_t word = 0;
  BoxRecorder boxes({IDCANCEL, IDCANCEL, IDCANCEL});
  EXPECT_EQ(2, ModelWrite(4, &word));
  EXPECT_EQ(0, ModelRead(4, &word));
  EXPECT_EQ(2, ModelSeek(4));
  EXPECT_EQ(3u, boxes.boxes.size());
  EXPECT_TRUE(ModelWriteFailed());
  EXPECT_TRUE(ModelReadFailed());
}

CHILD_SCENARIO(ShortWriteAnsweredOk) {
  BoxScript = ReportBoxToParent;
  SetModelFile(-1);
  int32_t word = 0;
  ModelWrite(4, &word);
  ChildReport("went on");
}

TEST(ModelFileIoEnd, OkOnTheShortWriteBoxEndsTheProgram) {
  ChildResult r = RunChildAnswering("ShortWriteAnsweredOk", IDOK);
  EXPECT_EQ(0xFFFFFFFFu, r.exitCode);
  EXPECT_EQ(BoxLine("m9009", "m9004", MB_TASKMODAL | MB_ICONSTOP | MB_OKCANCEL, nullptr) + "\n",
            r.report);
}

TEST(SaveVersion, OnlyVersionsFromTheCurrentOneUpAreTaken) {
  InitSaveVersion();
  EXPECT_EQ(15, GetSaveVersion());
  SetSaveVersion(14);
  EXPECT_EQ(15, GetSaveVersion());
  SetSaveVersion(-1);
  EXPECT_EQ(15, GetSaveVersion());
  SetSaveVersion(16);
  EXPECT_EQ(16, GetSaveVersion());
  InitSaveVersion();
  EXPECT_EQ(15, GetSaveVersion());
}

}  // namespace
