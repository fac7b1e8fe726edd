// WinMain: the program's start-up and shutdown. Finds the ini file beside the program, fixes
// the allocator's checking mode and the probes, starts tracing, and ends tracing on the way out.
#include "core/core.h"
#include "shell/shell.h"

#include <string.h>

static const int kStartCaption = 9000;
static const int kStartText = 9001;

// The program folder, ending with a backslash.
static void GetProgramFolder(char* folder, size_t size) {
  DWORD n = GetModuleFileNameA(nullptr, folder, (DWORD)size);
  if (n == 0 || n >= size) {
    lstrcpynA(folder, ".\\", (int)size);
    return;
  }
  char* slash = strrchr(folder, '\\');
  if (slash) slash[1] = 0;
}

static void StartTracing(HINSTANCE instance, const char* root) {
  InitTrace(instance, root);
  int on = !ReadSettingWord("trace", "DisableTrace", "yes", 1);
  SetFileTrace(on);
  SetWindowTrace(on);
  SetTraceWindowRect(500, 0, 524, 450);
  SetTraceFont((HFONT)GetStockObject(ANSI_FIXED_FONT));
  SetTraceLineLimit(0);
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, sizeof module);
  TraceToWindowMasked(0x1000, "RootDir='%s'", root);
  TraceToWindowMasked(0x1000, "ModulePath='%s'", module);
  TraceToWindowMasked(0x1000, "IniFile='%s'", GetIniFileName());
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  AppInstance = instance;
  InstallMathError();
  char root[MAX_PATH];
  GetProgramFolder(root, sizeof root);
  char ini[MAX_PATH + 16];
  lstrcpynA(ini, root, MAX_PATH);
  lstrcatA(ini, "Kormanex.ini");
  SetIniFileName(ini);

  SetDebugAlloc(ReadSettingWord("test", "MemChecking", "on", 0));
  SetFreeChecking(ReadSettingWord("test", "FreeChecking", "on", 0));
  SetPtrProbing(ReadSettingWord("test", "ModelChecking", "on", 0));
  StartTracing(instance, root);

  MessageByIdf(0x80, kStartCaption, kStartText, 'ss', GetVersionText(), GetVersionSuffix());

  ExitTrace();
  return 0;
}
