// Values of the status line that the drawing code reads: the side count of the polygon
// drawing methods, the mark display and the hold of a command's own prompt.
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"

int PolySideCount = 3;
int MarkDisplay = 1;
int PromptHold = 0;

// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);
