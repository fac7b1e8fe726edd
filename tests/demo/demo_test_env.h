// What the demo tests share: the program's own texts in a string-file folder, a demo work
// folder of its own for every test, and the bytes of demo files built by hand.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "core/core.h"
#include "demo/demo.h"
#include "tests/support/test_support.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace demo_test {

// The texts of the program as they stand.
inline std::string ProgramTexts() {
  std::ifstream in(KX_TEST_DATA_DIR "/../core/strings.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A scratch work folder for the Demo\ folder of one test; the files are closed after it.
class DemoFolder {
 public:
  DemoFolder() {
    SetDemoWorkFolder(scratch.path.c_str());
    DemoKaraoke = false;
    DBErr = false;
  }
  ~DemoFolder() {
    CloseOutFile();
    CloseInFile();
    RestoreDemoDoubleClickTime();
    SetDemoWorkFolder(nullptr);
  }
  std::string File(const char* name) const { return scratch.path + "Demo\\" + name; }
  ScratchFolder scratch;
};

// The program's Demo\ files (the demo's ini file, object library, texture library with its
// bitmaps and model) copied into Demo\ of a work folder (ending with a backslash).
inline void CopyDemoEnvironment(const std::string& folder) {
  CreateDirectoryA((folder + "Demo").c_str(), nullptr);
  for (const char* name : {"Demo.ini", "Demo.lib", "Demo.tlb", "Demo.kxm", "default.bmp",
                           "brickred.bmp", "grass.bmp", "rooftile.bmp", "glass.bmp"})
    CopyFileA((std::string(KX_PROGRAM_DIR) + "/Demo/" + name).c_str(),
              (folder + "Demo\\" + name).c_str(), FALSE);
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  CreateDirectoryA(path.substr(0, path.rfind('\\')).c_str(), nullptr);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), (std::streamsize)bytes.size());
}

template <typename T>
void Put(std::string* s, const T& value) {
  s->append((const char*)&value, sizeof value);
}

// A header of the current form as a recording on this machine makes it (no frame window, no
// sound), with its buffer size.
inline DemoFileHeader NewHeader(int bufferSize = (int)kDemoNoSoundBufferSize) {
  DemoFileHeader h;
  FillDemoHeader(&h, false, false);
  h.bufferSize = bufferSize;
  return h;
}

inline std::string Head(uint8_t mark, uint32_t length, int16_t id) {
  std::string s;
  DemoBlockHead head = {mark, length, id};
  Put(&s, head);
  return s;
}

// A numbered record: a key or mouse event whose fields tell it apart.
inline DemoEventRecord Record(int n) {
  DemoEventRecord r = {};
  r.message = n % 2 ? WM_LBUTTONDOWN : WM_KEYDOWN;
  r.paramL = 1000 + n;
  r.paramH = 2000 + n;
  r.time = 10u * n;
  r.window = 0x1234;
  r.rect = {n, n + 1, n + 100, n + 20};
  r.syncCounts = (uint32_t)n & 0x0FFFFFFF;
  r.position = kDemoDialogRelative | (uint32_t)n;
  return r;
}

inline std::string Records(int first, int count) {
  std::string s;
  for (int n = first; n < first + count; ++n) Put(&s, Record(n));
  return s;
}

// Sound bytes that tell their block apart.
inline std::string Sound(int block, size_t length) {
  std::string s(length, 0);
  for (size_t i = 0; i < length; ++i) s[i] = (char)(block * 31 + i * 7);
  return s;
}

inline bool SameRecord(const DemoEventRecord& a, const DemoEventRecord& b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace demo_test
