// The demo environment: before a demo records or plays, the user's ini file, object library,
// texture library and model make way for the demo's own (Demo\ beside the program), and the
// demo file's layout and model sections are written or read; afterwards the user's state comes
// back. Also the fitting of the frame to a played demo's window and the offset of its mouse.
#include "demo/demo.h"
#include "demo/lower_hooks.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "display/view_transform.h"
#include "interaction/tool_group_service.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "panels/panels.h"
#include "render/render.h"
#include "shell/model_file_service.h"
#include "shell/panel_host_service.h"
#include "shell/view_service.h"
#include "textures/textures.h"
#include "tools/plane_tools.h"
#include "tools/tool_panels.h"

namespace {
bool DemoPrepared = false;

void DemoHomeView() {
  if (DemoShell.homeView) DemoShell.homeView();
}  // true only while the sections are written or read

// What PrepareDemo replaced, given back by UndoDemo.
struct SavedUserState {
  char* iniPath;
  char* libraryName;
  char* texturePath;
  int saveParts;
  int oldTextureNames;
  int textureAccess;
  bool saved;
} Saved;

std::string HomeFile(const char* name) { return std::string(GetDemoWorkFolder()) + name; }

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void FreeSaved() {
  Free(Saved.iniPath);
  Free(Saved.libraryName);
  Free(Saved.texturePath);
  Saved.iniPath = Saved.libraryName = Saved.texturePath = nullptr;
  Saved.saved = false;
}

// Modified options go to the ini file they were read from, then every option is read again from
// the ini file in force.
bool WriteOption(Option* option) {
  option->Write();
  return true;
}
bool ForgetOption(Option* option) {
  option->loaded = 0;
  option->found = 0;
  return true;
}
void SwitchIniFile(const char* path) {
  ForEachOption(WriteOption, 1);
  SetIniFile(path);
  ForEachOption(ForgetOption, 1);
}

void Report(int textId) { MessageById(kMsgWarning, kMsgDemoCaption, textId); }

// The settings that come from the ini file, taken again after it changed; entering a demo also
// starts its render settings from the demo's ini file (leaving it, the user's come back with
// the layout state).
void ReinitFromIni(bool entering) {
  SetDefaultModelName();
  if (entering) InitRenderSetup();
  ReadModelOptions();
  if (!MainFrameWindow) return;  // no panels or tools to set without the program's windows
  LoadUnitOptions();
  InitViewFromOptions();
  RefreshPlaneMethod();
  InitDefaultTool();
  RefreshCommandStates();
  ResetRadioGroups();
}

bool OpenDemoObjectLibrary() {
  std::string lib = HomeFile("Lib\\Demo.lib"), pristine = HomeFile("Demo\\Demo.lib");
  SetCurLibraryName(lib.c_str());
  if (!Exists(pristine)) {
    Report(kMsgDemoNoObjectLib);
    return false;
  }
  CreateDirectoryA(HomeFile("Lib").c_str(), nullptr);
  DeleteFileA(HomeFile("Lib\\Demo.new").c_str());
  DeleteFileA(HomeFile("Lib\\Demo.old").c_str());
  if (!CopyFileA(pristine.c_str(), lib.c_str(), FALSE) || !OpenLibrary(lib.c_str())) {
    Report(kMsgDemoObjectLibOpen);
    return false;
  }
  return true;
}

// The demo texture library is opened where it lies, in Demo\: it is never copied into the
// user's texture folder, where a library of the same name would be overwritten and deleted.
bool OpenDemoTextureLibrary() {
  Saved.saveParts = SetSaveParts(-1);
  Saved.oldTextureNames = SetOldTextureNames(-1);
  Saved.textureAccess = GetTextureAccessMode();
  std::string tlb = HomeFile("Demo\\Demo.tlb");
  if (!Exists(tlb)) {
    Report(kMsgDemoNoTextureLib);
    return false;
  }
  if (InitTextureLibrary(GetModuleHandleA(nullptr), tlb.c_str(), nullptr, -1,
                         Saved.textureAccess) <= 0) {
    Report(kMsgDemoTextureLibOpen);
    return false;
  }
  return true;
}

// A section: a uint32 with the file offset of its end, then its bytes.
uint32_t BeginSection(HANDLE file) {
  uint32_t at = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
  uint32_t zero = 0;
  DWORD put = 0;
  if (!WriteFile(file, &zero, 4, &put, nullptr) || put != 4) DemoOut.writeError = true;
  return at;
}
void EndSection(HANDLE file, uint32_t at) {
  uint32_t end = SetFilePointer(file, 0, nullptr, FILE_END);
  SetFilePointer(file, (LONG)at, nullptr, FILE_BEGIN);
  DWORD put = 0;
  if (!WriteFile(file, &end, 4, &put, nullptr) || put != 4) DemoOut.writeError = true;
  SetFilePointer(file, 0, nullptr, FILE_END);
}
// The model-file layer gets a handle of its own on the demo file (the same file position), so
// that what it keeps of a handle (bytes gathered for writing, a read-ahead) is let go when it
// closes that handle, never carried over to a later file that the system gives the same value.
int32_t ModelHandle(HANDLE file) {
  HANDLE own = nullptr;
  if (!KX_CHECK(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &own, 0, FALSE,
                                DUPLICATE_SAME_ACCESS)))
    return -1;
  return (int32_t)HandleToLong(own);
}

