// The application of a cut's pieces to the model, which belongs to the cutting tool. Until the
// cutting tool is built the pieces are dropped and the model stays as it was; each call says so
// in the trace file.
#include "tools/tools.h"

#include "core/core.h"

int ApplyCutResult(int flag, LINK* inside, LINK* outside) {
  (void)flag;
  TraceToFile("ApplyCutResult (cutting tool) is not built yet: the cut is not applied\n");
  ImprintLists lists = {inside, outside};
  FreeImprintLists(&lists);
  return 0;
}
