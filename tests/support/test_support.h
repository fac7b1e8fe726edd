// Test helpers: a recorder that answers the program's message boxes, child-process scenarios
// for behaviour that ends the program, and scratch folders.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "core/core.h"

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

// While it lives, every box of the program is answered so that the program goes on: Cancel on
// a box with OK and Cancel (the stop box of a short transfer), No on a question, OK otherwise.
// Boxes (not beeps) are counted and the last one kept.
class GoOnBoxes {
 public:
  GoOnBoxes();
  ~GoOnBoxes();
  int count = 0;
  std::string last;  // caption|text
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

// One line that says what a box showed: caption|text|style|owner, the owner named "no owner",
// "frame" (the main frame window) or "owned".
std::string BoxLine(const char* caption, const char* text, UINT style, HWND owner);
// A box script for children: reports each box to the parent at once (the program may end
// right after it) and answers with the answer the parent gave RunChildAnswering (OK if none).
int ReportBoxToParent(HWND owner, const char* text, const char* caption, UINT style);
void ChildReport(const std::string& line);
struct ChildResult {
  DWORD exitCode;
  std::string report;  // the lines written with ChildReport
};
// A child that has not ended after waitMs is ended (so that it cannot hold the Wine prefix for
// the children after it), the test fails saying so, and the exit code is kChildHung.
const DWORD kChildWaitMs = 120000, kChildHung = 0xDEAD0001u, kChildNotStarted = 0xDEADu;
const int kChildStartAttempts = 4;
ChildResult RunChild(const char* scenario, DWORD waitMs = kChildWaitMs);
ChildResult RunChildAnswering(const char* scenario, int answer);

// A new empty folder under the temporary folder; removed with its files by the destructor.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string path;  // ends with a backslash
  std::string File(const char* name) const { return path + name; }
};

// The trace file in a scratch folder for the whole test program, for tests that read the trace
// lines a refusal writes: AddGlobalTestEnvironment(new ScratchTraceEnvironment).
class ScratchTraceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  ScratchFolder* scratch = nullptr;
};

// Every test program starts with an empty ini file of its own, so that no option read waits
// on the "Referenced option before initialization" box; this makes it the ini file again.
void UseTestIniFile();

// A scratch folder made the current folder, with a string file built from the source text
// (the test programs' own folder has none, so lookups find this one). Child processes inherit
// the folder. The old current folder comes back when it goes.
class StringFileFolder {
 public:
  explicit StringFileFolder(const std::string& source);
  ~StringFileFolder();
  ScratchFolder scratch;

 private:
  char oldFolder[MAX_PATH];
};

// Rounding of double arithmetic only: for results that are exact but for the last bits.
const double kExact = 1e-12;
// Each coordinate within tol; the failure message shows both points.
::testing::AssertionResult Near(const Vec3& want, const Vec3& got, double tol = kExact);

// The global environment of a test program that shows texts by number: a StringFileFolder
// with the trace file in it. A child process inherits the folder and traces only into the
// folder its parent names in KX_CHILD_TRACE, never into the parent's file.
// In a program of many test files (the lower layers' link test) each file's environment keeps
// its own folder: as a test of another file than the one before starts, that file's folder
// becomes the current folder and the trace folder again.
class StringFileEnvironment : public ::testing::Environment {
 public:
  explicit StringFileEnvironment(std::string source);
  void SetUp() override;
  void TearDown() override;
  // Makes the string file and the trace folder of this environment the current ones.
  void Enter();

 private:
  std::string source;
  StringFileFolder* folder = nullptr;
};

// Tests whose code writes trace-window lines: tracing is started once for the suite on a
// scratch folder; each test starts with window tracing on and an empty trace list.
class TraceWindowSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

 private:
  static ScratchFolder* traceFolder;
};

// The lines of the trace window's list, top first; empty while the window does not exist.
std::vector<std::string> TraceWindowLines();

// What the trace file holds, emptied for the next look.
std::string TakeTraceText();

// The window as the screen shows it, frame included, written as a 24-bit BMP file (the
// screenshots kept as build artefacts); the folder is made when missing.
void WriteWindowShot(HWND window, const std::string& folder, const std::string& name);

// The 64-bit FNV-1a hash of a block of bytes, for comparing pictures with their references.
uint64_t Fnv1a(const void* data, size_t size);
inline uint64_t Fnv1a(const std::string& bytes) { return Fnv1a(bytes.data(), bytes.size()); }
inline uint64_t Fnv1a(const std::vector<uint8_t>& bytes) { return Fnv1a(bytes.data(), bytes.size()); }

// A 32-bit top-down drawing surface of its own size with a memory device context, filled at
// first with a colour that no picture under test uses (or the one given); its pixels are read
// back as 0xRRGGBB.
class DibSurface {
 public:
  DibSurface(int width, int height, uint32_t fill = 0x123456) : width(width), height(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    Clear(fill);
  }
  ~DibSurface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;
  void Clear(uint32_t colour) {
    for (int i = 0; i < width * height; ++i) bits[i] = colour;
  }
  uint32_t At(int x, int y) {
    GdiFlush();
    return bits[y * width + x] & 0xFFFFFF;
  }
  std::vector<uint32_t> Pixels() {
    GdiFlush();
    std::vector<uint32_t> p(bits, bits + width * height);
    for (uint32_t& v : p) v &= 0xFFFFFF;
    return p;
  }
  int width, height;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  uint32_t* bits = nullptr;
};

// The top-level window of this process with the given class, or null: test programs run side
// by side, and another one's program windows must not count.
HWND FindOwnWindow(const char* className);

// A plain window of the given class (registered here, with the default window procedure) for
// drawing tests: a popup at (x, y) of width x height, hidden unless the style says WS_VISIBLE.
// The top-left width x height pixels of the window's client area as the screen shows them,
// 0x00RRGGBB each, top row first (pending drawing flushed first).
std::vector<uint32_t> ClientPixels(HWND window, int width, int height);
// The same for the whole client area; its size is put into *width and *height.
std::vector<uint32_t> ClientPixels(HWND window, int* width, int* height);

HWND MakePlainWindow(const char* className, const char* title, int x, int y, int width,
                     int height, DWORD style = WS_POPUP, DWORD exStyle = 0);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
// Runs a command line of the host system's shell (Wine starts Unix programs too) that writes
// the output file (a Windows path), and waits at most waitMs for that file to be written;
// false when it could not start or wrote nothing in time. Files both sides see lie under Z:,
// the root of the host's file system.
bool RunHostShell(const std::string& command, const std::string& output,
                  unsigned long waitMs = 20000);
// The host's path of a Z: path ("Z:/a/b" -> "/a/b", backslashes turned).
std::string HostPath(const std::string& path);

// A scratch file made the current model file: BeginWrite opens it for writing, EndWrite closes
// it and returns its bytes, BeginRead writes the bytes and opens them for reading, Left is what
// remains behind the current position. The destructor closes it and clears the transfer errors.
class ModelFileScratch {
 public:
  ModelFileScratch();
  ~ModelFileScratch();
  void BeginWrite();
  std::string EndWrite();
  void BeginRead(const std::string& bytes);
  int Left();
  void Close();
  ScratchFolder folder;
  std::string path;
  int size = 0;
};