SavedViewTransform KeptView;  // a recording with the model keeps its view

bool WriteSections() {
  HANDLE file = DemoOut.handle;
  if (DemoWithModel && MainFrameWindow) {
    // the user's layout state (read back from the layout file just written) and view go along
    LoadCurrentConfig(0, 0);
    RestoreViewTransform(&KeptView);
  }
  uint32_t at = BeginSection(file);
  if (MainFrameWindow) {
    int32_t own = ModelHandle(file);
    if (own == -1 || !WriteLayout(own)) DemoOut.writeError = true;
    CloseModelFileHandle(own);  // what the layout writer keeps back goes out now
  }
  EndSection(file, at);
  if (DemoWithModel) {
    at = BeginSection(file);
    int32_t own = ModelHandle(file);
    if (own == -1 || !SaveModel(own, kPartModel | kPartTerrain | kPartTexture))
      DemoOut.writeError = true;
    CloseModelFileHandle(own);
    EndSection(file, at);
  } else if (MainFrameWindow)
    DemoHomeView();
  return !DemoOut.writeError;
}

// The end offset of the section at the input's position; false when it cannot be right.
bool SectionEnd(uint32_t* end) {
  HANDLE file = DemoIn.handle;
  uint32_t at = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
  DWORD got = 0;
  return ReadFile(file, end, 4, &got, nullptr) && got == 4 && *end >= at + 4 &&
         *end <= GetFileSize(file, nullptr);
}

// Karaoke: the sections go into the new file as they are.
bool CopySections() {
  HANDLE in = DemoIn.handle;
  uint32_t start = SetFilePointer(in, 0, nullptr, FILE_CURRENT);
  std::vector<uint8_t> piece(DemoIn.bufferSize);
  for (int s = 0; s < (DemoHeader.hasModel == 1 ? 2 : 1); ++s) {
    uint32_t at = SetFilePointer(in, 0, nullptr, FILE_CURRENT), end;
    if (!SectionEnd(&end)) return false;
    uint32_t outAt = SetFilePointer(DemoOut.handle, 0, nullptr, FILE_CURRENT);
    uint32_t newEnd = outAt + (end - at);
    DWORD n = 0;
    if (!WriteFile(DemoOut.handle, &newEnd, 4, &n, nullptr) || n != 4) return false;
    for (uint32_t left = end - at - 4; left > 0;) {
      DWORD chunk = left < piece.size() ? left : (DWORD)piece.size();
      if (!ReadFile(in, piece.data(), chunk, &n, nullptr) || n != chunk ||
          !WriteFile(DemoOut.handle, piece.data(), chunk, &n, nullptr) || n != chunk)
        return false;
      left -= chunk;
    }
  }
  SetFilePointer(in, (LONG)start, nullptr, FILE_BEGIN);
  return true;
}

// The frame sized to give the recorded client area (an old file's client rectangle, unknown,
// is placed in the fitted frame).
void FitFrameToPlayedDemo() {
  RECT frame, client = {DemoHeader.clientRect.left, DemoHeader.clientRect.top,
                        DemoHeader.clientRect.right, DemoHeader.clientRect.bottom};
  if (IsRectEmpty(&client)) {  // the recorded frame's size stands in for the unknown client
    RECT inner = {0, 0, 0, 0};
    AdjustWindowRectEx(&inner, WS_OVERLAPPEDWINDOW, TRUE, 0);
    client = {0, 0,
              DemoHeader.frameRect.right - DemoHeader.frameRect.left - (inner.right - inner.left),
              DemoHeader.frameRect.bottom - DemoHeader.frameRect.top - (inner.bottom - inner.top)};
  }
  GetFrameRect(&frame);
  int state = GetFrameShowState();
  FitFrameToDemo(&frame, &client, &state);
  SetFrameShowState(state);
  SetWindowPos(MainFrameWindow, nullptr, frame.left, frame.top, frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  DemoHeader.clientRect = {(int32_t)client.left, (int32_t)client.top, (int32_t)client.right,
                           (int32_t)client.bottom};
}

bool ReadSections() {
  if (DemoKaraoke && DemoOut.handle && !CopySections()) return false;
  HANDLE file = DemoIn.handle;
  uint32_t end;
  if (!SectionEnd(&end)) return false;
  if (MainFrameWindow && end > SetFilePointer(file, 0, nullptr, FILE_CURRENT)) {
    int32_t own = ModelHandle(file);
    ReloadLayoutFromFile(own);
    CloseModelFileHandle(own);
    FitFrameToPlayedDemo();
  }
  SetFilePointer(file, (LONG)end, nullptr, FILE_BEGIN);  // whatever the reader took
  bool loaded = false;
  if (DemoHeader.hasModel == 1) {
    if (!SectionEnd(&end)) return false;
    int32_t own = ModelHandle(file);
    loaded = own != -1 && LoadModel(own) == 1;
    CloseModelFileHandle(own);
    SetFilePointer(file, (LONG)end, nullptr, FILE_BEGIN);
  }
  if (MainFrameWindow) {
    if (loaded)
      DrawFullPicture();
    else
      DemoHomeView();
  }
  return true;
}
}  // namespace

