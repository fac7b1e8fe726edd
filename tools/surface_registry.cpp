// Start-up of the free-form surface tools: their tool procs bound to their tool codes.
#include "tools/surface_tools.h"

#include "interaction/interaction.h"

void RegisterSurfaceTools() {
  SetToolProc(kToolGrid, Grid);
  SetToolProc(kToolSurfTopol, SurfTopol);
  SetToolProc(kToolModSurf, ModSurf);
  SetToolProc(kToolModCurve, ModCurve);
  SetToolProc(kToolSurfProjTrim, SurfProj);
  SetToolProc(kToolSurfProjHole, SurfProj);
  SetToolProc(kToolSurfProjWalls, SurfProj);
  SetToolProc(kToolSurfCurves, SurfCurves);
  SetToolProc(kToolCurveInput, CurveInput);
  SetToolProc(kToolSurfBoundary, SurfBoundary);
  SetToolProc(kToolSurfCorner, SurfBoundary);
  SetToolProc(kToolSweepSurf, SweepSurf);
  SetToolProc(kToolRotateSweepSurf, RotateSweepSurf);
  InstallModSurfHooks();
}
