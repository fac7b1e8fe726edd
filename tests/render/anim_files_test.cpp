// Animation output names and the files beside the frames: the name rules with the questions
// about what already exists (overwrite, continue, create folders), the work file's head, OpenGL
// word and renderer-state section, the sequence file, and a recording stopped part way and
// continued from its work file that gives the same cameras and frames as an unbroken run.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "display/disp_device.h"
#include "model/nodes.h"
#include "render/render.h"
#include "surfaces/surfaces.h"
#include "tests/support/test_support.h"

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "@header \"^<>|~\"\n9004 \"m9004\"\n9491 \"m9491\"\n9492 \"m9492\"\n9495 \"m9495\"\n"
    "9496 \"m9496\"\n9497 \"m9497\"\n9500 \"m9500\"\n9507 \"m9507\"\n9510 \"m9510\"\n"
    "9511 \"m9511\"\n9514 \"m9514\"\n"));

std::string WorkingFolder() {
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  std::string s = folder;
  if (s.back() != '\\') s += '\\';
  return s;
}

void SetOutputName(const std::string& name) {
  InitAnimSetup();
  memset(AnimSetup.record, 0, kAnimNameSize);
  memcpy(AnimSetup.record, name.data(), name.size() < 254 ? name.size() : 254);
}

AnimWorkHead Head(int32_t total, int32_t done, uint8_t flags) {
  AnimWorkHead head;
  memcpy(head.magic, "ANIM", 4);
  memcpy(head.compressorType, "VIDC", 4);
  memcpy(head.compressorHandler, "DIB ", 4);
  head.total = total;
  head.done = done;
  head.width = 64;
  head.height = 48;
  head.flags = flags;
  return head;
}