int IsDemoPrepared() { return DemoPrepared ? 1 : 0; }
// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetDemoRenderHooks(), true);

int PrepareDemo(int recording) {
  bool keepModel = recording && DemoWithModel && !DemoKaraoke;
  if (!keepModel && !AskSaveChanges(kAskClearing)) return 0;
  FreeSaved();
  const char* ini = GetIniFileName();
  const char* library = GetCurLibraryName();
  int length = 0;
  const char* texture = GetTextureLibraryPath(&length);
  Saved.iniPath = ini ? StrDup(ini) : nullptr;
  Saved.libraryName = library ? StrDup(library) : nullptr;
  Saved.texturePath = texture ? StrDup(texture) : nullptr;
  if ((ini && !Saved.iniPath) || (library && !Saved.libraryName) ||
      (texture && !Saved.texturePath)) {
    FreeSaved();
    Report(kMsgDemoNoMemory);
    return 0;
  }
  Saved.saved = true;
  int pending = DemoShell.startArgCount ? DemoShell.startArgCount() : 0;
  if (MainFrameWindow && (pending < 2 || keepModel)) SaveLayout();

  // the user's choice holds in the demo unless the demo's ini file sets it
  KeepDemoResult.Get();
  std::string demoIni = HomeFile("Demo.ini");
  CopyFileA(HomeFile("Demo\\Demo.ini").c_str(), demoIni.c_str(), FALSE);
  SwitchIniFile(demoIni.c_str());

  LinkNewElems(0);
  ResetCurLibElem();
  CloseLibraries();
  SetCurLibraryName(nullptr);
  if (keepModel)
    SaveViewTransform(&KeptView);
  else
    NewModel();
  ReinitFromIni(true);

  bool objectsOk = OpenDemoObjectLibrary();
  bool texturesOk = OpenDemoTextureLibrary();
  TraceMasked(kDemoTrace, "PrepareDemo: objlib_ok=%d  textlib_ok:%d\n", objectsOk, texturesOk);
  if (!objectsOk || !texturesOk) return 0;

  DemoPrepared = true;
  RefreshFixedColors(kRefreshRubbers);
  bool ok = recording ? WriteSections() : ReadSections();
  DemoPrepared = false;
  if (!ok)
    MessageByIdf(kMsgWarning, kMsgDemoCaption, recording ? kMsgDemoWrite : kMsgDemoDamaged, 's',
                 DemoFilePath);
  return ok ? 1 : 0;
}

