// The palette block (the special colours of the main palette) and the preference block (undo
// levels, time zone, tolerances, the home view, navigation steps and raster sizes) of model and
// layout files.
#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "display/display_modes_service.h"
#include "interaction/tool_settings_service.h"
#include "model/model.h"
#include "shell/env_blocks.h"
#include "shell/view_service.h"
#include "shell/frame_service.h"

namespace {

const int kPaletteWordsOld = 21;
const int kPaletteVersion = 14;
// The slots a palette block changes when read.
const int kAppliedSlots[8] = {kSlotNet, kSlotGrid, kSlotDarkNet, kSlotOrigo,
                              kSlotSky, kSlotSun,  kSlotXNet,    kSlotXGrid};
const int32_t kMostUndoLevels = 100000;
const int32_t kMostTimeZone = 24 * 60;

bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!isfinite(values[i])) return false;
  return true;
}

}  // namespace

void SavePaletteColors() {
  PaletteBlockFile block;
  for (int i = 0; i < kPaletteSlotCount; ++i) block.words[i] = PaletteSlotWord(i);
  ModelWrite(sizeof block, &block);
}

// Reads the palette block of the version; 0 when it is short or holds a word of no colour.
static int ReadPaletteBlock(int version, PaletteBlockFile* block) {
  memset(block, 0, sizeof *block);
  if (version >= kPaletteVersion) {
    if (!ModelRead(sizeof *block, block)) return 0;
  } else {
    if (!ModelRead(kOldPaletteBlockSize, block)) return 0;
    block->words[kSlotXNet] = block->words[kSlotNet];
    block->words[kSlotXGrid] = block->words[kSlotGrid];
  }
  for (uint32_t word : block->words) {
    if (word > 0xFFFFFF) {
      ReportDamagedData();
      return 0;
    }
  }
  return 1;
}

int CheckPaletteColors(int version) {
  PaletteBlockFile block;
  return ReadPaletteBlock(version, &block);
}

int LoadPaletteColors(int version) {
  PaletteBlockFile block;
  if (!ReadPaletteBlock(version, &block)) return 0;
  if (MainPalette) {
    for (int slot : kAppliedSlots) {
      if (PaletteSlotWord(slot) == block.words[slot]) continue;
      SetPaletteSlotWord(slot, block.words[slot]);
      CreateIndexPen(PaletteSlotIndex(slot));
    }
  }
  SetBgDrawMode(DrawGridType.Get());
  RemakePaletteObject();
  RealizeMainPalette(0);
  return 1;
}

void SavePrefBlock() {
  PrefBlockFile block;
  memset(&block, 0, sizeof block);
  block.undoLevels = UndoLevels.Get();
  block.timeZone = GetTimeZone();
  block.rubberTolerance = ObjectRubberTolerance.Get();
  block.birdHeight = GetBirdHeight();
  ViewRecord home;
  GetHomeView(&home);
  PackViewRecord(&block.homeView, &home);
  GetNavSteps(block.navSteps);
  memcpy(block.raster, GridSnapState.raster, sizeof block.raster);
  ModelWrite(sizeof block, &block);
}

static bool PrefBlockIsSane(const PrefBlockFile& block) {
  ViewBlockFile view;
  memset(&view, 0, sizeof view);
  view.view = block.homeView;
  return block.undoLevels >= 0 && block.undoLevels <= kMostUndoLevels &&
         block.timeZone >= -kMostTimeZone && block.timeZone <= kMostTimeZone &&
         isfinite(block.rubberTolerance) && isfinite(block.birdHeight) &&
         AllFinite(block.navSteps, kNavStepCount) && AllFinite(block.raster, 5) &&
         ViewBlockIsSane(&view);
}

int LoadPrefBlock() {
  PrefBlockFile block;
  if (!ModelRead(sizeof block, &block)) return 0;
  if (!PrefBlockIsSane(block)) {
    ReportDamagedData();
    return 0;
  }
  UndoLevels.Set(block.undoLevels);
  ApplyUndoLevels();
  SetTimeZone(block.timeZone);
  ObjectRubberTolerance.Set(block.rubberTolerance);
  SetBirdHeight(block.birdHeight);
  ViewRecord home;
  UnpackViewRecord(&home, &block.homeView);
  SetHomeView(&home);
  SetNavSteps(block.navSteps);
  memcpy(GridSnapState.raster, block.raster, sizeof block.raster);
  return 1;
}

int CheckPrefBlock() {
  PrefBlockFile block;
  if (!ModelRead(sizeof block, &block)) return 0;
  if (!PrefBlockIsSane(block)) {
    ReportDamagedData();
    return 0;
  }
  return 1;
}

int SkipPrefBlock() {
  PrefBlockFile block;
  return ModelRead(sizeof block, &block);
}
