// A program start on a texture folder of the run, and the colour bar's current-shade cell
// clicked while a user's hand works the dialogs it opens.
#pragma once

#include "tests/e2e/e2e_driver.h"

#include "panels/colour_bar.h"
#include "panels/panel_layout.h"

#include <string>

namespace e2e {

// The ini file kept between the starts of a run, its texture path pointed at the folder of the
// run's textures (a name below the run's folder) and its render folder at one with the ray
// tracer.
inline std::string IniOn(const std::string& textures) {
  const std::string folder = FolderOfRun();
  std::string ini = folder + "Kormanex.ini";
  if (GetFileAttributesA(ini.c_str()) == INVALID_FILE_ATTRIBUTES) {
    WriteProgramIni(folder, "[Config]\r\nModelPath=" + folder + "\r\n");
  } else {
    SetCurrentDirectoryA(KX_PROGRAM_DIR);
    SetLayoutFolder(folder.c_str());
  }
  WritePrivateProfileStringA("textures", "TexturePath", (folder + textures).c_str(), ini.c_str());
  // the previews of the texture dialogs are rendered by the ray tracer of the run's render folder
  WritePrivateProfileStringA("Config", "RenderingPath", RenderFolderWithPrograms("render\\").c_str(),
                             ini.c_str());
  return ini;
}

// The colour bar turned to the surface colours and its current-shade cell clicked while hand
// works the dialogs on its own thread (waited for at most waitMs). The report says whether the
// cell was shown; without it the frame is closed and the answer is false.
inline bool ClickShadeCellWith(LPTHREAD_START_ROUTINE hand, DWORD waitMs) {
  BringFrameForward();
  HWND panel = nullptr;
  POINT at = {0, 0};
  if (FindButton(kItemSurfaceToggle, &panel, &at)) RealClick(panel, at);
  SettleInput(300);
  bool shown = FindButton(kItemShadeNow, &panel, &at);
  ChildReport(std::string("colour cell shown ") + (shown ? "1" : "0"));
  if (!shown) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return false;
  }
  HANDLE thread = CreateThread(nullptr, 0, hand, nullptr, 0, nullptr);
  RealClick(panel, at);
  SettleInput(300);
  WaitForSingleObject(thread, waitMs);
  CloseHandle(thread);
  SettleInput();
  return true;
}

}  // namespace e2e
