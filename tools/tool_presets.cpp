// The starting state of the tool panels that keep their parameters in panel items: the
// offset, bevel, round and smoothing values and items, and the solid heights with the solid
// panels' set-up. The exchange formats read the curve tolerance and segment count here.
#include "tools/tools.h"

#include "panels/panels.h"
#include "shell/item_state_service.h"

ToolPresetRecord ToolPresets = {{0, 0}, 0, 0, 0.1, 12};

static const int kOffsetReleased[] = {5062, 5063, 5064, 5065};
static const int kOffsetPressed = 5067;
static const int kOffsetRedrawn[] = {5066, 5068};
static const int kBevelReleased[] = {5069, 5070};
static const int kBevelRedrawn = 5071;
static const int kRoundReleased[] = {5072, 5073};
static const int kSmoothPressed = 5077;
static const int kSmoothRedrawn[] = {5078, 5080};

void ResetOffsetPanel() {
  ToolPresets.offset[0] = ToolPresets.offset[1] = 0;
  for (int id : kOffsetReleased) ReleasePanelItem(id);
  PressPanelItem(kOffsetPressed);
  for (int id : kOffsetRedrawn) RedrawItem(id);
}

void ResetBevelPanel() {
  ToolPresets.bevel = 0;
  for (int id : kBevelReleased) ReleasePanelItem(id);
  RedrawItem(kBevelRedrawn);
}

void ResetRoundPanel() {
  ToolPresets.round = 0;
  for (int id : kRoundReleased) ReleasePanelItem(id);
}

void ResetSmoothPanel() {
  ToolPresets.curveTolerance = SmoothEps.Get();
  ToolPresets.curveSegments = SmoothN.Get();
  PressPanelItem(kSmoothPressed);
  for (int id : kSmoothRedrawn) RedrawItem(id);
}

void RefreshSolidPanels() {
  SolidState.height = SolidState.apexHeight = SolidPanel.cutHeight = 3.0;
  InitSolidPanels();
}

void RefreshToolPresets() {
  ResetOffsetPanel();
  ResetBevelPanel();
  ResetRoundPanel();
  ResetSmoothPanel();
  RefreshSolidPanels();
}

double GetCurveTolerance() { return ToolPresets.curveTolerance; }
int GetCurveSegments() { return ToolPresets.curveSegments; }