bool Exists(const std::string& path) { return CheckFileExists(path.c_str()) != 0; }
bool FolderExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(AnimOutputNames, NamesAreCompletedOrRefused) {
  const std::string work = WorkingFolder();
  struct Case {
    const char* name;
    int flags;
    int result;
    std::string path;  // relative to the working folder
    const char* box;   // the one box shown, or null
  };
  const Case cases[] = {
      {"movie", kAnimOutputAvi, 1, "movie.avi", nullptr},
      {"movie.AVI", kAnimOutputAvi, 1, "movie.avi", nullptr},
      {"movie.bmp", kAnimOutputAvi, 0, "", "m9492"},
      {"movie.", kAnimOutputAvi, 0, "", "m9492"},
      {"", kAnimOutputAvi, 0, "", "m9492"},
      {"\\", kAnimOutputBmp, 0, "", "m9492"},
      {"frames.x", kAnimOutputBmp, 0, "", "m9492"},
      {"frames.avi", kAnimOutputBmp, 0, "", "m9492"},
      {"frames.", kAnimOutputBmp | kCheckPathOnly, 1, "frames.\\", nullptr},
      {"frames\\", kAnimOutputBmp | kCheckPathOnly, 1, "frames\\", nullptr},
      {"sub\\clip", kAnimOutputAvi | kCheckPathOnly, 1, "sub\\clip.avi", nullptr},
      {"clip", kAnimOutputAvi | kCheckAviPathOnly, 1, "clip.avi", nullptr},
      {"anything", kAnimOutputPreview, 1, "", nullptr},
      {"anything", kAnimOutputPreview | kCheckPathOnly, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    SetOutputName(c.name);
    BoxRecorder boxes;
    char path[MAX_PATH] = "x";
    int folderEnd = -1, nameEnd = -1;
    EXPECT_EQ(c.result, CheckAnimOutput(&AnimSetup, c.flags, path, &folderEnd, &nameEnd)) << c.name;
    EXPECT_EQ(c.path.empty() ? std::string() : work + c.path, std::string(path)) << c.name;
    ASSERT_EQ(c.box ? 1u : 0u, boxes.boxes.size()) << c.name;
    if (c.box) {
      EXPECT_EQ(c.box, boxes.boxes[0].text);
      EXPECT_EQ("m9491", boxes.boxes[0].caption);
    }
  }
  // the positions of the folder part and of the extension
  SetOutputName("sub\\clip");
  char path[MAX_PATH];
  int folderEnd, nameEnd;
  ASSERT_EQ(1, CheckAnimOutput(&AnimSetup, kAnimOutputAvi | kCheckPathOnly, path, &folderEnd,
                               &nameEnd));
  EXPECT_EQ(work.size() + 4, (size_t)folderEnd);
  EXPECT_EQ(".avi", std::string(path + nameEnd));
  char workFile[MAX_PATH];
  AnimWorkFilePath(path, kAnimOutputAvi, workFile, sizeof workFile);
  EXPECT_EQ(work + "sub\\clip.wrk", workFile);
  // a rooted name takes the working folder's drive
  SetOutputName("\\rooted\\clip");
  ASSERT_EQ(1, CheckAnimOutput(&AnimSetup, kAnimOutputAvi | kCheckPathOnly, path, &folderEnd,
                               &nameEnd));
  EXPECT_EQ(work.substr(0, 2) + "\\rooted\\clip.avi", path);
}

// One question case: files made before, the answer given, what is returned and left.
struct Question {
  const char* what;
  const char* name;
  int flags;
  std::vector<std::string> before;  // files made first ("dir\\" makes a folder)
  int answer;
  const char* box;
  int result;
  std::vector<std::string> gone, kept;
};

TEST(AnimOutputNames, WhatExistsIsAskedAbout) {
  const int bmp = kAnimOutputBmp, avi = kAnimOutputAvi;
  const Question cases[] = {
      {"new AVI folder made", "q1\\deep\\clip", avi, {}, IDYES, "m9495", 1, {}, {"q1\\deep\\"}},
      {"new AVI folder refused", "q2\\clip", avi, {}, IDNO, "m9495", 0, {}, {}},
      {"AVI replaced", "q3\\clip", avi, {"q3\\", "q3\\clip.avi"}, IDYES, "m9496", 1,
       {"q3\\clip.avi"}, {}},
      {"AVI kept", "q4\\clip", avi, {"q4\\", "q4\\clip.avi"}, IDNO, "m9496", 0, {}, {"q4\\clip.avi"}},
      {"AVI continued", "q5\\clip", avi, {"q5\\", "q5\\clip.avi", "q5\\clip.wrk"}, IDYES, "m9511",
       -1, {}, {"q5\\clip.avi", "q5\\clip.wrk"}},
      {"AVI started anew", "q6\\clip", avi, {"q6\\", "q6\\clip.avi", "q6\\clip.wrk"}, IDNO,
       "m9511", 1, {"q6\\clip.avi", "q6\\clip.wrk"}, {}},
      {"AVI left alone", "q7\\clip", avi, {"q7\\", "q7\\clip.avi", "q7\\clip.wrk"}, IDCANCEL,
       "m9511", 0, {}, {"q7\\clip.avi", "q7\\clip.wrk"}},
      {"AVI from a sequence drops the interrupted one", "q8\\clip", avi | kCheckBmpToAvi,
       {"q8\\", "q8\\clip.avi", "q8\\clip.wrk"}, IDYES, "m9514", 1,
       {"q8\\clip.avi", "q8\\clip.wrk"}, {}},
      {"sequence folder made", "s1\\frames", bmp, {}, IDYES, "m9495", 1, {}, {"s1\\frames\\"}},
      {"sequence folder is a file", "s2", bmp, {"s2"}, IDOK, "m9492", 0, {}, {"s2"}},
      {"sequence continued", "s3", bmp, {"s3\\", "s3\\ph.wrk", "s3\\ph000000.bmp"}, IDYES,
       "m9510", -1, {}, {"s3\\ph.wrk", "s3\\ph000000.bmp"}},
      {"sequence started anew", "s4", bmp,
       {"s4\\", "s4\\ph.wrk", "s4\\ph000000.bmp", "s4\\ph000001.bmp", "s4\\ph000002.bmp"}, IDNO,
       "m9510", 1, {"s4\\ph.wrk", "s4\\ph000000.bmp", "s4\\ph000001.bmp", "s4\\ph000002.bmp"}, {}},
      {"finished sequence replaced", "s5", bmp, {"s5\\", "s5\\ph.seq", "s5\\ph000000.bmp"},
       IDYES, "m9497", 1, {"s5\\ph.seq", "s5\\ph000000.bmp"}, {}},
      {"finished sequence kept", "s6", bmp, {"s6\\", "s6\\ph.seq", "s6\\ph000000.bmp"}, IDNO,
       "m9497", 0, {}, {"s6\\ph.seq", "s6\\ph000000.bmp"}},
  };
  ScratchFolder scratch;
  for (const Question& c : cases) {
    for (const std::string& f : c.before) {
      std::string full = scratch.path + f;
      if (f.back() == '\\')
        CreateDirectoryA(full.c_str(), nullptr);
      else if (f.find("ph.") != std::string::npos)  // a work or sequence file: 2 of 2 done
        WriteWholeFile(full, [] {
          AnimWorkHead h = Head(2, 2, kWorkRenderStateByOffset);
          return std::string((const char*)&h, sizeof h);
        }());
      else
        WriteWholeFile(full, "x");
    }
    SetOutputName(scratch.path + c.name);
    BoxRecorder boxes({c.answer});
    char path[MAX_PATH];
    int folderEnd, nameEnd;
    EXPECT_EQ(c.result, CheckAnimOutput(&AnimSetup, c.flags, path, &folderEnd, &nameEnd)) << c.what;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.what;
    EXPECT_EQ(c.box, boxes.boxes[0].text) << c.what;
    for (const std::string& f : c.gone) EXPECT_FALSE(Exists(scratch.path + f)) << c.what << " " << f;
    for (const std::string& f : c.kept)
      EXPECT_TRUE(f.back() == '\\' ? FolderExists(scratch.path + f) : Exists(scratch.path + f))
          << c.what << " " << f;
  }
}

TEST(AnimOutputNames, SequencesConvertibleToAvi) {
  ScratchFolder scratch;
  SetOutputName(scratch.path + "walk");
  EXPECT_EQ(0, CanConvertSequence(&AnimSetup, kAnimOutputAvi));
  CreateDirectoryA((scratch.path + "walk").c_str(), nullptr);
  WriteWholeFile(scratch.path + "walk\\ph.seq", "NOPE and more bytes than a head holds");
  EXPECT_EQ(0, CanConvertSequence(&AnimSetup, kAnimOutputAvi));
  AnimWorkHead head = Head(3, 3, 0);
  ASSERT_EQ(1, WriteSequenceFile((scratch.path + "walk\\").c_str(), &head));
  EXPECT_EQ(1, CanConvertSequence(&AnimSetup, kAnimOutputAvi));
  EXPECT_EQ(0, CanConvertSequence(&AnimSetup, kAnimOutputBmp));
}

// ---- the work file ----------------------------------------------------------------------------

std::string StateFile;
const char* TestStatePath() { return StateFile.c_str(); }
int TestModelWriter(HANDLE file) {
  DWORD put = 0;
  return WriteFile(file, "MODEL-BYTES-0123456789", 22, &put, nullptr) && put == 22;
}

class WorkFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    keptWriter = AnimWorkModelWriter;
    keptState = AnimRenderStatePath;
    AnimWorkModelWriter = TestModelWriter;
    AnimRenderStatePath = TestStatePath;
    StateFile = scratch.File("opt.dac");
  }
  void TearDown() override {
    AnimWorkModelWriter = keptWriter;
    AnimRenderStatePath = keptState;
  }
  ScratchFolder scratch;
  WorkModelWriter keptWriter;
  const char* (*keptState)();
};

