/* Holds wine's desktop open (hidden window) so explorer.exe /desktop is not restarted by each
   GUI test with that test's stdout/stderr. Writes keeper.ready when up; exits after LINGER s
   (argument, default 30) without other non-system processes. */
#include <windows.h>
#include <tlhelp32.h>
#include <stdlib.h>
static int others(void) {
  static const char* sys[] = {"services.exe", "winedevice.exe", "plugplay.exe", "svchost.exe",
                              "rpcss.exe", "explorer.exe", "conhost.exe", 0};
  int n = 0; DWORD me = GetCurrentProcessId();
  HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 pe; pe.dwSize = sizeof pe;
  for (BOOL ok = Process32First(s, &pe); ok; ok = Process32Next(s, &pe)) {
    int skip = pe.th32ProcessID == me;
    for (int i = 0; sys[i] && !skip; ++i) if (!_stricmp(pe.szExeFile, sys[i])) skip = 1;
    n += !skip;
  }
  CloseHandle(s);
  return n;
}
int WINAPI WinMain(HINSTANCE h, HINSTANCE prev, LPSTR cmd, int show) {
  int linger = atoi(cmd) > 0 ? atoi(cmd) : 30, idle = 0;
  MSG m;
  (void)prev; (void)show;
  CreateWindowExA(0, "STATIC", "keeper", WS_POPUP, 0, 0, 1, 1, 0, 0, h, 0);  /* starts the desktop */
  CloseHandle(CreateFileA("keeper.ready", GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0));
  SetTimer(0, 0, 1000, 0);
  while (GetMessageA(&m, 0, 0, 0) > 0) {
    if (m.message == WM_TIMER && (idle = others() ? 0 : idle + 1) >= linger) break;
    DispatchMessageA(&m);
  }
  return 0;
}