void UndoDemo() {
  TraceMasked(kDemoTrace, "--- UndoDemo:\n");
  bool keep = KeepDemoResult.Get();
  std::string kept = HomeFile("Models\\_Demo_.kxm");
  if (keep) {
    TraceMasked(kDemoTrace, "    Saving the model...\n");
    CreateDirectoryA(HomeFile("Models").c_str(), nullptr);
    DeleteFileA(kept.c_str());
    if (SaveModelToPath(kept.c_str(), kPartModel | kPartTerrain | kPartTexture))
      TraceMasked(kDemoTrace, "    Model has been saved\n");
  }
  NewModel();
  TraceMasked(kDemoTrace, "    Model has been cleared\n");
  if (Saved.saved) {
    std::string demoIni = HomeFile("Demo.ini");
    TraceMasked(kDemoTrace, "     Ini: <- %s\n", demoIni.c_str());
    SwitchIniFile(Saved.iniPath ? Saved.iniPath : "");
    DeleteFileA(demoIni.c_str());
    TraceMasked(kDemoTrace, "          -> %s\n", Saved.iniPath ? Saved.iniPath : "");
    RefreshFixedColors(kRefreshRubbers);
  }
  if (!keep) {
    CloseLibraries();
    DeleteFileA(HomeFile("Lib\\Demo.new").c_str());
    DeleteFileA(HomeFile("Lib\\Demo.old").c_str());
    DeleteFileA(HomeFile("Lib\\Demo.lib").c_str());
    if (Exists(HomeFile("Demo\\Demo.lib")))
      CopyFileA(HomeFile("Demo\\Demo.lib").c_str(), HomeFile("Lib\\Demo.lib").c_str(), FALSE);
    SetCurLibraryName(nullptr);
    if (Saved.libraryName) {
      SetCurLibraryName(Saved.libraryName);
      OpenLibrary(Saved.libraryName);
      TraceMasked(kDemoTrace, "          <- %s\n", Saved.libraryName);
    }
  }
  if (Saved.saved && Saved.texturePath) {
    SetSaveParts(Saved.saveParts);
    InitTextureLibrary(GetModuleHandleA(nullptr), Saved.texturePath, nullptr, -1,
                       Saved.textureAccess);
    SetOldTextureNames(Saved.oldTextureNames);
    TraceMasked(kDemoTrace, "     Text -> %s\n", Saved.texturePath);
  }
  if (MainFrameWindow) ReloadLayout(0);
  ReinitFromIni(false);
  if (keep) {
    int32_t file = Exists(kept) ? OpenModelFileHandle(kept.c_str()) : -1;
    if (file != -1 && file != (int32_t)HFILE_ERROR) {
      TraceMasked(kDemoTrace, "    Loading the model...\n");
      CloseLibraries();
      LoadModel(file);
      SetModelFile(-1);
      CloseModelFileHandle(file);
      DeleteFileA(kept.c_str());
      SetDefaultModelName();
      TraceMasked(kDemoTrace, "    Model has been loaded\n");
    } else {
      TraceMasked(kDemoTrace, "    Model not loaded, but options are reconstructed\n");
      LoadCurrentConfig(0, 0);
    }
  } else if (MainFrameWindow)
    LoadCurrentConfig(0, 0);
  FreeSaved();
  if (MainFrameWindow) DrawFullPicture();
}

// ---- the frame of a played demo -----------------------------------------------------------------

void FitFrameToDemo(RECT* frame, RECT* client, int* frameState) {
  int cw = client->right - client->left, ch = client->bottom - client->top;
  RECT r = {0, 0, cw, ch};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, TRUE, 0);
  int w = r.right - r.left, h = r.bottom - r.top, b = -r.left;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  RECT f;
  if (w > sw)
    f.left = -b, f.right = -b + w;
  else
    f.left = 0, f.right = w;
  if (h > sh)
    f.bottom = sh + b, f.top = f.bottom - h;
  else
    f.top = f.left, f.bottom = f.top + h;
  if (w != frame->right - frame->left || h != frame->bottom - frame->top) *frameState = 0;
  *frame = f;
  // a client area at the screen's corner cannot have been recorded (the frame's caption and
  // border lie above and left of it): an old file's, which has none, given by its size alone
  if (client->left == 0 && client->top == 0) {
    client->left = f.left + b;
    client->top = f.bottom - b - ch;
    client->right = client->left + cw;
    client->bottom = client->top + ch;
  }
}

static void TraceRect(const char* name, const RECT& r) {
  TraceMasked(kDemoTrace, " (%3d,%3d,%3d,%3d) <- %s\n", (int)r.left, (int)r.top, (int)r.right,
              (int)r.bottom, name);
}

POINT DemoPlaybackOffset;
RECT DemoCaptureRect;

void ComputePlaybackOffset() {
  const DemoRect& f = DemoHeader.frameRect, &w = DemoHeader.windowRect, &c = DemoHeader.clientRect;
  TraceRect("DemoFrameRect", {f.left, f.top, f.right, f.bottom});
  TraceRect("DemoWindowRect", {w.left, w.top, w.right, w.bottom});
  TraceRect("DemoClientRect", {c.left, c.top, c.right, c.bottom});
  RECT frame = {}, window = {}, client = {};
  if (MainFrameWindow) {
    GetFrameRect(&frame);
    GetWindowRect(MainFrameWindow, &window);
    GetClientRect(MainFrameWindow, &client);
    MapWindowPoints(MainFrameWindow, nullptr, (POINT*)&client, 2);
  }
  TraceRect("PlaybackFrameRect", frame);
  TraceRect("PlaybackWindowRect", window);
  TraceRect("PlaybackClientRect", client);
  DemoPlaybackOffset = {client.left - c.left, client.top - c.top};
  DemoCaptureRect = frame;
  if (DemoCaptureRect.left < 0) DemoCaptureRect.left = 0;
  if (DemoCaptureRect.top < 0) DemoCaptureRect.top = 0;
  LONG sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (DemoCaptureRect.right > sw) DemoCaptureRect.right = sw;
  if (DemoCaptureRect.bottom > sh) DemoCaptureRect.bottom = sh;
}
