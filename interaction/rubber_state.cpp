// The rubber engine's record of the last click, the beep of refused input, and the record of
// the nested tool last asked for (the drag tool of the selection).
#include "interaction/interaction.h"

int LastClickFlags = 0;
int DragSelection = 0;
NestedToolRecord NestedTool = {0, 0, 0};

void Beep() { ReportBeep(MB_OK); }

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetInteractionModelHooks(), true);
