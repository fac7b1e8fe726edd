// The tool groups and the item procedures of the main-tool and sub-tool buttons.
#pragma once

#include "model/model.h"

// ---------------------------------------------------------------------------------------------
// The tool groups (tool_groups.cpp)
// ---------------------------------------------------------------------------------------------

// The main tools are the items 4387 to 4400; each has a group of sub tools on a panel of its
// own. The table holds per group, in main-id order, the remembered sub tool (the one its
// main button brings back) and the group's panel (null when there is no such panel).
const int kMainToolFirst = 4387;
const int kMainToolLast = 4400;
const int kToolGroupCount = kMainToolLast - kMainToolFirst + 1;
// (the ids of the single main tools are named in model/model.h: kMainSelect ... kMainFreeForm)
struct PanelWindow;
struct ToolGroupRecord {
  int16_t rememberedSub;
  PanelWindow* panel;
};
extern ToolGroupRecord ToolGroupTable[kToolGroupCount];
// The default sub tool of a main tool's group (4408 for the selection, 4429 for the parcel
// and terrain group ...), 0 for an id that is no main tool.
int DefaultSubTool(int mainId);
// Every group's remembered sub tool back to its default.
void ResetToolGroups();

// The item procedures of the main-tool buttons and of each group's sub-tool buttons. Pressing
// a main button (notification 0 or 5) makes it the main tool with its group's remembered sub
// tool; pressing a sub button makes it the sub tool and remembers it for its group, and when
// another main tool is current, presses that group's main button first. A release of a main
// button is passed on to the current sub tool's handler (not by the library group's).
int32_t MainSELECT(int32_t id, int32_t notification, intptr_t argument);
int32_t MainPARCEL(int32_t id, int32_t notification, intptr_t argument);
int32_t MainBUILD(int32_t id, int32_t notification, intptr_t argument);
int32_t MainFLOOR(int32_t id, int32_t notification, intptr_t argument);
int32_t MainSLAB(int32_t id, int32_t notification, intptr_t argument);
int32_t MainWALL(int32_t id, int32_t notification, intptr_t argument);
int32_t MainROOF(int32_t id, int32_t notification, intptr_t argument);
int32_t MainOBJECT(int32_t id, int32_t notification, intptr_t argument);
int32_t MainSOLID(int32_t id, int32_t notification, intptr_t argument);
int32_t MainLIBRARY(int32_t id, int32_t notification, intptr_t argument);
int32_t MainCNSTR(int32_t id, int32_t notification, intptr_t argument);
int32_t MainMDFRS(int32_t id, int32_t notification, intptr_t argument);
int32_t MainSCENE(int32_t id, int32_t notification, intptr_t argument);
int32_t MainFREEFORM(int32_t id, int32_t notification, intptr_t argument);
int32_t SubSELECT(int32_t id, int32_t notification, intptr_t argument);
int32_t SubPARCEL(int32_t id, int32_t notification, intptr_t argument);
int32_t SubBUILD(int32_t id, int32_t notification, intptr_t argument);
int32_t SubFLOOR(int32_t id, int32_t notification, intptr_t argument);
int32_t SubSLAB(int32_t id, int32_t notification, intptr_t argument);
int32_t SubWALL(int32_t id, int32_t notification, intptr_t argument);
int32_t SubROOF(int32_t id, int32_t notification, intptr_t argument);
int32_t SubOBJECT(int32_t id, int32_t notification, intptr_t argument);
int32_t SubLIBRARY(int32_t id, int32_t notification, intptr_t argument);
int32_t SubCNSTR(int32_t id, int32_t notification, intptr_t argument);
int32_t SubMDFRS(int32_t id, int32_t notification, intptr_t argument);
int32_t SubSOLID(int32_t id, int32_t notification, intptr_t argument);
int32_t SubSCENE(int32_t id, int32_t notification, intptr_t argument);
int32_t SubFREEFORM(int32_t id, int32_t notification, intptr_t argument);

// ---------------------------------------------------------------------------------------------
// The next tool (next_tool.cpp) and the start tool (tool_groups.cpp)
// ---------------------------------------------------------------------------------------------

// The remembered solid choice of the object group (a sub-tool id 4399 stands for it).
extern int16_t SolidChoice;
// 1 once start-up has chosen the start tool: wrong pairs are then reported and the sub tools
// press the items they force (during start-up they only remember them).
extern int32_t ToolAppRunning;
// The tool code of a main and sub tool pair, 0 for a pair without a tool; makesElement, when
// given, gets whether the finished outline becomes an element of the main tool's kind.
int ToolCodeOfPair(int mainId, int subId, int* makesElement);
// NextConstr from CurMainTool and CurSubTool (a pair without a tool: the warning "Wrong
// (sub)tool type? Main = %d,Sub = %d" while running, and the polygon input), ElemSwitch
// (MakesElement) with it, the prompt head cleared; with no tool active it becomes current.
void SetNextCnstr();
// Disables the close-polygon switch when the select switches remember it forced, else enables.
void UpdateSelectFlagItem();
// The start tool: the remembered sub tools and the solid choice from the configuration, the
// main tool from the configuration or from option DefaultTool (a group letter and a number),
// its button and its sub tool's button pressed.
void InitDefaultTool();
// The main and sub tool that a DefaultTool text chooses among the groups with a panel: 1, or 0
// when it chooses none.
int FindDefaultTool(const char* option, int* mainId, int* subId);
// The Edit and Structure menu texts of a main tool (kept in EditMenuTexts: 166, 184, 185, 208,
// 218, 209, 210).
void SetEditMenuTexts(int mainId);
extern char EditMenuTexts[7][64];
// Around the move/copy tool: 4002 remembered and pressed, 4018 remembered and released, the
// selection cursor's flag cleared; back: 4018 pressed again when it was, the flag set.
void RememberSelectStates();
void GiveBackSelectStates();
