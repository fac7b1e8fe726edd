// Closing the object libraries and rewriting a library file: the least form until the public
// object library files are built (no library is ever opened yet). Each call leaves a trace
// line.
#include "core/core.h"
#include "objects/objects.h"

void CloseLibraries() { TraceToFile("CloseLibraries: no object library open\n"); }
int RewriteLibrary(const char* file) {
  TraceToFile("RewriteLibrary '%s': library files cannot be rewritten yet\n", file);
  return 0;
}
