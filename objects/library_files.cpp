// Closing the object libraries, the private library and rewriting a library file: the least
// form until the object library files are built (no library is ever opened yet). Each call
// leaves a trace line.
#include "core/core.h"
#include "objects/objects.h"

void CloseLibraries() { TraceToFile("CloseLibraries: no object library open\n"); }
void DeletePrivateLibrary() { TraceToFile("DeletePrivateLibrary: no private library\n"); }
int RewriteLibrary(const char* file) {
  TraceToFile("RewriteLibrary '%s': library files cannot be rewritten yet\n", file);
  return 0;
}
