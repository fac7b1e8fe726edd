// The measuring, division and view tools' place in the program: their procs bound to the tool
// codes and their item procedures to the panel slots of their names.
#include "tools/tools.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

void RegisterAidTools() {
  SetToolProc(kToolMeasurePoint, MeasurePoint);
  SetToolProc(kToolMeasurePoly, MeasurePoly);
  SetToolProc(kToolDivide, Divide);
  SetToolProc(kToolZoom, Zoom);
  SetToolProc(kToolRect, Rect);
  SetToolProc(kToolPan, Pan);
  TryAssignItemProc("Dyn_Measure1", Dyn_Measure1);
  TryAssignItemProc("Dyn_Measure2", Dyn_Measure2);
  TryAssignItemProc("Proc_Divide", Proc_Divide);
}
