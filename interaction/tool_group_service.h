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
