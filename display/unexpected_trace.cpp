// The trace line of an unexpected state met while drawing or editing: the caller goes on.
#include "display/display.h"

void TraceUnexpected(int id) {
  (void)id;  // the place is not shown
  TracePrintf("Something happened\n");
}