TEST_F(WorkFiles, HeadModelAndRendererStateSection) {
  struct Case {
    uint8_t flags;
    size_t modelAt;  // 29 + switch word + offset
  };
  const Case cases[] = {{kWorkRenderStateByOffset | kWorkAvi, 33},
                        {kWorkRenderStateByOffset | kWorkOpenGL, 37}};
  for (const Case& c : cases) {
    std::string path = scratch.File("clip.wrk");
    AnimWorkHead head = Head(75, 0, c.flags);
    WriteWholeFile(StateFile, "state-1");
    ASSERT_EQ(1, CreateAnimWorkFile(path.c_str(), &head, 0x4321));
    std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(c.modelAt + 22, bytes.size());
    EXPECT_EQ(std::string("ANIMVIDCDIB ", 12), bytes.substr(0, 12));
    EXPECT_EQ(std::string("\x4B\0\0\0\0\0\0\0\x40\0\0\0\x30\0\0\0", 16), bytes.substr(12, 16));
    EXPECT_EQ((char)c.flags, bytes[28]);
    if (c.flags & kWorkOpenGL) {
      EXPECT_EQ(std::string("\x21\x43\0\0", 4), bytes.substr(29, 4));
    }
    EXPECT_EQ(std::string(4, '\0'), bytes.substr(c.modelAt - 4, 4));
    EXPECT_EQ("MODEL-BYTES-0123456789", bytes.substr(c.modelAt));
    // after the first frame the section sits behind the model, and stays there as it grows
    const uint32_t sectionAt = (uint32_t)(c.modelAt + 22);
    ASSERT_EQ(1, UpdateAnimWorkFile(path.c_str(), &head, 0));
    WriteWholeFile(StateFile, "state-two-longer");
    ASSERT_EQ(1, UpdateAnimWorkFile(path.c_str(), &head, 1));
    bytes = ReadWholeFile(path);
    EXPECT_EQ(2, *(const int32_t*)&bytes[16]);
    EXPECT_EQ(sectionAt, *(const uint32_t*)&bytes[c.modelAt - 4]);
    EXPECT_EQ(std::string("\x10\0\0\0state-two-longer", 20), bytes.substr(sectionAt));
    WriteWholeFile(StateFile, "s3");
    ASSERT_EQ(1, UpdateAnimWorkFile(path.c_str(), &head, 2));
    EXPECT_EQ(sectionAt + 6, ReadWholeFile(path).size()) << "a shorter state leaves no tail";
    // continuing puts the state back and leaves the file at the model
    DeleteFileA(StateFile.c_str());
    AnimWorkHead read;
    ASSERT_EQ(1, ReadAnimWorkHead(path.c_str(), &read));
    EXPECT_EQ(3, read.done);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFilePointer(file, 29, nullptr, FILE_BEGIN);
    uint32_t word = 0;
    ASSERT_EQ(1, ReadAnimWorkState(file, &read, &word));
    EXPECT_EQ(c.modelAt, SetFilePointer(file, 0, nullptr, FILE_CURRENT));
    CloseHandle(file);
    EXPECT_EQ((c.flags & kWorkOpenGL) ? 0x4321u : 0u, word);
    EXPECT_EQ("s3", ReadWholeFile(StateFile));
    DeleteFileA(path.c_str());
  }
}

