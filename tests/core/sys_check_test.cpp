// The system-call checking helper: results pass through unchanged; failures (by zero result, by
// a named bad value, by an OpenGL error) are counted and described with call, file, line and
// the system's error code; successes leave no trace. KX_TEST_USES_DISPLAY (an OpenGL context)
#include "core/sys_check.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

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
