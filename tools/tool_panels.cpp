// The tool panels: the 63 panels that share the frame drawing_params, bound by name at
// start-up with the item procedures of the tools, the panel each command shows in the frame,
// the starting state of the tool panels after start-up and a new model, and the small item
// procedures of the build, floor, selection-method, cutting and brick panels.
#include "tools/tools.h"
#include "tools/surface_tools.h"

#include "interaction/interaction.h"
#include "colour/current_colour_service.h"
#include "objects/objects.h"
#include "panels/colour_bar.h"
#include "panels/panels.h"
#include "shell/cursor_service.h"
#include "shell/info_service.h"
#include "shell/item_state_service.h"
#include "shell/menu_service.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"
#include "tools/place_tool.h"

#include <stdio.h>

static const char* const kToolPanelNames[kToolPanelCount] = {
    "selectmethod", "define_wall", "brickup",     "roof_fit",     "gable_roof",
    "shed_roof",    "dormerroof",  "move",        "rotate",       "mirror",
    "scale",        "measure1",    "measure2",    "cut",          "cutremain",
    "cutcover",     "selprj",      "selection_base", "drawing_params", "dyn_base",
    "basebuild",    "basefloor",   "insfloor",    "trbuild",      "rotbuild",
    "trsurf",       "rotsurf",     "projectsurf", "trndef",       "defpar",
    "trnmod",       "sgirder",     "girderprof",  "putlibobj",    "pathlibobj",
    "cnstrprj",     "offset",      "bevel",       "round",        "smooth",
    "cylinder",     "pyramid",     "column",      "sphere",       "stairs",
    "light",        "texturesel",  "paintsel",    "grid",         "surfbybound",
    "surfbycurve",  "surfmod",     "surfbytopol", "surfconnect",  "surftrim",
    "surfhole",     "surfproj",    "surfcorner",  "surfbysweep",  "surfbyrotate",
    "selround",     "textobj",     "textlines"};

PanelWindow* ToolPanels[kToolPanelCount];
PanelWindow* CurToolPanel = nullptr;
ToolPanelStateRecord ToolPanelState = {2, {0, 0}, 0, 0};

int ToolPanelIndex(const char* name) {
  for (int i = 0; i < kToolPanelCount; ++i)
    if (!strcmp(kToolPanelNames[i], name)) return i;
  return -1;
}

// ---- the command-to-panel map -------------------------------------------------------------------

struct CommandPanel {
  int16_t command;
  const char* panel;
};
static const CommandPanel kCommandPanels[] = {
    {4408, "selection_base"}, {4409, "selection_base"}, {4423, "selection_base"},
    {4410, "move"},           {4411, "rotate"},         {4412, "mirror"},
    {4413, "scale"},          {4414, "cut"},            {4481, "cut"},
    {4415, "selprj"},         {4417, "selround"},       {4419, "paintsel"},
    {4420, "measure1"},       {4421, "measure2"},       {4422, "texturesel"},
    {4428, "defpar"},         {4433, "defpar"},         {4429, "trndef"},
    {4432, "trndef"},         {4430, "trnmod"},         {4431, "trnmod"},
    {4437, "basebuild"},      {4438, "trbuild"},        {4448, "trbuild"},
    {4439, "rotbuild"},       {4449, "rotbuild"},       {4447, "basefloor"},
    {4450, "insfloor"},       {4457, "drawing_params"}, {4477, "drawing_params"},
    {4467, "define_wall"},    {4468, "brickup"},        {4469, "trsurf"},
    {4482, "trsurf"},         {4488, "trsurf"},         {4470, "rotsurf"},
    {4483, "rotsurf"},        {4489, "rotsurf"},        {4478, "roof_fit"},
    {4479, "gable_roof"},     {4480, "shed_roof"},      {4484, "dormerroof"},
    {4490, "projectsurf"},    {4492, "textobj"},        {4493, "cylinder"},
    {4494, "cylinder"},       {4497, "cylinder"},       {4495, "pyramid"},
    {4496, "pyramid"},        {4498, "pyramid"},        {4500, "sphere"},
    {4501, "column"},         {4502, "stairs"},         {4503, "sgirder"},
    {4507, "putlibobj"},      {4508, "pathlibobj"},     {4521, "cnstrprj"},
    {4523, "textlines"},      {4532, "smooth"},         {4533, "offset"},
    {4535, "bevel"},          {4536, "round"},          {4554, "light"},
    {4578, "surfbybound"},    {4579, "surfbycurve"},    {4580, "surfbytopol"},
    {4581, "surfconnect"},    {4582, "surfmod"},        {4583, "surftrim"},
    {4584, "surfhole"},       {4585, "surfproj"},       {4586, "surfcorner"},
    {4587, "surfbysweep"},    {4588, "surfbyrotate"},
};

