// The start of the panel system: the panel configuration file read at start-up with the items
// of the 10000 range and the starting units; and the built-in list of panels and item-procedure
// slots that serves where no configuration file is read (tests of the binding).
#include "panels/panels.h"

#include "core/core.h"

#include <stdio.h>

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

void StartPanelConfiguration() {
  // CreatePanels has read the configuration when the panel system was started
  if (!PanelSystemIsStarted()) {
    InitPanelSystem();
    LoadConfig();
  }
  // the bitmap ini the panel start found by the system's file search; beside the program when
  // the panels were not started
  char ini[MAX_PATH + 16];
  if (PanelState.bitmapIni[0])
    lstrcpynA(ini, PanelState.bitmapIni, sizeof ini);
  else
    snprintf(ini, sizeof ini, "%skxbitmap.ini", GetProgramFolder());
  SetupRangeItems(ini);
  BuildUnitMenus(nullptr);
  LoadUnitOptions();
}
