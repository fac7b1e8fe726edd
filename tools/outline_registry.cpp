// The outline tools' place in the program: their procs bound to the tool codes, their item
// procedures to the panel slots of their names, and the panels' starting states.
#include "tools/outline_edit.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

void RegisterOutlineTools() {
  SetToolProc(kToolBreak, Break);
  SetToolProc(kToolJoin, Join);
  SetToolProc(kToolRound, Round);
  SetToolProc(kToolOffset, Offs);
  SetToolProc(kToolLasso, Lasso);
  SetToolProc(kToolSurfaceLasso, Lasso);
  SetToolProc(kToolSmooth, Smooth);
  SetToolProc(kToolBevel, Bevel);
  TryAssignItemProc("Dyn_Offset", Dyn_Offset);
  TryAssignItemProc("Dyn_Bevel", Dyn_Bevel);
  TryAssignItemProc("Dyn_Round", Dyn_Round);
  TryAssignItemProc("Dyn_Smooth", Dyn_Smooth);
}

void ResetOutlineToolPanels() {
  OffsetPanelReset();
  BevelPanelReset();
  RoundPanelReset();
  SmoothPanelReset();
}
