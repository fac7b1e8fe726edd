// The environment of a model file: the view, display, mode and building-defaults blocks, the
// render, animation and sun settings, the palette and preference blocks, units, colour tables
// and lights, written in one order and read back by the file's environment version, partly
// when a model is merged into the current one.
#include <windows.h>

#include <string.h>

#include "colour/colour.h"
#include "interaction/tool_settings_service.h"
#include "model/model.h"
#include "modelfile/env_internal.h"
#include "panels/file_state_service.h"
#include "panels/panel_binding_service.h"
#include "tools/model_lists_service.h"
#include "shell/view_service.h"

int32_t RestoringFlag = 0;
int32_t EnvVersion = 0;

void SetEnvVersion(int32_t version) { EnvVersion = version; }

void SaveEnvironment() {
  WriteViewBlocks(false);

  SaveSection(kSectionRenderSetup, kSectionInModel);
  SaveSection(kSectionAnimSetup, kSectionInModel);
  SaveSection(kSectionSunState, kSectionInModel);

  SavePaletteColors();
  SavePrefBlock();
  SaveSection(kSectionUnitState, kSectionInModel);
  SaveColors(kSaveVersion, 0);
  SaveSection(kSectionLights, kSectionInModel);
}

// Dispatches what the replayed commands left in the thread's queue.
static void DispatchWaitingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Reads a block and checks it; 0 when it is short or damaged (reported).
template <typename Block>
static int ReadChecked(Block* block, bool (*sane)(const Block*)) {
  if (!ModelRead(sizeof *block, block)) return 0;
  if (sane && !sane(block)) {
    ReportDamagedData();
    return 0;
  }
  return 1;
}

// The blocks behind the defaults, from render settings to lights, by the version; 0 when one
// failed.
static int LoadLaterBlocks(int v) {
  if (v > 2) {
    if (!LoadSection(kSectionRenderSetup, v, kSectionInModel) ||
        !LoadSection(kSectionAnimSetup, v, kSectionInModel) ||
        !LoadSection(kSectionSunState, v, kSectionInModel))
      return 0;
  }
  if (v > 8) {
    if (!LoadPaletteColors(v) || !LoadPrefBlock() ||
        !LoadSection(kSectionUnitState, v, kSectionInModel))
      return 0;
  }
  // an environment without a version carries the colour block of the current form
  if (!LoadColors(v > 0 ? v : kSaveVersion, 0)) return 0;
  LoadSection(kSectionLights, v, kSectionInModel);
  return !ModelReadFailed();
}

int LoadEnvironment(int merging) {
  const int v = EnvVersion;
  ViewBlockFile view;
  if (!ReadChecked(&view, ViewBlockIsSane)) return 0;
  UnpackViewRecord(&CurView, &view.view);
  CurView.changed = 1;
  SaveCameraState();
  if (!merging) ApplySunAndViewItems(&view, v > 6);
  RestoringFlag = 2;

  if (v > 0) {
    DisplayBlockFile display;
    ModeBlockFile mode;
    DefaultsBlockFile defaults;
    if (!ReadChecked(&display, DisplayBlockIsSane)) return 0;
    if (!ReadChecked<ModeBlockFile>(&mode, nullptr)) return 0;
    if (!ReadDefaultsBlock(&defaults, v)) return 0;
    if (!DefaultsBlockIsSane(&defaults)) {
      ReportDamagedData();
      return 0;
    }
    ApplyDefaultsBlock(&defaults, v >= 4);
    if (!merging) {
      ApplyDisplayBlock(&display, v >= 8, true);
      ApplyModeBlock(&mode, true, v > 6);
      if (mode.modeWord & kModeSelectFlagsFollow)
        SetSelectFlags((mode.modeWord >> kModeSelectShift) & 7);
    }
  }
  // Without an environment version only the colour tables and lights follow.
  int ok = LoadLaterBlocks(v);
  DispatchWaitingMessages();
  return ok && !ModelReadFailed();
}

void EndColorSave() { FreeColorConv(); }

void EndColorLoad() {
  if (HaveColorConv()) ApplyColorConvToTerrain();
  FreeColorConv();
  RestoringFlag = 0;
}
