// Shared helpers of the tests of the panels on screen: a configuration written as Kormanex.cfg
// into a scratch folder that is also the current folder and the folder of the layout files,
// and button pictures of one fixed size for tests of small made-up configurations.
#pragma once

#include "core/core.h"
#include "core/options.h"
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

}  // namespace panel_test
