// The test helpers that need nothing above core, so that the link test of the lower layers
// uses them too: the box recorders, the comparison of points, scratch folders, whole-file reads
// and writes, the empty ini file every test program starts with, string files of test texts
// with the trace file beside them (each test file's own entered as its tests start, in a
// program of many test files), child scenarios run in a second copy of the test program and
// the trace window's lines.
#include "tests/support/test_support.h"

#include "core/core.h"
#include "core/string_compiler.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <set>

static BoxRecorder* ActiveRecorder = nullptr;

static int RecordBox(HWND owner, const char* text, const char* caption, UINT style) {
  BoxRecorder* r = ActiveRecorder;
  RecordedBox box{owner, text ? text : "", caption ? caption : "", style, !text && !caption};
  r->boxes.push_back(box);
  size_t i = r->boxes.size() - 1;
  return i < r->answers.size() ? r->answers[i] : IDOK;
}

BoxRecorder::BoxRecorder(std::vector<int> a) : answers(std::move(a)) {
  ActiveRecorder = this;
  BoxScript = RecordBox;
}

BoxRecorder::~BoxRecorder() {
  BoxScript = nullptr;
  ActiveRecorder = nullptr;
}

static GoOnBoxes* ActiveGoOn = nullptr;

static int GoOnBox(HWND, const char* text, const char* caption, UINT style) {
  if (!text && !caption) return IDOK;  // a beep
  ++ActiveGoOn->count;
  ActiveGoOn->last = std::string(caption ? caption : "") + "|" + (text ? text : "");
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return IDCANCEL;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDNO;
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDIGNORE;
    default: return IDOK;
  }
}

GoOnBoxes::GoOnBoxes() {
  ActiveGoOn = this;
  BoxScript = GoOnBox;
}

GoOnBoxes::~GoOnBoxes() {
  BoxScript = nullptr;
  ActiveGoOn = nullptr;
}

