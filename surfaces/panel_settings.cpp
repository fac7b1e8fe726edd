// The free-form panel settings: one record the surface tools read (counts, tolerance, the
// revolution and projection values) and its reset to the start values together with the
// switches of the free-form panels (the panels' item procedure is with the surface tools).
#include "surfaces/panel_settings.h"

#include "core/core.h"
#include "surfaces/surfaces.h"
#include "surfaces/surfaces_hooks.h"
#include "shell/item_state_service.h"

SurfacePanelSettings SurfacePanel = {4, 4, {4, 4}, 1, 0, 0, 0.01, 0, 0, {0, 0, 1}, {0, 0, 1}};

static const int kPressedAtReset[] = {5189, 5208};
static const int kFromConfiguration[] = {kItemSurfFixedU, kItemSurfFixedV};
static const int kReleasedAtReset[] = {5179, 5176, 5180, 5187, 5188, 5196, 5197, 5199, 5201};

void ResetSurfacePanel() {
  SurfacePanelSettings& s = SurfacePanel;
  s.countU = s.countV = s.counts[0] = s.counts[1] = 4;
  // the switches' procedure flips the flags it keeps: the flags are set after the presses
  PressPanelItem(kItemSurfFlagA);
  ReleasePanelItem(kItemSurfFlagB);
  s.flagA = 1;
  s.flagB = 0;
  s.tessTolerance = DefaultTessTolerance = 0.01;
  s.revAngle = s.revHelixHeight = 0;
  s.revAxis = Vec3{0, 0, 1};
  s.projDirection = Vec3{0, 0, 1};
  s.projFromPanel = 0;
  for (int id : kReleasedAtReset) ReleasePanelItem(id);
  for (int id : kPressedAtReset) PressPanelItem(id);
  for (int id : kFromConfiguration) {
    if (HookSurfItemInitState(id) > 0)
      PressPanelItem(id);
    else
      ReleasePanelItem(id);
  }
}