// ---- stopping and continuing -------------------------------------------------------------------

// A frame that shows its camera: the eye and target coordinates as its pixel bytes.
DrawBitmap* CameraFrame(const Vec3& eye, const Vec3& target) {
  DrawBitmap* frame = CreateDrawBitmap(16, 4, 24, 0, 0);
  memset(frame->pixels, 0, (size_t)frame->rowBytes * 4);
  const double values[6] = {eye.x, eye.y, eye.z, target.x, target.y, target.z};
  memcpy(frame->pixels, values, sizeof values);
  return frame;
}

CurveRecord* ArcPath(double radius, double z) {
  CurveRecord* c = NewCurve(4);
  for (int i = 0; i <= 4; ++i) {
    double a = i * 0.6;
    c->nodes[i].position = Vec3{radius * cos(a), radius * sin(a), z + i * 0.5};
    c->nodes[i].outgoing = c->nodes[i].incoming = Vec3{-radius * sin(a) * 0.6, radius * cos(a) * 0.6, 0.5};
  }
  return c;
}

// Records frames of a sequence from the first not done to stopAt (exclusive), as the recorder
// does: the motion advanced through the frames done, each frame written and counted in the work
// file, the sequence file written when all are done.
void RecordSequence(const std::string& folder, int32_t total, int32_t stopAt, bool continuing) {
  CurveRecord* eyePath = ArcPath(10, 2);
  CurveRecord* targetPath = ArcPath(1, 0);
  std::string workPath = folder + kSequenceWorkName;
  AnimWorkHead head = Head(total, 0, kWorkRenderStateByOffset);
  if (continuing)
    ASSERT_EQ(1, ReadAnimWorkHead(workPath.c_str(), &head));
  else
    ASSERT_EQ(1, CreateAnimWorkFile(workPath.c_str(), &head, 0));
  AnimPathMotion eye, target;
  StartPathMotion(&eye, eyePath, head.total, 1);
  StartPathMotion(&target, targetPath, head.total, 0);
  for (int32_t f = 0; f < head.done; ++f) NextPathParam(&eye), NextPathParam(&target);
  for (int32_t f = head.done; f < total && f < stopAt; ++f) {
    Vec3 e, t;
    CurvePoint(&e, eyePath, NextPathParam(&eye));
    CurvePoint(&t, targetPath, NextPathParam(&target));
    DrawBitmap* frame = CameraFrame(e, t);
    char name[16];
    snprintf(name, sizeof name, kFrameNameFormat, f);
    ASSERT_EQ(1, WriteFrameBmp((folder + name).c_str(), frame));
    Free(frame);
    ASSERT_EQ(1, UpdateAnimWorkFile(workPath.c_str(), &head, f));
  }
  if (head.done == total) {
    ASSERT_EQ(1, WriteSequenceFile(folder.c_str(), &head));
    DeleteFileA(workPath.c_str());
  }
  FreeBlock(eyePath);
  FreeBlock(targetPath);
}