const char* ToolPanelNameOf(int command) {
  if (command == kMainSolid) command = SolidChoice;
  for (const CommandPanel& c : kCommandPanels)
    if (c.command == command) return c.panel;
  return "dyn_base";
}

// The panel a tool panel variable stands for on screen: a frame stands for the panel it shows.
static PanelWindow* OnScreen(PanelWindow* panel) {
  return panel && panel->isFrame ? static_cast<PanelWindow*>(panel->shown) : panel;
}

// The panel the frame of a tool panel shows now (the tool panel itself when it is no frame's).
static PanelWindow* FrameShows(PanelWindow* panel) {
  PanelWindow* frame = panel ? static_cast<PanelWindow*>(panel->frame) : nullptr;
  return frame ? static_cast<PanelWindow*>(frame->shown) : panel;
}

// The frame's own record of what it shows decides which panel gives way: the current tool panel
// may name another one while the start-up has not laid the frame out yet.
void ShowToolPanel(int command) {
  int index = ToolPanelIndex(ToolPanelNameOf(command));
  PanelWindow* panel = index >= 0 ? ToolPanels[index] : nullptr;
  PanelWindow* shown = OnScreen(panel);
  PanelWindow* previous = OnScreen(CurToolPanel);
  bool hiddenByCommand = CurToolPanel == nullptr;
  CurToolPanel = panel;
  PanelWindow* current = FrameShows(shown ? shown : previous);
  if (!panel) {
    if (current) HidePanel(current);
    return;
  }
  if (current && current != shown) SwapPanel(current, shown);
  // the frame's panel was hidden by a command without panel: show the new one
  if (hiddenByCommand && !IsPanelVisible(shown)) ShowPanel(shown);
}

void ShowPanelInToolFrame(const char* name) {
  int index = name ? ToolPanelIndex(name) : -1;
  PanelWindow* wanted = name ? (index >= 0 ? ToolPanels[index] : nullptr) : OnScreen(CurToolPanel);
  if (!wanted || !wanted->frame) return;
  PanelWindow* current = FrameShows(wanted);
  if (current && current != wanted) SwapPanel(current, wanted);
}

// ---- binding ------------------------------------------------------------------------------------

struct ProcBinding {
  const char* name;
  ItemProc procedure;
};

void BindToolPanels() {
  for (int i = 0; i < kToolPanelCount; ++i) AssignPanel(kToolPanelNames[i], &ToolPanels[i]);
  // In binding order. The procedures of the other built tools bind themselves when their
  // parts start; those of tools not built yet trace their calls.
  const ProcBinding procs[] = {
      {"Dyn_SelMethod", Dyn_SelMethod}, {"Dyn_Build", Dyn_Build},
      {"Dyn_Floor", Dyn_Floor},         {"Dyn_Brickup", Dyn_Brickup},
      {"Dyn_RoofFit", Dyn_RoofFit},     {"Dyn_Gable", Dyn_Gable},
      {"Dyn_Shed", Dyn_Shed},           {"Dyn_Transform", Dyn_Transform},
      {"Dyn_Cutting", Dyn_Cutting},     {"Dyn_Trndef", Dyn_Trndef},
      {"Dyn_Trnmod", Dyn_Trnmod},       {"Dyn_PutLibObj", Dyn_PutLibObj},
      {"Dyn_SolidTop", Dyn_SolidTop},   {"Dyn_Cylinder", Dyn_Cylinder},
      {"Dyn_Pyramid", Dyn_Pyramid},     {"Dyn_RichText", Dyn_RichText},
      {"Dyn_Grid", Dyn_Grid},           {"Dyn_VRound", Dyn_VRound},
  };
  for (const ProcBinding& b : procs) AssignItemProc(b.name, b.procedure);
  CurToolPanel = ToolPanels[ToolPanelIndex("drawing_params")];
  RegisterSolidTools();
  SetToolProc(91, FloorTool);
  RegisterModellingTools();
  RegisterPlaceTool();
}

// ---- starting states ------------------------------------------------------------------------------

void ResetItemState(int id) {
  if (GetItemInitState(id) == 1)
    PressPanelItem(id);
  else
    ReleasePanelItem(id);
}

void PressGroupDefault(PanelWindow* panel, int id) {
  (void)panel;  // radio groups are numbered over the whole configuration
  PanelItem* item = FindItem(id);
  if (!item) return;
  int32_t member = GetGroupDefaultItem(item->group);
  if (member) PressPanelItem(member);
}

static const int kMenuSelMethods[3] = {kMenuSimpleSelect, kMenuLassoSelect, kMenuLassoDeselect};

