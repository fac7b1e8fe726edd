// Start-up of the further modelling tools: their tool procs bound to their tool codes, their
// item procedures bound by name, and the options and panel states read at each refresh.
#include "tools/tools.h"

#include "core/options.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "tools/tool_panels.h"
#include "tools/rounding.h"
#include "tools/surface_tools.h"

void RegisterModellingTools() {
  SetToolProc(kToolSphere, Sphere);
  SetToolProc(kToolStairs, Stairs);
  SetToolProc(kToolAdjust, Adjust);
  SetToolProc(kToolConstProject, ConstProject);
  SetToolProc(kToolProjection, ProjectTool);
  SetToolProc(kToolCutting, Cutting);
  SetToolProc(kToolVRound, VRound);
  RegisterTransformTools();
  AssignItemProc("Dyn_Sphere", Dyn_Sphere);
  AssignItemProc("Dyn_Stairs", Dyn_Stairs);
  AssignItemProc("Dyn_CnstrPrj", Dyn_CnstrPrj);
  AssignItemProc("Dyn_Project", Dyn_Project);
  RegisterRoofTools();
  RegisterTerrainTools();
  RegisterSurfaceTestTool();
  RegisterSurfaceTools();
}

void InitModellingTools() {
  SphereState.radius = SphereRadius.Get();
  RoundSettings.radius = 1.0;
  RoundSettings.segments = 16;
  InitTransformDefaults();
  ResetSphereItems();
  ResetStairsPanel();
  ResetCnstrPrjPanel();
  ResetSweepPanel();
  ResetRotPanel();
  ResetGirderPanel();
  InitRoofTools();
  InitTerrainTools();
  InitTerrainModPanel();
}
