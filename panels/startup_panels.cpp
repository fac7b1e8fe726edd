// The panels and item-procedure slots the program has while it reads no panel configuration
// file. The configuration file, once it is read at start-up, replaces this list: its panels
// and the slots its items name are defined as it is loaded.
#include "panels/panels.h"

// The tool-group panels: one per main tool.
static const char* const kToolPanels[] = {
    "select_tools", "parcel_tools", "build_tools",  "floor_tools",  "slab_tools",
    "wall_tools",   "roof_tools",   "object_tools", "library_tools", "cnstr_tools",
    "mdfrs_tools",  "solid_tools",  "scene_tools",  "freeform_tools",
};

// The slots of the main-tool buttons and of each group's sub-tool buttons.
static const char* const kToolSlots[] = {
    "MainSELECT",  "MainPARCEL", "MainBUILD",  "MainFLOOR",   "MainSLAB",    "MainWALL",
    "MainROOF",    "MainOBJECT", "MainSOLID",  "MainLIBRARY", "MainCNSTR",   "MainMDFRS",
    "MainSCENE",   "MainFREEFORM", "SubSELECT", "SubPARCEL",  "SubBUILD",    "SubFLOOR",
    "SubSLAB",     "SubWALL",    "SubROOF",    "SubOBJECT",   "SubLIBRARY",  "SubCNSTR",
    "SubMDFRS",    "SubSOLID",   "SubSCENE",   "SubFREEFORM",
};

void DefineStartupPanels() {
  InitPanelSystem();
  for (const char* name : kToolPanels) DefinePanel(name);
  for (const char* name : kToolSlots) DefineItemProcSlot(name);
}
