// Values of the status line that the drawing code reads: the side count of the polygon
// drawing methods, the mark display and the hold of a command's own prompt.
#include "shell/shell.h"

int PolySideCount = 3;
int MarkDisplay = 1;
int PromptHold = 0;
