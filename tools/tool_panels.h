// The tool panels shown one at a time in the frame drawing_params, their binding by name, the
// panel of each command, the starting states after start-up and a new model, the item
// procedures of the build, floor, selection-method and cutting panels, and the presets of the
// offset, bevel, round, smoothing and solid panels.
#pragma once

#include <stdint.h>

struct PanelWindow;

// ---- binding and showing (tool_panels.cpp) ------------------------------------------------------

const int kToolPanelCount = 63;
// The panel variables in binding order (null while the configuration lacks the name) and the
// panel shown in drawing_params now (null after a command whose panel is missing).
extern PanelWindow* ToolPanels[kToolPanelCount];
extern PanelWindow* CurToolPanel;
// The index of a tool panel's name, -1 for another name.
int ToolPanelIndex(const char* name);
// The name of the panel a command shows (4399 stands for the remembered solid choice);
// "dyn_base" for a command not in the map.
const char* ToolPanelNameOf(int command);
// Binds the 63 panels and the tool item procedures by name, makes drawing_params the current
// tool panel and binds the tool procs of this folder to their codes. Once at start-up.
void BindToolPanels();
// Exchanges the panel shown in drawing_params for the panel of the command.
void ShowToolPanel(int command);
// Shows a panel of drawing_params in place of the current tool panel while a tool needs it (the
// piece choice of the cutting and projection tools); null shows the current tool panel again.
// The current tool panel stays what it was.
void ShowPanelInToolFrame(const char* name);
// A toggle item back to its configured state; the configured member of an item's radio group
// pressed.
void ResetItemState(int id);
void PressGroupDefault(PanelWindow* panel, int id);
// Every tool panel back to its starting state (start-up, a new model, the demo player).
void RefreshCommandStates();

// Items of the build, floor, selection-method and cut panels.
const int kItemBuildMode = 4890, kItemRectBuild = 5258, kItemRectBuildRoof = 4960;
const int kItemSelMethodFirst = 4153;  // 4153 to 4155: menu commands 188 to 190
const int kItemCutRemainFirst = 4838, kItemCutCoverFirst = 4843, kItemCutLast = 4849;
const int kToolCutting = 24;
// The tool states kept here: the build mode (1 or 2), the two floor flags (below, with
// objects), the polygon-input sub-type remembered while item 5258 is pressed and the
// remembered selection-method item.
struct ToolPanelStateRecord {
  int32_t buildMode;
  int32_t floorFlags[2];
  int32_t rememberedSubType;
  int32_t selMethod;
};
extern ToolPanelStateRecord ToolPanelState;

int32_t Dyn_SelMethod(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Build(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Floor(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Cutting(int32_t id, int32_t notification, intptr_t argument);

// ---- presets (tool_presets.cpp) ---------------------------------------------------------------------

// The three solid heights 3.0 and the solid panels' set-up.
void RefreshSolidPanels();
// The outline tools' panels (ResetOutlineToolPanels), then the solid panels.
void RefreshToolPresets();
