// The settings of the sweep tools that the sweep geometry reads: the solid switch and the end
// mode of an open path. The sweep panels set them.
#include "tools/tools.h"

int SweepSolid = 0;
int SweepEndMode = 0;
