// The program's start to idle: the time from the creation of the process until the main loop
// waits for its first message, for an ordinary start with the seed texture library and no
// display timing run. Each run is a process of its own (this program started again as a
// child), which measures itself against its creation time and closes at once.
#include "benchmarks/bench_harness.h"
#include "core/core.h"
#include "shell/shell.h"

#include <stdio.h>
#include <stdlib.h>
#include <string>

static const char* ResultFile = nullptr;

static double SecondsSinceCreation() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER a, b;
  a.LowPart = created.dwLowDateTime;
  a.HighPart = created.dwHighDateTime;
  b.LowPart = now.dwLowDateTime;
  b.HighPart = now.dwHighDateTime;
  return (double)(b.QuadPart - a.QuadPart) / 1e7;
}

static void AtFirstWait() {
  double seconds = SecondsSinceCreation();
  FILE* f = fopen(ResultFile, "w");
  if (f) {
    fprintf(f, "%.6f\n", seconds);
    fclose(f);
  }
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

static int RunChild(const char* ini, const char* result) {
  SetCurrentDirectoryA(KX_PROGRAM_DIR);  // the string file lies beside the program
  StartIniFile = ini;
  ResultFile = result;
  FirstIdleHook = AtFirstWait;
  char line[] = "";
  return RunProgram(GetModuleHandleA(nullptr), line, SW_SHOW);
}

static std::string TempFile(const char* name) {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  return std::string(folder) + name;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(argv[2], argv[3]);
  std::string ini = TempFile("kxstart_bench.ini"), result = TempFile("kxstart_bench.txt");
  std::string textures = std::string(KX_PROGRAM_DIR) + "\\Texture";
  for (char& c : textures)
    if (c == '/') c = '\\';
  FILE* f = fopen(ini.c_str(), "w");
  if (!f) return 1;
  fprintf(f, "[Window]\nDisableCalibration=yes\n[textures]\nTexturePath=%s\n", textures.c_str());
  fclose(f);
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::vector<double> times;
  const int kRuns = 7;  // the first run warms the caches; all are recorded
  for (int i = 0; i < kRuns; ++i) {
    DeleteFileA(result.c_str());
    std::string command = std::string("\"") + exe + "\" --child \"" + ini + "\" \"" + result + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
      return 1;
    WaitForSingleObject(pi.hProcess, 60000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    FILE* r = fopen(result.c_str(), "r");
    double seconds = 0;
    if (!r || fscanf(r, "%lf", &seconds) != 1) {
      printf("run %d gave no time\n", i);
      if (r) fclose(r);
      return 1;
    }
    fclose(r);
    times.push_back(seconds);
  }
  bench::Record("process start to the loop's first wait", 1, "starts", times);
  DeleteFileA(ini.c_str());
  DeleteFileA(result.c_str());
  return 0;
}
