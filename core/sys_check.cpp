// The trace side of the system-call checking helper: one line per failed call with its text,
// file, line and error code, a count of failures and the text of the last one.
#include "core/sys_check.h"

#include "core/core.h"

#include <stdio.h>
#include <string.h>

static long FailureCount;
static char LastFailure[512];

// The text is made in a buffer of this call: a failure traced while this one's line goes to the
// trace window (whose messages may reach window procedures that fail a call) has its own. The
// system's last error code is left as the failed call set it.
void TraceSysFailure(const char* call, const char* file, int line, unsigned long error) {
  DWORD lastError = GetLastError();
  ++FailureCount;
  const char* base = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  char text[sizeof LastFailure];
  snprintf(text, sizeof text, "%s (%s:%d) error %lu", call, base, line, error);
  memcpy(LastFailure, text, strlen(text) + 1);
  TracePrintf("System call failed: %s\n", text);
  SetLastError(lastError);
}

long SysFailureCount() { return FailureCount; }

const char* LastSysFailure() { return LastFailure; }
