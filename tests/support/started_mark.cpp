// Tells the test launcher (cmake/wine-run.sh) that the test program got as far as its own code:
// the launcher starts a failed test program once more only when it ended before this point.
#include <windows.h>

namespace {

struct StartedMark {
  StartedMark() {
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("KX_STARTED_MARK", path, sizeof path);
    if (n == 0 || n >= sizeof path) return;
    SetEnvironmentVariableA("KX_STARTED_MARK", nullptr);  // not for the programs a test starts
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

StartedMark startedMark;

}  // namespace
