// WinMain: the program's start-up and shutdown. Chooses the root folder and the ini file, fixes
// the allocator's checking mode and the probes and the triangulation engine, starts tracing,
// opens the texture library (start-up ends without one), registers the model's tools on the
// panels, and ends tracing on the way out.
#include "core/core.h"
#include "model/model.h"
#include "geometry/geometry.h"
#include "modelfile/modelfile.h"
#include "shell/shell.h"
#include "colour/colour.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "render/render.h"
#include "textures/textures.h"

#include <stdio.h>
#include <string.h>

static const int kStartCaption = 9000;
static const int kStartText = 9002;

// The root folder (ending with a backslash) and the ini file. UseCurrentFolder is read
// straight from the ini file beside the program, before any option is read: with "yes" and
// no words on the command line the current folder is the root. The ini file is the one in the
// root folder, else one found along the search path, else the options' own default.
static void ChooseRootAndIniFile(const char* commandLine, char* root, size_t size) {
  const char* module = GetProgramFolder();
  char besideProgram[MAX_PATH + 16];
  snprintf(besideProgram, sizeof besideProgram, "%s%s", module, kIniFileName);
  char use[80];
  GetPrivateProfileStringA("Config", "UseCurrentFolder", "no", use, sizeof use, besideProgram);
  bool words = commandLine && commandLine[strspn(commandLine, " ")] != 0;
  lstrcpynA(root, module, (int)size);
  char current[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof current, current);
  if (lstrcmpiA(use, "yes") == 0 && !words && n > 0 && n < sizeof current)
    lstrcpynA(root, current, (int)size - 1);
  size_t len = strlen(root);
  if (len == 0 || root[len - 1] != '\\') lstrcatA(root, "\\");

  char ini[2 * MAX_PATH];
  snprintf(ini, sizeof ini, "%s%s", root, kIniFileName);
  if (GetFileAttributesA(ini) == INVALID_FILE_ATTRIBUTES) {
    char* name;
    DWORD found = SearchPathA(nullptr, kIniFileName, nullptr, sizeof ini, ini, &name);
    if (found == 0 || found >= sizeof ini) ini[0] = 0;
  }
  SetDefaultIniFile(ini);
}

// The texture library named by the textures options: the folder (or library file) of
// TexturePath, the program's folder when it is empty. No access code is configured, so the
// privileged mode stays off.
static int OpenTextureLibrary(HINSTANCE instance) {
  const char* raw = TexturePath.GetRawPath();
  char* path = raw && raw[0] ? ResolvePath(raw) : nullptr;
  const char* import = DefaultImport.GetPath();
  int count = InitTextureLibrary(instance, path, import && import[0] ? import : nullptr,
                                 SaveTextures.Get() ? 1 : 0, 0);
  Free(path);
  if (count > 0) SetOldTextureNames(NewStyleNames.Get() ? 0 : 1);
  return count;
}

static void StartTracing(HINSTANCE instance, const char* root) {
  InitTrace(instance, root);
  int on = !DisableTrace.Get();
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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  AppInstance = instance;
  InstallMathError();
  char root[MAX_PATH + 1];
  ChooseRootAndIniFile(commandLine, root, sizeof root);
  InitSaveVersion();

  SetDebugAlloc(MemChecking.Get());
  SetFreeChecking(FreeChecking.Get());
  SetPtrProbing(ModelChecking.Get());
  SetGluTriangulation(GluTriangulation.Get());
  ApplyUndoLevels();
  ResetModelGlobals();
  StartTracing(instance, root);
  if (!OpenTextureLibrary(instance)) {
    ExitTrace();
    return 0;
  }
  InitViewSettings();
  InitSunVector();
  InitMainPalette();
  InitRenderSetup();
  InitAnimSetup();
  ResetLayers();
  // the labels of the structure listing come from the menu ini file
  LoadStructureStrings(MenuDict.GetPath());
  StartPanelConfiguration();
  RegisterModelTools();
  LoadCurrentConfig(0, 0);
  StartingUp = 0;

  MessageByIdf(0x80, kStartCaption, kStartText, 'ss', GetVersionText(), GetVersionSuffix());

  ExitTrace();
  return 0;
}