TEST_F(WorkFiles, AStoppedRecordingContinuesAsAnUnbrokenRunWould) {
  const int32_t total = 12;
  SetOutputName(scratch.path + "whole");
  char whole[MAX_PATH], split[MAX_PATH];
  int folderEnd, nameEnd;
  {
    BoxRecorder boxes({IDYES});
    ASSERT_EQ(1, CheckAnimOutput(&AnimSetup, kAnimOutputBmp, whole, &folderEnd, &nameEnd));
  }
  RecordSequence(whole, total, total, false);
  SetOutputName(scratch.path + "split");
  {
    BoxRecorder boxes({IDYES});
    ASSERT_EQ(1, CheckAnimOutput(&AnimSetup, kAnimOutputBmp, split, &folderEnd, &nameEnd));
  }
  RecordSequence(split, total, 5, false);  // stopped after five frames
  EXPECT_TRUE(Exists(std::string(split) + kSequenceWorkName));
  EXPECT_FALSE(Exists(std::string(split) + kSequenceFileName));
  {
    BoxRecorder boxes({IDYES});
    ASSERT_EQ(-1, CheckAnimOutput(&AnimSetup, kAnimOutputBmp, split, &folderEnd, &nameEnd));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9510", boxes.boxes[0].text);
  }
  RecordSequence(split, total, total, true);
  for (int32_t f = 0; f < total; ++f) {
    char name[16];
    snprintf(name, sizeof name, kFrameNameFormat, f);
    std::string a = ReadWholeFile(std::string(whole) + name);
    ASSERT_FALSE(a.empty()) << f;
    EXPECT_TRUE(a == ReadWholeFile(std::string(split) + name)) << "frame " << f;
  }
  EXPECT_EQ(ReadWholeFile(std::string(whole) + kSequenceFileName),
            ReadWholeFile(std::string(split) + kSequenceFileName));
  EXPECT_FALSE(Exists(std::string(split) + kSequenceWorkName));
  // the camera of the last frame is at the end of its path
  DrawBitmap* last = ReadFrameBmp((std::string(whole) + "ph000011.bmp").c_str());
  ASSERT_NE(nullptr, last);
  CurveRecord* eyePath = ArcPath(10, 2);
  Vec3 end;
  CurvePoint(&end, eyePath, 4);
  double values[6];
  memcpy(values, last->pixels, sizeof values);
  EXPECT_NEAR(end.x, values[0], 1e-6);
  EXPECT_NEAR(end.z, values[2], 1e-6);
  FreeBlock(eyePath);
  Free(last);
}

}  // namespace
