// Closing the object libraries and rewriting a library file: the least form until the public
// object library files are built (no library is ever opened yet). Each call leaves a trace
// line. Also the switch that stores user-defined pictures with library elements.
#include "core/core.h"
#include "objects/objects.h"

void CloseLibraries() { TraceToFile("CloseLibraries: no object library open\n"); }
int RewriteLibrary(const char* file) {
  TraceToFile("RewriteLibrary '%s': library files cannot be rewritten yet\n", file);
  return 0;
}

// Set: user-defined texture pictures go into library files with the elements that use them.
static int StoreBitmaps = 0;

int LibStoreBitmaps(int value) {
  int old = StoreBitmaps;
  if (value >= 0) StoreBitmaps = value ? 1 : 0;
  return old;
}
