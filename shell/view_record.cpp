// The current view record: the view the picture is drawn from, exchanged whole by the undo of
// a merge and written whole into model and layout files.
#include "shell/shell.h"

ViewRecord CurView = {};
