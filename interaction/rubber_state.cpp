// The rubber engine's record of the last click, the beep of refused input, and the nested
// tools that a running tool starts (the drag tool of the selection).
#include "interaction/interaction.h"

int LastClickFlags = 0;
int DragSelection = 0;
NestedToolRecord NestedTool = {0, 0, 0};

void Beep() { ReportBeep(MB_OK); }

void CallRubber(int code, int value, int flags) { NestedTool = NestedToolRecord{code, value, flags}; }
