// The trace side of the system-call checking helper: one line per failed call with its text,
// file, line and error code, a count of failures and the text of the last one.
#include "core/sys_check.h"

#include "core/core.h"

#include <stdio.h>
#include <string.h>

static long FailureCount;
static char LastFailure[512];

void TraceSysFailure(const char* call, const char* file, int line, unsigned long error) {
  ++FailureCount;
  const char* base = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  snprintf(LastFailure, sizeof LastFailure, "%s (%s:%d) error %lu", call, base, line, error);
  TracePrintf("System call failed: %s\n", LastFailure);
}

long SysFailureCount() { return FailureCount; }

const char* LastSysFailure() { return LastFailure; }
