// The one checking helper for system calls that can fail (Win32, GDI, OpenGL). A call wrapped
// in one of the macros below is made as it stands and its result returned; when the result
// says it failed, the call's text, the file, the line and the system's error code are traced
// ("System call failed: ...") and counted. Callers still decide what the failure means to the
// user (a message by number, as the design says); the helper only makes it visible.
#pragma once

#include <windows.h>

#include <stdint.h>

// Traces one failed system call. `error` is GetLastError() taken right after the call (for
// OpenGL, the value of glGetError).
void TraceSysFailure(const char* call, const char* file, int line, unsigned long error);

// Failed system calls traced since the start (tests read it).
long SysFailureCount();

// The call's text and the last failure traced; empty before the first failure.
const char* LastSysFailure();

template <class T>
inline T CheckSysResult(T result, bool failed, const char* call, const char* file, int line) {
  if (failed) TraceSysFailure(call, file, line, GetLastError());
  return result;
}

// KX_CHECK: the call failed when its result is zero, FALSE or a null handle or pointer.
#define KX_CHECK(call)                                                                   \
  ([&]() {                                                                               \
    auto kxResult_ = (call);                                                             \
    return CheckSysResult(kxResult_, !kxResult_, #call, __FILE__, __LINE__);             \
  }())

// KX_CHECK_NOT(call, bad): the call failed when its result equals `bad`
// (INVALID_HANDLE_VALUE, HGDI_ERROR, GDI_ERROR, CLR_INVALID, HFILE_ERROR, -1 ...).
#define KX_CHECK_NOT(call, bad)                                                          \
  ([&]() {                                                                               \
    auto kxResult_ = (call);                                                             \
    return CheckSysResult(kxResult_, kxResult_ == (bad), #call, __FILE__, __LINE__);     \
  }())

// KX_CHECK_GL(call): an OpenGL call (usually void) followed by glGetError; a non-zero error
// is traced with the call. Needs <GL/gl.h> included before it is used.
#define KX_CHECK_GL(call)                                                                \
  do {                                                                                   \
    call;                                                                                \
    unsigned kxGlError_ = glGetError();                                                  \
    if (kxGlError_ != 0) TraceSysFailure(#call, __FILE__, __LINE__, kxGlError_);         \
  } while (0)
