// The system-call checking helper: results pass through unchanged; failures (by zero result, by
// a named bad value, by an OpenGL error) are counted and described with call, file, line and
// the system's error code; successes leave no trace. A failure traced while another trace
// line is on its way to the trace window leaves that line whole, and the system's error code
// outlives the trace. KX_TEST_USES_DISPLAY (an OpenGL context, the trace window)
#include "core/sys_check.h"

#include "tests/support/test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SysCheck, SuccessPassesTheResultAndTracesNothing) {
  long before = SysFailureCount();
  DWORD pid = KX_CHECK(GetCurrentProcessId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  HDC dc = KX_CHECK(CreateCompatibleDC(nullptr));
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(KX_CHECK(DeleteDC(dc)));
  EXPECT_EQ(SysFailureCount(), before);
}

TEST(SysCheck, AZeroResultIsAFailureWithCallFileLineAndError) {
  long before = SysFailureCount();
  BOOL ok = KX_CHECK(DeleteFileA("Z:\\no such folder\\no such file.kxm"));
  EXPECT_FALSE(ok);
  EXPECT_EQ(SysFailureCount(), before + 1);
  std::string last = LastSysFailure();
  EXPECT_NE(last.find("DeleteFileA(\"Z:\\\\no such folder\\\\no such file.kxm\")"),
            std::string::npos)
      << last;
  EXPECT_NE(last.find("(sys_check_test.cpp:"), std::string::npos) << last;
  EXPECT_NE(last.find(" error 3"), std::string::npos) << last;  // ERROR_PATH_NOT_FOUND
}

TEST(SysCheck, ANamedBadValueIsAFailure) {
  long before = SysFailureCount();
  HANDLE h = KX_CHECK_NOT(CreateFileA("Z:\\no such folder\\x.kxm", GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr),
                          INVALID_HANDLE_VALUE);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(SysFailureCount(), before + 1);
  // a zero result is no failure for this form
  SetLastError(0);
  DWORD zero = KX_CHECK_NOT(GetLastError(), (DWORD)12345);
  EXPECT_EQ(zero, 0u);
  EXPECT_EQ(SysFailureCount(), before + 1);
}

// An OpenGL error after a call is traced with the call (a real context on a hidden window).
TEST(SysCheck, AnOpenGLErrorIsTracedWithTheCall) {
  HWND wnd = CreateWindowA("STATIC", "gl", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(wnd, nullptr);
  HDC dc = GetDC(wnd);
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
  HGLRC rc = wglCreateContext(dc);
  ASSERT_NE(rc, nullptr);
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  long before = SysFailureCount();
  KX_CHECK_GL(glEnable(GL_DEPTH_TEST));
  EXPECT_EQ(SysFailureCount(), before);
  KX_CHECK_GL(glEnable(0x7fff));  // no such capability: GL_INVALID_ENUM
  EXPECT_EQ(SysFailureCount(), before + 1);
  std::string last = LastSysFailure();
  EXPECT_NE(last.find("glEnable(0x7fff)"), std::string::npos) << last;
  EXPECT_NE(last.find(" error 1280"), std::string::npos) << last;  // GL_INVALID_ENUM
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(rc);
  ReleaseDC(wnd, dc);
  DestroyWindow(wnd);
}

namespace {

// The trace facility on a scratch folder, with file and window lines and no line limit.
class TracedFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    DTrace.Set(0);
    DuserTrace.Set(0);
    InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
    SetFileTrace(1);
    SetWindowTrace(1);
    SetTraceLineLimit(0);
  }
  void TearDown() override { ExitTrace(); }
  static std::vector<std::string> WindowLines() {
    std::vector<std::string> lines;
    HWND list = GetTraceList();
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char text[kTraceLineSize] = "";
      SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
      lines.push_back(text);
    }
    return lines;
  }
  ScratchFolder scratch;
};

// The handle of a window that is gone.
HWND DeadWindow() {
  HWND w = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  DestroyWindow(w);
  return w;
}

// The trace list's procedure, put in front by the test: the first message it gets after being
// armed fails a system call, as a window procedure reached from the trace might.
WNDPROC ListBefore = nullptr;
bool FailOnNextMessage = false;
LRESULT CALLBACK FailingListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (FailOnNextMessage) {
    FailOnNextMessage = false;
    KX_CHECK(SetWindowTextA(DeadWindow(), "inner"));
  }
  return CallWindowProcA(ListBefore, list, message, wParam, lParam);
}

}  // namespace

TEST_F(TracedFailure, AFailureTracedWhileALineGoesToTheWindowLeavesThatLineWhole) {
  TracePrintf("the window is made\n");
  HWND list = GetTraceList();
  ASSERT_NE(list, nullptr);
  ListBefore = (WNDPROC)SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)FailingListProc);
  long before = SysFailureCount();
  FailOnNextMessage = true;
  TracePrintf("outer line one\nouter line two\n");
  SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)ListBefore);
  EXPECT_EQ(SysFailureCount(), before + 1);

  std::vector<std::string> lines = WindowLines();
  int outerOne = -1, outerTwo = -1, inner = 0;
  for (int i = 0; i < (int)lines.size(); ++i) {
    if (lines[i] == "outer line one") outerOne = i;
    if (lines[i] == "outer line two") outerTwo = i;
    if (lines[i].find("System call failed: SetWindowTextA") == 0) ++inner;
  }
  EXPECT_GE(outerOne, 0);
  EXPECT_EQ(outerTwo, outerOne + 1);
  EXPECT_EQ(inner, 1);
  EXPECT_NE(std::string(LastSysFailure()).find("\"inner\""), std::string::npos) << LastSysFailure();

  std::string file = ReadWholeFile(GetTraceFileName());
  EXPECT_NE(file.find("outer line one\r\nouter line two\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("System call failed: SetWindowTextA"), std::string::npos) << file;
}

// The trace's own file and window calls set the last error (opening the existing trace file
// says it exists); the caller still reads the failed call's code.
TEST_F(TracedFailure, TheSystemsErrorCodeOutlivesTheTrace) {
  TracePrintf("the trace file and window are made\n");
  HWND gone = DeadWindow();
  BOOL ok = KX_CHECK(SetWindowTextA(gone, "no such window"));
  DWORD code = GetLastError();
  EXPECT_FALSE(ok);
  EXPECT_EQ(code, (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_NE(std::string(LastSysFailure()).find(" error 1400"), std::string::npos) << LastSysFailure();

  SetLastError(ERROR_INVALID_PARAMETER);
  TracePrintf("a line\n");
  TraceToFile("a file line\n");
  TraceToWindow("a window line");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