// The menu mark and cursor kind of a selection-method item (4153 to 4155).
static void ApplySelMethod(int item) {
  for (int id : kMenuSelMethods) CheckMenuCmd(id, 0);
  int kind = item - kItemSelMethodFirst;
  if (kind < 0 || kind > 2) return;
  CheckMenuCmd(kMenuSelMethods[kind], 1);
  SetSelCursorKind(kind);
}

static void RefreshSelMethod() {
  PanelItem* item = FindItem(kItemSelMethodFirst);
  int32_t member = item ? GetGroupDefaultItem(item->group) : 0;
  if (!member) member = kItemSelMethodFirst;
  ApplySelMethod(member);
  PressPanelItem(member);
  ToolPanelState.selMethod = member;
}

static const int kTransformRedrawn[] = {4767, 4773, 4774, 4775, 4790, 4792, 4798, 4799,
                                        4800, 4805, 4806, 4807, 4820, 4822, 4824};
static const int kTransformReset[] = {4768, 4787, 4808, 4817, 4769, 4788, 4809, 4818, 4770, 4771,
                                      4772, 4789, 4791, 4794, 4801, 4793, 4819, 4821, 4823};

void RefreshCommandStates() {
  InitModellingTools();
  RefreshSelMethod();
  InitPlaceLibElem();
  RefreshToolPresets();
  for (int id : kTransformRedrawn) RedrawItem(id);
  for (int id = 4851; id <= 4889; id += 2) RedrawItem(id);
  for (int id : kTransformReset) ResetItemState(id);
  ResetItemState(kItemBuildMode);
  ToolPanelState.buildMode = GetPanelItemState(kItemBuildMode) ? 1 : 2;
  ResetItemState(kItemFloorBelow);
  ResetItemState(kItemFloorWithObjects);
  ToolPanelState.floorFlags[0] = GetPanelItemState(kItemFloorBelow) != 0;
  ToolPanelState.floorFlags[1] = GetPanelItemState(kItemFloorWithObjects) != 0;
  RedrawItem(kItemBrickHeight);
  for (int id : {kItemBrickWallVertical, kItemBrickLock, kItemBrickParallelTop, kItemBrickVertical})
    ResetItemState(id);
  ResetColorBar();
  int index = ToolPanelIndex("cutremain");
  PressGroupDefault(index >= 0 ? ToolPanels[index] : nullptr, kItemCutRemainFirst);
  index = ToolPanelIndex("cutcover");
  PressGroupDefault(index >= 0 ? ToolPanels[index] : nullptr, kItemCutCoverFirst);
  InitLightTemplate();
  SaveCameraState();
  ResetCurTexMapping();  // the texture panel's mapping back to the default
  TextToolCommand(0);
  ResetSurfacePanel();
}

// ---- item procedures ----------------------------------------------------------------------------

static bool PressOrRelease(int32_t n) { return n == kNotifyPressed || n == kNotifyReleased; }

int32_t Dyn_SelMethod(int32_t id, int32_t notification, intptr_t argument) {
  (void)id;
  if (notification != kNotifySubItemPressed) return 0;
  int item = (int)argument;
  if (item == ToolPanelState.selMethod) return 0;
  ApplySelMethod(item);
  ShowCurrentPrompt();
  ToolPanelState.selMethod = item;
  return 0;
}

static const int kOtherInputMethods[] = {4169, 4171, 4170, 4178, 4177, 4174};

int32_t Dyn_Build(int32_t id, int32_t notification, intptr_t) {
  if (id == kItemBuildMode) {
    if (PressOrRelease(notification)) ToolPanelState.buildMode = 3 - ToolPanelState.buildMode;
    return 0;
  }
  if (id != kItemRectBuild) return 0;
  if (notification == kNotifyPressed) {
    ToolPanelState.rememberedSubType = CurDrawMethod;
    PressPanelItem(kSubTypeRect);
    for (int item : kOtherInputMethods) DisableItem(item);
    PressPanelItem(kItemRectBuildRoof);
  } else {
    for (int item : kOtherInputMethods) EnableItem(item);
    if (ToolPanelState.rememberedSubType) PressPanelItem(ToolPanelState.rememberedSubType);
  }
  return 0;
}

int32_t Dyn_Floor(int32_t id, int32_t notification, intptr_t) {
  if (!PressOrRelease(notification)) return 0;
  if (id == kItemFloorBelow) ToolPanelState.floorFlags[0] ^= 1;
  if (id == kItemFloorWithObjects) ToolPanelState.floorFlags[1] ^= 1;
  return 0;
}

int32_t Dyn_Cutting(int32_t id, int32_t notification, intptr_t) {
  if (notification != kNotifyPressed || id < kItemCutRemainFirst || id > kItemCutLast) return 0;
  RubberProc cutting = GetToolProc(kToolCutting);
  if (cutting != InertProc) cutting(MOD, id);
  return 0;
}
