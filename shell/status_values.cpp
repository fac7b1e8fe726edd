// Values of the status line that the drawing code reads: the side count of the polygon
// drawing methods and the mark display.
#include "shell/shell.h"

int PolySideCount = 3;
int MarkDisplay = 1;
