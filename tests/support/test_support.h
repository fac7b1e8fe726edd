// Test helpers: a recorder that answers the program's message boxes, child-process scenarios
// for behaviour that ends the program, and scratch folders.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct RecordedBox {
  HWND owner;
  std::string text;
  std::string caption;
  UINT style;
  bool beep;  // a beep of the box layer, not a box
};

// While it lives, every box of the program is recorded and answered from the given list
// (IDOK once the list is used up).
class BoxRecorder {
 public:
  explicit BoxRecorder(std::vector<int> answers = {});
  ~BoxRecorder();
  std::vector<RecordedBox> boxes;
  std::vector<int> answers;
};

// Child scenarios: a test body that runs only in a child process started by RunChild. The
// child writes what the parent should see with ChildReport; RunChild returns the exit code.
#define CHILD_SCENARIO(name)                                   \
  static void ChildBody_##name();                              \
  TEST(ChildScenario, name) {                                  \
    if (!InChildProcess()) GTEST_SKIP() << "runs in a child";  \
    ChildBody_##name();                                        \
  }                                                            \
  static void ChildBody_##name()

bool InChildProcess();
void ChildReport(const std::string& line);
struct ChildResult {
  DWORD exitCode;
  std::string report;  // the lines written with ChildReport
};
ChildResult RunChild(const char* scenario);

// A new empty folder under the temporary folder; removed with its files by the destructor.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string path;  // ends with a backslash
  std::string File(const char* name) const { return path + name; }
};

// Every test program starts with an empty ini file of its own, so that no option read waits
// on the "Referenced option before initialization" box; this makes it the ini file again.
void UseTestIniFile();

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
