// Shared helpers of the tests of the panels on screen: a configuration written as Kormanex.cfg
// into a scratch folder that is also the current folder and the folder of the layout files,
// and button pictures of one fixed size for tests of small made-up configurations.
#pragma once

#include "core/core.h"
#include "core/options.h"
#include "display/redraw_service.h"
#include "panels/panel_layout.h"
#include "shell/startup.h"
#include "tests/panels/panel_config_test.h"

#include <string>

namespace panel_test {

// Every library picture is 24 by 22 pixels here (instead of the picture of each look); the
// configuration's own items have no files.
inline int FixedPictureSize(PanelItem* item, int32_t libraryId, int* width, int* height) {
  (void)libraryId;
  if (item->id >= kFirstConfigItem) return 0;
  *width = 24;
  *height = 22;
  return 1;
}

// A scratch folder holding the configuration; current folder and layout folder while it lives.
class PanelScratch {
 public:
  explicit PanelScratch(const std::string& source) {
    GetCurrentDirectoryA(sizeof previous, previous);
    std::string bytes = Compile(source);
    WriteWholeFile(folder.File("Kormanex.cfg"), bytes);
    SetCurrentDirectoryA(folder.path.c_str());
    SetLayoutFolder(folder.path.c_str());
  }
  ~PanelScratch() {
    InitPanelSystem();
    SetLayoutFolder(nullptr);
    SetCurrentDirectoryA(previous);
  }
  std::string File(const char* name) const { return folder.File(name); }
  bool Exists(const char* name) const {
    return GetFileAttributesA(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  ScratchFolder folder;
  char previous[MAX_PATH] = "";
};

inline PanelWindow* PanelNamed(const char* name) {
  for (PanelSet* s = Config.sets; s; s = s->next)
    for (int i = 0; i < s->panelCount; ++i)
      if (strcmp(s->panels[i].name, name) == 0) return &s->panels[i];
  return nullptr;
}

inline PanelWindow* FrameNamed(const char* name) {
  for (PanelSet* s = Config.sets; s; s = s->next)
    for (int i = 0; i < s->frameCount; ++i)
      if (strcmp(s->frames[i].name, name) == 0) return &s->frames[i];
  return nullptr;
}

// A frame window with a view window inside it, standing in for the program's main windows
// while a test makes, shows and tears down the panels of a configuration.
struct TestFrame {
  HWND frame = nullptr, view = nullptr;

  // Registers the frame's class, makes the frame (width x height, with the menu bar if one is
  // given; not yet shown) and an 800 x 600 view in it, and makes them the program's windows.
  void Open(const char* className, int width, int height, HMENU menu = nullptr) {
    ButtonPictureSizeHook = FixedPictureSize;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, className, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                            width, height, nullptr, menu, wc.hInstance, nullptr);
    view = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, frame,
                           nullptr, wc.hInstance, nullptr);
    MainFrameWindow = frame;
    ViewWindow = view;
  }

  // Makes the configuration's panels as the program starts them; between() runs after the
  // panels are made and before their items are prepared.
  static void StartPanels(void (*between)() = nullptr) {
    SetAppState(kAppStarting);
    CreatePanels();
    if (between) between();
    PreparePanelItems();
    ShowPanels();
    SetAppState(kAppRunning);
  }

  // Frees the panels and the windows and puts the program's state back.
  void Close() {
    InitPanelSystem();
    DestroyWindow(frame);
    frame = view = nullptr;
    MainFrameWindow = nullptr;
    ViewWindow = nullptr;
    ButtonPictureSizeHook = ButtonPictureSize;
    SetAppState(kAppStarting);
  }
};

}  // namespace panel_test
