// The environment sections of model and layout files that hold the shell's state: the view
// blocks (view, display, mode and building defaults), the palette block and the preference
// block, registered with the model files.
#include "shell/env_blocks.h"

#include "colour/colour.h"
#include "interaction/interaction.h"
#include "shell/shell.h"
#include "tools/tools.h"

namespace {

// Reads a block and checks it; 0 when it is short or damaged (reported).
template <typename Block>
int ReadChecked(Block* block, bool (*sane)(const Block*)) {
  if (!ModelRead(sizeof *block, block)) return 0;
  if (sane && !sane(block)) {
    ReportDamagedData();
    return 0;
  }
  return 1;
}

// Reads the four view blocks of a layout file and checks their values; a damaged block is
// reported.
int ReadLayoutViewBlocks(ViewBlockFile* view, DisplayBlockFile* display, ModeBlockFile* mode,
                         DefaultsBlockFile* defaults) {
  if (!ModelRead(sizeof *view, view) || !ModelRead(sizeof *display, display) ||
      !ModelRead(sizeof *mode, mode) || !ModelRead(sizeof *defaults, defaults))
    return 0;
  if (!ViewBlockIsSane(view) || !DisplayBlockIsSane(display) || !DefaultsBlockIsSane(defaults)) {
    ReportDamagedData();
    return 0;
  }
  return 1;
}

// The view blocks of a model file's environment: the view itself is taken, and the rest applied
// unless the file is merged; without an environment version only the view block is there.
int LoadModelViewBlocks(int v, bool merging) {
  ViewBlockFile view;
  if (!ReadChecked(&view, ViewBlockIsSane)) return 0;
  UnpackViewRecord(&CurView, &view.view);
  CurView.changed = 1;
  SaveCameraState();
  if (!merging) ApplySunAndViewItems(&view, v > 6);
  RestoringFlag = 2;
  if (v <= 0) return 1;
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
  return 1;
}

void SaveViewSection(int form) { WriteViewBlocks(form == kSectionInLayout); }

int LoadViewSection(int version, int form) {
  if (form == kSectionInLayout) {
    if (!LoadViewBlocks()) return 0;
    SelectToolGroupShade(CurMainTool);  // the shades of the main tool the layout chose
    return 1;
  }
  return LoadModelViewBlocks(version, form == kSectionMerged);
}

int SkipViewSection(int version, int form) {
  if (form == kSectionInLayout) return SkipViewBlocks();
  ViewBlockFile view;
  if (!ModelRead(sizeof view, &view)) return 0;
  if (version <= 0) return 1;
  uint8_t rest[kDisplayBlockSize + kModeBlockSize];
  DefaultsBlockFile defaults;
  return ModelRead(sizeof rest, rest) && ReadDefaultsBlock(&defaults, version);
}

int CheckViewSection(int version, int form) {
  if (form != kSectionInLayout) return SkipViewSection(version, form);
  ViewBlockFile view;
  DisplayBlockFile display;
  ModeBlockFile mode;
  DefaultsBlockFile defaults;
  return ReadLayoutViewBlocks(&view, &display, &mode, &defaults);
}

void SavePaletteSection(int) { SavePaletteColors(); }
int LoadPaletteSection(int version, int) { return LoadPaletteColors(version); }
int SkipPaletteSection(int version, int) {
  uint8_t palette[kPaletteBlockSize];
  return ModelRead(version < 14 ? kOldPaletteBlockSize : kPaletteBlockSize, palette);
}
int CheckPaletteSection(int version, int) { return CheckPaletteColors(version); }

void SavePrefSection(int) { SavePrefBlock(); }
int LoadPrefSection(int, int) { return LoadPrefBlock(); }
int SkipPrefSection(int, int) { return SkipPrefBlock(); }
int CheckPrefSection(int, int) { return CheckPrefBlock(); }

}  // namespace

void SaveViewBlocks() { WriteViewBlocks(true); }

int LoadViewBlocks() {
  ViewBlockFile view;
  DisplayBlockFile display;
  ModeBlockFile mode;
  DefaultsBlockFile defaults;
  if (!ReadLayoutViewBlocks(&view, &display, &mode, &defaults)) return 0;
  // The view record itself stays: a layout keeps the view of the model shown.
  ApplySunAndViewItems(&view, true);
  ApplyDefaultsBlock(&defaults, false);
  ApplyDisplayBlock(&display, true, false);
  ApplyModeBlock(&mode, false, true);
  return 1;
}

int SkipViewBlocks() {
  uint8_t blocks[kViewBlocksSize];
  return ModelRead(sizeof blocks, blocks);
}

void RegisterEnvironmentSections() {
  RegisterModelFileSection(kSectionViewBlocks,
                           {"view blocks", SaveViewSection, LoadViewSection, SkipViewSection,
                            CheckViewSection, nullptr, nullptr});
  RegisterModelFileSection(kSectionPalette,
                           {"palette", SavePaletteSection, LoadPaletteSection, SkipPaletteSection,
                            CheckPaletteSection, nullptr, nullptr});
  RegisterModelFileSection(kSectionPreferences,
                           {"preferences", SavePrefSection, LoadPrefSection, SkipPrefSection,
                            CheckPrefSection, nullptr, nullptr});
}
static const bool EnvironmentSectionsSet = (RegisterEnvironmentSections(), true);