::testing::AssertionResult Near(const Vec3& want, const Vec3& got, double tol) {
  if (fabs(want.x - got.x) <= tol && fabs(want.y - got.y) <= tol && fabs(want.z - got.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "want (" << want.x << ", " << want.y << ", " << want.z
                                       << ") got (" << got.x << ", " << got.y << ", " << got.z
                                       << ")";
}

ScratchFolder::ScratchFolder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  static int counter = 0;
  for (;;) {
    char name[MAX_PATH + 64];
    snprintf(name, sizeof name, "%skxtest_%lu_%d\\", temp, GetCurrentProcessId(), ++counter);
    if (CreateDirectoryA(name, nullptr)) {
      path = name;
      return;
    }
  }
}

ScratchFolder::~ScratchFolder() {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((path + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((path + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

std::string ReadWholeFile(const std::string& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return out;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

namespace {

class TestIniEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    folder = new ScratchFolder;
    WriteWholeFile(folder->File("Kormanex.ini"), "");
    UseTestIniFile();
  }
  void TearDown() override {
    SetIniFile(nullptr);
    delete folder;
    folder = nullptr;
  }
  static ScratchFolder* folder;
};
ScratchFolder* TestIniEnvironment::folder = nullptr;

::testing::Environment* const kTestIni =
    ::testing::AddGlobalTestEnvironment(new TestIniEnvironment);

}  // namespace

void UseTestIniFile() {
  if (TestIniEnvironment::folder) SetIniFile(TestIniEnvironment::folder->File("Kormanex.ini").c_str());
}

bool InChildProcess() { return GetEnvironmentVariableA("KX_CHILD_REPORT", nullptr, 0) > 0; }

StringFileFolder::StringFileFolder(const std::string& source) {
  GetCurrentDirectoryA(sizeof oldFolder, oldFolder);
  std::vector<StringEntry> entries;
  std::string header, error;
  if (!ParseStringSource(source, entries, header, error)) {
    ADD_FAILURE() << "string source: " << error;
    return;
  }
  std::vector<uint8_t> bytes = BuildStringFile(entries, header);
  WriteWholeFile(scratch.File(kStringFileName), std::string(bytes.begin(), bytes.end()));
  if (!SetCurrentDirectoryA(scratch.path.c_str())) ADD_FAILURE() << "cannot enter " << scratch.path;
}

StringFileFolder::~StringFileFolder() { SetCurrentDirectoryA(oldFolder); }

namespace {

// The string file environments of the program in the order made, each with the tests that were
// registered before it: a test file makes its environment before its tests, so a test belongs
// to the last environment made before it was registered.
struct StringFileUse {
  StringFileEnvironment* environment;
  std::set<const ::testing::TestInfo*> before;
};

std::vector<StringFileUse>& StringFileUses() {
  static std::vector<StringFileUse> uses;
  return uses;
}

std::set<const ::testing::TestInfo*> RegisteredTests() {
  std::set<const ::testing::TestInfo*> tests;
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit->total_test_suite_count(); ++i) {
    const ::testing::TestSuite* suite = unit->GetTestSuite(i);
    for (int j = 0; j < suite->total_test_count(); ++j) tests.insert(suite->GetTestInfo(j));
  }
  return tests;
}

StringFileEnvironment* OwnerOf(const ::testing::TestInfo* test) {
  StringFileEnvironment* owner = nullptr;
  for (const StringFileUse& use : StringFileUses())
    if (!use.before.count(test)) owner = use.environment;
  return owner;
}

// Enters the environment of each test's file when it is not the one entered last (or the trace
// was ended meanwhile, as a trace window suite ends it).
class StringFileSwitch : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& test) override {
    StringFileEnvironment* owner = OwnerOf(&test);
    if (!owner || (owner == entered && GetTraceFileName())) return;
    owner->Enter();
    entered = owner;
  }

 private:
  StringFileEnvironment* entered = nullptr;
};

}  // namespace

StringFileEnvironment::StringFileEnvironment(std::string source) : source(std::move(source)) {
  StringFileUses().push_back({this, RegisteredTests()});
}

void StringFileEnvironment::SetUp() {
  if (InChildProcess()) {
    char trace[MAX_PATH];
    if (GetEnvironmentVariableA("KX_CHILD_TRACE", trace, sizeof trace))
      InitTrace(GetModuleHandleA(nullptr), trace);
    return;
  }
  folder = new StringFileFolder(source);
  InitTrace(GetModuleHandleA(nullptr), folder->scratch.path.c_str());
  static bool switching = false;
  if (!switching && StringFileUses().size() > 1) {
    switching = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new StringFileSwitch);
  }
}

void StringFileEnvironment::Enter() {
  if (!folder) return;
  SetCurrentDirectoryA(folder->scratch.path.c_str());
  InitTrace(GetModuleHandleA(nullptr), folder->scratch.path.c_str());
}

void StringFileEnvironment::TearDown() {
  ExitTrace();
  delete folder;
  folder = nullptr;
}

std::string TakeTraceText() {
  std::string text = ReadWholeFile(GetTraceFileName());
  DeleteFileA(GetTraceFileName());
  return text;
}

// ---- child scenarios ------------------------------------------------------------------------

void ChildReport(const std::string& line) {
  char path[MAX_PATH];
  if (!GetEnvironmentVariableA("KX_CHILD_REPORT", path, sizeof path)) return;
  FILE* f = fopen(path, "ab");
  if (!f) return;
  fprintf(f, "%s\n", line.c_str());
  fclose(f);
}

std::string BoxLine(const char* caption, const char* text, UINT style, HWND owner) {
  char line[1024];
  snprintf(line, sizeof line, "%s|%s|%#x|%s", caption ? caption : "", text ? text : "", style,
           !owner ? "no owner" : owner == MainFrameWindow ? "frame" : "owned");
  return line;
}

int ReportBoxToParent(HWND owner, const char* text, const char* caption, UINT style) {
  ChildReport(BoxLine(caption, text, style, owner));
  char answer[16] = "1";
  GetEnvironmentVariableA("KX_BOX_ANSWER", answer, sizeof answer);
  return atoi(answer);
}

ChildResult RunChildAnswering(const char* scenario, int answer) {
  SetEnvironmentVariableA("KX_BOX_ANSWER", std::to_string(answer).c_str());
  ChildResult r = RunChild(scenario);
  SetEnvironmentVariableA("KX_BOX_ANSWER", nullptr);
  return r;
}

ChildResult RunChild(const char* scenario, DWORD waitMs) {
  ScratchFolder scratch;
  std::string report = scratch.File("child.txt");
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string cmd = std::string("\"") + exe + "\" --gtest_filter=ChildScenario." + scenario;
  SetEnvironmentVariableA("KX_CHILD_REPORT", report.c_str());
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  std::vector<char> line(cmd.begin(), cmd.end());
  line.push_back(0);
  // Under a loaded Wine a start can fail now and then before the child runs a line (the
  // server busy with other starts); such a failure is the machine's, not the scenario's, so
  // the start is tried again a few times before the test is failed for it.
  BOOL ok = FALSE;
  DWORD error = 0;
  for (int attempt = 0; attempt < kChildStartAttempts && !ok; ++attempt) {
    if (attempt > 0) Sleep(500 * attempt);
    ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi);
    if (!ok) {
      error = GetLastError();
      fprintf(stderr, "starting child scenario %s failed (error %lu), attempt %d\n", scenario,
              error, attempt + 1);
    }
  }
  SetEnvironmentVariableA("KX_CHILD_REPORT", nullptr);
  ChildResult result{kChildNotStarted, ""};
  if (!ok) {
    ADD_FAILURE() << "child scenario " << scenario << " could not be started (error " << error
                  << ")";
    return result;
  }
  if (WaitForSingleObject(pi.hProcess, waitMs) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, kChildHung);
    WaitForSingleObject(pi.hProcess, 10000);
    ADD_FAILURE() << "child scenario " << scenario << " did not end within " << waitMs / 1000.0
                  << " s and was ended";
  }
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  result.report = ReadWholeFile(report);
  return result;
}

// ---- the trace window's lines -----------------------------------------------------------------

ScratchFolder* TraceWindowSuite::traceFolder = nullptr;

void TraceWindowSuite::SetUpTestSuite() {
  traceFolder = new ScratchFolder;
  InitTrace(GetModuleHandleA(nullptr), traceFolder->path.c_str());
}

void TraceWindowSuite::TearDownTestSuite() {
  ExitTrace();
  delete traceFolder;
  traceFolder = nullptr;
}

void TraceWindowSuite::SetUp() {
  if (GetTraceList()) SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
  SetWindowTrace(1);
}

std::vector<std::string> TraceWindowLines() {
  std::vector<std::string> lines;
  HWND list = GetTraceList();
  if (!list) return lines;
  int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    std::vector<char> line((size_t)SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0) + 1);
    SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)line.data());
    lines.push_back(line.data());
  }
  return lines;
}
